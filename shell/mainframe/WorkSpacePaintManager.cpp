/*
 * Paints the tab strip, its tabs and its buttons from a stored set of colours. The constructor
 * takes a callback that gives the program's colours and fills the set once; RefreshMetrics fills
 * it again. The drawing methods read the set and not the callback, so a change of scheme shows
 * only after RefreshMetrics and a repaint. The appearance set holds a reference to the same colour
 * set and needs no refresh of its own.
 */
#include "shell/mainframe/WorkSpacePaintManager.h"

#include "platform/gui/GuiApp.h"

#include <QPainter>

namespace {

constexpr int kBackground = 0, kChartText = 1, kTabBackground = 39;

QColor SysColor(int index)
{
    // COLORREF keeps red in its lowest byte, so the parts are taken out one by one: 0x00FF8000
    // gives red 0, green 128, blue 255.
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A frame with one colour above and left, the other below and right.
void Draw3dRect(QPainter& p, const QRect& rc, const QColor& topLeft, const QColor& bottomRight)
{
    // The top and left lines stop one pixel short, so the top right and bottom left corners belong
    // to the second colour. Swapping the two colours turns a raised frame into a sunken one, as
    // DrawButtonFace does.
    p.fillRect(QRect(rc.left(), rc.top(), rc.width() - 1, 1), topLeft);
    p.fillRect(QRect(rc.left(), rc.top(), 1, rc.height() - 1), topLeft);
    p.fillRect(QRect(rc.right(), rc.top(), 1, rc.height()), bottomRight);
    p.fillRect(QRect(rc.left(), rc.bottom(), rc.width(), 1), bottomRight);
}

} // namespace

void CWorkSpacePaintManager::CWSColorSet::RefreshMetrics(const ProgramColor& color)
{
    // Both ends of the header gradient get the same colour, so DrawTabControl paints a flat strip.
    m_clrHeaderFrom = m_clrHeaderTo = m_clrFace = color(kTabBackground);
    m_clrText = color(kChartText);
    m_clrSelectedFace = color(kBackground);
    // Where no window covers the area.
    m_clrBackground = SysColor(COLOR_3DDKSHADOW);
    m_clrDisabledText = SysColor(COLOR_GRAYTEXT);
    m_clrHighlight = QColor(0, 224, 224);
    m_clrButtonShadow = SysColor(COLOR_BTNSHADOW);
    m_clrButtonLight = SysColor(COLOR_BTNHIGHLIGHT);
}

void CWorkSpacePaintManager::CWSAppearanceSet::DrawSingleButton(QPainter& p, const QRect& tab, const QString& caption,
                                                                bool selected, bool hot, int position) const
{
    p.fillRect(tab.adjusted(1, 1, -1, -1), selected ? m_colors.m_clrSelectedFace : m_colors.m_clrFace);
    // Two separator bars, two pixels wide, in a dark and a tab-coloured frame:
    // at the sides of tabs at the top or bottom, at the ends of tabs at the left or right.
    const QColor dark(76, 76, 76);
    const QColor light = m_colors.m_clrFace;
    if (position == kTop || position == kBottom) {
        Draw3dRect(p, QRect(QPoint(tab.left() - 1, tab.top() + 2), QPoint(tab.left() + 1, tab.bottom() - 2)), dark,
                   light);
        Draw3dRect(p, QRect(QPoint(tab.right() - 1, tab.top() + 2), QPoint(tab.right() + 1, tab.bottom() - 2)),
                   dark, light);
    } else {
        Draw3dRect(p, QRect(QPoint(tab.left() + 2, tab.top() + 4), QPoint(tab.right() - 2, tab.top() + 6)), dark,
                   light);
        Draw3dRect(p, QRect(QPoint(tab.left() + 2, tab.bottom() - 6), QPoint(tab.right() - 2, tab.bottom() - 4)),
                   dark, light);
    }
    // Only a tab that isn't in front takes the highlight colour under the mouse.
    DrawTabCaption(p, tab, caption, hot && !selected ? m_colors.m_clrHighlight : m_colors.m_clrText, position);
}

CWorkSpacePaintManager::CWorkSpacePaintManager(ProgramColor color) : m_color(std::move(color))
{
    // An empty callback would throw std::bad_function_call here.
    RefreshMetrics();
}

void CWorkSpacePaintManager::RefreshMetrics()
{
    m_colorSet.RefreshMetrics(m_color);
}

void CWorkSpacePaintManager::DrawTabControl(QPainter& p, const QRect& strip, int)
{
    QLinearGradient header(strip.topLeft(), strip.bottomLeft());
    header.setColorAt(0, m_colorSet.m_clrHeaderFrom);
    header.setColorAt(1, m_colorSet.m_clrHeaderTo);
    p.fillRect(strip, header);
}

void CWorkSpacePaintManager::DrawTab(QPainter& p, const QRect& tab, const QString& caption, bool selected, bool hot,
                                     int position)
{
    m_appearance.DrawSingleButton(p, tab, caption, selected, hot, position);
}

void CWorkSpacePaintManager::DrawButtonFace(QPainter& p, const QRect& button, bool pressed, bool hot)
{
    // Pressed wins over hot; a button that is neither gets no frame at all.
    if (pressed)
        Draw3dRect(p, button, m_colorSet.m_clrButtonShadow, m_colorSet.m_clrButtonLight);
    else if (hot)
        Draw3dRect(p, button, m_colorSet.m_clrButtonLight, m_colorSet.m_clrButtonShadow);
}

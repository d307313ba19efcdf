/*
 * Draws and runs a small notice window that fades in at the lower right corner of the screen,
 * stays for a while and fades out, without taking the focus. ShowPopupNotice builds the popup,
 * adds its lines and starts it; from then on the popup's own timer, animation and mouse handling
 * end it, and closing deletes it. The close box and the text lines are items in one vector, with
 * the close box first, which the line positions and click numbers depend on. The presenter puts
 * the same popup behind the general popup interface.
 */
#include "alerts/ui/QVPopupControl.h"

#include "controls/ui/SchemeFont.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/NoActivation.h"
#include "platform/gui/Wnd.h"
#include "shell/ui/PopupRecords.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kSharedFont = 3;
constexpr int kLineLeft = 18;
constexpr int kLineRight = 333;
constexpr int kLineHeight = 16;
constexpr int kFirstLineTop = 30;

QString Text(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// Takes red from the high byte, so 0x102030 gives red 16, green 32 and blue 48.
QColor Rgb(int rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Called from the popup's constructor, so an open popup keeps its font if the scheme changes
// later.
QFont PopupFont()
{
    CFont font;
    const LOGFONT lf = CurrentSchemeFont(kSharedFont);
    font.CreateFontIndirect(&lf);
    return font.ToQFont();
}

// The close image: a cross in a small box.
void DrawCloseImage(QPainter& p, const QPoint& at)
{
    p.save();
    p.setPen(QPen(CQVPopupControl::TitleColour(), 1));
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen a rectangle of 15 by 15 covers 16 by 16 pixels, the size of the close
    // item's click area.
    p.drawRect(at.x(), at.y(), 15, 15);
    p.setPen(QPen(CQVPopupControl::TitleColour(), 2));
    p.drawLine(at.x() + 4, at.y() + 4, at.x() + 11, at.y() + 11);
    p.drawLine(at.x() + 11, at.y() + 4, at.x() + 4, at.y() + 11);
    p.restore();
}

} // namespace

CQVPopupItem::CQVPopupItem(const QRect& rect, const std::string& caption, int background, int border)
    : m_rect(rect), m_strCaption(caption), m_nBackground(background), m_nBorder(border),
      m_textColour(CQVPopupControl::ItemColour())
{
}

// A negative background or border colour means that none is drawn. An item without a caption ends
// before the text, as the close box does; its cross comes from DrawBackground.
void CQVPopupItem::Draw(QPainter& p, const QFont& font) const
{
    if (!m_bVisible)
        return;
    if (m_nBackground >= 0)
        p.fillRect(m_rect, Rgb(m_nBackground));
    if (m_nBorder >= 0) {
        p.setPen(Rgb(m_nBorder));
        // A one-pixel outline reaches one pixel past the rectangle's size, so it is shrunk to stay
        // inside the item.
        p.drawRect(m_rect.adjusted(0, 0, -1, -1));
    }
    if (m_strCaption.empty())
        return;
    QFont f = font;
    f.setWeight(m_bBold ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(m_textColour);
    p.drawText(m_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text(m_strCaption));
}

// Besides painting, stores the band, the body and the title position in the popup, so those values
// are current only after a paint. The top band has its two upper corners cut by 5 pixels, the
// bottom band its two lower ones.
void CQVPopupPaintManager::DrawBackground(QPainter& p, CQVPopupControl& popup, const QRect& r) const
{
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    p.fillRect(r, CQVPopupControl::BackgroundColour());
    p.setFont(m_font);
    p.setPen(Qt::NoPen);
    p.setBrush(CQVPopupControl::BandColour());
    const int band = CQVPopupControl::kBandHeight;
    p.drawPolygon(QPolygon({QPoint(left, top + 5), QPoint(left + 5, top), QPoint(right - 5, top),
                            QPoint(right, top + 5), QPoint(right, top + band), QPoint(left, top + band)}));
    popup.m_rcBand = QRect(QPoint(left, top), QPoint(right, top + band));
    const int low = CQVPopupControl::kBottomBand;
    p.drawPolygon(QPolygon({QPoint(left, bottom - low), QPoint(right, bottom - low), QPoint(right, bottom - 5),
                            QPoint(right - 5, bottom), QPoint(left + 5, bottom), QPoint(left, bottom - 5)}));
    popup.m_rcBody = QRect(QPoint(left, top + band), QPoint(right, bottom - low));
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        icon.paint(&p, left + 5, top + 5, 16, 16);
    popup.m_nTitleX = left + 21;
    p.setPen(CQVPopupControl::TitleColour());
    p.drawText(QRect(left + 24, top + 5, right - 18 - (left + 24), 16), Qt::AlignLeft | Qt::AlignVCenter,
               Text(popup.Title()));
    // The cross is placed from the right edge, while its click area is fixed at x 317 in the
    // constructor. A change of the popup's width has to move both.
    DrawCloseImage(p, QPoint(right - 18, top + 3));
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(0, 0, 64));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// The window flags and attributes keep the popup on top without activating it, so typing elsewhere
// is not interrupted. WA_DeleteOnClose makes the popup free itself on closing; a pointer to it
// must not be used afterwards.
CQVPopupControl::CQVPopupControl(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    HandBackActivation(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    m_paint.m_font = PopupFont();
    auto close = std::make_unique<CQVPopupItem>(QRect(317, 3, 16, 16), std::string());
    close->m_nId = kCloseId;
    m_items.push_back(std::move(close));
}

CQVPopupControl::~CQVPopupControl() = default;

CQVPopupItem* CQVPopupControl::AddLine(const std::string& text)
{
    // The close box is already in the vector, hence the minus one: the first line starts at 30,
    // the second at 46 and the third at 62.
    const int top = kFirstLineTop + kLineHeight * static_cast<int>(m_items.size() - 1);
    m_items.push_back(std::make_unique<CQVPopupItem>(QRect(kLineLeft, top, kLineRight - kLineLeft, kLineHeight), text));
    m_items.back()->m_strText = text;
    update();
    return m_items.back().get();
}

void CQVPopupControl::Popup()
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // QRect's right() and bottom() are the last pixels inside the area, so the plus one makes
        // the popup end exactly on them.
        move(area.right() - kWidth + 1, area.bottom() - kHeight + 1);
    }
    setWindowOpacity(0.0);
    show();
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(kAnimationMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(kOpacity / 255.0);
    m_fade->start();
    // The time runs from the start of the fade-in, so the animation's length is added to leave the
    // full display time at final opacity. With the popup as context, the timer is dropped if the
    // popup is deleted earlier.
    QTimer::singleShot(kAnimationMs + kDisplayMs, this, [this] { Dismiss(); });
}

// Runs at most once, as m_bClosing turns later calls away. A popup that was never started by Popup
// has no animation and closes at once.
void CQVPopupControl::Dismiss()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (!m_fade) {
        close();
        return;
    }
    m_fade->stop();
    // Starts from the present opacity, so a popup dismissed halfway through its fade-in does not
    // jump to full strength first.
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(0.0);
    // Connected only now, because the same animation object also ends the fade-in, which must not
    // close the popup.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] { close(); });
    m_fade->start();
}

void CQVPopupControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_paint.DrawBackground(p, *this, rect());
    for (const auto& item : m_items)
        item->Draw(p, m_paint.m_font);
}

void CQVPopupControl::mousePressEvent(QMouseEvent* event)
{
    for (const auto& item : m_items)
        if (item->m_nId == kCloseId && item->m_rect.contains(event->pos())) {
            // The close box ends the popup at once.
            m_bClosing = true;
            close();
            return;
        }
    int line = 0;
    for (const auto& item : m_items) {
        if (item->m_nId == kCloseId)
            continue;
        if (item->m_bVisible && item->m_rect.contains(event->pos()) && m_lineClicked) {
            m_lineClicked(line);
            return;
        }
        // Hidden lines are counted too, so the number passed on is the line's position in the
        // order of adding, without the close box.
        ++line;
    }
    QWidget::mousePressEvent(event);
}

CQVPopupControl* ShowPopupNotice(const std::string& title, const std::vector<std::string>& lines, QWidget* owner)
{
    auto* popup = new CQVPopupControl(owner);
    popup->SetTitle(title);
    for (const std::string& line : lines)
        popup->AddLine(line);
    popup->Popup();
    return popup;
}

namespace {

class CCornerPopupPresenter : public IPopupPresenter {
public:
    void ShowPopup(CWnd* owner, const std::string& title, const std::vector<SPopupRecord>& records,
                   std::function<void(const SPopupRecord&)> clicked) override
    {
        std::vector<std::string> lines;
        for (const SPopupRecord& r : records)
            lines.push_back(r.text2);
        // One record alone shows its title line as the popup's title.
        const std::string caption = records.size() == 1 && !records[0].text1.empty() ? records[0].text1 : title;
        CQVPopupControl* popup = ShowPopupNotice(caption, lines, owner ? owner->GetWidget() : nullptr);
        // The records and the callback are copied into the lambda, since the popup outlives this
        // call. The line number serves as the record index because one line was added per record,
        // in the same order.
        popup->SetLineClicked([records, clicked](int line) {
            if (clicked && line >= 0 && size_t(line) < records.size())
                clicked(records[size_t(line)]);
        });
    }
};

CCornerPopupPresenter& Presenter()
{
    static CCornerPopupPresenter presenter;
    return presenter;
}

} // namespace

void InstallCornerPopupPresenter() { SetPopupPresenter(&Presenter()); }

// Clears the presenter only while it is still this one, so a replacement installed later stays.
void RemoveCornerPopupPresenter()
{
    if (GetPopupPresenter() == &Presenter())
        SetPopupPresenter(nullptr);
}

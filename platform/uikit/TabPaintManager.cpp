/*
 * Draws captions along tabs at any edge and supplies the flat default look, whose tab faces use
 * the shared DrawTabCaption.
 */
#include "platform/uikit/TabPaintManager.h"

#include <QPainter>

void DrawTabCaption(QPainter& p, const QRect& tab, const QString& caption, const QColor& color, int position)
{
    p.save();
    p.setPen(color);
    if (position == CTabPaintManager::kLeft || position == CTabPaintManager::kRight) {
        // Read from top to bottom on the right, bottom to top on the left.
        const QPointF centre = QRectF(tab).center();
        p.translate(centre);
        p.rotate(position == CTabPaintManager::kRight ? 90 : -90);
        // The origin is now the tab's centre and the axes are turned, so width and height swap: a
        // tab 22 x 60 gives a rectangle at (-30, -11) sized 60 x 22.
        const QRect turned(-tab.height() / 2, -tab.width() / 2, tab.height(), tab.width());
        p.drawText(turned, Qt::AlignCenter | Qt::TextSingleLine, caption);
    } else {
        p.drawText(tab, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
    p.restore();
}

void CPlainTabPaintManager::DrawTabControl(QPainter& p, const QRect& strip, int)
{
    p.fillRect(strip, m_tab);
}

void CPlainTabPaintManager::DrawTab(QPainter& p, const QRect& tab, const QString& caption, bool selected, bool,
                                    int position)
{
    // The one-pixel rim stays unpainted, so the strip shows between neighbouring selected and
    // unselected faces.
    p.fillRect(tab.adjusted(1, 1, -1, -1), selected ? m_background : m_tab);
    DrawTabCaption(p, tab, caption, m_text, position);
}

void CPlainTabPaintManager::DrawButtonFace(QPainter& p, const QRect& button, bool pressed, bool hot)
{
    if (pressed || hot)
        p.fillRect(button, m_background);
}

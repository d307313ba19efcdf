/*
 * Draws two 16 by 16 pictures with QPainter and hands them out by reference. Each accessor paints
 * its icon on its first call and keeps it in a function static, so the QApplication must exist
 * before either is called, as QPixmap needs it.
 */
#include "alerts/ui/AlertConditionIcons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kIconSize = 16;

QIcon Paint(bool checking)
{
    QPixmap pixmap(kIconSize, kIconSize);
    // A new pixmap holds undefined pixels, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (checking) {
        // A right-pointing arrow: the pass stands at this condition.
        QPainterPath arrow;
        arrow.moveTo(3, 2);
        arrow.lineTo(13, 8);
        arrow.lineTo(3, 14);
        arrow.closeSubpath();
        p.fillPath(arrow, QColor(255, 153, 0));
        p.setPen(QColor(160, 80, 0));
        p.drawPath(arrow);
    } else {
        p.setPen(QColor(96, 96, 96));
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    }
    return QIcon(pixmap);
}

} // namespace

const QIcon& IdleConditionIcon()
{
    static const QIcon icon = Paint(false);
    return icon;
}

const QIcon& CheckingConditionIcon()
{
    static const QIcon icon = Paint(true);
    return icon;
}

/*
 * Gives strip buttons their common behaviour: a click runs the virtual OnExecute, and painting
 * lays the paint manager's face under the glyph of the derived class, with the close button
 * handing its id and the group's current window to the client.
 */
#include "platform/uikit/TabNavigateButton.h"

#include "platform/uikit/MdiTabClient.h"
#include "platform/uikit/MdiTabGroup.h"
#include "platform/uikit/TabPaintManager.h"

#include <QPainter>

CTabNavigateButton::CTabNavigateButton(UINT id, const QString& toolTip, CMdiTabGroup& group)
    : m_id(id), m_group(group)
{
    setToolTip(toolTip);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] { OnExecute(); });
}

void CTabNavigateButton::SetOverflow(bool overflow)
{
    // The group calls this at every re-measure, so an unchanged mark must not cause a repaint.
    if (overflow == m_bOverflow)
        return;
    m_bOverflow = overflow;
    update();
}

void CTabNavigateButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    CTabPaintManager& paint = m_group.PaintManager();
    const bool pressed = isDown();
    paint.DrawButtonFace(p, rect(), pressed, !pressed && underMouse());
    // A pressed glyph moves one pixel right and down.
    DrawGlyph(p, pressed ? rect().translated(1, 1) : rect(), paint.GlyphColor());
}

void CTabNavigateButton::enterEvent(QEnterEvent* e)
{
    QAbstractButton::enterEvent(e);
    update();
}

void CTabNavigateButton::leaveEvent(QEvent* e)
{
    QAbstractButton::leaveEvent(e);
    update();
}

CTabCloseButton::CTabCloseButton(CMdiTabGroup& group)
    : CTabNavigateButton(kClose, QString::fromUtf8("关 闭"), group)
{
}

void CTabCloseButton::OnExecute()
{
    // Remove and SetTabVisible can leave the group without a current window; the click then does
    // nothing.
    if (QWidget* current = Group().Current())
        Group().Client().OnGroupButton(Group(), Id(), current);
}

void CTabCloseButton::DrawGlyph(QPainter& p, const QRect& rc, const QColor& color) const
{
    // In a 16 x 18 button the centre is (7, 8), so the first stroke runs from (4, 5) to (10, 11).
    const QPoint c = rc.center();
    p.setPen(QPen(color, 1));
    p.drawLine(c.x() - 3, c.y() - 3, c.x() + 3, c.y() + 3);
    p.drawLine(c.x() - 3, c.y() + 3, c.x() + 3, c.y() - 3);
}

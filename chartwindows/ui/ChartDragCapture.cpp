/*
 * Forwards mouse moves and left or right button releases that fall outside a stored rectangle to a
 * message target. Starting installs the object as an event filter on the view's widget, the filter
 * tests each move and release against the rectangle, and stopping removes it. Events inside the
 * rectangle, and event types it does not handle, go on to the widget as usual.
 */
#include "chartwindows/ui/ChartDragCapture.h"

#include "chartcore/Message.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Wnd.h"

#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace {

UINT FlagsOf(const QMouseEvent& e)
{
    UINT f = 0;
    if (e.buttons() & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (e.buttons() & Qt::RightButton)
        f |= MK_RBUTTON;
    if (e.modifiers() & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (e.modifiers() & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

} // namespace

void CChartDragCapture::Start(CWnd* view, const CRect& region)
{
    // A second start first leaves the earlier widget, so at most one widget is filtered at a time.
    Stop();
    if (!view || !view->GetWidget())
        return;
    m_widget = view->GetWidget();
    m_region = region;
    m_widget->installEventFilter(this);
}

void CChartDragCapture::Stop()
{
    if (m_widget)
        m_widget->removeEventFilter(this);
    m_widget = nullptr;
}

bool CChartDragCapture::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_widget || (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return false;
    auto* e = static_cast<QMouseEvent*>(event);
    // Floor, not a cast: a pointer at -0.5 gives -1, outside a region that begins at 0, where
    // truncation would give 0 and count as inside.
    const CPoint p(static_cast<int>(std::floor(e->position().x())), static_cast<int>(std::floor(e->position().y())));
    if (m_region.PtInRect(p))
        return false;
    // The handler may end the drag and with it this filter: nothing of this object is used after it.
    CMessage* target = m_target;
    // Qt leaves the released button out of buttons(), so a left release arrives without
    // MK_LBUTTON; the branches below read button() for that reason.
    const UINT flags = FlagsOf(*e);
    if (type == QEvent::MouseMove)
        target->OnMouseMove(flags, p.x, p.y);
    else if (e->button() == Qt::LeftButton)
        target->OnLButtonUp(flags, p.x, p.y);
    else if (e->button() == Qt::RightButton)
        target->OnRButtonUp(flags, p.x, p.y);
    else
        return false;
    // True consumes the event, so the view does not route the same point to another region as
    // well.
    return true;
}

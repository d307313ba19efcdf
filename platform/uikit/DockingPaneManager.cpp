/*
 * Wraps each pane in a dock widget of the main window and turns that widget's events into codes
 * for the owner's one notification function. Install comes first: without a main window CreatePane
 * returns null. The manager owns the pane records, the main window is the Qt parent of the dock
 * widgets, and the window shown inside a pane stays its owner's. Closing only hides a pane;
 * DestroyPane ends both the record and the dock widget.
 */
#include "platform/uikit/DockingPaneManager.h"

#include <algorithm>

#include "platform/gui/QtConvert.h"
#include "platform/gui/Wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMainWindow>

// Holds plain pointers to the manager and the pane. The pane's address stays the same when the
// manager's list grows, because the list stores unique pointers.
class CDockPaneWidget : public QDockWidget {
public:
    CDockPaneWidget(CDockingPaneManager* manager, CDockingPane* pane, QWidget* parent)
        : QDockWidget(parent), m_manager(manager), m_pane(pane)
    {
        setAllowedAreas(Qt::AllDockWidgetAreas);
        setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
        // Asks for a window only while the dock is empty, so showing a filled pane again stays
        // quiet, and a pane emptied by DetachWindow asks afresh when it is next shown.
        connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
            if (visible && !widget())
                m_manager->Tell(CDockingPaneManager::kNotifyAttach, m_pane);
        });
    }
    bool closing = false; // a close the program itself asked for

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // An ignored close event makes QWidget::close return false, which is how the owner's -1
        // reaches the caller of ClosePane.
        if (!closing && m_manager->Tell(CDockingPaneManager::kNotifyClosing, m_pane) == -1) {
            e->ignore();
            return;
        }
        QDockWidget::closeEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        if (m_manager->Tell(CDockingPaneManager::kNotifyContext, m_pane))
            e->accept();
        else
            QDockWidget::contextMenuEvent(e);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn ||
            e->type() == QEvent::MouseButtonPress) {
            if (m_manager->m_pLastActive != m_pane) {
                // Set before the owner is told, so further events raised inside its handler do not
                // report the same pane again. Focus leaving for the main window does not reset it:
                // coming back to the same pane gives no new notification.
                m_manager->m_pLastActive = m_pane;
                m_manager->Tell(CDockingPaneManager::kNotifyAction, m_pane);
            }
        }
        return QDockWidget::event(e);
    }

private:
    CDockingPaneManager* m_manager;
    CDockingPane* m_pane;
};

std::string CDockingPane::GetTitle() const
{
    return m_pWidget ? m_pWidget->windowTitle().toStdString() : std::string();
}

void CDockingPane::SetTitle(const std::string& title)
{
    if (m_pWidget)
        m_pWidget->setWindowTitle(QString::fromStdString(title));
}

bool CDockingPane::IsFloating() const { return m_pWidget && m_pWidget->isFloating(); }

// isHidden is true only for a widget hidden itself, so an open pane does not count as closed while
// the main window is hidden.
bool CDockingPane::IsClosed() const { return !m_pWidget || m_pWidget->isHidden(); }

CRect CDockingPane::GetHolderRect() const
{
    if (!m_pWidget)
        return {};
    const QRect r = m_pWidget->frameGeometry();
    // A docked widget's frame geometry is relative to its parent, so its position has to be mapped
    // to the screen. Right and bottom are left plus width and top plus height: a docked pane of
    // 200 by 300 at (100, 50) gives 100, 50, 300, 350.
    QPoint topLeft = m_pWidget->isWindow() ? r.topLeft() : m_pWidget->mapToGlobal(QPoint(0, 0));
    return CRect(topLeft.x(), topLeft.y(), topLeft.x() + r.width(), topLeft.y() + r.height());
}

QDockWidget* CDockingPane::Widget() const { return m_pWidget; }

CDockingPaneManager::CDockingPaneManager() = default;

CDockingPaneManager::~CDockingPaneManager()
{
    while (!m_panes.empty())
        DestroyPane(m_panes.back().get());
}

void CDockingPaneManager::Install(QMainWindow* window, Notify notify)
{
    m_pMain = window;
    m_notify = std::move(notify);
    if (window)
        window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                               QMainWindow::AllowNestedDocks);
}

CDockingPane* CDockingPaneManager::CreatePane(UINT id, const CRect& rect, const std::string& title)
{
    if (!m_pMain || FindPane(id))
        return nullptr;
    auto pane = std::make_unique<CDockingPane>();
    pane->m_id = id;
    pane->m_pWidget = new CDockPaneWidget(this, pane.get(), m_pMain);
    // QMainWindow matches docks by object name when it saves and restores a layout. Pane 101 is
    // "pane101"; another scheme would orphan stored layouts.
    pane->m_pWidget->setObjectName(QString("pane%1").arg(id));
    pane->m_pWidget->setWindowTitle(QString::fromStdString(title));
    if (rect.Width() > 0 && rect.Height() > 0)
        pane->m_pWidget->resize(rect.Width(), rect.Height());
    m_pMain->addDockWidget(Qt::RightDockWidgetArea, pane->m_pWidget);
    // The attach notification can arrive during this call, before the pane is in m_panes, so its
    // handler must use the pane it is given: FindPane does not know it yet.
    pane->m_pWidget->show();
    m_panes.push_back(std::move(pane));
    return m_panes.back().get();
}

CDockingPane* CDockingPaneManager::FindPane(UINT id) const
{
    for (const auto& p : m_panes)
        if (p->m_id == id)
            return p.get();
    return nullptr;
}

CDockingPane* CDockingPaneManager::FindPaneOfWindow(const CWnd* window) const
{
    // Panes without a window hold null, so a null argument would match the first empty pane.
    if (!window)
        return nullptr;
    for (const auto& p : m_panes)
        if (p->m_pWindow == window)
            return p.get();
    return nullptr;
}

void CDockingPaneManager::AttachWindow(CDockingPane* pane, CWnd* window)
{
    if (!pane || !window || !window->GetWidget())
        return;
    pane->m_pWindow = window;
    QWidget* w = window->GetWidget();
    pane->m_pWidget->setWidget(w);
    w->show();
}

void CDockingPaneManager::DetachWindow(CDockingPane* pane)
{
    if (!pane || !pane->m_pWidget)
        return;
    if (QWidget* w = pane->m_pWidget->widget()) {
        // Hidden first, since a widget without a parent is a top-level window. Losing the parent
        // also keeps it from being deleted with the dock.
        w->hide();
        w->setParent(nullptr);
    }
    pane->m_pWidget->setWidget(nullptr);
    pane->m_pWindow = nullptr;
}

void CDockingPaneManager::FloatPane(CDockingPane* pane, const CRect& screen)
{
    if (!pane)
        return;
    // Floating comes before the move, because MovePaneHolder applies the position only to a
    // floating holder.
    pane->m_pWidget->setFloating(true);
    pane->m_pWidget->show();
    MovePaneHolder(pane, screen);
}

void CDockingPaneManager::DockPane(CDockingPane* pane)
{
    if (!pane || !m_pMain)
        return;
    pane->m_pWidget->setFloating(false);
    m_pMain->addDockWidget(Qt::TopDockWidgetArea, pane->m_pWidget);
}

void CDockingPaneManager::ShowPane(CDockingPane* pane)
{
    if (!pane)
        return;
    pane->m_pWidget->show();
    pane->m_pWidget->raise();
}

bool CDockingPaneManager::ClosePane(CDockingPane* pane)
{
    if (!pane)
        return false;
    return pane->m_pWidget->close();
}

void CDockingPaneManager::DestroyPane(CDockingPane* pane)
{
    // A pointer not in the list, null included, is only compared and changes nothing. After a
    // match the caller's pane pointer is dead.
    for (auto it = m_panes.begin(); it != m_panes.end(); ++it) {
        if (it->get() != pane)
            continue;
        if (m_pLastActive == pane)
            m_pLastActive = nullptr;
        CDockPaneWidget* w = pane->m_pWidget;
        // Cleared before the teardown, so a callback during it sees a closed pane with an empty
        // title instead of a half-destroyed widget.
        pane->m_pWidget = nullptr;
        if (w) {
            if (QWidget* inner = w->widget()) { // the window stays its owner's
                inner->hide();
                inner->setParent(nullptr);
            }
            if (m_pMain)
                m_pMain->removeDockWidget(w);
            delete w;
        }
        m_panes.erase(it);
        return;
    }
}

void CDockingPaneManager::MovePaneHolder(CDockingPane* pane, const CRect& screen)
{
    if (!pane || !pane->m_pWidget)
        return;
    if (pane->m_pWidget->isFloating()) {
        // The rectangle is the holder's outer one, as GetHolderRect gives it:
        // its frame comes off before the geometry is set.
        const QRect frame = pane->m_pWidget->frameGeometry(), inner = pane->m_pWidget->geometry();
        // With a frame of 8 left, 30 above, 16 in total width and 38 in total height, a 400 by 300
        // rectangle at (100, 100) sets the inner geometry to (108, 130), 384 by 262.
        const int left = inner.left() - frame.left(), top = inner.top() - frame.top();
        const int dw = frame.width() - inner.width(), dh = frame.height() - inner.height();
        pane->m_pWidget->setGeometry(screen.left + left, screen.top + top, std::max(1, screen.Width() - dw),
                                     std::max(1, screen.Height() - dh));
    } else
        pane->m_pWidget->resize(screen.Width(), screen.Height());
}

std::vector<CDockingPane*> CDockingPaneManager::Panes() const
{
    std::vector<CDockingPane*> out;
    for (const auto& p : m_panes)
        out.push_back(p.get());
    return out;
}

CDockingPane* CDockingPaneManager::GetActivePane() const
{
    // The focus is looked at first because a click or focus change inside the pane's window need
    // not reach the dock widget, which would leave m_pLastActive behind.
    QWidget* focus = QApplication::focusWidget();
    for (const auto& p : m_panes)
        if (focus && p->m_pWidget && p->m_pWidget->isAncestorOf(focus))
            return p.get();
    return m_pLastActive;
}

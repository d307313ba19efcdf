/*
 * Spreads child windows over tab groups in a splitter and keeps one of them as the active window.
 * m_groups and the splitter hold the groups in the same order, and a window's public index counts
 * through the groups from the first to the last. User actions in a group come back through the
 * OnGroup methods, and keyboard focus through OnFocusChanged; both lead to Activate, which brings
 * the window to the front and tells the owner. Moving a window between groups bypasses that path,
 * as the active window stays the same.
 */
#include "platform/uikit/MdiTabClient.h"

#include "platform/uikit/MdiTabGroup.h"
#include "platform/uikit/TabNavigateButton.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>
#include <QSplitter>

#include <algorithm>

CMdiTabClient::CMdiTabClient(QWidget* parent) : QWidget(parent), m_plain(std::make_unique<CPlainTabPaintManager>())
{
    // The nursery stays hidden, so a window made in it does not appear before it gets its tab.
    m_nursery = new QWidget(this);
    m_nursery->hide();
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(3);
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    // The first group is made once the object is whole (the owner's virtual adds its buttons).
    QMetaObject::invokeMethod(this, [this] {
        // An AddWindow before the event loop runs has already made a group; a second one would
        // stand empty beside it.
        if (m_groups.empty())
            NewGroup(0);
    }, Qt::QueuedConnection);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

CMdiTabClient::~CMdiTabClient()
{
    // The groups are children of the splitter; the manager they paint with goes first otherwise.
    m_paint = nullptr;
    // Hiding the children as the widget goes moves the focus: no longer this object's business.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

QWidget* CMdiTabClient::ClientArea() const { return m_nursery; }

void CMdiTabClient::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Windows are made at the size they will have: the nursery is as large as the area.
    m_nursery->setGeometry(rect());
}

CMdiTabGroup* CMdiTabClient::NewGroup(int at)
{
    auto* group = new CMdiTabGroup(*this);
    // Clamped once for both inserts, so the list and the splitter place the group at the same
    // index.
    at = std::clamp(at, 0, static_cast<int>(m_groups.size()));
    m_groups.insert(m_groups.begin() + at, group);
    m_splitter->insertWidget(at, group);
    // The group is already in the list here, so an override can find it through Group.
    OnTabGroupCreated(*group);
    group->SetPosition(m_position, m_shown);
    // Groups share the room equally.
    QList<int> sizes;
    const int total = m_splitter->orientation() == Qt::Horizontal ? m_splitter->width() : m_splitter->height();
    // The room is measured along the splitter's direction: 900 pixels with three groups give 300
    // each. Before the area has a size the total may be 0, and the minimum of 1 still gives every
    // group an equal share.
    for (size_t i = 0; i < m_groups.size(); ++i)
        sizes << std::max(1, total / static_cast<int>(m_groups.size()));
    m_splitter->setSizes(sizes);
    return group;
}

void CMdiTabClient::OnTabGroupCreated(CMdiTabGroup&) {}

CMdiTabGroup* CMdiTabClient::Group(int index) const
{
    return index >= 0 && index < GroupCount() ? m_groups[static_cast<size_t>(index)] : nullptr;
}

int CMdiTabClient::GroupOf(QWidget* window) const
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i]->Contains(window))
            return static_cast<int>(i);
    return -1;
}

CMdiTabGroup* CMdiTabClient::ActiveGroup() const
{
    // Without an active window the first group stands in, so AddWindow has a place for the new
    // window. Null comes back only when there are no groups at all.
    const int g = GroupOf(m_active);
    if (g >= 0)
        return m_groups[static_cast<size_t>(g)];
    return m_groups.empty() ? nullptr : m_groups.front();
}

Qt::Orientation CMdiTabClient::GroupOrientation() const { return m_splitter->orientation(); }

void CMdiTabClient::AddWindow(QWidget* window, const std::string& title)
{
    // A window already in a group is left as it is: neither its title nor the active window
    // changes.
    if (!window || IndexOf(window) >= 0)
        return;
    if (m_groups.empty())
        NewGroup(0);
    ActiveGroup()->Add(window, QString::fromStdString(title));
    window->setWindowTitle(QString::fromStdString(title));
    Activate(window);
}

void CMdiTabClient::RemoveWindow(QWidget* window)
{
    const int g = GroupOf(window);
    if (g < 0)
        return;
    CMdiTabGroup* group = m_groups[static_cast<size_t>(g)];
    // The neighbour is asked for before the removal, while the window still has a place in the
    // group to count from.
    QWidget* next = group->NeighbourOf(window);
    group->Remove(window);
    if (m_active == window) {
        // Cleared first, so Activate reports the successor with null as the deactivated window and
        // not the one just removed. The removed window is passed to onActivated only when nothing
        // takes over.
        m_active = nullptr;
        DropEmptyGroup(group);
        if (!next)
            // The group is gone or empty: the window in front of another group takes over.
            for (CMdiTabGroup* other : m_groups)
                if (other->Current()) {
                    next = other->Current();
                    break;
                }
        if (next)
            Activate(next);
        else if (onActivated)
            onActivated(nullptr, window);
        return;
    }
    // Another window is active here, so the group only gets a new window in front and the owner
    // hears nothing.
    if (next && !group->Current())
        group->SetCurrent(next);
    DropEmptyGroup(group);
}

void CMdiTabClient::DropEmptyGroup(CMdiTabGroup* group)
{
    // The last group stays even when empty, so the area keeps a strip and the next window a place
    // to go.
    if (!group || !group->Windows().empty() || m_groups.size() < 2)
        return;
    m_groups.erase(std::find(m_groups.begin(), m_groups.end(), group));
    group->hide();
    // The delete waits for the event loop, because the call may come from an event of the group
    // itself. Taking it out of the splitter at once keeps splitter indexes equal to those in
    // m_groups.
    group->deleteLater();
    group->setParent(nullptr);
}

void CMdiTabClient::SetWindowTitle(QWidget* window, const std::string& title)
{
    if (const int g = GroupOf(window); g >= 0)
        m_groups[static_cast<size_t>(g)]->SetTitle(window, QString::fromStdString(title));
}

void CMdiTabClient::HideWindow(QWidget* window)
{
    const int g = GroupOf(window);
    if (g < 0)
        return;
    CMdiTabGroup* group = m_groups[static_cast<size_t>(g)];
    QWidget* next = group->NeighbourOf(window);
    // The window remains in the group's list, so the indexes of the other windows do not shift;
    // only the tab goes.
    group->SetTabVisible(window, false);
    if (m_active == window) {
        m_active = nullptr;
        if (!next)
            for (CMdiTabGroup* other : m_groups)
                if (other != group && other->Current()) {
                    next = other->Current();
                    break;
                }
        if (next)
            Activate(next);
        else if (onActivated)
            onActivated(nullptr, window);
    } else if (next && !group->Current()) {
        group->SetCurrent(next);
    }
}

void CMdiTabClient::Activate(QWidget* window)
{
    const int g = GroupOf(window);
    if (g < 0)
        return;
    QWidget* previous = m_active;
    // Set before SetCurrent, because that can move the focus: OnFocusChanged then finds the window
    // already active and does not call back in here. The owner is told last, and only when the
    // active window really changed.
    m_active = window;
    m_groups[static_cast<size_t>(g)]->SetCurrent(window);
    if (previous != window && onActivated)
        onActivated(window, previous);
}

QWidget* CMdiTabClient::ActiveWindow() const { return m_active; }

std::vector<QWidget*> CMdiTabClient::Windows() const
{
    std::vector<QWidget*> all;
    for (CMdiTabGroup* group : m_groups)
        all.insert(all.end(), group->Windows().begin(), group->Windows().end());
    return all;
}

int CMdiTabClient::IndexOf(QWidget* window) const
{
    // The index is worked out from a fresh list on each call, so it holds only until a window is
    // added, removed or moved between groups.
    const std::vector<QWidget*> all = Windows();
    auto it = std::find(all.begin(), all.end(), window);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

std::string CMdiTabClient::TitleAt(int index) const
{
    const std::vector<QWidget*> all = Windows();
    if (index < 0 || index >= static_cast<int>(all.size()))
        return {};
    QWidget* w = all[static_cast<size_t>(index)];
    return m_groups[static_cast<size_t>(GroupOf(w))]->TitleOf(w).toStdString();
}

void CMdiTabClient::ActivateNext()
{
    const std::vector<QWidget*> all = Windows();
    const int n = static_cast<int>(all.size());
    if (n < 2)
        return;
    // With no active window the search starts from index 0. Of four windows with number 3 active,
    // the steps try 0, 1 and 2, skip those without a visible tab and leave the active one alone
    // when none is left.
    const int from = std::max(0, IndexOf(m_active));
    for (int step = 1; step < n; ++step) {
        QWidget* w = all[static_cast<size_t>((from + step) % n)];
        if (m_groups[static_cast<size_t>(GroupOf(w))]->IsTabVisible(w)) {
            Activate(w);
            return;
        }
    }
}

// ---------------------------------------------------------------- workspace commands

bool CMdiTabClient::CanRunWorkspaceCommand(UINT id) const
{
    const int g = GroupOf(m_active);
    if (g < 0)
        return false;
    const CMdiTabGroup* group = m_groups[static_cast<size_t>(g)];
    switch (id) {
    case ID_WORKSPACE_MOVE_PREVIOUS: return g > 0;
    // With three groups and the active window in group 2, 2 + 1 is not below 3, so there is no
    // next group.
    case ID_WORKSPACE_MOVE_NEXT: return g + 1 < GroupCount();
    case ID_WORKSPACE_NEW_HORIZONTAL:
    case ID_WORKSPACE_NEW_VERTICAL: {
        // A new group needs a tab to stay behind; the groups all stand one way.
        const Qt::Orientation way = id == ID_WORKSPACE_NEW_VERTICAL ? Qt::Horizontal : Qt::Vertical;
        return group->Windows().size() >= 2 && (GroupCount() == 1 || GroupOrientation() == way);
    }
    default: return false;
    }
}

bool CMdiTabClient::RunWorkspaceCommand(UINT id)
{
    if (!CanRunWorkspaceCommand(id))
        return false;
    // The check above guarantees an active window in a group and a neighbour on the asked side, so
    // the indexes below are in range.
    const int g = GroupOf(m_active);
    QWidget* window = m_active;
    switch (id) {
    case ID_WORKSPACE_MOVE_PREVIOUS: MoveWindow(window, m_groups[static_cast<size_t>(g - 1)]); break;
    case ID_WORKSPACE_MOVE_NEXT: MoveWindow(window, m_groups[static_cast<size_t>(g + 1)]); break;
    default:
        // Turned before NewGroup, which shares out the width or the height according to the
        // orientation.
        m_splitter->setOrientation(id == ID_WORKSPACE_NEW_VERTICAL ? Qt::Horizontal : Qt::Vertical);
        MoveWindow(window, NewGroup(g + 1));
        break;
    }
    return true;
}

void CMdiTabClient::MoveWindow(QWidget* window, CMdiTabGroup* to)
{
    const int g = GroupOf(window);
    if (g < 0 || !to)
        return;
    CMdiTabGroup* from = m_groups[static_cast<size_t>(g)];
    // The keyboard stays where it was: reparenting would hand it to the old group's window.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const bool keepFocus = focus && (focus == window || window->isAncestorOf(focus));
    // From here to the reset, OnFocusChanged ignores the focus jumps that reparenting causes;
    // otherwise they would activate a window left behind in the old group.
    m_bMoving = true;
    // Title and neighbour are read before Remove, after which the old group no longer knows the
    // window.
    const QString title = from->TitleOf(window);
    QWidget* next = from->NeighbourOf(window);
    from->Remove(window);
    to->Add(window, title);
    if (next)
        from->SetCurrent(next);
    // Moving the only tab of a group is allowed: the emptied group goes here, which merges the
    // two.
    DropEmptyGroup(from);
    // The moved window stays the active one, now in front of its new group.
    to->SetCurrent(window);
    m_active = window;
    if (keepFocus && focus)
        focus->setFocus(Qt::OtherFocusReason);
    m_bMoving = false;
}

// ---------------------------------------------------------------- looks

void CMdiTabClient::SetTabsShown(bool shown)
{
    m_shown = shown;
    for (CMdiTabGroup* group : m_groups)
        group->SetPosition(m_position, m_shown);
}

void CMdiTabClient::SetPosition(int position)
{
    // A value out of range, such as 7, becomes kTop. The position is kept, so groups made later
    // get it too.
    m_position = position >= kTop && position <= kRight ? position : kTop;
    for (CMdiTabGroup* group : m_groups)
        group->SetPosition(m_position, m_shown);
}

void CMdiTabClient::SetPaintManager(CTabPaintManager* manager)
{
    m_paint = manager;
    RefreshAppearance();
}

void CMdiTabClient::RefreshAppearance()
{
    // The bar between groups in the separators' dark grey, not the platform's light one.
    m_splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(76, 76, 76); }"));
    for (CMdiTabGroup* group : m_groups) {
        group->update();
        for (QWidget* w : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            w->update();
        group->Strip()->update();
        group->TabBar()->update();
        for (CTabNavigateButton* b : group->Buttons())
            b->update();
    }
    update();
}

bool CMdiTabClient::IsOverflowing() const
{
    CMdiTabGroup* group = ActiveGroup();
    if (!group || group->Buttons().empty())
        return false;
    // The state is brought up to date first, as the button only reports what the last update
    // found.
    group->UpdateOverflow();
    return group->Buttons().front()->IsOverflowing();
}

int CMdiTabClient::TabAt(CPoint point) const
{
    int base = 0;
    for (CMdiTabGroup* group : m_groups) {
        QTabBar* bar = group->TabBar();
        const QPoint local = bar->mapFrom(this, QPoint(point.x, point.y));
        if (bar->isVisible() && bar->rect().contains(local)) {
            const int i = bar->tabAt(local);
            // Windows in earlier groups are counted in: after a group of three windows, tab 1 of
            // the second group is 3 + 1 = 4. The bar of a group without a visible strip is
            // skipped, but its windows still count.
            return i >= 0 ? base + i : -1;
        }
        base += static_cast<int>(group->Windows().size());
    }
    return -1;
}

// ---------------------------------------------------------------- group events

bool CMdiTabClient::OnGroupRightClick(CMdiTabGroup&, QWidget* window, QPoint inClient)
{
    if (!onRightClick)
        return false;
    // A right click does not activate the window, unlike a double click. Without a handler the
    // group gets false and can act for itself.
    onRightClick(window ? IndexOf(window) : -1, CPoint(inClient.x(), inClient.y()));
    return true;
}

bool CMdiTabClient::OnGroupDoubleClick(CMdiTabGroup&, QWidget* window)
{
    if (!onDoubleClick)
        return false;
    // Activated before the call, so the handler finds the window it is told about already active.
    Activate(window);
    onDoubleClick(IndexOf(window));
    return true;
}

void CMdiTabClient::OnGroupButton(CMdiTabGroup&, UINT button, QWidget* current)
{
    // onButton passes only the button's id, so activating the group's front window is what tells
    // the handler which group was meant.
    if (current)
        Activate(current);
    if (onButton)
        onButton(button);
}

void CMdiTabClient::OnFocusChanged(QWidget* now)
{
    // The keyboard going into a group's window makes that window the active one.
    if (m_bMoving)
        return;
    // The focus usually lands on a control deep inside a window, so the parents are climbed until
    // one belongs to a group. Focus outside the groups, or none at all, leaves the active window
    // as it is.
    for (QWidget* w = now; w; w = w->parentWidget())
        if (GroupOf(w) >= 0) {
            if (w != m_active)
                Activate(w);
            return;
        }
}

/*
 * Extends the tabbed window area with two buttons for each tab group, its own paint manager and
 * the tiling commands. OnTabGroupCreated adds the buttons; the window list activates a window
 * through the group's client, and the float button passes its id and the current window to the
 * client's OnGroupButton. OnCommand maps command ids to RunWorkspaceCommand.
 */
#include "shell/mainframe/WorkSpaceFrameWnd.h"

#include "platform/uikit/MdiTabGroup.h"

#include <QMenu>
#include <QPainter>

namespace {

constexpr UINT kTileRows = 23344, kTileColumns = 23345;

} // namespace

// ---------------------------------------------------------------- the window list

CWorkSpaceFrameWnd::CNavigateButtonWinList::CNavigateButtonWinList(CMdiTabGroup& group)
    : CTabNavigateButton(CMdiTabClient::kButtonWindowList, QString::fromUtf8("窗口"), group)
{
}

// Keeps the order of Windows(), because Choose turns a position in this list back into a window.
// An untitled window borrows the active window's title and is not skipped, which would shift the
// later entries.
std::vector<std::string> CWorkSpaceFrameWnd::CNavigateButtonWinList::Entries() const
{
    QWidget* active = Group().Client().ActiveWindow();
    std::vector<std::string> entries;
    for (QWidget* w : Group().Windows()) {
        QString text = Group().TitleOf(w);
        if (text.isEmpty() && active)
            text = active->windowTitle();
        entries.push_back(text.toStdString());
    }
    return entries;
}

void CWorkSpaceFrameWnd::CNavigateButtonWinList::Choose(int item)
{
    const std::vector<QWidget*>& windows = Group().Windows();
    // Items count from 1, so item 3 picks windows[2]. Zero or a number past the end does nothing,
    // which also covers a list that shrank while the menu was open.
    if (item >= 1 && item <= static_cast<int>(windows.size()))
        Group().Client().Activate(windows[static_cast<size_t>(item - 1)]);
}

void CWorkSpaceFrameWnd::CNavigateButtonWinList::OnExecute()
{
    QMenu menu;
    int id = 0;
    for (const std::string& text : Entries())
        menu.addAction(QString::fromStdString(text))->setData(++id);
    // exec blocks until the menu closes and returns null when it is dismissed, in which case
    // nothing is activated.
    if (QAction* chosen = menu.exec(mapToGlobal(QPoint(0, height()))))
        Choose(chosen->data().toInt());
}

void CWorkSpaceFrameWnd::CNavigateButtonWinList::DrawGlyph(QPainter& p, const QRect& rc, const QColor& color) const
{
    const int cx = rc.center().x(), cy = rc.center().y();
    p.save();
    p.setPen(color);
    p.setBrush(color);
    const QPoint triangle[] = {{cx - 4, cy}, {cx - 1, cy + 3}, {cx, cy + 3}, {cx + 3, cy}};
    p.drawPolygon(triangle, 4);
    // A QRect built from two points includes both, so this bar is 9 pixels wide and 3 high.
    p.fillRect(QRect(QPoint(cx - 4, rc.top() + 3), QPoint(cx + 4, rc.top() + 5)), color);
    if (IsOverflowing())
        p.fillRect(QRect(QPoint(cx - 4, cy - 4), QPoint(cx + 4, cy - 2)), color);
    p.restore();
}

// ---------------------------------------------------------------- the float button

CWorkSpaceFrameWnd::CNavigateButtonMinimize::CNavigateButtonMinimize(CMdiTabGroup& group)
    : CTabNavigateButton(CMdiTabClient::kButtonFloat, QString::fromUtf8("浮动"), group)
{
}

void CWorkSpaceFrameWnd::CNavigateButtonMinimize::OnExecute()
{
    // A group without a current window has nothing to pass on, so the click is ignored.
    if (QWidget* current = Group().Current())
        Group().Client().OnGroupButton(Group(), Id(), current);
}

void CWorkSpaceFrameWnd::CNavigateButtonMinimize::DrawGlyph(QPainter& p, const QRect& rc, const QColor& color) const
{
    const int cx = rc.center().x(), cy = rc.center().y();
    p.save();
    p.setPen(color);
    p.setBrush(Qt::NoBrush);
    // Two outlines of the same size, the second shifted 2 pixels right and 2 up, overlap like
    // stacked windows.
    p.drawRect(QRect(cx - 3 - 2, cy - 3, 6, 6));
    p.drawRect(QRect(cx - 3, cy - 3 - 2, 6, 6));
    if (IsOverflowing())
        p.drawRect(QRect(QPoint(cx - 3, cy - 3), QPoint(cx + 3, cy + 3)));
    p.restore();
}

// ---------------------------------------------------------------- the area

CWorkSpaceFrameWnd::CWorkSpaceFrameWnd(QWidget* parent, CWorkSpacePaintManager::ProgramColor color, bool tabsShown,
                                       int position)
    : CMdiTabClient(parent), m_paintManager(std::make_unique<CWorkSpacePaintManager>(std::move(color)))
{
    // The base class gets a plain pointer while this object keeps ownership, so the manager must
    // stay alive as long as it is set there.
    SetPaintManager(m_paintManager.get());
    SetTabsShown(tabsShown);
    SetPosition(position);
}

CWorkSpaceFrameWnd::~CWorkSpaceFrameWnd()
{
    // Members are destroyed before the base class destructor runs, so the base must drop its
    // pointer here or it would be left with a dangling one.
    SetPaintManager(nullptr);
}

void CWorkSpaceFrameWnd::RefreshColors()
{
    // The metrics are refreshed first so that the appearance update works with the new values.
    m_paintManager->RefreshMetrics();
    RefreshAppearance();
}

void CWorkSpaceFrameWnd::OnTabGroupCreated(CMdiTabGroup& group)
{
    // The kit's list holds its two scroll buttons before the close button;
    // ours stand after the scroll buttons (which live in the tab row) and
    // before the close button.
    group.InsertButton(0, new CNavigateButtonWinList(group));
    // Index 1 counts the window list just inserted at 0, giving the order window list, float,
    // close.
    group.InsertButton(1, new CNavigateButtonMinimize(group));
}

bool CWorkSpaceFrameWnd::OnCommand(UINT id)
{
    switch (id) {
    case kTileRows:
    case kTileColumns:
        // Each step does nothing where it does not apply.
        RunWorkspaceCommand(ID_WORKSPACE_MOVE_PREVIOUS);
        // Tiling is two steps: the move to the previous group comes first, then the split,
        // horizontal for rows and vertical for columns. Both results are ignored and the command
        // counts as handled, while the plain workspace commands below return the result of
        // RunWorkspaceCommand.
        RunWorkspaceCommand(id == kTileRows ? ID_WORKSPACE_NEW_HORIZONTAL : ID_WORKSPACE_NEW_VERTICAL);
        return true;
    case ID_WORKSPACE_MOVE_PREVIOUS:
    case ID_WORKSPACE_MOVE_NEXT:
    case ID_WORKSPACE_NEW_HORIZONTAL:
    case ID_WORKSPACE_NEW_VERTICAL: return RunWorkspaceCommand(id);
    default: return false;
    }
}

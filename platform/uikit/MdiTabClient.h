#pragma once
// The tabbed child area of a main window: every child window gets a tab in
// one of the area's tab groups, and each group shows its window in front.
// Groups stand side by side or one above the other; the workspace commands
// move the active tab to the previous or next group or into a new one, and a
// group whose last tab goes is merged away. Every strip can sit on any edge
// or be hidden. A paint manager gives the colours and tab faces; an owner
// adds its own buttons to each group as the group is made.

#include "platform/gui/Geometry.h"
#include "platform/core/WinTypes.h"
#include "platform/uikit/TabPaintManager.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMdiTabGroup;
class QSplitter;

class CMdiTabClient : public QWidget {
public:
    enum Position { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };
    // The owner's buttons: the window list and the one acting on the active
    // window; the group's own close button.
    enum : UINT { kButtonWindowList = 5, kButtonFloat = 6, kButtonClose = 2 };
    // The workspace commands that move tabs between groups.
    enum : UINT {
        ID_WORKSPACE_MOVE_PREVIOUS = 9155,
        ID_WORKSPACE_MOVE_NEXT = 9156,
        ID_WORKSPACE_NEW_HORIZONTAL = 9157,
        ID_WORKSPACE_NEW_VERTICAL = 9158,
    };

    explicit CMdiTabClient(QWidget* parent = nullptr);
    ~CMdiTabClient() override;

    // Where child windows are made before they get their tab (their parent widget until then).
    QWidget* ClientArea() const;
    // A window joins the active group.
    void AddWindow(QWidget* window, const std::string& title);
    void RemoveWindow(QWidget* window);
    void SetWindowTitle(QWidget* window, const std::string& title);
    // Hidden windows keep their place but lose their tab until activated.
    void HideWindow(QWidget* window);
    void Activate(QWidget* window);
    QWidget* ActiveWindow() const;
    // Every window, group by group in tab order.
    std::vector<QWidget*> Windows() const;
    int IndexOf(QWidget* window) const;
    std::string TitleAt(int index) const;
    // Moves the active tab by one (Ctrl+Tab), across groups.
    void ActivateNext();

    // ---- tab groups
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    CMdiTabGroup* Group(int index) const;
    // The group index of a window; -1 for none.
    int GroupOf(QWidget* window) const;
    CMdiTabGroup* ActiveGroup() const;
    // Qt::Horizontal: groups side by side; Qt::Vertical: one above the other.
    Qt::Orientation GroupOrientation() const;
    // Whether a workspace command applies now, and running it (false when it does not apply).
    bool CanRunWorkspaceCommand(UINT id) const;
    bool RunWorkspaceCommand(UINT id);

    void SetTabsShown(bool shown);
    bool TabsShown() const { return m_shown; }
    // Outside 0 to 3: the top.
    void SetPosition(int position);
    int GetPosition() const { return m_position; }
    // The manager stays the owner's and must outlive the area; null restores the plain one.
    void SetPaintManager(CTabPaintManager* manager);
    CTabPaintManager& PaintManager() const { return m_paint ? *m_paint : *m_plain; }
    // Repaints every strip (after the manager's colours changed).
    void RefreshAppearance();
    // True while the active group's tabs are longer than its strip leaves them.
    bool IsOverflowing() const;

    // The tab under a point of this widget (its index in Windows()); -1 for none.
    int TabAt(CPoint point) const;

    std::function<void(QWidget* activated, QWidget* deactivated)> onActivated;
    // index -1: a strip outside any tab. point: in this widget.
    std::function<void(int index, CPoint point)> onRightClick;
    std::function<void(int index)> onDoubleClick;
    // A group button of the area or the owner was clicked; the group's window in front is active then.
    std::function<void(UINT button)> onButton;

    // ---- for the groups
    bool OnGroupRightClick(CMdiTabGroup& group, QWidget* window, QPoint inClient);
    bool OnGroupDoubleClick(CMdiTabGroup& group, QWidget* window);
    void OnGroupButton(CMdiTabGroup& group, UINT button, QWidget* current);

protected:
    void resizeEvent(QResizeEvent* e) override;
    // A new group got the area's own buttons; the owner adds its own here.
    virtual void OnTabGroupCreated(CMdiTabGroup& group);

private:
    CMdiTabGroup* NewGroup(int at);
    void MoveWindow(QWidget* window, CMdiTabGroup* to);
    // A group left without windows goes, unless it is the last one.
    void DropEmptyGroup(CMdiTabGroup* group);
    void OnFocusChanged(QWidget* now);

    std::unique_ptr<CPlainTabPaintManager> m_plain;
    CTabPaintManager* m_paint = nullptr;
    QWidget* m_nursery;   // where windows are made
    QSplitter* m_splitter;
    std::vector<CMdiTabGroup*> m_groups; // in splitter order
    bool m_shown = true;
    int m_position = kTop;
    QWidget* m_active = nullptr;
    bool m_bMoving = false; // a window changes groups: focus changes are the move's
};

#pragma once
// The main frame's tabbed child area: the area's tab groups in the program's
// colours, each group with two buttons of the program's beside the area's
// own: the list of the group's windows and the float button. The tile
// commands addressed to the area move the active tab into a new group.

#include "platform/uikit/MdiTabClient.h"
#include "platform/uikit/TabNavigateButton.h"
#include "shell/mainframe/WorkSpacePaintManager.h"

#include <memory>
#include <string>
#include <vector>

class CWorkSpaceFrameWnd : public CMdiTabClient {
public:
    // The window list: a menu of the group's tabs; the chosen one comes to the front.
    class CNavigateButtonWinList : public CTabNavigateButton {
    public:
        explicit CNavigateButtonWinList(CMdiTabGroup& group);
        void OnExecute() override;
        void DrawGlyph(QPainter& p, const QRect& rc, const QColor& color) const override;
        // The menu's texts in tab order: a tab's caption, or the active window's title when it has none.
        std::vector<std::string> Entries() const;
        // Menu item k (from 1) activates the window of tab k.
        void Choose(int item);
    };

    // Floats the group's window in front out of the area.
    class CNavigateButtonMinimize : public CTabNavigateButton {
    public:
        explicit CNavigateButtonMinimize(CMdiTabGroup& group);
        void OnExecute() override;
        void DrawGlyph(QPainter& p, const QRect& rc, const QColor& color) const override;
    };

    // tabsShown and position: the frame's options (a position outside 0 to 3 is the top).
    CWorkSpaceFrameWnd(QWidget* parent, CWorkSpacePaintManager::ProgramColor color, bool tabsShown, int position);
    ~CWorkSpaceFrameWnd() override;

    CWorkSpacePaintManager& WorkSpacePaintManager() { return *m_paintManager; }
    // The colours of the scheme now (after the colours changed).
    void RefreshColors();

    // The commands addressed to the area: 23344 and 23345 (the active tab
    // to the previous group, then into a new group below or beside it) and
    // the workspace commands. False for others.
    bool OnCommand(UINT id);

protected:
    void OnTabGroupCreated(CMdiTabGroup& group) override;

private:
    std::unique_ptr<CWorkSpacePaintManager> m_paintManager;
};

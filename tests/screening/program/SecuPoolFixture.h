/*
 * Starts the whole application in a temporary home, fills it with generated securities and brings
 * up a pool window through the real new-window dialog before each test. Tests then send mouse
 * events and commands to the view's widget and read the results from the region's diagram. Dialogs
 * and menus block their caller, so the answer to each is registered before the step that opens it.
 * Message boxes are recorded in a shared member that tests compare at the end. Shutdown runs in
 * the reverse order, session before application.
 */
#pragma once
// The program's main frame with a securities pool window opened the way a
// user opens it: "新建窗口", "股票池窗口", OK. The helpers press, drag and
// click the right button on the window's view and answer its menu.

#include "app/TerminalSession.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "screening/ui/SecuPoolRegion.h"
#include "screening/ui/SecuPoolView.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace pooltest {

// Takes the first visible button whose label matches exactly. A missing button is recorded as a
// failure, but the caller goes on.
inline void ClickButton(QWidget* dialog, const char* text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text) && b->isVisible()) {
            // The click may close the dialog and destroy its buttons, so the loop is left at once
            // and the list not touched again.
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << text;
}

// A picture of the menu as the program would show it.
inline void BuildPicture(QMenu* q, const CMenu& m)
{
    // Separators and submenus are dealt with first, because neither becomes a plain action; a
    // submenu is filled by the same function, to whatever depth it has.
    for (const MenuItem& item : m.Items()) {
        if (item.flags & MF_SEPARATOR) {
            q->addSeparator();
            continue;
        }
        const QString text = QString::fromStdString(item.text);
        if (item.popup) {
            BuildPicture(q->addMenu(text), *item.popup);
            continue;
        }
        QAction* a = q->addAction(text);
        a->setEnabled(!(item.flags & MF_GRAYED));
        a->setCheckable(item.flags & MF_CHECKED);
        a->setChecked(item.flags & MF_CHECKED);
    }
}

inline QImage MenuPicture(const CMenu& menu)
{
    QMenu q;
    BuildPicture(&q, menu);
    // The menu is never popped up, so it has to be given its size before it is drawn.
    q.adjustSize();
    return q.grab().toImage();
}

// Finds the item's state anywhere in the menu: -1 when absent.
inline int StateOf(const CMenu& menu, UINT id)
{
    // UINT(-1) is the answer for an id that is not found. It must be kept apart from 0, which is
    // the state of an ordinary enabled, unchecked item.
    const UINT state = menu.GetMenuState(id, MF_BYCOMMAND);
    if (state != UINT(-1))
        return int(state);
    for (const MenuItem& item : menu.Items())
        if (item.popup)
            if (int inner = StateOf(*item.popup, id); inner != -1)
                return inner;
    return -1;
}

class SecuPoolInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // The environment has to be in place before the application is created and initialised, so
        // that it works in the test's own folders.
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        // The program's own formulas (MACD among them) come from the share folder.
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        // Set before the session opens, so that the session already finds it.
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        securities = marketgen::PopulateSecurities(*app->Globals().securities, 6, 60);
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_NE(blocks, nullptr);
        // Blocks are rebuilt only after the securities are in, since they group those securities.
        blocks->Rebuild();
        frame = session->Frame();
        // A fixed size keeps the points used by the tests, such as (800, 560), inside the window.
        frame->GetWidget()->resize(1000, 700);
        frame->ShowWindow(SW_SHOW);
        live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
        ASSERT_NE(live, nullptr);
        // An ASSERT that fails in here still counts as fatal for SetUp, and the test body is then
        // not run.
        OpenPoolWindow();
    }
    void TearDown() override
    {
        // A handler left by a test may refer to that test's local variables, which are gone by
        // now.
        SetMenuTrackHandler(nullptr);
        // TearDown also runs when SetUp stopped early, so session and app may still be null. The
        // session goes first because it was built on the application.
        if (session)
            session->Close();
        session.reset();
        if (app)
            app->ExitInstance();
        // Moves the process to the root before the members, the temporary folder among them, are
        // destroyed.
        ASSERT_EQ(chdir("/"), 0);
    }

    // "新建窗口" (23429), row "股票池窗口", OK: the window, its view and region.
    void OpenPoolWindow()
    {
        std::vector<std::string> rows;
        guitest::WhenDialogOpens([&](QWidget* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>();
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                rows.push_back(list->topLevelItem(i)->text(0).toStdString());
            // The row is chosen by position; the check after the dialog confirms that row 6 really
            // is the pool window.
            list->setCurrentItem(list->topLevelItem(6));
            guitest::PumpFor(30);
            guitest::SaveTestImage(guitest::RenderWidget(dialog), "secupool-new-window");
            ClickButton(dialog, "确定");
        });
        // The dialog runs inside this call, so the rows are filled by the time it returns.
        ASSERT_TRUE(frame->RouteCommand(23429));
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[6], "股票池窗口");
        window = live->FindFirstOfKind(CWK_SECURITIES_POOL);
        ASSERT_NE(window, nullptr);
        CViewFrame* child = frame->FrameOf(window);
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CSecuPoolView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        // The region may appear later than the view, so it is polled, and the same lambda stores
        // it in the member.
        ASSERT_TRUE(guitest::WaitUntil([&] { return (region = view->GetPoolLogic()->GetRegion()) != nullptr; }));
        // Waits for the layout to reach a usable width, because mouse points sent earlier could
        // fall outside the region.
        ASSERT_TRUE(guitest::WaitUntil([&] { return region->GetRegionRect().Width() > 500; }));
        widget = view->GetWidget();
    }

    void Press(int x, int y) { guitest::SendMouse(widget, QEvent::MouseButtonPress, {x, y}, Qt::LeftButton, Qt::LeftButton); }
    void Release(int x, int y) { guitest::SendMouse(widget, QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton); }
    void Move(int x, int y, bool held = false)
    {
        // A move has no button of its own; the button held during a drag is passed only in the
        // last argument.
        guitest::SendMouse(widget, QEvent::MouseMove, {x, y}, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
    }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    void DoubleClick(int x, int y)
    {
        // Follows Qt's order for a double click, in which the second press arrives as the
        // double-click event itself.
        Press(x, y);
        Release(x, y);
        guitest::SendMouse(widget, QEvent::MouseButtonDblClick, {x, y}, Qt::LeftButton, Qt::LeftButton);
        Release(x, y);
    }
    void Drag(int x0, int y0, int x1, int y1)
    {
        Press(x0, y0);
        // The halfway stop gives the view a real movement: from (380, 380) to (480, 440) it passes
        // (430, 410).
        Move((x0 + x1) / 2, (y0 + y1) / 2, true);
        Move(x1, y1, true);
        Release(x1, y1);
    }
    // A creation command from the view, as the pool menu sends it.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    // The right button at the point; the menu shown, answered with choose.
    std::unique_ptr<CMenu> RightClick(int x, int y, UINT choose = 0)
    {
        std::unique_ptr<CMenu> shown;
        SetMenuTrackHandler([&shown, choose](const CMenu& menu, CPoint) -> UINT {
            // Keeps a copy, because the caller looks at the menu after the tracking call has
            // ended. The value returned stands for the user's choice.
            shown = std::make_unique<CMenu>(menu);
            return choose;
        });
        guitest::SendMouse(widget, QEvent::MouseButtonPress, {x, y}, Qt::RightButton, Qt::RightButton);
        guitest::SendMouse(widget, QEvent::MouseButtonRelease, {x, y}, Qt::RightButton);
        SetMenuTrackHandler(nullptr);
        // Null when the click brought up no menu, which callers can test for.
        return shown;
    }
    // Needs at least one object; an empty diagram would be asked for index -1.
    CSecuPoolObj* Last() { return region->Diagram().ObjectAt(region->Diagram().GetCount() - 1); }
    void Picture(const std::string& name)
    {
        guitest::PumpFor(60);
        guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), name);
    }

    // Members are destroyed from the last to the first, so the folder outlives the application and
    // the session that use it.
    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    // The plain pointers from here on are borrowed from the running program; nothing in the
    // fixture deletes them.
    CMainFrame* frame = nullptr;
    CLogicWorkSpace* live = nullptr;
    std::vector<CSecurities*> securities;
    CLogicChildWindow* window = nullptr;
    CSecuPoolView* view = nullptr;
    CSecuPoolRegion* region = nullptr;
    QWidget* widget = nullptr;
};

} // namespace pooltest

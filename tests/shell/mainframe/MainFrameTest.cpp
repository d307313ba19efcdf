// The program's main frame on a fresh data folder: what it opens with, the
// order in which a command is offered, floating, docking, hiding and closing
// windows, and the exit question.

#include "platform/core/MessageBox.h"
#include "platform/uikit/MdiTabClient.h"
#include "shell/startup/MoraineApp.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/mainframe/MainFrame.h"
#include "app/TerminalSession.h"
#include "shell/ui/BaseDockingFrame.h"
#include "shell/ui/BaseView.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"

#include <QMainWindow>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT kViewCommand = 40001; // no one's but the fake views'

std::vector<std::string> g_log; // who was offered a command, in order

// A view that takes the commands it is told to and may refuse to close.
class CFakeView : public CBaseView {
public:
    explicit CFakeView(std::string name) : m_name(std::move(name)) {}
    bool CanCloseView() override
    {
        ++m_asked;
        g_log.push_back(m_name + " close");
        return m_canClose;
    }
    int m_asked = 0;
    std::set<UINT> m_takes;
    bool m_canClose = true;
    std::string m_name;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        const UINT id = LOWORD(wParam);
        g_log.push_back(m_name + " " + std::to_string(id));
        return m_takes.count(id) ? TRUE : FALSE;
    }
};

// The last stop of the route.
class CFakeTable : public IFrameCommandHandler {
public:
    bool OnFrameCommand(UINT id) override
    {
        g_log.push_back("table " + std::to_string(id));
        return true;
    }
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        g_log.clear();
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        m_frame->SetFrameCommandHandler(&m_table);
        for (uint16_t kind : {CWK_STAR_FIELD, CWK_SECURITIES_POOL})
            RegisterChildViewMaker(kind, [this, kind](CLogicChildWindow*) {
                auto* view = new CFakeView(kind == CWK_STAR_FIELD ? "star" : "pool");
                m_views.push_back(view);
                return view;
            });
        guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); });
    }

    void TearDown() override
    {
        for (uint16_t kind : {CWK_STAR_FIELD, CWK_SECURITIES_POOL})
            RegisterChildViewMaker(kind, nullptr);
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
    }

    CLogicWorkSpace* Live() const { return m_frame->WorkSpaces()->GetLiveWorkSpace(); }

    // Opens a window of the kind with its fake view; the window.
    CLogicChildWindow* Open(uint16_t kind)
    {
        const size_t before = m_views.size();
        if (!Live()->OpenChildWindow(kind) || m_views.size() != before + 1)
            return nullptr;
        return Live()->Children().back();
    }
    CFakeView* ViewOf(CLogicChildWindow* window) const
    {
        CViewFrame* frame = m_frame->FrameOf(window);
        return frame ? dynamic_cast<CFakeView*>(frame->GetActiveView()) : nullptr;
    }
    void Focus(CLogicChildWindow* window)
    {
        QWidget* view = m_frame->FrameOf(window)->GetActiveView()->GetWidget();
        view->setFocusPolicy(Qt::StrongFocus);
        view->window()->activateWindow();
        view->setFocus();
        guitest::WaitUntil([view] { return QApplication::focusWidget() == view; });
    }
    bool IsDocked(CLogicChildWindow* window) const
    {
        return m_frame->FrameOf(window)->m_nFrameKind == FRAMEKIND_DOCKING;
    }

    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CFakeTable m_table;
    std::vector<CFakeView*> m_views; // owned by their frames
};

TEST_F(MainFrameTest, StartsMaximisedWithTheDefaultWorkspacesAndItsBars)
{
    auto* window = static_cast<QMainWindow*>(m_frame->GetWidget());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->minimumSize(), QSize(720, 540));
    // A fresh folder gets the default workspaces; the current one opened its quote list.
    CWorkSpaceManager* spaces = m_frame->WorkSpaces();
    ASSERT_GE(spaces->GetCount(), 1);
    ASSERT_NE(spaces->GetCurrentWorkSpace(), nullptr);
    EXPECT_EQ(spaces->GetCurrentWorkSpace()->m_strName, "股票");
    ASSERT_EQ(Live()->Children().size(), 1u);
    CLogicChildWindow* list = Live()->Children()[0];
    EXPECT_EQ(list->m_wKind, CWK_QUOTE_LIST);
    EXPECT_EQ(list->m_bClosable, 0u) << "the first quote list cannot be closed";
    // Its frame is a tab of the child area, active.
    ASSERT_NE(m_frame->FrameOf(list), nullptr);
    EXPECT_EQ(m_frame->TabClient()->Windows(), std::vector<QWidget*>{m_frame->FrameOf(list)->GetWidget()});
    EXPECT_EQ(m_frame->GetActiveChildWindow(), list);
    EXPECT_EQ(m_frame->DockFrameCount(), 0u);
    // The menu bar, the three tool bars and the workspace bar (hidden in the
    // default classic style), the status bar.
    EXPECT_FALSE(window->menuBar()->actions().isEmpty());
    EXPECT_GE(window->findChildren<QToolBar*>().size(), 4);
    ASSERT_NE(window->findChild<QToolBar*>("bar183"), nullptr);
    EXPECT_FALSE(window->findChild<QToolBar*>("bar183")->isVisible());
    EXPECT_TRUE(window->statusBar()->isVisible());
    guitest::SaveTestImage(window->grab().toImage(), "main-frame-start");
}

TEST_F(MainFrameTest, ACommandIsOfferedInTheRouteOrderAndStopsWhereTaken)
{
    CLogicChildWindow* star = Open(CWK_STAR_FIELD);
    CLogicChildWindow* pool = Open(CWK_SECURITIES_POOL);
    ASSERT_TRUE(star && pool);
    m_frame->FloatChildFrame(m_frame->FrameOf(star), true);
    ASSERT_TRUE(IsDocked(star));
    m_frame->ActivateChildWindow(pool);
    ASSERT_EQ(m_frame->TabClient()->ActiveWindow(), m_frame->FrameOf(pool)->GetWidget());
    const std::string id = std::to_string(kViewCommand);

    // Nothing focused in a dock: the active view, then (no child frame takes it) the table.
    Focus(pool);
    ASSERT_EQ(m_frame->GetFocusDockingFrame(), nullptr);
    EXPECT_TRUE(m_frame->RouteCommand(kViewCommand));
    EXPECT_EQ(g_log, (std::vector<std::string>{"pool " + id, "table " + id}));
    g_log.clear();
    ViewOf(pool)->m_takes.insert(kViewCommand);
    EXPECT_TRUE(m_frame->RouteCommand(kViewCommand));
    EXPECT_EQ(g_log, std::vector<std::string>{"pool " + id});

    // The focused dock comes before the active tab, though both would take it.
    g_log.clear();
    ViewOf(star)->m_takes.insert(kViewCommand);
    Focus(star);
    ASSERT_NE(m_frame->GetFocusDockingFrame(), nullptr);
    EXPECT_TRUE(m_frame->RouteCommand(kViewCommand));
    EXPECT_EQ(g_log, std::vector<std::string>{"star " + id});

    // A quick command is answered by the frame: it reaches the view once and never the table.
    g_log.clear();
    EXPECT_TRUE(m_frame->RouteCommand(10009));
    EXPECT_EQ(g_log, std::vector<std::string>{"star 10009"});

    // The view comes before the frame's own commands: a view taking one keeps the frame from it.
    Focus(pool);
    m_frame->SetTabPosition(0);
    g_log.clear();
    ViewOf(pool)->m_takes.insert(ID_TABS_BOTTOM);
    EXPECT_TRUE(m_frame->RouteCommand(ID_TABS_BOTTOM));
    EXPECT_EQ(m_frame->TabClient()->GetPosition(), 0);
    ViewOf(pool)->m_takes.erase(ID_TABS_BOTTOM);
    g_log.clear();
    EXPECT_TRUE(m_frame->RouteCommand(ID_TABS_BOTTOM));
    EXPECT_EQ(m_frame->TabClient()->GetPosition(), 2);
    EXPECT_EQ(g_log, std::vector<std::string>{"pool " + std::to_string(ID_TABS_BOTTOM)}) << "the table is not asked";
    m_frame->SetTabPosition(0);
}

TEST_F(MainFrameTest, FloatDockHideAndCloseKeepPaneIdsUnique)
{
    CLogicChildWindow* star = Open(CWK_STAR_FIELD);
    ASSERT_NE(star, nullptr);
    const size_t tabs = m_frame->TabClient()->Windows().size();
    const uint32_t firstId = m_frame->LastPaneId() + 1;

    // Float: the window leaves the tabs for a pane of a new id.
    m_frame->ActivateChildWindow(star);
    Focus(star);
    EXPECT_TRUE(m_frame->RouteCommand(ID_WINDOW_FLOAT));
    ASSERT_TRUE(IsDocked(star));
    EXPECT_EQ(m_frame->TabClient()->Windows().size(), tabs - 1);
    EXPECT_EQ(m_frame->LastPaneId(), firstId);
    CDockingPane* pane = m_frame->FindPaneOfChildWindow(star);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetID(), firstId);
    EXPECT_TRUE(pane->IsFloating());
    EXPECT_EQ(ViewOf(star)->GetParent(), m_frame->FrameOf(star)) << "the same view moved into the pane";

    // Dock back: the pane goes, the window is a tab again.
    Focus(star);
    EXPECT_TRUE(m_frame->RouteCommand(ID_WINDOW_DOCK));
    EXPECT_FALSE(IsDocked(star));
    EXPECT_EQ(m_frame->TabClient()->Windows().size(), tabs);
    EXPECT_EQ(m_frame->DockFrameCount(), 0u);
    EXPECT_EQ(m_frame->DockingManager().FindPane(firstId), nullptr);

    // Floating again gives a new id, never the freed one.
    m_frame->FloatChildFrame(m_frame->FrameOf(star), true);
    pane = m_frame->FindPaneOfChildWindow(star);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetID(), firstId + 1);

    // Hide: the pane is closed but the window and its entry stay.
    Focus(star);
    EXPECT_TRUE(m_frame->RouteCommand(ID_WINDOW_HIDE));
    EXPECT_TRUE(pane->IsClosed());
    EXPECT_EQ(m_frame->DockFrameCount(), 1u);
    EXPECT_EQ(Live()->Children().size(), 2u);

    // Close a docked window: the window, its pane and its entry go.
    m_frame->ShowChildFrame(star, true);
    Focus(star);
    EXPECT_TRUE(m_frame->RouteCommand(ID_WINDOW_CLOSE));
    EXPECT_EQ(Live()->Children().size(), 1u);
    EXPECT_EQ(m_frame->DockFrameCount(), 0u);
    EXPECT_EQ(m_frame->DockingManager().FindPane(firstId + 1), nullptr);
    EXPECT_EQ(m_frame->FrameOf(star), nullptr);

    // The first quote list stays, whatever is asked.
    CLogicChildWindow* list = Live()->Children()[0];
    m_frame->ActivateChildWindow(list);
    EXPECT_TRUE(m_frame->RouteCommand(ID_WINDOW_CLOSE));
    EXPECT_EQ(Live()->Children().size(), 1u);
    EXPECT_NE(m_frame->FrameOf(list), nullptr);
}

TEST_F(MainFrameTest, ClosingAsksAndOnlyAYesEndsTheProgram)
{
    {
        ScriptedMessageBoxes boxes({IDNO});
        m_frame->SendMessage(WM_CLOSE);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"确定退出系统吗?"});
        EXPECT_TRUE(m_frame->IsWindow());
    }
    {
        ScriptedMessageBoxes boxes({IDYES});
        m_frame->SendMessage(WM_CLOSE);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"确定退出系统吗?"});
        EXPECT_FALSE(m_frame->IsWindow());
    }
    EXPECT_TRUE(g_bAppClosing);
    // The windows stay the workspace's, without frames.
    ASSERT_EQ(Live()->Children().size(), 1u);
    EXPECT_EQ(Live()->Children()[0]->m_pFrameWnd, nullptr);
}

// 退出 chosen in the 系统 menu by its key: Qt's menu goes on working on
// itself once the command returns, so the window's end leaves it alone
// until the event loop takes over.
TEST_F(MainFrameTest, ExitChosenInTheSystemMenuEndsTheProgramWithoutDeletingTheMenuUnderItsHandler)
{
    QMenuBar* bar = m_frame->CommandBars().MenuBar();
    ASSERT_NE(bar, nullptr);
    QAction* system = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == QStringLiteral("系统(&S)"))
            system = a;
    ASSERT_NE(system, nullptr);
    QPointer<QMenu> menu = system->menu();
    ASSERT_FALSE(menu.isNull());
    menu->popup(bar->mapToGlobal(bar->actionGeometry(system).bottomLeft()));
    ASSERT_TRUE(guitest::WaitUntil([&] { return menu->isVisible(); }));

    ScriptedMessageBoxes boxes({IDYES});
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(menu, &x);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"确定退出系统吗?"});
    EXPECT_FALSE(m_frame->IsWindow());
    EXPECT_TRUE(g_bAppClosing);
    // Back from the menu's handler: the menu is still there, and goes with
    // the rest of the window from the event loop.
    EXPECT_FALSE(menu.isNull());
    EXPECT_TRUE(guitest::WaitUntil([&] { return menu.isNull(); }));
}

TEST_F(MainFrameTest, AViewThatCannotCloseStopsTheExitButNotASignalsExit)
{
    CLogicChildWindow* star = Open(CWK_STAR_FIELD);
    ASSERT_NE(star, nullptr);
    CFakeView* view = ViewOf(star);
    view->m_canClose = false;
    {
        ScriptedMessageBoxes boxes({IDYES});
        m_frame->SendMessage(WM_CLOSE);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"确定退出系统吗?"});
        EXPECT_TRUE(m_frame->IsWindow());
        EXPECT_EQ(view->m_asked, 1);
    }
    // Logging out asks nothing and waits for no one; the view was still told, to save what it can.
    g_log.clear();
    ScriptedMessageBoxes boxes;
    m_frame->ExitWithoutQuestion();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(m_frame->IsWindow());
    EXPECT_EQ(g_log, std::vector<std::string>{"star close"});
}

} // namespace

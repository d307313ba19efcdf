// The main frame's tool bars on a fresh data folder and after a restart: the
// standard bar shows with its buttons at the frame's left edge, the cycle and
// drawing bars are hidden, and what the user showed or hid comes back.

#include "shell/startup/MoraineApp.h"
#include "shell/mainframe/MainFrame.h"
#include "app/TerminalSession.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QAction>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace {

constexpr UINT kStandardBar = 446, kCycleBar = 501, kDrawingBar = 242;

// One run of the program on the folder: what is seen, then what the user does before leaving.
void RunProgram(const TempDir& dir, const std::function<void(CMainFrame&)>& look)
{
    CMoraineApp app({"--home", dir.File("home")});
    ASSERT_TRUE(app.InitInstance()) << app.Error();
    CTerminalSession session(app);
    ASSERT_TRUE(session.Open(false, false));
    CMainFrame& frame = *session.Frame();
    ASSERT_TRUE(guitest::WaitUntil([&] { return frame.GetWidget()->isVisible(); }));
    guitest::PumpFor(50);
    look(frame);
    frame.ExitWithoutQuestion(); // the bars' layout is saved as the frame closes
    session.Close();
    app.ExitInstance();
    ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
}

// The bar shows where the user sees it, with its buttons.
void ExpectShown(CMainFrame& frame, UINT id)
{
    QToolBar* bar = frame.CommandBars().FindToolBar(id);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    const QRect inside = frame.GetWidget()->rect();
    EXPECT_TRUE(inside.contains(bar->geometry())) << bar->geometry().width() << "x" << bar->geometry().height();
    int shownButtons = 0;
    for (QAction* a : bar->actions())
        if (QWidget* button = bar->widgetForAction(a); button && !a->isSeparator() && button->isVisible())
            ++shownButtons;
    EXPECT_GE(shownButtons, 3);
}

TEST(FrameToolBars, TheyShowAsTheirSettingsSayOnAFreshFolderAndAfterARestart)
{
    guitest::EnsureQApplication();
    TempDir dir;
    setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    RunProgram(dir, [](CMainFrame& frame) {
        ExpectShown(frame, kStandardBar);
        EXPECT_FALSE(frame.CommandBars().IsToolBarVisible(kCycleBar));
        EXPECT_FALSE(frame.CommandBars().IsToolBarVisible(kDrawingBar));
        // The user hides the standard bar and shows the cycle bar (查看 and its commands).
        EXPECT_TRUE(frame.RouteCommand(23287));
        EXPECT_TRUE(frame.RouteCommand(23360));
    });
    RunProgram(dir, [](CMainFrame& frame) {
        EXPECT_FALSE(frame.CommandBars().IsToolBarVisible(kStandardBar));
        ExpectShown(frame, kCycleBar);
        EXPECT_TRUE(frame.RouteCommand(23287));
        ExpectShown(frame, kStandardBar);
    });
}

} // namespace

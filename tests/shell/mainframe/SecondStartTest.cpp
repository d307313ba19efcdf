// A second start on the folder of the running program: the running copy's
// main window comes forward, maximised and active, also from minimised.

#include "shell/startup/MoraineApp.h"
#include "shell/mainframe/MainFrame.h"
#include "app/TerminalSession.h"
#include "tests/shell/SecondStart.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

TEST(SecondStart, BringsTheMinimisedMainWindowForwardMaximised)
{
    guitest::EnsureQApplication();
    TempDir dir;
    setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    const std::string root = dir.File("home");
    CMoraineApp app({"--home", root});
    ASSERT_TRUE(app.InitInstance()) << app.Error();
    CTerminalSession session(app);
    ASSERT_TRUE(session.Open(false, false));
    QWidget* window = session.Frame()->GetWidget();
    ASSERT_TRUE(guitest::WaitUntil([&] { return window->isVisible(); }));
    window->showMinimized();
    ASSERT_TRUE(guitest::WaitUntil([&] { return window->isMinimized(); }));

    std::string said;
    EXPECT_EQ(shelltest::RunSecondStart(dir.Path(), root, "", &said), 0);
    EXPECT_TRUE(guitest::WaitUntil([&] { return window->isMaximized() && !window->isMinimized(); })) << said;
    EXPECT_TRUE(guitest::WaitUntil([&] { return window->isActiveWindow(); }));
    EXPECT_NE(said.find("handed over to the copy already running on " + root), std::string::npos) << said;

    session.Close();
    app.ExitInstance();
    ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
}

} // namespace

// The real program with a chart window open: a data folder whose market holds
// a security with day history, and a saved workspace that has a chart window
// beside the quote list. The program starts, shows the chart, saves its main
// window as a picture and ends cleanly.

#include "acquisition/DriverDataDispatch.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "securities/SecuritiesList.h"
#include "shell/startup/MoraineApp.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/WorkSpaceLytGroup.h"
#include "shell/workspace/WorkSpaceLytObj.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QCoreApplication>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

QCoreApplication& QtApp()
{
    static int argc = 1;
    static char name[] = "test_chartwindows_terminal";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

int RunTerminal(const std::string& root)
{
    std::string home = root;
    std::string programPath = TERMINAL_PATH;
    char* program = programPath.data();
    char option[] = "--home";
    char* argv[] = {program, option, home.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A fresh data folder: one Shanghai stock with 300 days of history, and the
// workspace a user has after opening a chart next to the quote list.
void SeedDataFolder(const std::string& root)
{
    std::vector<std::string> args = {"--home", root};
    ScriptedMessageBoxes boxes;
    CMoraineApp app(args);
    ASSERT_TRUE(app.InitInstance()) << app.Error();
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->AddSecurity("SH600000", "浦发银行"), nullptr);
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2008, 6, 2);
    options.tradingDays = 300;
    options.startPrice = 10.0f;
    options.exRightsChance = 0;
    std::vector<SHisData> bars = marketgen::MakeDayHistory(11, options).bars;
    DriverDataBlock block{};
    std::strcpy(block.code, "SH600000");
    block.kind = DRIVER_DATA_DAY;
    block.count = static_cast<uint32_t>(bars.size());
    block.data = bars.data();
    CDriverDataDispatch dispatch(*list);
    dispatch.OnDriverCallback(DRIVER_MSG_DATA, &block);

    CWorkSpaceLytGroup workspace;
    workspace.m_strFolder = app.Globals().profile->m_strWorkspaceFolder;
    workspace.m_strName = "看盘";
    workspace.m_bCurrent = 1;
    workspace.AddEntry(CWK_QUOTE_LIST)->m_bOpen = 1;
    workspace.AddEntry(CWK_CHART)->m_bOpen = 1;
    ASSERT_EQ(workspace.SaveToFile(), 1);
    app.ExitInstance();
}

TEST(ChartInTerminal, TheProgramShowsTheSavedChartWindowAndEndsCleanly)
{
    QtApp();
    TempDir dir;
    setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    const std::string root = dir.File("home");
    SeedDataFolder(root);
    ASSERT_EQ(chdir("/"), 0);

    const std::string shot = std::string(MORAINE_TEST_TMP) + "/gui-images/terminal-chart-kline.png";
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    std::filesystem::remove(shot);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Pictured once the chart shows the stored days.
    setenv("MORAINE_TYPE_KEYS", ("{until:window:chart}{until:bars:100}{shot:" + shot + "}{end}").c_str(), 1);
    // The program's own leaks are checked apart; its exit status is the point here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
    EXPECT_EQ(RunTerminal(root), 0);
    unsetenv("MORAINE_TYPE_KEYS");

    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    // The chart's candles: many rising (red) and falling (cyan) pixels, which
    // neither a placeholder nor the quote list shows.
    int rising = 0, falling = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            rising += c.red() > 200 && c.green() < 110 && c.blue() < 110;
            falling += c.red() < 130 && c.green() > 200 && c.blue() > 200;
        }
    EXPECT_GT(rising, 1000);
    EXPECT_GT(falling, 1000);
}

} // namespace

// The program killed (SIGKILL) at moments spread over its start and its
// exit-time saves: the next start finds every store whole and loses nothing
// that was saved before.

#include "analysis/ui/StarFieldWiring.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/MessageBox.h"
#include "securities/SecuritiesList.h"
#include "shell/startup/MoraineApp.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

pid_t StartTerminal(const std::string& root)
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
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Files a damaged store was set aside as.
std::vector<std::string> SetAside(const std::string& root)
{
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.path().extension() == ".bad")
            found.push_back(e.path().string());
    return found;
}

} // namespace

TEST(KilledRun, TheNextStartLosesNothingThatWasSaved)
{
    shelltest::SHome home;
    {
        CMoraineApp app(home.Args());
        ASSERT_TRUE(app.InitInstance()) << app.Error();
        app.Globals().profile->Settings().SetInt(SET_KEEP_MIN1_DAYS, 44);
        app.ExitInstance();
    }
    ASSERT_EQ(chdir("/"), 0);
    // The program keeps its window open until it is closed: the picture hook
    // ends each run by itself, through the whole exit and its saves.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("MORAINE_SCREENSHOT", (home.Root() + "/shot.png").c_str(), 1);
    // How long a whole run takes here: the kills are spread over it.
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = StartTerminal(home.Root());
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto run = std::chrono::steady_clock::now() - begin;

    constexpr int kRuns = 24;
    for (int i = 0; i < kRuns; ++i) {
        pid = StartTerminal(home.Root());
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(run * (i + 1) / kRuns);
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }

    unsetenv("MORAINE_SCREENSHOT");
    ScriptedMessageBoxes boxes;
    // The pages the program wrote hold its star field's record: read them as it does.
    InstallStarFieldDefinitionHooks();
    CMoraineApp app(home.Args());
    ASSERT_TRUE(app.InitInstance()) << app.Error();
    EXPECT_EQ(app.Globals().profile->Settings().GetInt(SET_KEEP_MIN1_DAYS), 44);
    EXPECT_GE(app.Globals().securities->GetMarketCount(), 2);
    app.ExitInstance();
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0];
    EXPECT_EQ(SetAside(home.Root()), std::vector<std::string>{});
    ASSERT_EQ(chdir("/"), 0);
}

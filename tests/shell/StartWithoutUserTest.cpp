// The real program started on a damaged data folder with nobody to answer
// the damage report: the run timer of a scripted start and a SIGTERM (the
// desktop logging out) end it in order while the start-up box is open.

#include "platform/core/File.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadState.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

extern char** environ;

namespace {

struct SEnded {
    int status = -1;     // the exit status; -1 when it ended by a signal or was killed here
    bool killed = false; // still running at the harness's limit
    std::string output;
};

// The main thread of pid sleeps (waits in its event loop) and has for idleMs.
bool WaitsIdle(pid_t pid, int idleMs)
{
    for (int waited = 0; waited < idleMs; waited += 50) {
        if (threadstate::OfProcess(pid) != 'S')
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Runs terminal on root under the offscreen platform with the variables
// given; once whenTerm holds (asked every 50 ms) it is sent SIGTERM. Killed
// when still running after limit.
SEnded RunTerminal(const std::string& root, const std::vector<std::string>& variables,
                   const std::function<bool(pid_t)>& whenTerm, std::chrono::seconds limit)
{
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "MORAINE_RUN_SECONDS=", 20) != 0)
            env.push_back(*e);
    env.insert(env.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {TERMINAL_PATH, "--no-splash", "--home", root};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string out = root + ".out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, TERMINAL_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    SEnded ended;
    if (spawned != 0)
        return ended;
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    bool termSent = false;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ended.killed = true;
            break;
        }
        if (!termSent && whenTerm && whenTerm(pid)) {
            kill(pid, SIGTERM);
            termSent = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ReadWholeFile(out, ended.output);
    if (!ended.killed && WIFEXITED(status))
        ended.status = WEXITSTATUS(status);
    return ended;
}

struct SDamage {
    const char* what;
    const char* file; // made empty in a folder a first run left
};

// The reports come while the stores load and while the main window opens.
const SDamage kDamages[] = {
    {"the shortcuts, read while the stores load", "User/accel.dat"},
    {"a workspace, read while the main window opens", "User/workspace/股票.wks"},
};

class StartWithoutUser : public ::testing::Test {
protected:
    // A data folder a first run has filled, then damaged.
    std::string DamagedFolder(const SDamage& d)
    {
        const std::string root = m_dir.File(std::string("home") + std::to_string(m_folders++));
        const SEnded first = RunTerminal(root, {"MORAINE_RUN_SECONDS=2"}, {}, std::chrono::seconds(120));
        EXPECT_EQ(first.status, 0) << first.output;
        EXPECT_TRUE(std::filesystem::is_regular_file(root + "/" + d.file)) << "a first run writes " << d.file;
        std::ofstream(root + "/" + d.file, std::ios::trunc);
        return root;
    }
    static bool SetAside(const std::string& root, const SDamage& d)
    {
        return std::filesystem::exists(root + "/" + d.file + ".bad");
    }

    TempDir m_dir;
    int m_folders = 0;
};

} // namespace

TEST_F(StartWithoutUser, AScriptedStartOnADamagedFolderEndsWhenItsTimeIsUp)
{
    for (const SDamage& d : kDamages) {
        SCOPED_TRACE(d.what);
        const std::string root = DamagedFolder(d);
        const auto started = std::chrono::steady_clock::now();
        const SEnded run = RunTerminal(root, {"MORAINE_RUN_SECONDS=3"}, {}, std::chrono::seconds(120));
        EXPECT_FALSE(run.killed) << "the start hung on its report";
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
        // The rule for damaged stores was followed all the same.
        EXPECT_TRUE(SetAside(root, d));
    }
}

TEST_F(StartWithoutUser, SigtermWhileAStartUpBoxIsOpenEndsInOrder)
{
    for (const SDamage& d : kDamages) {
        SCOPED_TRACE(d.what);
        const std::string root = DamagedFolder(d);
        std::filesystem::remove(root + "/User/Settings.xml");
        // The box waits for an answer: the program sleeps in its loop, the file not yet set aside.
        const SEnded run = RunTerminal(
            root, {}, [&](pid_t pid) { return !SetAside(root, d) && WaitsIdle(pid, 1500); },
            std::chrono::seconds(120));
        EXPECT_FALSE(run.killed) << run.output;
        EXPECT_EQ(run.status, 0) << "ended by the signal itself, not in order\n" << run.output;
        // In order: the report's rule carried out, the stores saved.
        EXPECT_TRUE(SetAside(root, d));
        EXPECT_TRUE(std::filesystem::is_regular_file(root + "/User/Settings.xml"));
    }
}

/*
 * Runs the program as a child process against the loopback server and collects what it prints. The
 * constructor needs the server's port first, because SetAutoConnect writes it into
 * User/Server.ini, in the folder that Run later names with --home. Run builds the environment and
 * the arguments, starts the child with its output on a pipe, reads until the pipe ends or the time
 * is up, then reaps the child for its status. Runs share the one folder, so what one leaves there
 * the next finds.
 */
#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

extern char** environ;

namespace {

// A program that hangs must not hang the test run: it is killed this long
// after the time it was given.
constexpr int kGraceSeconds = 120;

// Splits each entry at its first '=', so a value may hold more of them: "A=b=c" gives A the value
// "b=c". An entry without one is left out. The map lets Run replace a variable instead of listing
// it twice.
std::map<std::string, std::string> CurrentEnvironment()
{
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq)
            env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
    return env;
}

} // namespace

const char* LoopbackTerminal::ProgramPath() { return LOOPBACK_TERMINAL_PROGRAM; }
const char* LoopbackTerminal::ServerScriptPath() { return LOOPBACK_QUOTE_SERVER; }

LoopbackTerminal::LoopbackTerminal(const std::vector<std::string>& serverArgs)
    : m_server(ServerScriptPath(), serverArgs), m_root(m_folder.File("moraine"))
{
    std::filesystem::create_directories(m_root + "/User");
    SetAutoConnect(true);
}

void LoopbackTerminal::SetAutoConnect(bool on)
{
    // The server's default user and password are both "test": the login word.
    std::ofstream ini(m_root + "/User/Server.ini", std::ios::trunc);
    ini << "[USER]\n"
           "CurrServer=0\n"
           "AutoConnect="
        << (on ? 1 : 0)
        << "\n"
           "LoginWord=test\n"
           "[SERVERLIST]\n"
           "Server1=loopback,127.0.0.1,"
        << Port() << "\n";
}

TerminalRun LoopbackTerminal::Run(int seconds, const std::vector<std::pair<std::string, std::string>>& environment) const
{
    TerminalRun run;
    std::map<std::string, std::string> env = CurrentEnvironment();
    env["QT_QPA_PLATFORM"] = "offscreen";
    env["MORAINE_RUN_SECONDS"] = std::to_string(seconds);
    // Applied last, so a caller's value wins over the two set above.
    for (const auto& [name, value] : environment)
        env[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : env)
        envText.push_back(name + "=" + value);
    // Pointers are taken only once envText is complete, since growing it could move the strings
    // they point into.
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> args = {ProgramPath(), "--no-splash", "--home", m_root};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, hence strerror(spawned) below and not errno.
    const int spawned = posix_spawn(&pid, ProgramPath(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The read loop ends at end of file, which comes only when no process holds the write end,
    // this one included.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        run.output = std::string("could not start ") + ProgramPath() + ": " + std::strerror(spawned);
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + kGraceSeconds);
    bool killed = false;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // A timeout goes back to the top, where no time is left and the child is killed.
        if (ready <= 0)
            continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        run.output.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (killed)
        run.output += "\n[killed: still running " + std::to_string(kGraceSeconds) + " s after its time]\n";
    else if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

#pragma once
// Runs alertpeer.py (the Python far end of the remote alert link) for one
// test: commands go to its standard input, the lines it prints are gathered
// while the test runs the event loop. It ends when the object goes.

#include "tests/support/net/EventLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

class AlertPeer {
public:
    explicit AlertPeer(const std::vector<std::string>& args)
    {
        int out[2];
        int in[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        if (pipe2(in, O_CLOEXEC) != 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> argv = {"/usr/bin/python3", std::string(ALERT_PEER_SCRIPT)};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, cargv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        fcntl(stdout_, F_SETFL, O_NONBLOCK);
    }
    ~AlertPeer()
    {
        if (stdin_ >= 0)
            close(stdin_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (stdout_ >= 0)
            close(stdout_);
    }
    AlertPeer(const AlertPeer&) = delete;
    AlertPeer& operator=(const AlertPeer&) = delete;

    // The listening port ("PORT <n>"), 0 when the peer did not say it in time.
    uint16_t WaitPort()
    {
        std::string line;
        if (!WaitLine("PORT ", &line))
            return 0;
        return static_cast<uint16_t>(std::strtol(line.c_str() + 5, nullptr, 10));
    }

    void Command(const std::string& line)
    {
        const std::string text = line + "\n";
        if (stdin_ >= 0)
            (void)!write(stdin_, text.data(), text.size());
    }

    // Gathers what the peer printed so far.
    void Poll()
    {
        char buffer[4096];
        ssize_t n;
        while (stdout_ >= 0 && (n = read(stdout_, buffer, sizeof buffer)) > 0)
            partial_.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = partial_.find('\n')) != std::string::npos) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
    }
    // Lines printed that start with `prefix`.
    int Count(const std::string& prefix)
    {
        Poll();
        int n = 0;
        for (const std::string& l : lines_)
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // The last line that starts with `prefix`, empty when none.
    std::string Last(const std::string& prefix)
    {
        Poll();
        for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
            if (it->rfind(prefix, 0) == 0)
                return *it;
        return {};
    }
    // Runs the event loop until the peer printed `count` lines starting with `prefix`.
    bool WaitLine(const std::string& prefix, std::string* line = nullptr, int count = 1, int limitMs = 15000)
    {
        const bool ok = nettest::RunUntil([&] { return Count(prefix) >= count; }, limitMs);
        if (ok && line)
            *line = Last(prefix);
        return ok;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};

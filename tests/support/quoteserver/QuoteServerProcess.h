#pragma once
// Starts the loopback quote server (quoteserver.py) for one test and stops it
// afterwards. The server prints its port on its first line; it also ends by
// itself when this process goes, because its standard input is a pipe held here.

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

class QuoteServerProcess {
public:
    // `script` is the server's path; `args` its options.
    QuoteServerProcess(const std::string& script, const std::vector<std::string>& args)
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
        std::vector<std::string> argv = {"python3", script};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, cargv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        if (pid_ > 0)
            ReadPort();
    }
    ~QuoteServerProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (stdin_ >= 0)
            close(stdin_);
        if (stdout_ >= 0)
            close(stdout_);
    }
    QuoteServerProcess(const QuoteServerProcess&) = delete;
    QuoteServerProcess& operator=(const QuoteServerProcess&) = delete;

    // 0 when the server did not start or did not say its port.
    uint16_t Port() const { return port_; }
    // The first line the server printed.
    const std::string& FirstLine() const { return line_; }

private:
    void ReadPort()
    {
        // A server that never answers must not hang the test run.
        const int kLimitMs = 20000;
        char c;
        while (line_.size() < 64) {
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, kLimitMs) <= 0 || read(stdout_, &c, 1) != 1)
                return;
            if (c == '\n')
                break;
            line_ += c;
        }
        if (line_.rfind("PORT ", 0) != 0)
            return;
        const long port = std::strtol(line_.c_str() + 5, nullptr, 10);
        if (port > 0 && port < 65536)
            port_ = static_cast<uint16_t>(port);
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    uint16_t port_ = 0;
    std::string line_;
};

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
    // The paper broker's port of a server started with "--broker-port 0",
    // which the broker took itself (a port the test picked could be taken
    // by another test's server before the broker binds it); 0 when the
    // server did not say it. Reads the line after the first: call once.
    uint16_t ReadBrokerPort()
    {
        std::string line;
        if (port_ == 0 || !ReadLine(line) || line.rfind("BROKER PORT ", 0) != 0)
            return 0;
        return ParsePort(line.c_str() + 12);
    }

private:
    // A line of the server's output without its end; false when none came.
    bool ReadLine(std::string& line)
    {
        // A server that never answers must not hang the test run.
        const int kLimitMs = 20000;
        char c;
        while (line.size() < 64) {
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, kLimitMs) <= 0 || read(stdout_, &c, 1) != 1)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
        return true;
    }
    static uint16_t ParsePort(const char* text)
    {
        const long port = std::strtol(text, nullptr, 10);
        return port > 0 && port < 65536 ? static_cast<uint16_t>(port) : 0;
    }
    void ReadPort()
    {
        if (ReadLine(line_) && line_.rfind("PORT ", 0) == 0)
            port_ = ParsePort(line_.c_str() + 5);
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    uint16_t port_ = 0;
    std::string line_;
};

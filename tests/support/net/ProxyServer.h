/*
 * Runs one of three installed proxy programs as a child process for the life of the object.
 * Start() picks a free port, writes a configuration where the program needs one, launches it and
 * then polls the port until a connection succeeds. Its result is empty on success and otherwise a
 * readable reason, covering a missing program, a failed launch, an early exit and a port that
 * never answers. Stop() ends the child, and the destructor calls it.
 */
#pragma once
// Real proxy servers from the system's packages, started on 127.0.0.1 on a free
// port with a generated configuration in a temporary folder, and stopped again
// when the object goes. Start() tells why a server can't run, so a test can
// skip with that reason.

#include "tests/support/TempDir.h"
#include "tests/support/net/LoopbackServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <fstream>
#include <pwd.h>
#include <csignal>
#include <sys/prctl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace nettest {

// Call Stop() before starting again on the same object: QProcess does not start a second process
// while one is running, yet Start() would already have changed the port.
class ProxyServer {
public:
    enum Kind { Microsocks, Dante, Tinyproxy };

    ProxyServer() = default;
    ~ProxyServer() { Stop(); }
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    // Starts the server, with user name and password required when `user` is
    // not empty. Empty result on success, else why it can't run.
    std::string Start(Kind kind, const std::string& user = {}, const std::string& password = {})
    {
        // The port is released again before it is returned, so the proxy itself can bind it.
        port_ = UnusedPort();
        QString program;
        QStringList args;
        const std::string portText = std::to_string(port_);
        switch (kind) {
        case Microsocks:
            program = Find("microsocks");
            args << "-i" << "127.0.0.1" << "-p" << QString::fromStdString(portText);
            // Without these options microsocks accepts clients with no login.
            if (!user.empty())
                args << "-u" << QString::fromStdString(user) << "-P" << QString::fromStdString(password);
            break;
        case Dante: {
            program = Find("danted");
            std::string conf = dir_.File("danted.conf");
            std::ofstream f(conf);
            // Logging to stderr puts configuration errors into the merged output that Start() can
            // report.
            f << "logoutput: stderr\n"
              << "internal: 127.0.0.1 port = " << portText << "\n"
              << "external: 127.0.0.1\n"
              << "clientmethod: none\n"
              << "socksmethod: none\n";
            if (::geteuid() == 0) {
                // As root it wants users to switch to; stay with the one we are.
                const passwd* pw = ::getpwuid(::geteuid());
                // Falls back to "root" when the user database has no entry, which fits because
                // this branch runs only with user id 0.
                std::string me = pw ? pw->pw_name : "root";
                f << "user.privileged: " << me << "\nuser.unprivileged: " << me << "\n";
            }
            // Dante needs both rule sets: the client rules admit the TCP connection, and the socks
            // rules admit the request made over it. Both accept loopback sources only.
            f << "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
              << "socks pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n  protocol: tcp\n}\n";
            // The configuration has to be flushed to disk before the program starts and reads it.
            f.close();
            // The pid file goes into the temporary folder, so no write access to a system folder
            // is needed.
            args << "-f" << QString::fromStdString(conf) << "-p" << QString::fromStdString(dir_.File("danted.pid"))
                 << "-N" << "1";
            break;
        }
        case Tinyproxy: {
            program = Find("tinyproxy");
            std::string conf = dir_.File("tinyproxy.conf");
            std::ofstream f(conf);
            f << "Port " << portText << "\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\nAllow 127.0.0.1\n"
              << "LogLevel Critical\n";
            if (!user.empty())
                f << "BasicAuth " << user << " " << password << "\n";
            f.close();
            // The -d option keeps tinyproxy in the foreground. If it detached, the process watched
            // here would exit and Stop() could not reach the real server.
            args << "-d" << "-c" << QString::fromStdString(conf);
            break;
        }
        }
        // An empty path means that Find() met no such program; nothing has been started yet.
        if (program.isEmpty())
            return Name(kind) + " is not installed (scripts/install-deps installs it)";
        process_.setProgram(program);
        process_.setArguments(args);
        // Joins stderr to stdout so that readAll() below returns error messages too.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // A test that crashes must not leave its server running.
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process_.start();
        if (!process_.waitForStarted(5000))
            return Name(kind) + " did not start: " + process_.errorString().toStdString();
        // A started process may not be listening yet. 100 tries with pauses of 50 ms give it about
        // 5 seconds.
        for (int i = 0; i < 100; ++i) {
            if (process_.state() != QProcess::Running)
                return Name(kind) + " exited at once: " + process_.readAll().toStdString();
            if (Accepts(port_))
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The process may still be running here; Stop() or the destructor ends it.
        return Name(kind) + " does not accept connections on port " + portText;
    }

    unsigned Port() const { return port_; }

    void Stop()
    {
        // Covers a server that was never started or has already ended, so repeated calls do no
        // harm.
        if (process_.state() == QProcess::NotRunning)
            return;
        // Asks politely with SIGTERM first, and kills the process only if it is still running
        // after 5 seconds.
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

private:
    static std::string Name(Kind kind)
    {
        switch (kind) {
        case Microsocks: return "microsocks";
        case Dante: return "danted (dante-server)";
        case Tinyproxy: return "tinyproxy";
        }
        return "proxy";
    }
    static QString Find(const char* name)
    {
        QString p = QStandardPaths::findExecutable(name);
        // Daemons often live in sbin folders that an ordinary user's PATH leaves out, so those are
        // searched second.
        if (p.isEmpty())
            p = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/usr/local/sbin"});
        return p;
    }
    // Tests the port with a real connection and closes it at once, so the proxy sees a client that
    // sends nothing.
    static bool Accepts(unsigned port)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(static_cast<uint16_t>(port));
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        ::close(fd);
        return ok;
    }

    // Declared before the process, so the folder with the configuration is removed after the
    // process object is gone.
    TempDir dir_;
    QProcess process_;
    unsigned port_ = 0;
};

} // namespace nettest

#pragma once
// A scripted TCP peer on 127.0.0.1: it listens on a free port and runs a script
// on a thread of its own for each accepted connection, with blocking reads and
// writes. Used as the far end of socket tests and as a fake proxy.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class PeerConnection {
public:
    explicit PeerConnection(int fd) : fd_(fd) {}
    int Fd() const { return fd_; }
    // Reads exactly n bytes (empty result on close, error or after limitMs).
    std::string Read(size_t n, int limitMs = 5000)
    {
        std::string out;
        while (out.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, limitMs) <= 0)
                return {};
            char buf[4096];
            ssize_t r = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r <= 0)
                return {};
            out.append(buf, static_cast<size_t>(r));
        }
        return out;
    }
    // Reads up to and including `terminator`.
    std::string ReadUntil(const std::string& terminator, int limitMs = 5000)
    {
        std::string out;
        while (out.size() < terminator.size() ||
               out.compare(out.size() - terminator.size(), terminator.size(), terminator) != 0) {
            std::string c = Read(1, limitMs);
            if (c.empty())
                return out;
            out += c;
        }
        return out;
    }
    bool Write(const std::string& data)
    {
        size_t done = 0;
        while (done < data.size()) {
            ssize_t w = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            done += static_cast<size_t>(w);
        }
        return true;
    }
    // Waits until the peer closes, reading past whatever it still sends (a
    // peer that goes on talking must not end the connection from this side);
    // true when it closed within limitMs.
    bool WaitForClose(int limitMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buf[4096];
            const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
            if (r == 0)
                return true;
            if (r < 0 && errno != EINTR && errno != EAGAIN)
                return false;
        }
    }

private:
    int fd_;
};

class LoopbackServer {
public:
    using Script = std::function<void(PeerConnection&)>;

    // Listens at once; each connection runs `script`, then is closed.
    explicit LoopbackServer(Script script) : script_(std::move(script))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(fd_, 16);
        socklen_t len = sizeof sa;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~LoopbackServer()
    {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        acceptor_.join();
        for (auto& t : workers_)
            t.join();
        ::close(fd_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    unsigned Port() const { return port_; }
    int Accepted() const { return accepted_; }

private:
    void AcceptLoop()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            ++accepted_;
            workers_.emplace_back([this, c] {
                PeerConnection conn(c);
                script_(conn);
                ::close(c);
            });
        }
    }

    Script script_;
    int fd_ = -1;
    unsigned port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
inline unsigned UnusedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

} // namespace nettest

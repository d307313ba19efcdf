#pragma once
// The hand-over between two starts on one data folder. The running copy
// listens on a local socket in $XDG_RUNTIME_DIR/moraine, named after the
// data folder's canonical path, or where that variable is missing in the
// folder "run" of the data folder; either folder of mode 0700 owned by the
// user, refused otherwise, and a peer of another user is cut off unheard. A
// second start sends it its command-line file (or nothing, only to bring it
// to the front) and ends. A message is one line: "open " and the absolute
// path, at most 4096 bytes. The running copy asks before it imports a file.

#include <functional>
#include <memory>
#include <string>

class QLocalServer;

class CRunningCopyChannel {
public:
    // The socket's folder inside the data folder.
    static constexpr const char* kSocketFolder = "run";

    CRunningCopyChannel();
    ~CRunningCopyChannel();
    CRunningCopyChannel(const CRunningCopyChannel&) = delete;
    CRunningCopyChannel& operator=(const CRunningCopyChannel&) = delete;

    // The socket of the data folder; empty (and error set) when no safe
    // runtime folder can be had.
    static std::string SocketPath(const std::string& dataRoot, std::string* error = nullptr);

    // Starts listening (the caller holds the data folder's lock, so a socket
    // left by a crashed copy is removed first). received hears each file
    // handed over ("" for a plain start). Needs a Qt event loop to deliver.
    bool Listen(const std::string& dataRoot, std::function<void(const std::string& file)> received);
    void Close();
    bool IsListening() const;

    // A second start: hands file over to the copy running on dataRoot and
    // waits for its receipt. False when no copy answered.
    static bool HandOver(const std::string& dataRoot, const std::string& file, int timeoutMs = 5000);

private:
    std::unique_ptr<QLocalServer> m_server;
    std::function<void(const std::string&)> m_received;
};

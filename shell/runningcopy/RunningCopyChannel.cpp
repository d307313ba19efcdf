/*
 * Lets a second start on a data folder pass its file to the copy already running, over a local
 * socket. SocketPath gives both sides the path, so they must agree on the data folder and on
 * XDG_RUNTIME_DIR. Listen answers a complete line from the same user with "ok" and then calls the
 * callback; HandOver connects, sends one line and waits for that answer, which needs no event loop
 * on its side. Close ends the listening and does nothing when there is no server.
 */
#include "shell/runningcopy/RunningCopyChannel.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// 4096 bytes of path, 5 for "open " and 1 for the newline make 4102.
constexpr int kMaxMessage = 4096 + 6;
const QByteArray kOpen = "open ";

// A folder of the user's own with mode 0700, made when missing.
bool PrivateFolder(const std::string& folder, std::string* error)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = "cannot make " + folder;
        return false;
    }
    struct stat st {};
    // lstat doesn't follow links, so a link to a folder is refused. So is any permission bit for
    // group or others: 0750 & 077 leaves 050.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        if (error)
            *error = folder + " is not a private folder of this user";
        return false;
    }
    return true;
}

// The socket's folder and mode already keep other users out; the peer's own
// credentials are checked as well, so nothing but this user's own start
// (however the folder came to be) is ever listened to.
bool PeerIsThisUser(const QLocalSocket& socket)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
           peer.uid == ::getuid();
}

} // namespace

CRunningCopyChannel::CRunningCopyChannel() = default;

CRunningCopyChannel::~CRunningCopyChannel()
{
    Close();
}

std::string CRunningCopyChannel::SocketPath(const std::string& dataRoot, std::string* error)
{
    // "DIR/./", "DIR/" and a link to DIR are one data folder, so one socket.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(dataRoot, ec);
    std::string root = ec ? std::string() : std::filesystem::weakly_canonical(absolute, ec).string();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (ec || root.empty()) {
        if (error)
            *error = "cannot find the data folder " + dataRoot;
        return {};
    }
    std::string path;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        const std::string base = std::string(runtime) + "/moraine";
        if (!PrivateFolder(runtime, error) || !PrivateFolder(base, error))
            return {};
        // The digest has a fixed length, so a data folder with a long path doesn't lengthen the
        // socket's path, which is limited below.
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray::fromStdString(root), QCryptographicHash::Sha256).toHex().left(24);
        path = base + "/terminal-" + digest.toStdString() + ".sock";
    } else {
        // Not a shared folder such as /tmp, where another user could take the name first.
        const std::string base = root + "/" + kSocketFolder;
        if (!PrivateFolder(base, error))
            return {};
        path = base + "/terminal.sock";
    }
    // sun_path must also hold the closing zero byte, so with its 108 bytes on Linux the longest
    // path is 107 characters.
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        if (error)
            *error = "the path of the hand-over socket is too long: " + path;
        return {};
    }
    return path;
}

bool CRunningCopyChannel::Listen(const std::string& dataRoot, std::function<void(const std::string&)> received)
{
    Close();
    const std::string path = SocketPath(dataRoot);
    if (path.empty())
        return false;
    m_received = std::move(received);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // This would take the name away from a live server too, which is why the caller must hold the
    // data folder's lock.
    QLocalServer::removeServer(QString::fromStdString(path));
    if (!m_server->listen(QString::fromStdString(path))) {
        m_server.reset();
        return false;
    }
    // The server is the context of this connection and the parent of the sockets, so the lambdas
    // that hold this go when the server goes.
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!PeerIsThisUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() > kMaxMessage) {
                    socket->abort();
                    return;
                }
                // An unfinished line stays in the buffer until the next readyRead.
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine(kMaxMessage + 1).chopped(1);
                // The receipt goes out before the callback runs: the callback may wait for the
                // user, while the second start waits only as long as its timeout.
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                if (!line.startsWith(kOpen) && line != "open")
                    return;
                // "open" and "open " both give an empty text; "open /a/b" gives "/a/b".
                const std::string file = line.size() > kOpen.size() ? line.mid(kOpen.size()).toStdString() : "";
                if (m_received)
                    m_received(file);
            });
        }
    });
    return true;
}

void CRunningCopyChannel::Close()
{
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}

bool CRunningCopyChannel::IsListening() const
{
    return m_server && m_server->isListening();
}

bool CRunningCopyChannel::HandOver(const std::string& dataRoot, const std::string& file, int timeoutMs)
{
    const std::string path = SocketPath(dataRoot);
    if (path.empty())
        return false;
    // The path is made absolute here, since the running copy may have another working directory.
    QByteArray message = file.empty() ? QByteArray("open")
                                      : kOpen + QFileInfo(QString::fromStdString(file)).absoluteFilePath().toUtf8();
    // A newline inside the path would end the message early. Such a path, or one that is too long,
    // is dropped and a plain "open" goes out instead.
    if (message.size() > kMaxMessage || message.contains('\n'))
        message = "open";
    message += '\n';
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    // Each wait gets the whole timeout, so the call can last longer than timeoutMs.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The answer may arrive in pieces, so the loop reads on until a whole line is there.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine().startsWith("ok");
}

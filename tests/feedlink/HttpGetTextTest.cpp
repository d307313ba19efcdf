// The server-list download takes a page of at most 1 MiB: a larger one
// fails, whether the server announces its length or not.

#include "feedlink/core/HttpGetText.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Makes the application object on the first call and hands out the same one afterwards.
// QCoreApplication keeps references to argc and argv for its whole life, so all three are static.
QCoreApplication& QtApp()
{
    static int argc = 1;
    static char name[] = "test_feedlink";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// A loopback HTTP server that answers every request with one page.
class CPageServer {
public:
    CPageServer(std::string body, bool announceLength) : m_body(std::move(body)), m_announce(announceLength)
    {
        // Port 0 lets the system pick a free port, which Url() reads back, so parallel runs do not
        // collide.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // The socket is also the context object, so this connection ends when the socket
                // is deleted.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll().toStdString();
                    // A request may arrive in several pieces; the answer waits for the blank line
                    // that ends its headers.
                    if (m_request.find("\r\n\r\n") == std::string::npos)
                        return;
                    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
                    // Without this header the end of the body is told only by the close, so the
                    // client has to count what arrives.
                    if (m_announce)
                        head += "Content-Length: " + std::to_string(m_body.size()) + "\r\n";
                    socket->write(QByteArray::fromStdString(head + "\r\n" + m_body));
                    socket->disconnectFromHost(); // after what was written has gone
                });
            }
        });
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/list.txt"; }

private:
    QTcpServer m_server;
    std::string m_body;
    bool m_announce;
    std::string m_request;
};

} // namespace

TEST(HttpGetText, APageLargerThanAnyListIsRefusedAnnouncedOrNot)
{
    QtApp();
    // A proxy set on the machine must not get between the client and the loopback server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    const size_t kMiB = size_t(1) << 20;
    struct Case {
        size_t bytes;
        bool announced;
        bool taken;
    };
    // The limit itself is tested on both sides: 1048576 bytes are taken, 1048577 are refused.
    const Case cases[] = {
        {100, true, true},          {100, false, true},           {kMiB, true, true},
        {kMiB + 1, true, false},    {kMiB + 1, false, false},     {8 * kMiB, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.announced ? " announced" : " not announced"));
        CPageServer server(std::string(c.bytes, 'x'), c.announced);
        // The server lives in this thread and the test runs no event loop of its own, so the page
        // is served while HttpGetText processes events.
        const HttpText page = HttpGetText(server.Url(), 1, 2, 20000);
        EXPECT_EQ(page.code, c.taken ? HttpText::kOk : HttpText::kFailed);
        // A refused page leaves no text at all, not its first part.
        EXPECT_EQ(page.text.size(), c.taken ? c.bytes : 0u);
    }
}

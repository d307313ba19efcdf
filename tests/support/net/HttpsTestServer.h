/*
 * Makes a throwaway certificate chain with openssl and serves canned replies over TLS on a port
 * chosen by the system. The constructor does all the setup and leaves the ok flag false at the
 * first step that fails, so a test checks Ok() before using BaseUrl(). A client trusts the server
 * by loading the file named by CaFile(). Once listening, each connection gathers bytes until the
 * request head is complete, looks up the path in the reply map, answers and closes. Replies, the
 * request counter and the last request head are plain members without a lock, used from the event
 * loop's thread.
 */
#pragma once
// An HTTPS server on 127.0.0.1 for the tests of downloads: a certificate
// authority and a server certificate made for the test (with the openssl
// tool, into a folder the test gives), and fixed replies by path. It runs on
// the event loop of the thread that made it, so the test waits with the
// loop running (guitest::WaitUntil).

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <map>
#include <memory>
#include <string>

namespace nettest {

class HttpsTestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    // folder: where the keys and certificates are written; false from Ok() when openssl or TLS fails.
    explicit HttpsTestServer(const std::string& folder)
    {
        const QString dir = QString::fromStdString(folder);
        m_caFile = folder + "/ca.pem";
        QFile ext(dir + "/server.ext");
        // The client checks the host against subjectAltName, so it must list the IP address that
        // BaseUrl() uses. The extensions are passed in a file when the certificate is signed.
        if (ext.open(QIODevice::WriteOnly))
            ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        // Closing flushes the text to disk before openssl reads it.
        ext.close();
        // The -nodes option leaves the keys unencrypted, so openssl asks for no passphrase and
        // QSslKey can load the server key without one.
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // The order matters: first the self-signed CA, then the server key with its signing
        // request, then the server certificate signed by the CA from the files of both earlier
        // steps. The first failure skips the rest.
        if (!Run(QStringList{"req", "-x509"} + ec +
                 QStringList{"-keyout", dir + "/ca.key", "-out", dir + "/ca.pem", "-days", "2", "-subj",
                             "/CN=Moraine Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                             "keyUsage=critical,keyCertSign,cRLSign"}) ||
            !Run(QStringList{"req"} + ec +
                 QStringList{"-keyout", dir + "/server.key", "-out", dir + "/server.csr", "-subj", "/CN=127.0.0.1"}) ||
            !Run({"x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.pem", "-CAkey", dir + "/ca.key",
                  "-CAcreateserial", "-out", dir + "/server.pem", "-days", "2", "-extfile", dir + "/server.ext"}))
            return;
        QFile keyFile(dir + "/server.key");
        if (!keyFile.open(QIODevice::ReadOnly))
            return;
        // The algorithm has to match the EC key generated above, or the key loads as null.
        const QSslKey key(&keyFile, QSsl::Ec);
        const QList<QSslCertificate> certs = QSslCertificate::fromPath(dir + "/server.pem");
        if (key.isNull() || certs.isEmpty())
            return;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certs.first());
        tls.setPrivateKey(key);
        // The server asks clients for no certificate; this does not affect the client's own check
        // of the server.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
        // This signal comes when a connection is ready in the pending queue, after the TLS
        // handshake, so Accept() receives sockets that are already encrypted.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] { Accept(); });
        // Port 0 lets the system pick a free port, which serverPort() reports only while
        // listening.
        m_ok = m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool Ok() const { return m_ok; }
    std::string CaFile() const { return m_caFile; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(m_server.serverPort()); }
    // The reply of a path (with its query, as requested); others get 404.
    void Set(const std::string& pathAndQuery, Reply reply) { m_replies[pathAndQuery] = std::move(reply); }
    int Requests() const { return m_requests; }
    const std::string& LastRequest() const { return m_lastRequest; }

private:
    static bool Run(const QStringList& args)
    {
        QProcess p;
        p.start("openssl", args);
        // A missing openssl, a run over 30 seconds, a crash and a non-zero exit code all count as
        // failure.
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    void Accept()
    {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            auto* socket = qobject_cast<QSslSocket*>(s);
            if (!socket)
                continue;
            // The shared buffer lives as long as the handler that captured it, because a request
            // head may arrive over several readyRead signals.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // A blank line ends the request head; until it arrives, wait for more data.
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                m_lastRequest = head.toStdString();
                ++m_requests;
                // For "GET /a?b=1 HTTP/1.1" the second word, "/a?b=1", is the key into the
                // replies, query included. value() gives an empty string when a word is missing,
                // so a malformed line normally ends in a 404.
                const QList<QByteArray> first = head.split('\n').value(0).trimmed().split(' ');
                const std::string path = first.value(1).toStdString();
                auto it = m_replies.find(path);
                const Reply reply = it == m_replies.end() ? Reply{404, "not found"} : it->second;
                // Content-Length counts the body's bytes, so binary bodies, even with zero bytes,
                // arrive whole.
                const std::string text = "HTTP/1.1 " + std::to_string(reply.status) + (reply.status == 200 ? " OK" : " Error") +
                                         "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                         "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" +
                                         reply.body;
                socket->write(text.data(), static_cast<qint64>(text.size()));
                // Closes only after the pending reply has been written out.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QSslServer m_server;
    bool m_ok = false;
    std::string m_caFile;
    std::map<std::string, Reply> m_replies;
    int m_requests = 0;
    std::string m_lastRequest;
};

} // namespace nettest

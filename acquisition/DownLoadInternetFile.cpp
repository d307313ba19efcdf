/*
 * Fetches one HTTPS address at a time into a local file and reports one result code through a
 * callback. Download checks its input, starts the request and returns; two handlers on the reply,
 * one for arriving bytes and one for the end, then finish the work from the event loop. They share
 * a State holding the reply, the open file and the byte count. Abort, a new Download or
 * destruction releases that State without calling its callback.
 */
#include "acquisition/DownLoadInternetFile.h"

#include "foundation/util/VersionNumber.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <sstream>

// Between events m_state is the sole owner; the handlers hold weak pointers. A null reply means
// the download has ended or was dropped, and the handlers then do nothing.
struct CDownLoadInternetFile::State {
    QNetworkReply* reply = nullptr;
    std::unique_ptr<QFile> file;
    int64_t written = 0;
    bool failed = false;
    std::function<void(uint32_t)> done;
};

CDownLoadInternetFile::CDownLoadInternetFile(std::string caFile)
    : m_strCaFile(std::move(caFile)), m_context(std::make_unique<QObject>())
{
    // The manager is a child of m_context and is deleted with it.
    m_pManager = new QNetworkAccessManager(m_context.get());
    // Redirects may not go from https to http, so the scheme check in Download also holds for the
    // addresses that follow.
    m_pManager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

CDownLoadInternetFile::~CDownLoadInternetFile()
{
    Abort();
}

std::string CDownLoadInternetFile::DefaultHeaders()
{
    return "Accept:*/*\r\nConnection:Close\r\nUser-Agent:I=2,SV=" + std::to_string(kHostVersion) + "\r\n";
}

bool CDownLoadInternetFile::Busy() const
{
    return m_state && m_state->reply;
}

void CDownLoadInternetFile::Abort()
{
    if (!m_state)
        return;
    std::shared_ptr<State> state = std::move(m_state);
    // abort() can emit finished before it returns, so the callback, the reply pointer and the
    // connections are cleared first.
    state->done = nullptr;
    if (QNetworkReply* reply = state->reply) {
        state->reply = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
}

// done must be callable: bad input is reported through it before Download returns. By then the
// previous download has already been dropped.
void CDownLoadInternetFile::Download(const std::string& url, const std::string& localFile, const std::string& headers,
                                     std::function<void(uint32_t)> done)
{
    Abort();
    const QUrl address(QString::fromStdString(url));
    // Only HTTPS: what is downloaded becomes the program.
    if (url.empty() || !address.isValid() || address.scheme().compare("https", Qt::CaseInsensitive) != 0) {
        done(kFailed);
        return;
    }
    auto state = std::make_shared<State>();
    state->file = std::make_unique<QFile>(QString::fromStdString(localFile));
    // Opening empties an existing file before the request is sent, so after a failure the old
    // content is gone.
    if (localFile.empty() || !state->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        done(kCannotWrite);
        return;
    }
    state->done = std::move(done);
    QNetworkRequest request(address);
    std::istringstream lines(headers.empty() ? DefaultHeaders() : headers);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            continue;
        request.setRawHeader(QByteArray::fromStdString(line.substr(0, colon)),
                             QByteArray::fromStdString(line.substr(colon + 1)));
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_strCaFile.empty())
        tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(m_strCaFile)));
    request.setSslConfiguration(tls);

    QNetworkReply* reply = m_pManager->get(request);
    state->reply = reply;
    m_state = state;
    std::weak_ptr<State> weak = state;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [weak] {
        auto s = weak.lock();
        if (!s || !s->reply || s->failed)
            return;
        const QByteArray piece = s->reply->readAll();
        // Checked before writing, so the file does not grow past kMaxBytes. The failed flag is set
        // before abort(), because the finished handler it triggers must see it.
        if (s->written + piece.size() > kMaxBytes || s->file->write(piece) != piece.size()) {
            s->failed = true;
            s->reply->abort();
            return;
        }
        s->written += piece.size();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, weak] {
        auto s = weak.lock();
        if (!s || !s->reply)
            return;
        QNetworkReply* r = s->reply;
        s->reply = nullptr;
        uint32_t result = kDone;
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!s->failed && r->error() == QNetworkReply::NoError) {
            // Takes the bytes that no readyRead has consumed, under the same size limit.
            const QByteArray rest = r->readAll();
            if (s->written + rest.size() > kMaxBytes || s->file->write(rest) != rest.size())
                s->failed = true;
            else
                s->written += rest.size();
        }
        // Flushed separately from close() so that a late write error reaches the result.
        const bool flushed = s->file->flush();
        s->file->close();
        // Failure outranks a flush error, which outranks a length mismatch. With 1000 bytes
        // announced and 900 written the result is kWrongLength; a missing or zero length is not
        // compared.
        if (s->failed || r->error() != QNetworkReply::NoError || status != 200)
            result = kFailed;
        else if (!flushed)
            result = kCannotWrite;
        else if (const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
                 length.isValid() && length.toLongLong() != 0 && length.toLongLong() != s->written)
            result = kWrongLength;
        r->deleteLater();
        // The callback is moved out and m_state released before the call, so done may itself start
        // the next Download.
        auto done = std::move(s->done);
        if (m_state == s)
            m_state.reset();
        if (done)
            done(result);
    });
}

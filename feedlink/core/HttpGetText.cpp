/*
 * Runs one GET on a local event loop and returns the body with its line breaks removed. The loop
 * is left when the reply finishes, when the size limit aborts it or when the timer fires.
 * Timeouts, network errors, oversized bodies and statuses other than 200 leave the result at
 * kFailed with empty text.
 */
#include "feedlink/core/HttpGetText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

// The largest body taken: a server list is a few kilobytes.
constexpr qint64 kMaxHttpTextBytes = qint64(1) << 20;

} // namespace

HttpText HttpGetText(const std::string& url, uint32_t hostKind, uint32_t driverVersion, int timeoutMs)
{
    HttpText result;
    // The wait below needs an application object; without one the default kFailed is returned.
    if (url.empty() || !QCoreApplication::instance())
        return result;
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(QString::fromStdString(url))};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    char agent[64];
    // Host kind 1 and version 2 give "I=1,DV=2".
    std::snprintf(agent, sizeof agent, "I=%d,DV=%u", static_cast<int>(hostKind), driverVersion);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Connection", "Close");
    request.setRawHeader("User-Agent", agent);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A page larger than any list is refused as it comes, announced or not.
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (!tooLarge && (received > kMaxHttpTextBytes || total > kMaxHttpTextBytes)) {
            tooLarge = true;
            // Aborting makes the reply emit finished, which ends the loop.
            reply->abort();
        }
    });
    // A timer of this call's own, not a single shot: that one would outlive
    // the call, and this library, until it fires.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    // A reply that has already finished would not emit the signal again, and the loop would then
    // wait out the timer.
    if (!reply->isFinished())
        loop.exec();
    // Still unfinished here means the wait ended first, as when the timer fired.
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return result;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge || reply->error() != QNetworkReply::NoError || status != 200 ||
        reply->bytesAvailable() > kMaxHttpTextBytes) {
        reply->deleteLater();
        return result;
    }
    const QByteArray body = reply->readAll();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    reply->deleteLater();
    for (const char c : body)
        if (c != '\r' && c != '\n')
            result.text += c;
    const qlonglong length = announced.isValid() ? announced.toLongLong() : 0;
    // A missing or zero Content-Length skips the comparison; kShort still returns the text.
    result.code = length != 0 && length != static_cast<qlonglong>(result.text.size()) ? HttpText::kShort : HttpText::kOk;
    return result;
}

/*
 * Checks a text or path and hands the resulting URL to one replaceable launcher. Link texts pass a
 * strict parse and then a test of the scheme, while local paths are checked on disk instead.
 * Refusals and launcher failures both come back as FALSE.
 */
#include "platform/gui/WebUrlOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/gui/QtConvert.h"

namespace {

WebUrlLauncher& Launcher()
{
    static WebUrlLauncher launcher = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return launcher;
}

} // namespace

namespace {

// The text as a strict absolute URL; false for anything else.
bool ParseAbsoluteUrl(const std::string& text, QUrl* out)
{
    const QString s = ToQString(text);
    if (s.isEmpty())
        return false;
    // Spaces and control characters are never part of a link (a browser or
    // shell would read them as separate arguments).
    for (QChar c : s)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    const QUrl url(s, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    *out = url;
    return true;
}

bool IsWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme(); // QUrl gives it in lower case
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool IsMailUrl(const QUrl& url)
{
    // The address after "mailto:" is the URL's path, so "mailto:someone" passes and a bare
    // "mailto:" does not.
    return url.scheme() == QLatin1String("mailto") && !url.path().isEmpty() && url.host().isEmpty();
}

BOOL Launch(const QUrl& url)
{
    const WebUrlLauncher& launch = Launcher();
    // An empty launcher gives FALSE; calling it would throw.
    return launch && launch(url) ? TRUE : FALSE;
}

} // namespace

bool ParseWebUrl(const std::string& text, QUrl* out)
{
    QUrl url;
    if (!ParseAbsoluteUrl(text, &url) || !IsWebUrl(url))
        return false;
    // The result is written only on success, and a null pointer asks for the check alone.
    if (out)
        *out = url;
    return true;
}

bool ParseLinkUrl(const std::string& text, QUrl* out)
{
    QUrl url;
    if (!ParseAbsoluteUrl(text, &url) || !(IsWebUrl(url) || IsMailUrl(url)))
        return false;
    if (out)
        *out = url;
    return true;
}

BOOL OpenLinkUrl(const std::string& text)
{
    QUrl url;
    return ParseLinkUrl(text, &url) ? Launch(url) : FALSE;
}

BOOL OpenWebUrl(const std::string& text)
{
    QUrl url;
    return ParseWebUrl(text, &url) ? Launch(url) : FALSE;
}

WebUrlLauncher SetWebUrlLauncher(WebUrlLauncher launcher)
{
    WebUrlLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}

BOOL OpenLocalPath(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    // The empty path is refused explicitly, and things that are neither regular file nor folder,
    // such as sockets, fail the last test.
    if (path.empty() || !info.isAbsolute() || !(info.isFile() || info.isDir()))
        return FALSE;
    return Launch(QUrl::fromLocalFile(info.absoluteFilePath()));
}

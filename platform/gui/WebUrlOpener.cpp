#include "platform/gui/WebUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/gui/QtConvert.h"

namespace {

WebUrlLauncher& Launcher()
{
    static WebUrlLauncher launcher = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return launcher;
}

} // namespace

bool ParseWebUrl(const std::string& text, QUrl* out)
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
    const QString scheme = url.scheme(); // QUrl gives it in lower case
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (url.host().isEmpty())
        return false;
    if (out)
        *out = url;
    return true;
}

BOOL OpenWebUrl(const std::string& text)
{
    QUrl url;
    if (!ParseWebUrl(text, &url))
        return FALSE;
    const WebUrlLauncher& launch = Launcher();
    return launch && launch(url) ? TRUE : FALSE;
}

WebUrlLauncher SetWebUrlLauncher(WebUrlLauncher launcher)
{
    WebUrlLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}

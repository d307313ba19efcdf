/*
 * Builds the program's web engine profile on first request and keeps it for the rest of the run.
 * The storage folder and the download prompt sit in function-level statics that the setters
 * replace; the folder is read once, while the profile is made, and the prompt again for each
 * download. MakeProfile settles the sandbox first, then the storage place, then hooks in the
 * request filter and the download handler. Without the web engine the profile is null and the
 * default prompt refuses.
 */
#include "platform/gui/WebProfile.h"

#include "platform/core/DataRoot.h"
#include "platform/gui/QtConvert.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

#if MORAINE_WEB_ENGINE
#include "platform/gui/WebPageRules.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <unistd.h>
#endif

namespace {

std::string& StorageFolder()
{
    static std::string folder;
    return folder;
}

// A cancelled dialog gives an empty string, which TakeDownload treats as a refusal.
std::string AskForDownloadFolder(const std::string& fileName)
{
#if MORAINE_WEB_ENGINE
    const QString title = QStringLiteral("下载“%1”到文件夹").arg(ToQString(fileName));
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, QDir::homePath()).toStdString();
#else
    return {};
#endif
}

// Being a local static, the prompt is built at its first use, so a setter called early still finds
// it ready.
WebDownloadFolderPrompt& DownloadPrompt()
{
    static WebDownloadFolderPrompt prompt = &AskForDownloadFolder;
    return prompt;
}

#if MORAINE_WEB_ENGINE

// Every request a page makes (pictures, scripts, frames, forms): one from a
// page of the internet to this machine or the local network is blocked.
class CLocalNetworkGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        // Both addresses are tested because a frame inside a page can have another origin than the
        // page around it; either one being remote is enough to block the request.
        if (IsRemoteToLocalNetwork(info.firstPartyUrl(), info.requestUrl()) ||
            IsRemoteToLocalNetwork(info.initiator(), info.requestUrl()))
            info.block(true);
    }
};

// Chromium's sandbox refuses to run as root; the engine would not start.
void TurnOffSandboxForRoot()
{
    // A value already in the environment is left as it is, whatever it says.
    if (geteuid() != 0 || std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        return;
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    std::fprintf(stderr, "moraine: running as root, the web engine's sandbox is turned off\n");
}

void TakeDownload(QWebEngineDownloadRequest* download)
{
    // Only the last part of the suggested name is kept: "a/b/report.pdf" becomes "report.pdf", so
    // the name cannot lead out of the chosen folder.
    const QString name = QFileInfo(download->downloadFileName()).fileName();
    const WebDownloadFolderPrompt& prompt = DownloadPrompt();
    const std::string folder = prompt ? prompt(name.toStdString()) : std::string();
    const QFileInfo dir(ToQString(folder));
    if (folder.empty() || !dir.isAbsolute() || !dir.isDir()) {
        download->cancel();
        return;
    }
    // Folder and name must be set before accept(), which starts the transfer.
    download->setDownloadDirectory(dir.absoluteFilePath());
    download->setDownloadFileName(name);
    download->accept();
}

QWebEngineProfile* MakeProfile()
{
    TurnOffSandboxForRoot();
    const QString folder = ToQString(WebStorageFolder());
    QWebEngineProfile* profile = nullptr;
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        // The engine makes a named profile in its default place (under
        // $XDG_DATA_HOME) before it can be told another: while it is made,
        // that place lies inside the profile's own folder.
        const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/default")));
        profile = new QWebEngineProfile(QStringLiteral("moraine"), qApp);
        // A variable that was unset is removed again rather than left empty, so later readers of
        // the environment see what they saw before.
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        profile->setPersistentStoragePath(folder + QStringLiteral("/storage"));
        profile->setCachePath(folder + QStringLiteral("/cache"));
        profile->setDownloadPath(folder);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    } else {
        // No folder: nothing of the pages outlives the program.
        profile = new QWebEngineProfile(qApp);
    }
    // The profile is the guard's parent and deletes it.
    profile->setUrlRequestInterceptor(new CLocalNetworkGuard(profile));
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true); // pop-ups are routed, see the view
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &TakeDownload);
    return profile;
}

#endif

} // namespace

void SetWebStorageFolder(const std::string& folder)
{
    StorageFolder() = folder;
}

// A folder set explicitly wins; otherwise the root "/data" or "/data/" gives "/data/WebData". With
// neither, the result is empty and MakeProfile takes its in-memory branch.
std::string WebStorageFolder()
{
    if (!StorageFolder().empty() || GetDataRoot().empty())
        return StorageFolder();
    std::string root = GetDataRoot();
    if (root.back() != '/')
        root += '/';
    return root + "WebData";
}

WebDownloadFolderPrompt SetWebDownloadFolderPrompt(WebDownloadFolderPrompt prompt)
{
    WebDownloadFolderPrompt previous = std::move(DownloadPrompt());
    DownloadPrompt() = std::move(prompt);
    return previous;
}

bool WebPagesShownInside()
{
#if MORAINE_WEB_ENGINE
    return true;
#else
    return false;
#endif
}

QWebEngineProfile* ProgramWebProfile()
{
#if MORAINE_WEB_ENGINE
    // Made once, so a folder set after the first call no longer changes it. The application object
    // must exist by then, as it becomes the profile's parent.
    static QWebEngineProfile* profile = MakeProfile();
    return profile;
#else
    return nullptr;
#endif
}

#pragma once
// Keeping terminal and feedlink up to date, safely. A check downloads the
// upgrade server's list over HTTPS (UpgradeList.h: signed with Ed25519, each
// package with its SHA-256), keeps the packages newer than what is installed
// (versions compared as numbers), downloads them after a second, checks every
// one and stages the ".zip" ones (StagedUpgrade.h); the next start puts them
// in place and the program starts again by itself. Nothing is run through a
// shell, and a program folder the user cannot write (a packaged install) is
// left to the system's package manager.
//
// Everything here runs on the GUI thread (downloads are asynchronous there,
// every question and message is asked there) but the checking and
// unpacking of the packages, which a worker does on copies. "Running" is
// cleared on every way a check ends.

#include "acquisition/DownLoadInternetFile.h"
#include "acquisition/UpgradeList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QObject;
class QTimer;

struct SUpgradeSettings {
    std::string baseUrl;       // the server, https only; no built-in value
    std::string publicKeyHex;  // the list's Ed25519 key (64 hex digits); no built-in value
    std::string caFile;        // empty: the system's certificate authorities
    std::string upgradeFolder; // the data root's Upgrade/, ending with '/'
    std::string programFolder; // where the program's files lie, ending with '/'
    std::string tempFolder;    // where downloads go, ending with '/'
};

// Where the settings are kept (the program's registry store, key
// "HKCU\Software\Moraine\Upgrade", values "BaseUrl", "PublicKey", "CaFile").
SUpgradeSettings ReadUpgradeSettings(const std::string& dataRoot, const std::string& programFolder);

class CAutoUpgrade {
public:
    struct SHooks {
        std::function<int(const std::string&)> ask;   // IDYES or IDNO; default a Yes/No message box
        std::function<void(const std::string&)> tell; // default a message box
        std::function<bool()> downloadWithoutAsking;  // setting 3 "检测升级"
        std::function<void()> noteCheckTime;          // setting 4 "升级时间" := now
        std::function<uint32_t()> driverVersionSeen;
        std::function<void()> restartNow;             // ends the program and starts it again
    };
    enum Timer { kDownloadTimer, kInstallTimer, kQuestionTimer, kDailyTimer, kTimerCount };

    CAutoUpgrade(SUpgradeSettings settings, SHooks hooks);
    ~CAutoUpgrade();
    CAutoUpgrade(const CAutoUpgrade&) = delete;
    CAutoUpgrade& operator=(const CAutoUpgrade&) = delete;

    static CAutoUpgrade* GetGlobal();
    static void SetGlobal(CAutoUpgrade* upgrade);

    // Starts a check unless one runs; byUser: 23263, whose outcome is told
    // even when nothing newer was found. False when no check started.
    bool StartCheck(bool byUser = false);
    // The driver was refused as too old: a second later the user is asked.
    void ScheduleCheckQuestion();
    // The daily start-up check, ms from now: it asks before a new main program is downloaded.
    void ScheduleDailyCheck(int ms);
    // The daily start-up check asks before a new main program is downloaded.
    void SetAskBeforeDownload(bool ask) { m_bAskBeforeDownload = ask; }
    bool IsRunning() const { return m_running.load(); }
    void SetSettings(SUpgradeSettings settings) { m_settings = std::move(settings); }
    const SUpgradeSettings& Settings() const { return m_settings; }

    // The stages, public for the tests that drive them.
    void OnJobsDone(uint32_t code);
    void ParseUpgradeList(const std::string& file);
    void InstallPackages();
    void OnTimer(Timer timer);
    const std::vector<UpgradeJob>& Jobs() const { return m_jobs; }
    uint32_t MainUpdate() const { return m_nMainUpdate; }
    uint32_t DriverUpdate() const { return m_nDriverUpdate; }
    // The last check's outcome as told (or that would have been told).
    const std::string& LastOutcome() const { return m_strOutcome; }

private:
    void DownloadNext(size_t index);
    void Finish(const std::string& outcome, bool tellAlways);
    void Arm(Timer timer, int ms);

    SUpgradeSettings m_settings;
    SHooks m_hooks;
    std::atomic<bool> m_running{false};
    bool m_bAskBeforeDownload = false;
    bool m_bByUser = false;
    uint32_t m_nMainUpdate = 0, m_nDriverUpdate = 0;
    uint32_t m_nStage = 0;
    std::vector<UpgradeJob> m_jobs;
    std::string m_strOutcome;
    std::unique_ptr<QObject> m_context;
    QTimer* m_timers[kTimerCount] = {};
    std::unique_ptr<CDownLoadInternetFile> m_download;
    std::thread m_worker;
};

/*
 * Runs an upgrade check as a chain of steps on the event loop. StartCheck queues the server's list
 * as the only job, DownloadNext fetches the jobs one after another, and OnJobsDone picks the
 * follow-up by m_nStage. ParseUpgradeList then swaps m_jobs for the packages worth fetching, and a
 * second round of downloads ends in InstallPackages, whose worker thread posts its result back.
 * m_jobs serves both rounds, so what it holds depends on the stage: 1 for the list, 2 for the
 * packages. m_running spans the whole chain and keeps a second check from starting.
 */
#include "acquisition/AutoUpgrade.h"

#include "acquisition/StagedUpgrade.h"
#include "foundation/util/VersionNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/text/Format.h"

#include <QCoreApplication>
#include <QObject>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr const char* kSettingsKey = "HKCU\\Software\\Moraine\\Upgrade";
// 1 << 20 is 1,048,576 bytes; a longer list is turned down before its signature is looked at.
constexpr int64_t kMaxListBytes = 1 << 20;
CAutoUpgrade* g_upgrade = nullptr;

std::string Setting(const char* name)
{
    std::string value;
    RegGetString(kSettingsKey, name, value);
    return value;
}

bool IsHttps(const std::string& url)
{
    return url.size() > 8 && (url.compare(0, 8, "https://") == 0 || url.compare(0, 8, "HTTPS://") == 0);
}

// A new empty file in the folder for one download; empty when none can be made.
std::string NewTempFile(const std::string& folder)
{
    QTemporaryFile file(QString::fromStdString(folder) + "upgrade-XXXXXX");
    // Only the name leaves this function. With auto-removal on, the file would vanish with the
    // local object; RemoveDownloads deletes it later instead.
    file.setAutoRemove(false);
    return file.open() ? file.fileName().toStdString() : std::string();
}

void RemoveDownloads(std::vector<UpgradeJob>& jobs)
{
    for (UpgradeJob& job : jobs)
        if (!job.localFile.empty())
            std::remove(job.localFile.c_str());
    jobs.clear();
}

std::string ShownVersion(uint32_t n)
{
    // Splits the packed number by decimal places: 812000345 gives 8, then 12000345 / 1000000 = 12,
    // then 345, shown as V8.12.345.
    return Format("V%u.%u.%u", n / 100000000u, (n % 100000000u) / 1000000u, n % 1000000u);
}

} // namespace

SUpgradeSettings ReadUpgradeSettings(const std::string& dataRoot, const std::string& programFolder)
{
    SUpgradeSettings s;
    s.baseUrl = Setting("BaseUrl");
    s.publicKeyHex = Setting("PublicKey");
    s.caFile = Setting("CaFile");
    s.upgradeFolder = dataRoot + "/Upgrade/";
    s.tempFolder = dataRoot + "/temp/";
    s.programFolder = programFolder;
    // An empty folder stays empty instead of becoming "/", so StartCheck refuses it rather than
    // testing the root folder for write access.
    if (!s.programFolder.empty() && s.programFolder.back() != '/')
        s.programFolder += '/';
    return s;
}

CAutoUpgrade* CAutoUpgrade::GetGlobal() { return g_upgrade; }
void CAutoUpgrade::SetGlobal(CAutoUpgrade* upgrade) { g_upgrade = upgrade; }

CAutoUpgrade::CAutoUpgrade(SUpgradeSettings settings, SHooks hooks)
    : m_settings(std::move(settings)), m_hooks(std::move(hooks)), m_context(std::make_unique<QObject>())
{
    // ask and tell are called without a test further down, so they need a default. The other hooks
    // may stay empty and are tested at each call.
    if (!m_hooks.ask)
        m_hooks.ask = [](const std::string& text) { return QVMessageBox(text, MB_YESNO | MB_ICONQUESTION); };
    if (!m_hooks.tell)
        m_hooks.tell = [](const std::string& text) { QVMessageBox(text, MB_OK); };
    for (int i = 0; i < kTimerCount; ++i) {
        m_timers[i] = new QTimer(m_context.get());
        m_timers[i]->setSingleShot(true);
        QObject::connect(m_timers[i], &QTimer::timeout, m_context.get(), [this, i] { OnTimer(static_cast<Timer>(i)); });
    }
}

CAutoUpgrade::~CAutoUpgrade()
{
    if (g_upgrade == this)
        g_upgrade = nullptr;
    m_running = false;
    // The worker holds a raw pointer to m_context and posts to it, so it must have ended before
    // that object goes. This can block until the staging is done.
    if (m_worker.joinable())
        m_worker.join();
    m_download.reset();
    m_context.reset(); // the timers and any result the worker posted go with it
    RemoveDownloads(m_jobs);
}

bool CAutoUpgrade::StartCheck(bool byUser)
{
    // Tests and sets in one step. From here each refusal must go through Finish, or the flag would
    // stay set and block later checks.
    if (m_running.exchange(true))
        return false;
    m_bByUser = byUser;
    m_strOutcome.clear();
    const auto refuse = [this](const std::string& why) {
        Finish(why, true);
        return false;
    };
    // An install without an upgrade server says so only to a user who asked,
    // not at every day's first start.
    if (m_settings.baseUrl.empty()) {
        Finish("未设置升级服务器，无法自动升级", false);
        return false;
    }
    if (!IsHttps(m_settings.baseUrl))
        return refuse("升级服务器必须使用HTTPS地址，未进行升级");
    if (!IsSha256Hex(m_settings.publicKeyHex)) // 64 hex digits, as a SHA-256 is
        return refuse("未设置可验证的升级来源，无法自动升级");
    if (m_settings.programFolder.empty() || ::access(m_settings.programFolder.c_str(), W_OK) != 0)
        return refuse("请用系统的软件包管理器升级");
    // Reached only after the refusals above, so a check that never got going is not noted as done.
    if (m_hooks.noteCheckTime)
        m_hooks.noteCheckTime();
    m_nStage = 1;
    RemoveDownloads(m_jobs);
    UpgradeJob list;
    std::string base = m_settings.baseUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    list.url = Format("%s/download/upgrade.php?sid=%d&sv=%u", base.c_str(), 2, kHostVersion);
    m_jobs.push_back(std::move(list));
    // Made anew for each check, so a caFile changed through SetSettings takes effect here.
    m_download = std::make_unique<CDownLoadInternetFile>(m_settings.caFile);
    DownloadNext(0);
    return true;
}

void CAutoUpgrade::DownloadNext(size_t index)
{
    if (!m_running)
        return;
    // Past the last job the round is over: code 1 when there were jobs, 2 when there were none. A
    // failed download does not stop the round; its result is only recorded in the job.
    if (index >= m_jobs.size()) {
        OnJobsDone(m_jobs.empty() ? 2 : 1);
        return;
    }
    UpgradeJob& job = m_jobs[index];
    job.localFile = NewTempFile(m_settings.tempFolder);
    m_download->Download(job.url, job.localFile, {}, [this, index](uint32_t result) {
        if (index < m_jobs.size())
            m_jobs[index].result = result;
        // The next download starts from the event loop, outside this one's finishing.
        QTimer::singleShot(0, m_context.get(), [this, index] { DownloadNext(index + 1); });
    });
}

void CAutoUpgrade::OnJobsDone(uint32_t code)
{
    if (code != 1)
        RemoveDownloads(m_jobs);
    if (m_nStage == 1) {
        if (!m_jobs.empty() && m_jobs[0].result == 0 && !m_jobs[0].localFile.empty()) {
            // The path is copied because ParseUpgradeList empties m_jobs, which would leave a
            // reference to the job's own string dangling before the file is removed.
            const std::string file = m_jobs[0].localFile;
            ParseUpgradeList(file);
            std::remove(file.c_str());
        } else {
            RemoveDownloads(m_jobs);
            Finish("无法取得升级列表，请稍后再试", false);
        }
    } else if (m_nStage == 2) {
        InstallPackages();
    }
}

void CAutoUpgrade::ParseUpgradeList(const std::string& file)
{
    m_nMainUpdate = m_nDriverUpdate = 0;
    std::vector<UpgradeJob> listJob;
    listJob.swap(m_jobs); // the list's own download is no package
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        if (in)
            all << in.rdbuf();
        text = all.str();
    }
    if (text.empty() || static_cast<int64_t>(text.size()) > kMaxListBytes)
        return Finish("无法取得升级列表，请稍后再试", false);
    std::string list;
    if (!VerifyUpgradeList(text, m_settings.publicKeyHex, list))
        return Finish("升级列表的签名无效，未进行升级", true);
    std::vector<UpgradeJob> jobs;
    if (!ParseUpgradeEntries(list, jobs))
        return Finish("升级列表格式错误，未进行升级", false);
    // Without the hook, downloads start without a question. One mandatory entry has the same
    // effect for the whole list, even if that entry is dropped below.
    bool silent = m_hooks.downloadWithoutAsking ? m_hooks.downloadWithoutAsking() : true;
    std::string newest;
    const uint32_t seen = m_hooks.driverVersionSeen ? m_hooks.driverVersionSeen() : 0;
    for (auto it = jobs.begin(); it != jobs.end();) {
        if (it->mandatory)
            silent = true;
        bool keep = true;
        if (it->packageName == "mainexe.zip") {
            uint32_t version = 0;
            // An unreadable version, or one equal to or below kHostVersion, drops the package.
            keep = ParseVersionNumber(it->version, version) && version > kHostVersion;
            if (keep) {
                newest = it->version;
                m_nMainUpdate = 1;
            }
        } else if (it->packageName == "feedlink.zip") {
            // A seen version of 0, also the value without the hook, drops the driver package.
            // Packages under other names than these two are kept as listed.
            keep = seen != 0 && CompareVersionText(FormatVersionNumber(seen), it->version) < 0;
            if (keep)
                m_nDriverUpdate = 1;
        }
        it = keep ? it + 1 : jobs.erase(it);
    }
    if (jobs.empty())
        return Finish("当前已是最新版本", false);
    // One bad entry refuses the whole list, and this happens before m_jobs is filled, so nothing
    // from such a list is downloaded.
    for (const UpgradeJob& job : jobs)
        if (!IsHttps(job.url) || !IsSha256Hex(job.sha256))
            return Finish("升级包[" + job.packageName + "]的地址或校验值无效，未进行升级", true);
    m_jobs = std::move(jobs);
    if (m_bAskBeforeDownload && !newest.empty() && !silent) {
        // Cleared before asking, so the question comes once per SetAskBeforeDownload(true).
        m_bAskBeforeDownload = false;
        uint32_t n = 0;
        ParseVersionNumber(newest, n);
        if (m_hooks.ask(Format("新版本[ %s ]已经发布，是否现在开始下载", ShownVersion(n).c_str())) != IDYES) {
            m_jobs.clear();
            return Finish("", false);
        }
    }
    // m_running stays set during this second, so StartCheck is refused until the packages have
    // been dealt with.
    Arm(kDownloadTimer, 1000);
}

void CAutoUpgrade::InstallPackages()
{
    // A finished thread is still joinable, and assigning a new one over it would terminate the
    // program.
    if (m_worker.joinable())
        m_worker.join();
    // The worker gets copies only; its outcome comes back through the GUI thread's loop.
    const std::vector<UpgradeJob> jobs = m_jobs;
    const std::string upgradeFolder = m_settings.upgradeFolder;
    QObject* context = m_context.get();
    m_worker = std::thread([this, jobs, upgradeFolder, context] {
        const SStageResult staged = StageUpgradePackages(jobs, upgradeFolder);
        QMetaObject::invokeMethod(context, [this, staged] {
            RemoveDownloads(m_jobs);
            if (!staged.ok)
                return Finish(staged.message, true);
            if (staged.staged == 0)
                return Finish("没有需要安装的升级文件", false);
            // Success does not go through Finish: no message is told here, because the install
            // question follows two seconds later.
            m_running = false;
            m_strOutcome = "新版本已经下载完成";
            Arm(kInstallTimer, 2000);
        }, Qt::QueuedConnection);
    });
}

void CAutoUpgrade::OnTimer(Timer timer)
{
    switch (timer) {
    case kDownloadTimer:
        if (!m_running)
            return;
        m_nStage = 2;
        DownloadNext(0);
        return;
    case kInstallTimer:
        // Declined, the staging is put in place at the next start.
        if (m_hooks.ask("新版本已经下载完成，是否现在升级？") == IDYES && m_hooks.restartNow)
            m_hooks.restartNow();
        return;
    case kQuestionTimer:
        if (m_hooks.ask("是否现在检测升级？") == IDYES)
            StartCheck(true);
        return;
    case kDailyTimer:
        SetAskBeforeDownload(true);
        StartCheck(false);
        return;
    case kTimerCount: return;
    }
}

void CAutoUpgrade::ScheduleCheckQuestion()
{
    if (!m_timers[kQuestionTimer]->isActive())
        Arm(kQuestionTimer, 1000);
}

void CAutoUpgrade::ScheduleDailyCheck(int ms)
{
    Arm(kDailyTimer, ms);
}

void CAutoUpgrade::Arm(Timer timer, int ms)
{
    // A pending timer keeps its first deadline: arming for 60000 ms while one of 5000 ms runs
    // changes nothing.
    if (!m_timers[timer]->isActive())
        m_timers[timer]->start(ms);
}

void CAutoUpgrade::Finish(const std::string& outcome, bool tellAlways)
{
    // The check counts as ended before the message is shown. An empty outcome, as after a declined
    // download, says nothing.
    m_running = false;
    m_nStage = 0;
    m_strOutcome = outcome;
    if (!outcome.empty() && (tellAlways || m_bByUser))
        m_hooks.tell(outcome);
}

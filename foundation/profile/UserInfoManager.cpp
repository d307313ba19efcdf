#include "foundation/profile/UserInfoManager.h"

#include "foundation/util/FileUtil.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/XmlFileUtil.h"
#include "platform/core/Registry.h"
#include "resources/StringTable.h"

#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

CUserInfoManager* g_pUserInfoManager = nullptr;

namespace {

// The started profile the settings mirror tells of its direct writes.
std::atomic<CUserInfoManager*> g_mirrorNoticeTarget{nullptr};

constexpr unsigned kSettingsDisplayNameId = 63857; // "用户配置文件"

CUserInfoManager::OptionFilePathsHandler& OptionPathsHandler()
{
    static CUserInfoManager::OptionFilePathsHandler handler;
    return handler;
}

std::string WithoutTrailingSlash(const std::string& folder)
{
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// Sets a folder path below base and creates the folder when it is missing.
void MakeFolder(std::string& member, const std::string& base, const char* name)
{
    member = base + name + "/";
    CreateFolderOfPath(member);
}

bool IsSymbolicLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

void CUserInfoManager::SetOptionFilePathsHandler(OptionFilePathsHandler handler)
{
    OptionPathsHandler() = std::move(handler);
}

CUserInfoManager::CUserInfoManager() = default;

CUserInfoManager::~CUserInfoManager()
{
    CUserInfoManager* self = this;
    if (g_mirrorNoticeTarget.compare_exchange_strong(self, nullptr))
        SetMirrorChangeNotice(nullptr);
    if (m_bStarted)
        SaveSettings();
}

void CUserInfoManager::Init()
{
    LoadInstallId();
    CreateFolders();
    LoadSettingsFile();
    m_settings.SetSystemFolder(m_strSystemFolder);
    m_settings.SetSettingsDocument(&m_settingsDoc);
    m_settings.LoadFromXml();
    m_bStarted = true;
    m_settings.SetChangeNotice([this] { m_save.MarkChanged(); });
    // The mirror's direct writes (the charts' toggles) are changes too.
    g_mirrorNoticeTarget = this;
    SetMirrorChangeNotice(&CUserInfoManager::MirrorChanged);
}

void CUserInfoManager::MirrorChanged()
{
    if (CUserInfoManager* target = g_mirrorNoticeTarget.load())
        target->m_save.MarkChanged();
}

void CUserInfoManager::LoadInstallId()
{
    m_strInstallId.clear();
    std::string stored;
    if (RegGetString(kInstallIdKey, kInstallIdValue, stored)) {
        // Only a well-formed id is used; anything else stays as it is.
        if (stored.size() == 36 && stored.find('-') != std::string::npos)
            m_strInstallId = stored;
        return;
    }
    std::string id = NewGuidString();
    // An id that cannot be kept would change at every start: leave it empty.
    if (!id.empty() && RegSetString(kInstallIdKey, kInstallIdValue, id))
        m_strInstallId = id;
}

void CUserInfoManager::CreateFolders()
{
    m_strProgramFolder = GetAppDirectory();
    EnsureTrailingBackslash(m_strProgramFolder);
    CreateFolderOfPath(m_strProgramFolder);
    if (::chdir(m_strProgramFolder.c_str()) != 0) {
        // Not reported: later file work in the folder fails in its own way.
    }

    const std::string& root = m_strProgramFolder;
    MakeFolder(m_strDataFolder, root, "Data");
    MakeFolder(m_strUserFolder, root, "User");
    MakeFolder(m_strSystemFolder, root, "System");
    MakeFolder(m_strExtDllFolder, root, "ExtDll");
    MakeFolder(m_strTempFolder, root, "temp");

    // Upgrade/ is emptied at every start. A link there is removed itself, so
    // nothing outside the program folder is ever deleted.
    m_strUpgradeFolder = root + "Upgrade/";
    const std::string upgrade = WithoutTrailingSlash(m_strUpgradeFolder);
    if (IsSymbolicLink(upgrade))
        ::unlink(upgrade.c_str());
    else if (DirectoryExists(upgrade))
        DeleteDirectoryTree(upgrade);
    CreateFolderOfPath(m_strUpgradeFolder);

    const std::string& user = m_strUserFolder;
    MakeFolder(m_strPatternFolder, user, "pattern");
    MakeFolder(m_strIniFolder, user, "ini");
    MakeFolder(m_strForecastFolder, user, "forecast");
    MakeFolder(m_strBlockFolder, user, "block");
    MakeFolder(m_strLocateFolder, user, "locate");
    MakeFolder(m_strLayoutFolder, user, "layout");
    MakeFolder(m_strWorkspaceFolder, user, "workspace");
    MakeFolder(m_strStarfieldFolder, user, "starfield");
    MakeFolder(m_strCorranaFolder, user, "corrana");
    MakeFolder(m_strPoolFolder, user, "pool");
    MakeFolder(m_strBlkIndexFolder, m_strBlockFolder, "blkindex");
    MakeFolder(m_strIndiTemplFolder, user, "inditempl");
    MakeFolder(m_strCanTemplFolder, user, "cantempl");
    MakeFolder(m_strSelfDataFolder, user, "selfdata");
    MakeFolder(m_strStyleFolder, user, "style");
    MakeFolder(m_strCtpFolder, user, "ctp");

    if (OptionPathsHandler())
        OptionPathsHandler()(m_strIniFolder + "generalparam.ini", m_strIniFolder + "option.ini");
}

void CUserInfoManager::LoadSettingsFile()
{
    const std::string path = SettingsFilePath();
    int read = CreateXmlFileIfMissing(path, m_settingsDoc, LoadResString(kSettingsDisplayNameId),
                                      CSettingsManager::kRootElement);
    m_bSettingsFileWritable = true;
    if (!read) {
        // The damaged file has normally been moved aside and replaced by a
        // fresh one; when it is still in place, the exit must not overwrite it.
        CXmlDoc probe;
        m_bSettingsFileWritable = probe.Load(path);
    }
}

bool CUserInfoManager::SaveSettings()
{
    m_save.Saved();
    m_settings.SaveToXml();
    if (!m_bSettingsFileWritable)
        return false;
    return m_settingsDoc.Save(SettingsFilePath());
}

#pragma once
// The single user profile: the settings, the Settings.xml document, the
// installation id and every folder of the program's tree. The shell creates it
// first among the global managers and calls Init; a setting changed through
// the settings' SetInt or SetString has Settings.xml written soon after, and
// deleting the profile writes it as well. Folder paths are absolute and end with '/'.

#include "foundation/profile/SettingsManager.h"
#include "foundation/xml/XmlDoc.h"
#include "platform/save/PendingSave.h"

#include <functional>
#include <string>

class CUserInfoManager {
public:
    // Registry key and value that keep the installation id.
    static constexpr const char* kInstallIdKey = "HKCU\\Software\\Corvel";
    static constexpr const char* kInstallIdValue = "Guid";
    static constexpr const char* kSettingsFileName = "Settings.xml";

    // Receives the paths of generalparam.ini and option.ini once the ini
    // folder is known; the general parameter objects register here at start-up.
    using OptionFilePathsHandler = std::function<void(const std::string& generalParamIni, const std::string& optionIni)>;
    static void SetOptionFilePathsHandler(OptionFilePathsHandler handler);

    // Builds the settings from their defaults; reads no file.
    CUserInfoManager();
    // Writes Settings.xml when the profile was started.
    virtual ~CUserInfoManager();
    CUserInfoManager(const CUserInfoManager&) = delete;
    CUserInfoManager& operator=(const CUserInfoManager&) = delete;

    // Start-up: the installation id, the folder tree, Settings.xml and the
    // settings in it (colour schemes first).
    void Init();
    void LoadInstallId();
    void CreateFolders();
    void LoadSettingsFile();
    // Writes every setting into the document and the document to Settings.xml;
    // false when the file could not be written (or is kept because it was
    // damaged and could not be moved aside).
    bool SaveSettings();
    // The settings are not written when the manager goes (a start that is
    // refused ends without writing anything).
    void ForgetChanges() { m_bStarted = false; }

    std::string SettingsFilePath() const { return m_strUserFolder + kSettingsFileName; }
    CSettingsManager& Settings() { return m_settings; }
    CXmlDoc& SettingsDocument() { return m_settingsDoc; }
    const std::string& GetInstallId() const { return m_strInstallId; }

    CSettingsManager m_settings;
    std::string m_strInstallId;
    std::string m_strProgramFolder;
    std::string m_strDataFolder;
    std::string m_strUserFolder;
    std::string m_strSystemFolder;
    std::string m_strPatternFolder;
    std::string m_strExtDllFolder;
    std::string m_strIniFolder;
    std::string m_strForecastFolder;
    std::string m_strBlockFolder;
    std::string m_strLocateFolder;
    std::string m_strLayoutFolder;
    std::string m_strWorkspaceFolder;
    std::string m_strStarfieldFolder;
    std::string m_strCorranaFolder;
    std::string m_strPoolFolder;
    std::string m_strBlkIndexFolder;
    std::string m_strIndiTemplFolder;
    std::string m_strCanTemplFolder;
    std::string m_strSelfDataFolder;
    std::string m_strUpgradeFolder;
    std::string m_strTempFolder;
    std::string m_strStyleFolder;
    std::string m_strCtpFolder;
    CXmlDoc m_settingsDoc;

private:
    // The settings mirror's change notice: marks the started profile's save.
    static void MirrorChanged();

    bool m_bStarted = false;
    CPendingSave m_save{[this] {
        if (m_bStarted)
            SaveSettings();
    }};
    // The settings file on disk may be written back at exit.
    bool m_bSettingsFileWritable = true;
};

// The profile the program runs with; set by the shell after creating it.
extern CUserInfoManager* g_pUserInfoManager;

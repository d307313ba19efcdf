#pragma once
// The user settings of the whole program: 113 typed settings by id, filled
// from the built-in schema, updated from Settings.xml at start-up and written
// back at an orderly exit. Every numeric value is also kept in the settings
// mirror (foundation/util/SettingMirror.h), which most of the program reads
// directly and a few parts write directly; saving copies the mirror back, so
// such writes reach Settings.xml. The manager also holds the colour schemes
// and fonts of scheme.dat. Used on the GUI thread; the mirror may be read anywhere.

#include "foundation/profile/ColorSchemes.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsSchema.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CXmlDoc;

struct SSettingItem {
    uint16_t id = 0;
    uint16_t type = 0;
    uint32_t value = 0;      // integer, boolean, choice: the number; float: its IEEE image; string: 0
    std::string name;        // caption
    std::string valueText;   // the value as text; a string setting's value itself
    std::string choices;     // choice captions joined with ';'
    uint32_t decimals = 2;   // float settings: digits after the point of the default
    std::string description;

    int IntValue() const { return static_cast<int>(value); }
    float FloatValue() const;
};

// Program-wide list of indicator names (';'-separated) that every quote report
// grid copies when it is created.
extern std::string g_strReportIndicatorList;

class CSettingsManager {
public:
    // Settings.xml: root element, format number and entry count.
    static constexpr const char* kRootElement = "UserSettings";
    static constexpr int kFormatVersion = 259;
    static constexpr int kMirrorEntries = 116;

    CSettingsManager();
    virtual ~CSettingsManager();
    CSettingsManager(const CSettingsManager&) = delete;
    CSettingsManager& operator=(const CSettingsManager&) = delete;

    // Where scheme.dat lives and which document holds Settings.xml (the profile sets both).
    void SetSystemFolder(const std::string& folder) { m_strSystemFolder = folder; }
    void SetSettingsDocument(CXmlDoc* doc) { m_pDoc = doc; }

    // Loads the colour schemes, then applies the settings document.
    void LoadFromXml();
    // Writes every setting into the settings document (the profile writes the file).
    void SaveToXml();
    // Takes every numeric value back from the mirror.
    void UpdateValueTexts();

    SSettingItem* FindSetting(uint16_t id);
    const SSettingItem* FindSetting(uint16_t id) const;
    SSettingItem* FindSettingByName(const std::string& caption);
    int GetInt(uint16_t id) const;
    std::string GetString(uint16_t id) const;
    // Both tell the change notice when the stored value changes.
    int SetInt(uint16_t id, int value);
    int SetString(uint16_t id, const std::string& text);
    // Told after SetInt or SetString changed a value (the profile writes
    // Settings.xml soon after); empty: nobody.
    void SetChangeNotice(std::function<void()> notice) { m_onChanged = std::move(notice); }
    // Validates text for the setting's type and stores it; 1 accepted, 0 refused.
    int SetValueText(SSettingItem& setting, const std::string& text);
    // A choice setting's caption for a value text; empty otherwise.
    std::string GetDisplayText(uint16_t id, const std::string& valueText) const;
    void Clear();

    const std::map<uint16_t, SSettingItem>& Settings() const { return m_settings; }

    // Colour schemes and fonts (scheme.dat in the System folder).
    // LoadSchemes falls back to the built-in ones on any problem with the file.
    void LoadSchemes();
    // 1 when written, 0 when the file cannot be written (the schemes in memory remain).
    int SaveSchemes();
    std::string SchemeFilePath() const { return m_strSystemFolder + "scheme.dat"; }
    // True when the last LoadSchemes used the file (false: built-in schemes).
    bool SchemesFromFile() const { return m_bSchemesFromFile; }

    // Read and changed directly by the shell's colour and font dialog.
    uint32_t m_nSchemeCount = 0;
    uint32_t m_nCurrentScheme = 2;
    std::vector<std::string> m_schemeNames;
    COLORREF m_schemes[kMaxColorSchemes][kSchemeColorCount] = {};
    LOGFONT m_fonts[kSchemeFontCount];

private:
    void UseBuiltinSchemes();
    bool ReadSchemeFile(const std::string& path);

    std::map<uint16_t, SSettingItem> m_settings;
    std::string m_strSystemFolder;
    CXmlDoc* m_pDoc = nullptr;
    bool m_bSchemesFromFile = false;
    std::function<void()> m_onChanged;

    int SetAndTell(SSettingItem& setting, const std::string& text);
    // The file was there but could not be used: the next save keeps it aside.
    bool m_bSchemeFileRefused = false;
};

#pragma once
// The user-interface languages: Qt's translation catalogues (qtbase_*.qm in
// Qt's translation folder) and the program's own (*.qm in its share folder's
// "translations"), one per language, found by the locale each file carries.
// The language chosen last is kept in the application profile (section
// "Settings", entry "Current Language", a Windows LANGID, 1033 by default)
// and written whenever it changes. Loading a language replaces the one Qt
// translation of the process; Arabic and Hebrew lay the windows out right to
// left.

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QWidget;

using LANGID = uint16_t;

struct SLanguageRecord {
    UINT command = 0;  // 35200 .. 35233; 0 for a language outside the table
    std::string path;  // the catalogue's full path
};

class CLanguageManger {
public:
    static constexpr UINT kFirstCommand = 35200, kLastCommand = 35233;
    static constexpr LANGID kDefaultLanguage = 1033;

    // folders: where catalogues are looked for, in order (a later file of one
    // language replaces an earlier one); empty: Qt's and the program's.
    explicit CLanguageManger(std::vector<std::string> folders = {});
    ~CLanguageManger();
    CLanguageManger(const CLanguageManger&) = delete;
    CLanguageManger& operator=(const CLanguageManger&) = delete;

    BOOL ScanLibraries();
    BOOL Lookup(LANGID language, SLanguageRecord& record) const;
    const std::map<LANGID, SLanguageRecord>& Languages() const { return m_languages; }
    static LANGID CommandToLangId(UINT command);
    static UINT LangIdToCommand(LANGID language);
    // The language's name on the 语言 menu; empty outside the table.
    static std::string LanguageName(LANGID language);
    // The catalogue's language: the locale it was made for, else the one its
    // file name ends with ("qtbase_zh_CN.qm"); 0 when neither is known.
    static LANGID GetModuleLangId(const std::string& path);
    // Replaces the process's translation by the catalogue; its language
    // becomes the current one (0 when it did not load). False when it did not load.
    BOOL LoadLanguage(const std::string& path);
    LANGID GetCurrentLanguage() const { return m_current; }
    BOOL IsRightToLeft() const;
    // The window, everything in it and the windows it owns, and the
    // application's default, left to right or right to left.
    static void SetRightToLeft(QWidget* window, BOOL on);

    static std::vector<std::string> DefaultFolders();

private:
    void Store() const;

    std::vector<std::string> m_folders;
    LANGID m_current = kDefaultLanguage;
    std::string m_loaded;
    std::map<LANGID, SLanguageRecord> m_languages;
};

/*
 * Finds translation catalogues, works out the language of each and loads one on request.
 * Construction reads the saved language and scans the folders into a map with one catalogue per
 * language, but loads no translation itself. A fixed table ties menu commands, Windows language
 * numbers and Qt locale names together, and a catalogue whose locale matches no row is left out.
 * Loading updates the current language and saves it, and the destructor saves it once more.
 */
#include "shell/ui/LanguageManger.h"

#include "platform/core/DataRoot.h"
#include "platform/core/Registry.h"
#include "platform/gui/QtTranslations.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <cstdlib>

namespace {

constexpr const char* kProfileKey = "HKCU\\Software\\Moraine\\Settings";
constexpr const char* kProfileValue = "Current Language";

struct SLanguageRow {
    UINT command;
    LANGID language;
    const char* locale;
    const char* name;
};

// Row order matters where a language has two rows: the first is the fallback for other countries,
// so pt_BR has to stay before pt_PT and zh_CN before zh_TW.
const SLanguageRow kLanguages[] = {
    {35200, 0x0401, "ar", "阿拉伯语"},        {35201, 0x0402, "bg", "保加利亚语"},
    {35202, 0x0804, "zh_CN", "中文(简体)"},   {35203, 0x0404, "zh_TW", "中文(繁体)"},
    {35204, 0x041A, "hr", "克罗地亚语"},      {35205, 0x0405, "cs", "捷克语"},
    {35206, 0x0406, "da", "丹麦语"},          {35207, 0x0413, "nl", "荷兰语"},
    {35208, 0x0409, "en_US", "英语(美国)"},   {35209, 0x0425, "et", "爱沙尼亚语"},
    {35210, 0x040B, "fi", "芬兰语"},          {35211, 0x040C, "fr", "法语"},
    {35212, 0x0407, "de", "德语"},            {35213, 0x0408, "el", "希腊语"},
    {35214, 0x040D, "he", "希伯来语"},        {35215, 0x040E, "hu", "匈牙利语"},
    {35216, 0x0410, "it", "意大利语"},        {35217, 0x0411, "ja", "日语"},
    {35218, 0x0412, "ko", "韩语"},            {35219, 0x0426, "lv", "拉脱维亚语"},
    {35220, 0x0427, "lt", "立陶宛语"},        {35221, 0x0414, "nb", "挪威语"},
    {35222, 0x0415, "pl", "波兰语"},          {35224, 0x0416, "pt_BR", "葡萄牙语(巴西)"},
    {35223, 0x0816, "pt_PT", "葡萄牙语(葡萄牙)"}, {35225, 0x0418, "ro", "罗马尼亚语"},
    {35226, 0x0419, "ru", "俄语"},            {35227, 0x041B, "sk", "斯洛伐克语"},
    {35228, 0x0424, "sl", "斯洛文尼亚语"},    {35229, 0x0C0A, "es", "西班牙语"},
    {35230, 0x041D, "sv", "瑞典语"},          {35231, 0x041E, "th", "泰语"},
    {35232, 0x041F, "tr", "土耳其语"},        {35233, 0x0422, "uk", "乌克兰语"},
};

const SLanguageRow* RowOf(LANGID language)
{
    for (const SLanguageRow& row : kLanguages)
        if (row.language == language)
            return &row;
    return nullptr;
}

// The table's language of a locale name: the same language and country,
// else the first row of the same language.
LANGID LanguageOfLocale(const QString& name)
{
    if (name.isEmpty())
        return 0;
    const QLocale locale(name);
    // Qt falls back to the C locale for a name it cannot interpret, so C here means an unknown
    // name.
    if (locale.language() == QLocale::C)
        return 0;
    const SLanguageRow* sameLanguage = nullptr;
    for (const SLanguageRow& row : kLanguages) {
        const QLocale candidate(QString::fromLatin1(row.locale));
        if (candidate.language() != locale.language())
            continue;
        // An exact country match ends the search at once, even after a fallback was noted: pt_PT
        // passes the pt_BR row and still returns 0x0816.
        if (candidate.territory() == locale.territory())
            return row.language;
        // Only the first row of the language is kept. For example, en_GB has no row and gets
        // 0x0409 from en_US, and pt_AO gets 0x0416 from pt_BR.
        if (!sameLanguage)
            sameLanguage = &row;
    }
    return sameLanguage ? sameLanguage->language : 0;
}

// findChildren searches the whole tree below the widget, so this single loop also reaches deeply
// nested children.
void SetDirection(QWidget* widget, Qt::LayoutDirection direction)
{
    widget->setLayoutDirection(direction);
    // Children that set their own direction and the windows the widget owns
    // do not follow it by themselves.
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (child->isWindow() || child->testAttribute(Qt::WA_SetLayoutDirection))
            child->setLayoutDirection(direction);
}

} // namespace

CLanguageManger::CLanguageManger(std::vector<std::string> folders)
    : m_folders(folders.empty() ? DefaultFolders() : std::move(folders))
{
    std::string stored;
    if (RegGetString(kProfileKey, kProfileValue, stored)) {
        char* end = nullptr;
        const long value = std::strtol(stored.c_str(), &end, 10);
        // The entire text must be a decimal number from 1 to 65535. "1033" is taken, while an
        // empty text, "1033x", "0" and "70000" leave the default in place.
        if (end != stored.c_str() && *end == '\0' && value > 0 && value <= 0xFFFF)
            m_current = static_cast<LANGID>(value);
    }
    ScanLibraries();
}

CLanguageManger::~CLanguageManger()
{
    Store();
}

std::vector<std::string> CLanguageManger::DefaultFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString(), GetShareDirectory() + "/translations"};
}

BOOL CLanguageManger::ScanLibraries()
{
    // Starting from an empty map makes a repeated scan drop catalogues that have since been
    // removed.
    m_languages.clear();
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const std::string& folder : m_folders) {
        const QDir dir(QString::fromStdString(folder));
        // Qt's folder holds a catalogue per module; the base one carries the standard texts.
        const QStringList filter{QDir::cleanPath(dir.absolutePath()) == QDir::cleanPath(qtFolder) ? "qtbase_*.qm" : "*.qm"};
        for (const QFileInfo& file : dir.entryInfoList(filter, QDir::Files, QDir::Name)) {
            const std::string path = file.absoluteFilePath().toStdString();
            const LANGID language = GetModuleLangId(path);
            // 0 is the mark for "no known language", so such files never become a key in the map.
            if (language == 0)
                continue;
            // Assignment overwrites, so the last file found wins. With the default folders, the
            // program's own catalogue therefore replaces Qt's for the same language.
            m_languages[language] = {LangIdToCommand(language), path};
        }
    }
    return TRUE;
}

BOOL CLanguageManger::Lookup(LANGID language, SLanguageRecord& record) const
{
    // On a miss, record is left untouched, so callers must check the result before using it.
    auto it = m_languages.find(language);
    if (it == m_languages.end())
        return FALSE;
    record = it->second;
    return TRUE;
}

LANGID CLanguageManger::CommandToLangId(UINT command)
{
    for (const SLanguageRow& row : kLanguages)
        if (row.command == command)
            return row.language;
    return 0;
}

UINT CLanguageManger::LangIdToCommand(LANGID language)
{
    const SLanguageRow* row = RowOf(language);
    return row ? row->command : 0;
}

std::string CLanguageManger::LanguageName(LANGID language)
{
    const SLanguageRow* row = RowOf(language);
    return row ? row->name : std::string();
}

LANGID CLanguageManger::GetModuleLangId(const std::string& path)
{
    // Loads the file into a temporary translator just to read its language; the translator is
    // never installed, so the running translation does not change.
    QTranslator translator;
    if (!translator.load(QString::fromStdString(path)))
        return 0;
    if (const LANGID made = LanguageOfLocale(translator.language()))
        return made;
    // The file name's locale: what follows the catalogue's name.
    const QString base = QFileInfo(QString::fromStdString(path)).completeBaseName();
    // Cutting at the first underscore keeps the country: "qtbase_zh_CN" gives "zh_CN", where the
    // last underscore would leave only "CN". The catalogue's own name must therefore contain no
    // underscore.
    const int underscore = base.indexOf('_');
    return underscore < 0 ? 0 : LanguageOfLocale(base.mid(underscore + 1));
}

BOOL CLanguageManger::LoadLanguage(const std::string& path)
{
    const bool loaded = ReplaceUiTranslation(path);
    // The current language comes from the catalogue itself, so it can be 0 even after a successful
    // load if neither the file's locale nor its name is in the table.
    m_current = loaded ? GetModuleLangId(path) : 0;
    m_loaded = loaded ? path : std::string();
    Store();
    return loaded ? TRUE : FALSE;
}

// With no current language (0) this is false, so the layout is left to right.
BOOL CLanguageManger::IsRightToLeft() const
{
    return m_current == 0x0401 || m_current == 0x040D;
}

void CLanguageManger::SetRightToLeft(QWidget* window, BOOL on)
{
    const Qt::LayoutDirection direction = on ? Qt::RightToLeft : Qt::LeftToRight;
    // The application default covers windows that take their direction from it; the given window
    // is then set explicitly, since its children may have directions of their own.
    QApplication::setLayoutDirection(direction);
    if (window)
        SetDirection(window, direction);
}

// Written in decimal, the form the constructor parses.
void CLanguageManger::Store() const
{
    // A failed load leaves no language; the profile keeps the last one that loaded.
    if (m_current != 0)
        RegSetString(kProfileKey, kProfileValue, std::to_string(m_current));
}

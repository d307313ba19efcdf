// The language manager over folders of Qt translation catalogues: the
// command table both ways, the last catalogue of a language kept, files that
// are no catalogue skipped, the profile's language kept when the language
// asked for is missing and written when one loads, and the layout turning
// right to left for Hebrew (the window, its children and the windows it owns)
// and back for English.

#include "platform/core/Registry.h"
#include "shell/ui/LanguageManger.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Qt is asked for the folder at run time, so the tests work with the catalogues of the installed
// Qt: "de" gives qtbase_de.qm in that folder.
std::string QtCatalogue(const char* locale)
{
    return (QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_" + locale + ".qm").toStdString();
}

class LanguageMangerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // The fixture, and with it the temporary folder, is new for each test, so a language
        // written by one test is not found by the next.
        SetRegistryFile(m_dir.File("registry.ini"));
        // Without Qt's installed catalogues there is nothing to copy. Stopping here, with a
        // package name as the message, is clearer than a failed lookup later.
        ASSERT_TRUE(QFile::exists(QString::fromStdString(QtCatalogue("de")))) << "qt6-translations-l10n";
    }
    void TearDown() override
    {
        SetRegistryFile({});
        // The layout direction belongs to the whole application, so it is put back for the tests
        // that run afterwards.
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // A copy of Qt's catalogue of the locale under the name, in folder.
    std::string Copy(const std::string& folder, const char* locale, const std::string& name)
    {
        const std::string path = folder + "/" + name;
        // QFile::copy neither creates the folder nor overwrites a file, so the folder has to exist
        // and each name may be used once in it.
        EXPECT_TRUE(QFile::copy(QString::fromStdString(QtCatalogue(locale)), QString::fromStdString(path)));
        return path;
    }
    // Reads the stored value directly, so a test can tell what has been written from what the
    // manager holds in memory.
    std::string Profile() const
    {
        std::string value;
        RegGetString("HKCU\\Software\\Moraine\\Settings", "Current Language", value);
        return value;
    }
    TempDir m_dir;
};

TEST_F(LanguageMangerTest, TheCommandTableGoesBothWays)
{
    // A language id has the language in its low ten bits and the region above them. 0x0816 and
    // 0x0416 share the language 0x16 but have different commands, so the whole id must be
    // compared.
    struct Row {
        UINT command;
        LANGID language;
    } rows[] = {{35200, 0x0401}, {35202, 0x0804}, {35208, 0x0409}, {35214, 0x040D},
                {35223, 0x0816}, {35224, 0x0416}, {35229, 0x0C0A}, {35233, 0x0422}};
    for (const Row& r : rows) {
        EXPECT_EQ(CLanguageManger::CommandToLangId(r.command), r.language) << r.command;
        EXPECT_EQ(CLanguageManger::LangIdToCommand(r.language), r.command) << r.language;
    }
    // 35199 and 35234 lie just outside the first and last commands of the rows and give 0. An id
    // without a command, such as 0x0814, gives 0 the other way as well.
    EXPECT_EQ(CLanguageManger::CommandToLangId(35234), 0);
    EXPECT_EQ(CLanguageManger::CommandToLangId(35199), 0);
    EXPECT_EQ(CLanguageManger::LangIdToCommand(0x0814), 0u);
}

TEST_F(LanguageMangerTest, ALanguagesLastCatalogueIsKeptAndOtherFilesSkipped)
{
    const std::string folder = m_dir.File("translations");
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    // Both files hold the same German catalogue, so the path alone tells them apart. The later
    // name, b_de.qm, is the one expected to remain.
    Copy(folder, "de", "a_de.qm");
    const std::string last = Copy(folder, "de", "b_de.qm");
    // Named by its file only: the catalogue's own locale decides.
    const std::string hebrew = Copy(folder, "he", "interface.qm");
    // The first file has the right extension but no catalogue inside, the second also has another
    // extension. Their names suggest French (0x040C) and Italian (0x0410), and neither may be
    // listed.
    std::ofstream(folder + "/broken_fr.qm") << "not a catalogue";
    std::ofstream(folder + "/notes_it.txt") << "not a catalogue";

    CLanguageManger languages({folder});
    SLanguageRecord record;
    ASSERT_TRUE(languages.Lookup(0x0407, record));
    EXPECT_EQ(record.path, last);
    EXPECT_EQ(record.command, 35212u);
    ASSERT_TRUE(languages.Lookup(0x040D, record));
    EXPECT_EQ(record.path, hebrew);
    EXPECT_FALSE(languages.Lookup(0x040C, record)) << "a broken file is skipped";
    EXPECT_FALSE(languages.Lookup(0x0410, record));
    EXPECT_EQ(languages.Languages().size(), 2u);
}

TEST_F(LanguageMangerTest, AMissingLanguageLeavesTheProfilesAndALoadedOneIsWritten)
{
    // The profile stores the id as decimal text: 1031 is 0x0407, German, and 1033 is 0x0409,
    // English.
    RegSetString("HKCU\\Software\\Moraine\\Settings", "Current Language", "1031");
    const std::string folder = m_dir.File("translations");
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    const std::string english = Copy(folder, "en", "qtbase_en.qm");
    {
        CLanguageManger languages({folder});
        EXPECT_EQ(languages.GetCurrentLanguage(), 1031);
        SLanguageRecord record;
        // The command gives 0x0804, for which the folder has no catalogue. A lookup that fails
        // must leave the current language at 1031.
        EXPECT_FALSE(languages.Lookup(CLanguageManger::CommandToLangId(35202), record)) << "no Chinese here";
        EXPECT_EQ(languages.GetCurrentLanguage(), 1031);
        ASSERT_TRUE(languages.Lookup(0x0409, record));
        ASSERT_TRUE(languages.LoadLanguage(record.path));
        EXPECT_EQ(languages.GetCurrentLanguage(), 0x0409);
        EXPECT_EQ(Profile(), "1033") << "written at once, not only at the end";
        // A failed load sets the current language to 0 in memory. The profile is compared after
        // the block, once the destructor has run, so that 0 must not be written at that point
        // either.
        EXPECT_FALSE(languages.LoadLanguage(folder + "/missing_de.qm"));
        EXPECT_EQ(languages.GetCurrentLanguage(), 0);
    }
    EXPECT_EQ(Profile(), "1033") << "a failed load leaves the last language that loaded";
    // With the stored value gone, the next manager has to fall back to its default. Its folder was
    // never created, and the constructor has to cope with that.
    RegDeleteValue("HKCU\\Software\\Moraine\\Settings", "Current Language");
    CLanguageManger fresh({m_dir.File("none")});
    EXPECT_EQ(fresh.GetCurrentLanguage(), 1033) << "the default";
}

TEST_F(LanguageMangerTest, HebrewTurnsTheWindowAndWhatItOwnsRightToLeftAndEnglishBack)
{
    QWidget window;
    auto* child = new QPushButton("child", &window);
    // A dialog is a window of its own even with a parent, and Qt does not pass a layout direction
    // on to child windows. SetRightToLeft therefore has to reach it separately, while the button
    // would follow its parent.
    auto* owned = new QDialog(&window);
    const std::string folder = m_dir.File("translations");
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    Copy(folder, "he", "qtbase_he.qm");
    Copy(folder, "en", "qtbase_en.qm");
    CLanguageManger languages({folder});
    struct Step {
        UINT command;
        bool rtl;
    } steps[] = {{35214, true}, {35208, false}};
    // The order matters: English comes second, so the three widgets start that round right to left
    // and have to be turned back.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        SLanguageRecord record;
        ASSERT_TRUE(languages.Lookup(CLanguageManger::CommandToLangId(s.command), record));
        ASSERT_TRUE(languages.LoadLanguage(record.path));
        EXPECT_EQ(languages.IsRightToLeft() != 0, s.rtl);
        CLanguageManger::SetRightToLeft(&window, languages.IsRightToLeft());
        EXPECT_EQ(window.isRightToLeft(), s.rtl);
        EXPECT_EQ(child->isRightToLeft(), s.rtl);
        EXPECT_EQ(owned->isRightToLeft(), s.rtl);
    }
}

} // namespace

/*
 * Runs CUserInfoManager through whole program starts and exits in a fresh data root. Start
 * constructs and initialises a profile, which builds the folder tree and loads User/Settings.xml;
 * destroying it writes the settings back. Tests therefore put a profile in an inner block and read
 * the files after that block. Files, registry store and setting mirror outlive a profile, which
 * lets a second start in the same test show what was kept.
 */
#include "ProfileFixture.h"

#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/File.h"
#include "platform/core/Registry.h"
#include "platform/text/Gbk.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Paths are relative to the data root, and each must exist as a folder after the first start.
const char* const kTree[] = {
    "Data", "User", "System", "ExtDll", "temp", "Upgrade", "User/pattern", "User/ini", "User/forecast",
    "User/block", "User/locate", "User/layout", "User/workspace", "User/starfield", "User/corrana", "User/pool",
    "User/block/blkindex", "User/inditempl", "User/cantempl", "User/selfdata", "User/style", "User/ctp",
};

// The caller's pointer decides when the exit happens. A bare Start(); destroys the profile at the
// end of the statement, so it is a start and an exit in one.
std::unique_ptr<CUserInfoManager> Start()
{
    auto p = std::make_unique<CUserInfoManager>();
    p->Init();
    return p;
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// The temporary stream closes at the end of the statement, so the file is complete on return.
// Folders are not created, so callers make them first. Binary mode keeps the line ends as given.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(ProfileTest, FirstStartCreatesTheTreeAndSettingsFile)
{
    std::string iniPaths;
    // The handler is static and refers to a local string, so it has to be taken out again before
    // this test returns.
    CUserInfoManager::SetOptionFilePathsHandler(
        [&](const std::string& param, const std::string& option) { iniPaths = param + "|" + option; });
    {
        auto profile = Start();
        for (const char* folder : kTree)
            EXPECT_TRUE(fs::is_directory(Path(folder))) << folder;
        EXPECT_EQ(profile->m_strProgramFolder, root.Path() + "/");
        EXPECT_EQ(profile->m_strBlkIndexFolder, root.Path() + "/User/block/blkindex/");
        EXPECT_EQ(fs::current_path().string(), root.Path());
        EXPECT_EQ(iniPaths, Path("User/ini/generalparam.ini") + "|" + Path("User/ini/option.ini"));
        // The file is there while the profile is still running, before any exit has saved it.
        std::string fresh = ReadFile(Path("User/Settings.xml"));
        EXPECT_NE(fresh.find("encoding=\"gb2312\""), std::string::npos);
        EXPECT_NE(fresh.find("<UserSettings"), std::string::npos);
        EXPECT_TRUE(profile->Settings().SchemesFromFile() == false);
    }
    CUserInfoManager::SetOptionFilePathsHandler(nullptr);

    // The exit wrote every setting, highest id first, in GBK.
    std::string saved = ReadFile(Path("User/Settings.xml"));
    EXPECT_NE(saved.find("V=\"259\""), std::string::npos);
    size_t first = saved.find("ID=\"115\"");
    // The closing quote keeps this from matching ID="115" or another id that begins with 1. Both
    // positions are asserted first, since comparing a failed search would mean nothing.
    size_t last = saved.find("ID=\"1\"");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, last);
    // The file is GBK while the literals here are UTF-8, so the caption has to be converted before
    // the search.
    EXPECT_NE(saved.find(Utf8ToGbk("数据接收类型")), std::string::npos);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(ProfileTest, SettingsComeBackOnTheNextStart)
{
    {
        auto profile = Start();
        CSettingsManager& s = profile->Settings();
        EXPECT_EQ(s.SetInt(SET_DEFAULT_BAR_COUNT, 250), 1);
        // This path needs both the conversion of Chinese text and the escaping of markup
        // characters to survive the file.
        EXPECT_EQ(s.SetString(SET_ORDER_PROGRAM_PATH, "/opt/委托/run <a&b>"), 1);
        EXPECT_EQ(s.SetValueText(*s.FindSetting(SET_INTRADAY_MIN_TICK), "0.05"), 1);
        EXPECT_EQ(s.SetInt(SET_UPGRADE_TIME, 1700000123), 1);
        // A part of the program switches the grid lines off in the mirror.
        SetMirrorSetting(SET_SHOW_HORZ_GRID, 0);
        EXPECT_EQ(s.GetInt(SET_SHOW_HORZ_GRID), 1);
    }
    EXPECT_NE(ReadFile(Path("User/Settings.xml")).find(">1700000123<"), std::string::npos);
    // Clearing the mirror makes sure that the 250 found there later comes from the second start.
    SetMirrorSetting(SET_DEFAULT_BAR_COUNT, 0);
    auto again = Start();
    CSettingsManager& s = again->Settings();
    EXPECT_EQ(s.GetInt(SET_DEFAULT_BAR_COUNT), 250);
    EXPECT_EQ(GetMirrorSetting(SET_DEFAULT_BAR_COUNT), 250.0f);
    EXPECT_EQ(s.GetString(SET_ORDER_PROGRAM_PATH), "/opt/委托/run <a&b>");
    EXPECT_FLOAT_EQ(GetMirrorSetting(SET_INTRADAY_MIN_TICK), 0.05f);
    EXPECT_EQ(s.GetInt(SET_UPGRADE_TIME), 1700000123);
    EXPECT_EQ(GetMirrorSettingExact(SET_UPGRADE_TIME), 1700000123.0);
    EXPECT_EQ(s.GetInt(SET_SHOW_HORZ_GRID), 0);
}

// Ids 200 and 72 name no setting, 23 carries a value that is refused and 28 is empty. Only the 321
// of id 29 gets through; the other settings checked keep their defaults, and one bad entry does
// not stop the rest.
TEST_F(ProfileTest, FileEntriesThatAreRefusedOrUnknownAreDropped)
{
    fs::create_directories(Path("User"));
    WriteFile(Path("User/Settings.xml"),
              "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<UserSettings V=\"259\" C=\"116\">"
              "<Settings ID=\"200\" Name=\"x\">1</Settings>"
              "<Settings ID=\"72\" Name=\"y\">1</Settings>"
              "<Settings ID=\"23\" Name=\"z\">3</Settings>"
              "<Settings ID=\"29\" Name=\"w\">321</Settings>"
              "<Settings ID=\"28\" Name=\"v\"></Settings>"
              "</UserSettings>");
    {
        auto profile = Start();
        EXPECT_EQ(profile->Settings().GetInt(SET_ALERT_INTERVAL_SEC), 10);
        EXPECT_EQ(profile->Settings().GetInt(SET_DEFAULT_BAR_COUNT), 321);
        EXPECT_EQ(profile->Settings().GetInt(SET_SOLID_CANDLES), 0);
        // The entries are gone from the document in memory already after loading, not just from
        // the file written at exit.
        const std::string& text = profile->SettingsDocument().GetDoc();
        EXPECT_EQ(text.find("ID=\"200\""), std::string::npos);
        EXPECT_EQ(text.find("ID=\"72\""), std::string::npos);
        EXPECT_EQ(text.find(">3<"), std::string::npos);
    }
    std::string saved = ReadFile(Path("User/Settings.xml"));
    EXPECT_EQ(saved.find("ID=\"200\""), std::string::npos);
    EXPECT_EQ(saved.find("ID=\"72\""), std::string::npos);
}

// With V at 258 instead of 259 the stored 7 is not taken over, although its id is known. The exit
// then writes the file in the current format, without that value.
TEST_F(ProfileTest, AnOlderFormatKeepsTheDefaultsAndIsRewritten)
{
    fs::create_directories(Path("User"));
    WriteFile(Path("User/Settings.xml"), "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
                                         "<UserSettings V=\"258\"><Settings ID=\"29\">7</Settings></UserSettings>");
    {
        auto profile = Start();
        EXPECT_EQ(profile->Settings().GetInt(SET_DEFAULT_BAR_COUNT), 100);
    }
    std::string saved = ReadFile(Path("User/Settings.xml"));
    EXPECT_NE(saved.find("V=\"259\""), std::string::npos);
    EXPECT_EQ(saved.find(">7<"), std::string::npos);
}

TEST_F(ProfileTest, ADamagedSettingsFileIsKeptAsideAndReported)
{
    fs::create_directories(Path("User"));
    // The text ends inside a start tag, so it can't be parsed as a whole document.
    const std::string damaged = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<UserSettings V=\"259\"><Settings";
    WriteFile(Path("User/Settings.xml"), damaged);
    {
        auto profile = Start();
        EXPECT_EQ(profile->Settings().GetInt(SET_DEFAULT_BAR_COUNT), 100);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], "读取用户配置文件文件失败");
    }
    // The original bytes are kept under the .bad name, so the exit can write a complete new file
    // without losing them.
    EXPECT_EQ(ReadFile(Path("User/Settings.xml.bad")), damaged);
    EXPECT_NE(ReadFile(Path("User/Settings.xml")).find("ID=\"115\""), std::string::npos);
}

// The contents go, including subfolders, but the folder itself has to be there afterwards.
TEST_F(ProfileTest, UpgradeFolderIsEmptiedAtEveryStart)
{
    fs::create_directories(Path("Upgrade/sub"));
    WriteFile(Path("Upgrade/package.zip"), "x");
    WriteFile(Path("Upgrade/sub/file"), "y");
    Start();
    EXPECT_TRUE(fs::is_directory(Path("Upgrade")));
    EXPECT_TRUE(fs::is_empty(Path("Upgrade")));
}

// Emptying the folder through the link would delete files outside the data root. The link itself
// has to go, and a real folder takes its place.
TEST_F(ProfileTest, AnUpgradeLinkIsRemovedWithoutTouchingItsTarget)
{
    TempDir outside;
    WriteFile(outside.File("keep.txt"), "keep");
    fs::create_symlink(outside.Path(), Path("Upgrade"));
    Start();
    EXPECT_FALSE(fs::is_symlink(Path("Upgrade")));
    EXPECT_TRUE(fs::is_directory(Path("Upgrade")));
    EXPECT_EQ(ReadFile(outside.File("keep.txt")), "keep");
}

TEST_F(ProfileTest, InstallationIdIsMadeOnceAndKept)
{
    std::string id;
    {
        auto profile = Start();
        id = profile->GetInstallId();
    }
    // 32 upper-case hex digits and four dashes.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(std::count(id.begin(), id.end(), '-'), 4);
    for (char c : id)
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << id;
    std::string stored;
    ASSERT_TRUE(RegGetString("HKCU\\Software\\Corvel", "Guid", stored));
    EXPECT_EQ(stored, id);
    // The store is a file in the data root, so the id survives a restart.
    EXPECT_TRUE(fs::exists(Path("registry.ini")));
    EXPECT_EQ(Start()->GetInstallId(), id);
}

// An id of the wrong length or without dashes reads as empty, yet the registry keeps it.
// LoadInstallId is called without Init, so only the loading is tested.
TEST_F(ProfileTest, AMalformedStoredIdIsNeitherUsedNorReplaced)
{
    const std::string values[] = {
        "0123ABCD-0123-0123-0123-0123456789A",  // 35 characters
        "0123ABCD00123001230012300123456789AB", // 36 without a '-'
    };
    for (const auto& value : values) {
        ASSERT_TRUE(RegSetString("HKCU\\Software\\Corvel", "Guid", value));
        CUserInfoManager profile;
        profile.LoadInstallId();
        EXPECT_EQ(profile.GetInstallId(), "") << value;
        std::string stored;
        RegGetString("HKCU\\Software\\Corvel", "Guid", stored);
        EXPECT_EQ(stored, value);
    }
}

// Without Init the destructor must not save, or merely constructing a profile would create the
// User folder.
TEST_F(ProfileTest, AProfileThatWasNotStartedWritesNothing)
{
    {
        CUserInfoManager profile;
    }
    EXPECT_FALSE(fs::exists(Path("User")));
}

} // namespace

/*
 * Checks how the general options are read from generalparam.ini, replaced by defaults and saved,
 * and how the list of order programs is kept free of duplicates. LoadAllOrDefaults fills the
 * sections and sets m_bModified when defaults had to step in; SaveAll writes them and clears it.
 * The often-used formula lists and the order program path are globals outside the object, so they
 * must be reset before each test. What reached the disk is checked with a second object on the
 * same path.
 */
#include "foundation/ini/GeneralCalcParam.h"

#include "foundation/ini/OftenFormulas.h"
#include "platform/core/DataRoot.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrivateProfile.h"
#include "platform/text/Gbk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class GeneralCalcParamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the options are loaded, because the default backup folder is built from
        // the data root.
        SetDataRoot(dir.Path());
        SetOrderProgramPathSetting("");
        g_strOftenFmlReal = g_strOftenFmlDay = kDefaultOftenFormulas;
        g_strOftenFmlScreenReal.clear();
        g_strOftenFmlScreenDay.clear();
        params = Fresh();
    }
    // Makes an object that knows its path but has read nothing yet, as at the start of the
    // program. The globals are not reset, so the often-used lists keep what the test gave them.
    std::unique_ptr<CGeneralCalcParam> Fresh()
    {
        auto p = std::make_unique<CGeneralCalcParam>();
        p->SetIniPath(Path());
        return p;
    }
    std::string Path() const { return dir.File("generalparam.ini"); }
    // The file is in GBK; turning it into UTF-8 lets the tests search it with the literals of this
    // source.
    std::string Disk() const
    {
        std::string bytes;
        ReadWholeFile(Path(), bytes);
        return GbkToUtf8(bytes);
    }
    // A file written by a first start, then changed by hand.
    void SaveDefaultsThenEdit(const std::string& section, const std::string& key, const char* value)
    {
        // The result is ignored, since a missing file rightly gives false here.
        params->LoadAllOrDefaults();
        ASSERT_TRUE(params->SaveAll());
        ASSERT_TRUE(WritePrivateProfileString(section.c_str(), key.c_str(), value, Path()));
        // The old object still holds the values from before the edit, so it is replaced. The new
        // one is not loaded, which lets a test make further edits first.
        params = Fresh();
    }
    TempDir dir;
    std::unique_ptr<CGeneralCalcParam> params;
};

TEST_F(GeneralCalcParamTest, MissingFileGivesDefaultsAndIsWrittenAtExit)
{
    // Set before loading, because the default program in the list takes its path from this setting
    // at that moment.
    SetOrderProgramPathSetting("/opt/broker/order");
    // False means that defaults were used somewhere, and the modified flag then makes sure they
    // get written at exit.
    EXPECT_FALSE(params->LoadAllOrDefaults());
    EXPECT_TRUE(params->m_bModified);
    const CGeneralCalcParam& p = *params;
    EXPECT_EQ(p.m_mcSetup.m_nCalcCount, 100);
    EXPECT_EQ(p.m_mcSetup.m_crColors[2], 16711680u);
    EXPECT_EQ(p.m_mcSetup.m_arrFlameDays, (std::vector<int>{5, 30, 60, 120}));
    EXPECT_EQ(p.m_antiClock.m_nCalcDays, 20);
    EXPECT_EQ(p.m_radar.m_nSwitches[9], 1);
    EXPECT_EQ(p.m_radar.m_nKinds, 1023);
    // The mask stays 0 although the switches are on: the defaults do not work it out. Only reading
    // the section from a file does, as the next test shows with 65535.
    EXPECT_EQ(p.m_radar.m_nFlagMask, 0u);
    EXPECT_EQ(p.m_radar.m_fRiseSpeed, 0.6f);
    EXPECT_EQ(p.m_saveChart.m_strFolder, "C:");
    EXPECT_EQ(p.m_closeWork.m_strMarkets, "SH,SZ");
    EXPECT_EQ(p.m_confirmQuery.m_bAskFullScreen, 1);
    EXPECT_EQ(p.m_backup.m_strFolder, dir.Path() + "/BackUp/");
    ASSERT_EQ(p.m_trustSet.m_arrPrograms.size(), 1u);
    EXPECT_EQ(p.m_trustSet.m_arrPrograms[0].name, "默认委托");
    EXPECT_EQ(p.m_trustSet.m_arrPrograms[0].path, "/opt/broker/order");

    ASSERT_TRUE(params->SaveAll());
    EXPECT_FALSE(params->m_bModified);
    std::string disk = Disk();
    for (const char* section : {"[McSetup]", "[AntiClockSetup]", "[RadarSetup]", "[ZsgxSetup]", "[KjckSetup]",
                                "[SaveChart]", "[CloseWork]", "[qdyhcz]", "[LytSet]", "[TrustSet]", "[backup]",
                                "[others]", "[oftenfml]"})
        EXPECT_NE(disk.find(section), std::string::npos) << section;
    // The line ends on both sides make sure that the whole line matches, not the tail of another
    // key or the start of a longer value.
    EXPECT_NE(disk.find("\r\ncolor=255;65535;16711680;16776960;\r\n"), std::string::npos);
    EXPECT_NE(disk.find("\r\nsjxs=1.000000\r\n"), std::string::npos);
    EXPECT_NE(disk.find("\r\nxpix=640\r\n"), std::string::npos);
    EXPECT_NE(disk.find("\r\nreal=MA;VOL;MACD;KDJ;DDI;ARBR;DMI;CCI;OBV\r\n"), std::string::npos);
}

TEST_F(GeneralCalcParamTest, SecondStartReadsEverythingBack)
{
    params->LoadAllOrDefaults();
    params->m_radar.m_strNameFilter = "平安银行;万科A";
    params->m_backup.m_nLastTime = 1734234567; // beyond a float's precision
    // The top bit is set, so the number does not fit a signed 32-bit integer and must be written
    // and read back as unsigned.
    params->m_backup.m_nKinds = 0x80000001u;
    params->m_lytSet.m_strLayout = "我的版面";
    // Both screen lists need some text: an empty list in the file would make the load below return
    // false and set the modified flag.
    g_strOftenFmlScreenReal = "MA";
    g_strOftenFmlScreenDay = "KDJ";
    ASSERT_TRUE(params->SaveAll());

    auto again = Fresh();
    EXPECT_TRUE(again->LoadAllOrDefaults());
    EXPECT_FALSE(again->m_bModified);
    for (int i = 0; i < CRadarParam::SwitchCount; ++i)
        EXPECT_EQ(again->m_radar.m_nSwitches[i], 1) << i;
    EXPECT_EQ(again->m_radar.m_nFlagMask, 65535u);
    EXPECT_EQ(again->m_radar.m_strNameFilter, "平安银行;万科A");
    EXPECT_EQ(again->m_radar.m_nKinds, 1023);
    EXPECT_EQ(again->m_backup.m_nLastTime, 1734234567);
    EXPECT_EQ(again->m_backup.m_nKinds, 0x80000001u);
    EXPECT_EQ(again->m_lytSet.m_strLayout, "我的版面");
    // 0.01 survives the trip through decimal text and compares equal as a float.
    EXPECT_EQ(again->m_mcSetup.m_fDefaultTurnover, 0.01f);
}

TEST_F(GeneralCalcParamTest, FileCutShortGivesTheDefaultsAfterTheCut)
{
    params->LoadAllOrDefaults();
    // Two values that differ from the defaults are put before the cut, so that reading them can be
    // told apart from falling back.
    params->m_mcSetup.m_nCalcMethod = 1;
    params->m_radar.m_nSwitches[CRadarParam::RocketLaunch] = 0;
    ASSERT_TRUE(params->SaveAll());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Path(), bytes));
    const size_t cut = bytes.find("\r\ngtts=");
    // Without this check a missing key would give npos, and the file would be cut at a meaningless
    // place.
    ASSERT_NE(cut, std::string::npos);
    ASSERT_TRUE(WriteFileAtomically(Path(), bytes.substr(0, cut + 5))); // "...\r\ngtt"

    // The first round reads the cut file and saves it whole; the second must find the same values
    // in what the first one wrote.
    for (int start = 0; start < 2; ++start) { // and once more after the defaults were written back
        auto again = Fresh();
        again->LoadAllOrDefaults();
        const CGeneralCalcParam& p = *again;
        EXPECT_EQ(p.m_mcSetup.m_nCalcMethod, 1) << "before the cut";
        EXPECT_EQ(p.m_radar.m_nSwitches[CRadarParam::RocketLaunch], 0) << "before the cut";
        // Its key came after the cut, so the default of 1 applies, although an earlier switch of
        // the same section was read as 0. A missing key does not throw away the section.
        EXPECT_EQ(p.m_radar.m_nSwitches[CRadarParam::HighDive], 1);
        EXPECT_EQ(p.m_radar.m_fRiseSpeed, 0.6f);
        EXPECT_EQ(p.m_radar.m_nKinds, 1023);
        EXPECT_EQ(p.m_antiClock.m_nCalcDays, 20);
        EXPECT_EQ(p.m_saveChart.m_nWidth, 640);
        EXPECT_EQ(p.m_saveChart.m_strFolder, "C:");
        EXPECT_EQ(p.m_closeWork.m_strMarkets, "SH,SZ");
        EXPECT_EQ(p.m_confirmQuery.m_bAskFullScreen, 1);
        EXPECT_EQ(p.m_mcSetup.m_arrFlameDays, (std::vector<int>{5, 30, 60, 120}));
        ASSERT_TRUE(again->SaveAll());
    }
}

TEST_F(GeneralCalcParamTest, LimitUpSwitchHasItsOwnKeyAndFallsBackToTheSharedOne)
{
    params->LoadAllOrDefaults();
    // The two switches get opposite values, so a single shared key could not bring both back.
    params->m_radar.m_nSwitches[CRadarParam::LimitUpOpens] = 1;
    params->m_radar.m_nSwitches[CRadarParam::LimitDownOpens] = 0;
    ASSERT_TRUE(params->SaveAll());
    auto again = Fresh();
    ASSERT_TRUE(again->LoadRadarSetup());
    EXPECT_EQ(again->m_radar.m_nSwitches[CRadarParam::LimitUpOpens], 1);
    EXPECT_EQ(again->m_radar.m_nSwitches[CRadarParam::LimitDownOpens], 0);

    // A file of the older form holds only the shared key.
    ASSERT_TRUE(DeleteProfileKey("RadarSetup", "ztdk", Path()));
    again = Fresh();
    ASSERT_TRUE(again->LoadRadarSetup());
    // With its own key gone, the switch takes the 0 saved for the other one instead of the 1 it
    // had before or the default.
    EXPECT_EQ(again->m_radar.m_nSwitches[CRadarParam::LimitUpOpens], 0);
    EXPECT_EQ(again->m_radar.m_nSwitches[CRadarParam::LimitDownOpens], 0);
    // Bits 4 and 9 stand for these two switches. Both are off, so the mask is 65535 - 16 - 512 =
    // 65007.
    EXPECT_EQ(again->m_radar.m_nFlagMask, 65535u & ~(1u << 4) & ~(1u << 9));
}

// One wrong value and the place to write it. The name becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct BadSectionCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
};

class BadSection : public GeneralCalcParamTest, public ::testing::WithParamInterface<BadSectionCase> {};

TEST_P(BadSection, FallsBackWholeToDefaults)
{
    SaveDefaultsThenEdit("McSetup", "mctype", "7"); // read before the bad key
    // Works because the helper left a fresh object that has not loaded yet, so both edits are in
    // the file by the time it is read.
    ASSERT_TRUE(WritePrivateProfileString(GetParam().section, GetParam().key, GetParam().value, Path()));
    EXPECT_FALSE(params->LoadAllOrDefaults());
    EXPECT_TRUE(params->m_bModified);
    EXPECT_EQ(params->m_antiClock.m_nCalcDays, 20); // other sections read normally
    if (std::string(GetParam().section) == "McSetup") {
        // mctype was read as 7 before the bad key turned up, yet the result is the default 0: one
        // bad value sends the whole section back, including what was already read.
        EXPECT_EQ(params->m_mcSetup.m_nDisplayKind, 0);
        EXPECT_EQ(params->m_mcSetup.m_arrFlameDays, (std::vector<int>{5, 30, 60, 120}));
    } else {
        // The bad value was in another section, so the 7 from the file stands.
        EXPECT_EQ(params->m_mcSetup.m_nDisplayKind, 7);
    }
}

// Each row is a value that the section refuses: three colours where four are needed, a band of 0
// days, an empty list or folder, and program counts that are too high or below zero.
const BadSectionCase kBadSections[] = {
    {"ThreeColours", "McSetup", "color", "1;2;3;"},
    {"ZeroDayBand", "McSetup", "hys", "5;0;"},
    {"EmptyBandList", "McSetup", "hyd", ""},
    {"EmptyPictureFolder", "SaveChart", "wjlj", ""},
    {"TooManyPrograms", "TrustSet", "tcount", "51"},
    {"NegativeProgramCount", "TrustSet", "tcount", "-1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadSection, ::testing::ValuesIn(kBadSections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeneralCalcParamTest, TrustProgramsLoadWithoutDuplicates)
{
    // The count is written as a decimal number, and 5.000000 must be read as five entries.
    const char* file = "[TrustSet]\r\ntcount=5.000000\r\n"
                       "tname0=甲\r\ntpath0=/a\r\n"
                       "tname1=乙\r\ntpath1=/b\r\n"
                       "tname2=甲\r\ntpath2=/c\r\n"  // same name: takes the later path
                       "tname3=丙\r\ntpath3=\r\n"    // no path: skipped
                       "tname4=丁\r\ntpath4=/b\r\n"; // same path: refused
    ASSERT_TRUE(WriteFileAtomically(Path(), Utf8ToGbk(file)));
    ASSERT_TRUE(params->LoadTrustSet());
    const auto& list = params->m_trustSet.m_arrPrograms;
    // Of the five entries, the third only changes the first one's path to /c, the fourth has no
    // path and the fifth shares /b with the second, which leaves two.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "甲");
    EXPECT_EQ(list[0].path, "/c");
    EXPECT_EQ(list[1].name, "乙");
    // The count follows the list that was really built, not the 5 in the file.
    EXPECT_EQ(params->m_trustSet.m_nCount, 2);
}

TEST_F(GeneralCalcParamTest, EmptyOftenFormulaListEndsThatLoad)
{
    // "screenday" has a value in the file, but "screenreal", read before it, is empty.
    SaveDefaultsThenEdit("oftenfml", "screenday", "KDJ");
    ASSERT_TRUE(WritePrivateProfileString("oftenfml", "real", "MA;VOL", Path()));
    // Emptied so that a KDJ found here afterwards could only have come from the file.
    g_strOftenFmlScreenDay = "";
    EXPECT_FALSE(params->LoadAllOrDefaults()); // "screenreal" is empty in the file
    // What was read before the empty list is kept; the load stops there, so "screenday" never
    // reaches the global.
    EXPECT_EQ(g_strOftenFmlReal, "MA;VOL");
    EXPECT_EQ(g_strOftenFmlScreenDay, "");
    EXPECT_TRUE(params->m_bModified);
}

TEST_F(GeneralCalcParamTest, FailedSaveKeepsTheModifiedFlag)
{
    // The parent folders do not exist, so there is nothing to read and writing fails as well.
    params->SetIniPath(dir.File("no/such/folder/generalparam.ini"));
    params->LoadAllOrDefaults();
    EXPECT_FALSE(params->SaveAll());
    // The flag is cleared only by a save that worked, so a later save still knows that there is
    // something to write.
    EXPECT_TRUE(params->m_bModified);
}

class TrustProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetOrderProgramPathSetting("");
        // The list reports changes through a pointer to the caller's flag, so the flag must exist
        // as long as the list may change.
        trust.SetModifiedFlag(&modified);
        ASSERT_TRUE(trust.AddTrustProgram({"甲", "/a"}, false));
        ASSERT_TRUE(trust.AddTrustProgram({"", "/b"}, false));
        // The two additions above count as changes too; clearing the flag lets each test see only
        // its own.
        modified = false;
    }
    CTrustExeParam trust;
    bool modified = false;
};

TEST_F(TrustProgramTest, AddRefusesKnownPathsAndAsksBeforeReplacing)
{
    EXPECT_EQ(trust.m_arrPrograms[1].name, "未知营业部");
    // One answer for each box, in order: OK for the notice that the path is taken, then No and Yes
    // for the two questions about replacing.
    ScriptedMessageBoxes boxes({IDOK, IDNO, IDYES});
    EXPECT_FALSE(trust.AddTrustProgram({"乙", "/a"}, true));
    EXPECT_FALSE(trust.AddTrustProgram({"甲", "/x"}, true)); // answered No
    // Neither a refusal nor a declined question counts as a change.
    EXPECT_FALSE(modified);
    EXPECT_TRUE(trust.AddTrustProgram({"甲", "/y"}, true));  // answered Yes
    // Replacing keeps the entry at its place and changes only the path.
    EXPECT_EQ(trust.m_arrPrograms[0].path, "/y");
    EXPECT_TRUE(modified);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"/a委托程序已被定义,不能修改", "甲已经存在，是否替换",
                                                         "甲已经存在，是否替换"}));
}

TEST_F(TrustProgramTest, DefaultProgramFollowsSetting69)
{
    ASSERT_TRUE(trust.AddTrustProgram({"默认委托", "/d"}, false));
    // The same name again replaces the path without a question, since asking is off, and the
    // setting moves along with it. The list still has three entries, with the default at index 2.
    ASSERT_TRUE(trust.AddTrustProgram({"默认委托", "/e"}, false));
    EXPECT_EQ(GetOrderProgramPathSetting(), "/e");
    EXPECT_EQ(trust.m_arrPrograms[2].path, "/e");
    EXPECT_TRUE(trust.RemoveTrustProgram(2, false));
    // Removing the default program also empties the setting, so it does not go on pointing to a
    // program that is no longer listed.
    EXPECT_EQ(GetOrderProgramPathSetting(), "");
    EXPECT_TRUE(trust.SetDefaultTrustProgram(0));
    // Choosing an entry as default copies its path into the setting; an index past the end is
    // refused.
    EXPECT_EQ(GetOrderProgramPathSetting(), "/a");
    EXPECT_FALSE(trust.SetDefaultTrustProgram(5));
}

TEST_F(TrustProgramTest, ModifyAndRemoveCheckTheOthers)
{
    ScriptedMessageBoxes boxes({IDOK, IDNO});
    // The name belongs to the other entry, so the change is refused with a notice. The next call
    // fails on the other entry's path, and the one after on an index past the end, both without a
    // box.
    EXPECT_FALSE(trust.ModifyTrustProgram(0, "未知营业部", "/z", true));
    EXPECT_FALSE(trust.ModifyTrustProgram(0, "新", "/b", false));
    EXPECT_FALSE(trust.ModifyTrustProgram(7, "新", "/z", false));
    EXPECT_TRUE(trust.ModifyTrustProgram(0, "新", "/z", false));
    EXPECT_EQ(trust.m_arrPrograms[0].name, "新");
    EXPECT_FALSE(trust.RemoveTrustProgram(0, true)); // answered No
    EXPECT_TRUE(trust.RemoveTrustProgram(0, false));
    EXPECT_EQ(trust.m_arrPrograms.size(), 1u);
    // Just two boxes: the calls with false as their last argument neither warn nor ask.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"甲存在同名，不能修改", "确定删除委托新?"}));
}

} // namespace

// A hand-edited anti-clock parameter outside 1..5000 is read clamped.
TEST_F(GeneralCalcParamTest, TheAntiClockDaysAreClampedWhenRead)
{
    struct {
        const char* text;
        int days;
    } cases[] = {{"0", 1}, {"6000", 5000}, {"35", 35}};
    // The file stays from one round to the next, but each round writes the key anew before the
    // load that is checked. 0 is raised to 1, 6000 is lowered to 5000 and 35 passes unchanged.
    for (const auto& c : cases) {
        SaveDefaultsThenEdit("AntiClockSetup", "calccycle", c.text);
        params->LoadAllOrDefaults();
        EXPECT_EQ(params->m_antiClock.m_nCalcDays, c.days) << c.text;
    }
}

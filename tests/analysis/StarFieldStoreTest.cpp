// The star-field definition: its .stf bytes against a table written out by
// hand from the file layout and back, the folder's store (damage, the names
// that must never leave the folder, removing the right file), the axis range
// rules and the points of a range.

#include "analysis/StarFieldGroup.h"
#include "analysis/StarFieldObj.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "tests/formula/ArchiveBytes.h"
#include "tests/screening/ScreeningFixtures.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using screening_test::Bytes;
using screening_test::Hex;

namespace {

namespace fs = std::filesystem;

// The stored form of a condition's test part left at its defaults. It follows both conditions in
// the expected bytes, because FillDefinition does not touch the test part.
const char* const kEmptyTest = "01 00 01 00  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// Every stored field away from its default, a range name long enough for the
// 0xFF + u16 length form, and one condition of each kind.
void FillDefinition(CStarFieldObj& d)
{
    d.m_strName = "测试";
    // 300 characters do not fit a single length byte, which is what calls for the longer form.
    d.m_strRangeName = std::string(300, 'a');
    d.m_wPointKind = 1;
    d.m_wXStatistic = 2;
    d.m_wYStatistic = 3;
    d.m_wXAxisKind = 9;
    d.m_wYAxisKind = 10;
    d.m_bAutoRefresh = 0;
    d.m_bShowToolBar = 1;
    d.m_bUseCurrentList = 1;
    d.m_wXQuoteIndex = 4;
    d.m_wYQuoteIndex = 5;
    d.m_wXFinanceIndex = 6;
    d.m_wYFinanceIndex = 7;
    // Only the Y condition gets an indicator. X keeps the state without a condition, so both kinds
    // occur in one file.
    d.m_yCondition.m_nKind = COND_KIND_INDICATOR;
    d.m_yCondition.m_strName = "MACD";
    d.m_yCondition.m_nParamCount = 3;
    d.m_yCondition.m_fParams[0] = 12;
    d.m_yCondition.m_fParams[1] = 26;
    d.m_yCondition.m_fParams[2] = 9;
    // Four different bytes make the byte order visible: the file holds 44 33 22 11.
    d.m_dwSaveTime = 0x11223344;
    // A fixed save time and a cleared modified flag go together, here and before the second store
    // in the byte test, so that the header's bytes can be predicted.
    d.SetModified(false);
}

// Numbers are written low byte first, so kind 523, 0x020B, appears as 0B 02. The floats follow the
// same order: 12 is 0x41400000 and appears as 00 00 40 41. Writing the table by hand keeps a
// mistake made equally in storing and loading from going unnoticed.
std::string ExpectedBytes(bool withName)
{
    std::string hex = "01 00 01 00 0B 02 01 00  44 33 22 11  00 00 00 00"; // header: kind 523, no children
    // The first four bytes tell whether a name is missing: 0 is followed by the length 04 and the
    // two characters in GBK, two bytes each; 1 is followed by no name bytes at all.
    hex += withName ? "00 00 00 00  04 B2 E2 CA D4" : "01 00 00 00";       // name 测试, or none
    // FF announces a 16-bit length, and 2C 01 is 0x012C = 300.
    hex += "FF 2C 01";                                                     // 300 bytes follow
    std::string bytes = Bytes(hex) + std::string(300, 'a');
    // The three switches take four bytes each, the kinds and indexes two. A condition of no kind
    // is stored as FF FF FF FF and carries no parameter count, name or parameters.
    bytes += Bytes("01 00  02 00  03 00  09 00  0A 00"            // point kind, statistics, axis kinds
                   "00 00 00 00  01 00 00 00  01 00 00 00"        // auto refresh, tool bar, current list
                   "04 00  05 00  06 00  07 00"                   // quote and finance indexes
                   "01 00 01 00  FF FF FF FF  08 00") +           // X: no condition, day
             Bytes(kEmptyTest) +
             Bytes("01 00 01 00  00 00 00 00  08 00  03 00 00 00  04 4D 41 43 44"
                   "00 00 40 41  00 00 D0 41  00 00 10 41") + // Y: MACD(12,26,9)
             Bytes(kEmptyTest);
    return bytes;
}

// Compares the settings that storing and Copy have to carry over. The save time is not among them;
// the byte test sets it itself.
void ExpectSameStored(const CStarFieldObj& a, const CStarFieldObj& b)
{
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_strRangeName, b.m_strRangeName);
    EXPECT_EQ(a.m_wPointKind, b.m_wPointKind);
    EXPECT_EQ(a.m_wXStatistic, b.m_wXStatistic);
    EXPECT_EQ(a.m_wYStatistic, b.m_wYStatistic);
    EXPECT_EQ(a.m_wXAxisKind, b.m_wXAxisKind);
    EXPECT_EQ(a.m_wYAxisKind, b.m_wYAxisKind);
    EXPECT_EQ(a.m_bAutoRefresh, b.m_bAutoRefresh);
    EXPECT_EQ(a.m_bShowToolBar, b.m_bShowToolBar);
    EXPECT_EQ(a.m_bUseCurrentList, b.m_bUseCurrentList);
    EXPECT_EQ(a.m_wXQuoteIndex, b.m_wXQuoteIndex);
    EXPECT_EQ(a.m_wYQuoteIndex, b.m_wYQuoteIndex);
    EXPECT_EQ(a.m_wXFinanceIndex, b.m_wXFinanceIndex);
    EXPECT_EQ(a.m_wYFinanceIndex, b.m_wYFinanceIndex);
    EXPECT_EQ(a.m_xCondition.m_nKind, b.m_xCondition.m_nKind);
    EXPECT_EQ(a.m_yCondition.m_nKind, b.m_yCondition.m_nKind);
    EXPECT_EQ(a.m_yCondition.m_strName, b.m_yCondition.m_strName);
    EXPECT_EQ(a.m_yCondition.m_nParamCount, b.m_yCondition.m_nParamCount);
    // Runs over all the slots, so those behind the three used parameters have to agree as well.
    for (int i = 0; i < kConditionParamCount; ++i)
        EXPECT_EQ(a.m_yCondition.m_fParams[i], b.m_yCondition.m_fParams[i]);
}

TEST(StarFieldDefinition, NewDefinitionHasTheDefaults)
{
    CStarFieldObj d;
    EXPECT_EQ(d.m_strName, "新建1");
    EXPECT_EQ(d.m_strRangeName, "A股板块");
    EXPECT_EQ(d.m_wPointKind, STAR_POINTS_SECURITIES);
    EXPECT_EQ(d.m_wXAxisKind, STAR_SEC_PRICE);
    EXPECT_EQ(d.m_wYAxisKind, STAR_SEC_RISE);
    EXPECT_EQ(d.m_bAutoRefresh, 1u);
    EXPECT_EQ(d.m_bShowToolBar, 1u);
    EXPECT_EQ(d.m_bUseCurrentList, 0u);
    EXPECT_EQ(d.m_wKindId, QVKIND_STARFIELD);
    // Until a calculation has set a range, its limits hold the missing mark.
    EXPECT_EQ(d.m_fXMax, kStarMissing);
    EXPECT_EQ(d.m_fYMin, kStarMissing);
    EXPECT_EQ(d.GetAxisCaption(0), "最新价");
    EXPECT_EQ(d.GetAxisCaption(1), "涨幅");
}

TEST(StarFieldDefinition, BytesFollowTheFileLayoutBothWays)
{
    for (bool withName : {true, false}) {
        SCOPED_TRACE(withName ? "named" : "no name");
        CStarFieldObj d;
        FillDefinition(d);
        if (!withName)
            d.m_strName.clear();
        const std::string bytes = StoreToBytes(d);
        EXPECT_EQ(Hex(bytes), Hex(ExpectedBytes(withName)));

        CStarFieldObj back;
        // A name set beforehand shows which of the two wins: a stored name replaces it, a stored
        // empty one does not.
        back.m_strName = "当前";
        LoadFromBytes(back, bytes);
        if (!withName)
            EXPECT_EQ(back.m_strName, "当前") << "a stored empty name keeps the current one";
        // In the run without a name the two differ on purpose, so they are made equal before the
        // comparison and before the second store.
        back.m_strName = d.m_strName;
        ExpectSameStored(back, d);
        EXPECT_TRUE(back.m_points.empty());
        // Save time and modified flag are brought to the state the first bytes were written in;
        // otherwise the headers could not be compared.
        back.m_dwSaveTime = d.m_dwSaveTime;
        back.SetModified(false);
        EXPECT_EQ(Hex(StoreToBytes(back)), Hex(bytes)) << "read and written again byte for byte";
    }
}

TEST(StarFieldDefinition, CopyTakesTheSettingsNotThePointsOrTheFile)
{
    CStarFieldObj d;
    FillDefinition(d);
    // Points and a range limit are given to the source, so that a copy which took them along would
    // show.
    d.m_points.resize(3);
    d.m_fXMax = 4;
    CStarFieldObj copy;
    copy.Copy(d);
    ExpectSameStored(copy, d);
    EXPECT_TRUE(copy.m_points.empty());
    EXPECT_EQ(copy.m_fXMax, kStarMissing);
}

TEST(StarFieldDefinition, AxisRangeRules)
{
    const float m = kStarMissing;
    // Equal values would give a range of no extent, so it is widened by 5 each way: 2.5 becomes
    // 7.5 and -2.5, a single -3 becomes 2 and -8. If every value is missing, the range is 10 and
    // 1; otherwise the missing mark counts as a number and becomes the minimum.
    struct Case {
        const char* what;
        std::vector<float> values;
        float max, min;
    } cases[] = {
        {"spread", {3, -2, 7.5f, 1}, 7.5f, -2},
        {"all 0", {0, 0, 0}, 5, -5},
        {"all equal", {2.5f, 2.5f}, 7.5f, -2.5f},
        {"every value missing", {m, m, m}, 10, 1},
        {"missing takes part", {m, 4, 6}, 6, m},
        {"one point", {-3}, 2, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start values that occur in no expected range, so a limit that was not written would be
        // noticed.
        float max = 99, min = 98;
        TakeStarAxisRange(c.values, max, min);
        EXPECT_FLOAT_EQ(max, c.max);
        EXPECT_FLOAT_EQ(min, c.min);
    }
    float max = 99, min = 98;
    TakeStarAxisRange({}, max, min);
    EXPECT_EQ(max, 99) << "no points: the range is kept";
    EXPECT_EQ(min, 98);
}

TEST(StarFieldDefinition, OnlyPlainNamesBecomeFiles)
{
    TempDir dir;
    CStarFieldObj::SetFolder(dir.File("starfield"));
    // Parent steps, separators of both kinds, an absolute path, the dot names and the empty name
    // are all refused: saving returns 0 and the path comes back empty.
    for (const char* name : {"../x", "a/b", "/tmp/abs", "..", ".", "a\\b", ""}) {
        SCOPED_TRACE(name);
        CStarFieldObj d;
        d.m_strName = name;
        EXPECT_EQ(d.SaveToFile(), 0);
        EXPECT_EQ(CStarFieldObj::FilePathOf(name), "");
    }
    // "../x" would have landed here, one level above the star field folder.
    EXPECT_FALSE(fs::exists(dir.File("x.stf")));
    EXPECT_FALSE(fs::exists("/tmp/abs.stf"));
    CStarFieldObj d;
    d.m_strName = "量价";
    EXPECT_EQ(d.SaveToFile(), 1);
    // The folder was given without a closing slash; the path still gets exactly one.
    EXPECT_EQ(d.GetFilePath(), dir.File("starfield") + "/量价.stf");
    EXPECT_TRUE(fs::is_regular_file(d.GetFilePath()));
    // The folder is shared by all definitions, so it is cleared for the tests that follow.
    CStarFieldObj::SetFolder("");
}

class StarFieldGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.File("starfield") + "/";
        fs::create_directories(folder);
        CStarFieldObj::SetFolder(folder);
        // Messages are collected in boxes and answered with OK, so no test stops at a dialog. The
        // handler points to this fixture, and TearDown has to put the previous one back before the
        // fixture goes away.
        previousBoxes = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previousBoxes);
        CStarFieldObj::SetFolder("");
    }
    // A .stf file at folder + file holding a definition of that name.
    std::string WriteDefinition(const std::string& file, const std::string& name)
    {
        // File name and stored name are separate arguments, because several tests need a file
        // whose name differs from the definition inside it.
        CStarFieldObj d;
        FillDefinition(d);
        d.m_strName = name;
        const std::string bytes = StoreToBytes(d);
        EXPECT_TRUE(WriteFileAtomically(folder + file, bytes));
        return bytes;
    }

    TempDir dir;
    std::string folder;
    std::vector<std::string> boxes;
    MessageBoxHandler previousBoxes;
};

TEST_F(StarFieldGroupTest, LoadAllSetsDamagedFilesAsideAndListsTheOthers)
{
    const std::string good = WriteDefinition("好.stf", "好");
    WriteDefinition("UPPER.STF", "大写");
    std::vector<SDamageCase> cases = DamageCasesOf(good);
    // The damage kind given here is not used: the loop recognizes this case by its text and writes
    // the file itself.
    cases.push_back({"another kind", EDamage::random, {}});
    // One cut falls shortly after the header and one just before the end, so both an early and a
    // late break in reading are covered.
    cases.push_back(CutAt(good, 20));
    cases.push_back(CutAt(good, good.size() - 3));
    for (const SDamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        const std::string path = folder + "坏.stf";
        // The file set aside by the previous case is removed first, so what is found there
        // afterwards belongs to this case.
        fs::remove_all(path + ".bad");
        if (c.what == "another kind") {
            std::string foreign = good;
            // Byte 4 is the low byte of the kind: 0B becomes 0C, and 523 becomes 524. The rest of
            // the file stays well formed, so the kind alone has to lead to the refusal.
            foreign[4] = char(0x0C); // kind 524
            ASSERT_TRUE(WriteFileAtomically(path, foreign));
            ASSERT_TRUE(fs::exists(path));
            CStarFieldGroup group;
            group.LoadAll();
            EXPECT_EQ(group.GetCount(), 2);
            EXPECT_EQ(boxes.size(), 1u);
            std::string aside;
            // The file is moved aside unchanged, byte for byte.
            EXPECT_TRUE(ReadWholeFile(path + ".bad", aside) && aside == foreign);
            continue;
        }
        ASSERT_TRUE(MakeDamage(path, c.kind, c.good, 12));
        CStarFieldGroup group;
        // A damaged file does not make loading fail; the result is 1 and the two good files are
        // listed.
        EXPECT_EQ(group.LoadAll(), 1);
        ASSERT_EQ(group.GetCount(), 2);
        EXPECT_NE(group.FindByName("好"), nullptr);
        EXPECT_NE(group.FindByName("大写"), nullptr) << "the suffix in any case";
        EXPECT_EQ(boxes.size(), 1u) << "told once";
        EXPECT_TRUE(IsSetAside(path, c.kind, c.good, 12));
        EXPECT_FALSE(PathEntryExists(path));
    }
}

TEST_F(StarFieldGroupTest, AStoredEmptyNameTakesTheFileTitle)
{
    CStarFieldObj d;
    FillDefinition(d);
    // The file then stores no name, and the group gives the definition the file's title in place
    // of the default 新建1.
    d.m_strName.clear();
    ASSERT_TRUE(WriteFileAtomically(folder + "标题.stf", StoreToBytes(d)));
    CStarFieldGroup group;
    group.LoadAll();
    ASSERT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.At(0)->m_strName, "标题");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StarFieldGroupTest, AddOrUpdateTable)
{
    CStarFieldGroup group;
    CStarFieldObj a;
    a.m_strName = "甲";
    a.m_wXAxisKind = 1;
    // The steps share one group, so count and held value build on the steps before. A known name
    // without overwriting also returns 1, but the first axis kind, 1, stays. An empty name returns
    // 0 even with overwriting allowed.
    struct Step {
        const char* what;
        std::string name;
        uint16_t axis;
        bool overwrite;
        int result, count;
        uint16_t held;
    } steps[] = {
        {"new name", "甲", 1, false, 1, 1, 1},
        {"known, kept", "甲", 2, false, 1, 1, 1},
        {"known, overwritten", "甲", 3, true, 1, 1, 3},
        {"empty name", "", 4, true, 0, 1, 3},
        {"second name", "乙", 5, false, 1, 2, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        a.m_strName = s.name;
        a.m_wXAxisKind = s.axis;
        EXPECT_EQ(group.AddOrUpdate(a, s.overwrite), s.result);
        EXPECT_EQ(group.GetCount(), s.count);
        ASSERT_NE(group.FindByName("甲"), nullptr);
        EXPECT_EQ(group.FindByName("甲")->m_wXAxisKind, s.held);
        // The source object is changed before each step, so a group that kept a pointer to it
        // would change along with it.
        EXPECT_NE(group.FindByName("甲"), &a) << "the group holds a copy";
    }
    EXPECT_EQ(group.FindByName(""), nullptr);
}

TEST_F(StarFieldGroupTest, RemoveDeletesOnlyTheDefinitionsOwnFile)
{
    // a.stf holds "b"; b.stf holds "c": removing "b" is removing a.stf.
    WriteDefinition("a.stf", "b");
    WriteDefinition("b.stf", "c");
    // The stored name points out of the folder although the file lies inside it. Removal has to go
    // by the file that was read, not by a path made from the name.
    WriteDefinition("evil.stf", "../evil");
    // This is the file that a path built from "../evil" would reach.
    ASSERT_TRUE(WriteFileAtomically(dir.File("evil.stf"), "outside"));
    CStarFieldGroup group;
    group.LoadAll();
    ASSERT_EQ(group.GetCount(), 3);

    EXPECT_EQ(group.Remove("", true), 0);
    EXPECT_EQ(group.Remove("unknown", true), 0);
    EXPECT_EQ(group.Remove("b", true), 1);
    EXPECT_FALSE(fs::exists(folder + "a.stf"));
    EXPECT_TRUE(fs::exists(folder + "b.stf")) << "another definition's file stays";
    EXPECT_EQ(group.FindByName("b"), nullptr);
    EXPECT_NE(group.FindByName("c"), nullptr);

    EXPECT_EQ(group.Remove("../evil", true), 1);
    EXPECT_FALSE(fs::exists(folder + "evil.stf"));
    EXPECT_TRUE(fs::exists(dir.File("evil.stf"))) << "nothing outside the folder is deleted";

    // A file that cannot be deleted keeps the entry.
    fs::remove(folder + "b.stf");
    // A directory with something in it now stands at the file's path, so deleting it as a file
    // fails.
    fs::create_directories(folder + "b.stf/inside");
    EXPECT_EQ(group.Remove("c", true), 0);
    EXPECT_NE(group.FindByName("c"), nullptr);
    // With false only the entry is dropped, and what lies on the disk is left alone.
    EXPECT_EQ(group.Remove("c", false), 1);
    EXPECT_EQ(group.GetCount(), 0);
    EXPECT_TRUE(fs::exists(folder + "b.stf/inside"));
}

TEST_F(StarFieldGroupTest, ANewDefinitionWithoutAFileIsRemovedWithItsNamesFile)
{
    CStarFieldGroup group;
    CStarFieldObj d;
    d.m_strName = "新";
    ASSERT_EQ(d.SaveToFile(), 1);
    // This entry was added and not read from a file, so the file to delete is found through its
    // name.
    group.AddOrUpdate(d, false);
    EXPECT_EQ(group.Remove("新", true), 1);
    EXPECT_FALSE(fs::exists(folder + "新.stf"));
    // The file was deleted by the first removal. Its absence counts as success, unlike a path that
    // exists and cannot be deleted.
    group.AddOrUpdate(d, false);
    EXPECT_EQ(group.Remove("新", true), 1) << "a file already gone is no failure";
}

class StarFieldPointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The markets have to be in the list before securities with the prefixes SH and SZ are
        // added.
        marketgen::AddDefaultMarkets(list);
        for (const char* code : {"SH600000", "SH600036", "SZ000001"})
            securities.push_back(list.AddSecurity(code, "证券"));
        manager = std::make_unique<CSecBlockManager>(&list, dir.Path() + "/block/");
        // Two kinds of blocks are made, with two blocks in the first and one in the second, so a
        // point kind of blocks can be asked for one kind or for all.
        CSecBlock* industry = manager->NewBlockKind("行业板块");
        for (const char* name : {"银行", "地产"})
            industry->AddChild(manager->GetOrCreateBlock({0, name}, 1), 1);
        CSecBlock* concepts = manager->NewBlockKind("概念板块");
        concepts->AddChild(manager->GetOrCreateBlock({0, "沪股通"}, 1), 1);
        // Only 银行 gets members; 地产 stays empty and serves as the empty current list.
        for (CSecurities* s : securities)
            manager->FindBlock("银行")->AddSecurity(s, false);
    }
    TempDir dir;
    CSecuritiesList list;
    std::vector<CSecurities*> securities;
    // The manager holds a pointer to list. Being declared last, it is destroyed first.
    std::unique_ptr<CSecBlockManager> manager;
};

TEST_F(StarFieldPointsTest, PointsOfTheRange)
{
    CStarFieldObj d;
    d.m_strRangeName = "银行";
    d.BuildPoints(*manager, nullptr);
    ASSERT_EQ(d.m_points.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d.m_points[i].security, securities[i]) << "member order";
        EXPECT_EQ(d.m_points[i].x, kStarMissing);
        EXPECT_EQ(d.m_points[i].y, kStarMissing);
    }

    // The range name still says 银行, which has three members, so the empty result shows that the
    // current list takes precedence. Building also replaces the earlier points and does not add to
    // them.
    d.m_bUseCurrentList = 1;
    d.BuildPoints(*manager, manager->FindBlock("地产"));
    EXPECT_TRUE(d.m_points.empty()) << "the current list's block, empty";
    // Without a current block there are no points, and the range name is not used as a substitute.
    d.BuildPoints(*manager, nullptr);
    EXPECT_TRUE(d.m_points.empty());

    d.m_bUseCurrentList = 0;
    d.m_strRangeName = "没有";
    d.BuildPoints(*manager, nullptr);
    EXPECT_TRUE(d.m_points.empty()) << "an unknown block gives no points";

    d.m_wPointKind = STAR_POINTS_BLOCKS;
    d.m_strRangeName = "行业板块";
    d.BuildPoints(*manager, nullptr);
    // One point for each block of the kind, not for each security in them.
    ASSERT_EQ(d.m_points.size(), 2u);
    EXPECT_EQ(d.m_points[0].block, manager->FindBlock("银行"));

    d.m_strRangeName = "全部板块";
    d.BuildPoints(*manager, nullptr);
    // The expected number is asked from the manager, which may hold blocks beyond those of this
    // fixture; the check below only requires the three made here.
    manager->GetBlocksOfKind("全部板块", &d.m_ownGroupBlock);
    EXPECT_EQ(d.m_points.size(), d.m_ownGroupBlock.Children().size()) << "one point per leaf block";
    EXPECT_GE(d.m_points.size(), 3u);
    // Groups such as 行业板块 must not become points themselves, only the blocks beneath them.
    for (const SStarPoint& p : d.m_points)
        EXPECT_FALSE(p.block->IsGroup());
}

} // namespace

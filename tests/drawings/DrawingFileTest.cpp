// The drawing list and its files: a hand-made line.dat read and written
// byte for byte, the older versions, persistence, imports, the list's file
// after "save as" and "open", and damaged or foreign files.

#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "tests/drawings/DrawingBytes.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using drawtest::DrawingFile;

// Runs a drawing list against small binary files written to a temporary folder. A test puts down
// hand-made bytes, loads or imports them, looks at the charts and objects that came out, and in
// several cases saves and reads back, so that reading and writing check one another. Lists made
// inside a test get the same market as m_list, since a chart is tied to a security through its
// code. The default drawing colour is shared by the whole process and changed by loading, so the
// fixture sets it before and after a test. Message boxes are collected in m_boxes and counted.
class DrawingFileTest : public ::testing::Test {
protected:
    DrawingFileTest()
    {
        m_security = m_market.Add("SH600000", "浦发银行");
        m_other = m_market.Add("SZ000001", "平安银行");
        // Must come before any reading: a chart whose code this market lacks is dropped.
        m_list.SetSecurities(&m_market.list);
        // The list's own file, line.dat, is looked for in this folder, which is given with its
        // closing slash.
        m_list.SetUserFolder(m_dir.Path() + "/");
        SetDefaultDrawingColour(RGB(255, 153, 0));
    }
    ~DrawingFileTest() override { SetDefaultDrawingColour(RGB(255, 153, 0)); }
    // An ASSERT that fails here ends this helper alone; the calling test runs on.
    void Write(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(WriteFileAtomically(m_dir.File(name), bytes));
    }
    // EXPECT, because ASSERT returns without a value and cannot stand in a function that returns a
    // string.
    std::string Read(const std::string& name)
    {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(m_dir.File(name), bytes));
        return bytes;
    }
    // Null for an empty list, so the tests assert the chart count before they go through the
    // pointer.
    CChartPaintObj* Chart(CPaintObjList& list) { return list.Charts().empty() ? nullptr : list.Charts()[0]; }

    // The folder and the market are declared before m_list and so destroyed after it; the list was
    // given the market's address.
    TempDir m_dir;
    marketgen::CTestMarket m_market;
    CSecurities* m_security = nullptr;
    CSecurities* m_other = nullptr;
    CPaintObjList m_list;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(DrawingFileTest, AHandMadeFileStartsWithItsHeaderWords)
{
    const std::string bytes = DrawingFile(3);
    // Pins the header of the hand-made file itself, since other tests patch it at fixed offsets
    // such as 8.
    const unsigned char head[] = {0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03, 0x00, 0xFC, 0x01, 0x01, 0x00};
    EXPECT_EQ(bytes.substr(0, 12), std::string(reinterpret_cast<const char*>(head), 12));
}

TEST_F(DrawingFileTest, ReadsAndWritesTheFileByteForByte)
{
    Write("line.dat", DrawingFile(3));
    ASSERT_TRUE(m_list.Load());
    ASSERT_EQ(m_list.Charts().size(), 1u);
    CChartPaintObj* chart = Chart(m_list);
    EXPECT_EQ(chart->m_pSecurity, m_security);
    EXPECT_EQ(chart->m_wPeriod, 8);
    EXPECT_EQ(chart->m_strKey, "MAIN");
    ASSERT_EQ(chart->m_arrObjects.size(), 3u);
    const CPaintObject* trend = chart->m_arrObjects[0];
    EXPECT_EQ(trend->m_nKind, 12);
    EXPECT_FLOAT_EQ(trend->m_fValue[1], 12.25f);
    EXPECT_EQ(trend->m_extra[1], 1u);
    EXPECT_EQ(trend->m_dwFlags, 4u);
    EXPECT_EQ(trend->m_pSecurity, m_security);
    const CPaintObject* text = chart->m_arrObjects[1];
    EXPECT_EQ(text->m_strText, "主力\r\n建仓");
    EXPECT_EQ(text->m_font.lfFaceName, "宋体");
    EXPECT_EQ(text->m_font.lfHeight, -14);
    EXPECT_EQ(chart->m_arrObjects[2]->m_nAnchorCount, 6);
    ASSERT_EQ(m_list.KindParams().size(), 1u);
    // Loading a file also sets the process-wide colour, not just the list's own data.
    EXPECT_EQ(GetDefaultDrawingColour(), 0x00123456u);
    // Code, name, period and key joined by hyphens; period 8 reads 日线.
    EXPECT_EQ(chart->GetKeyText(), "SH600000-浦发银行-日线-MAIN");

    ASSERT_TRUE(m_list.SaveAsPath(m_dir.File("again.dat")));
    // The whole file must come back, so saving may not renew anything in it, unlike an export,
    // which stamps a new save time.
    EXPECT_EQ(Read("again.dat"), DrawingFile(3));
}

TEST_F(DrawingFileTest, OlderVersionsReadByTheirOwnRules)
{
    // What a version lacks stays at its default: version 1 leaves the colour alone, and versions 1
    // and 2 give the trend line flags of 0 where version 3 gives 4.
    struct SCase {
        uint16_t version;
        bool takesColour;
        uint32_t trendFlags;
    } cases[] = {{1, false, 0}, {2, true, 0}, {3, true, 4}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        // Without this reset the version 3 round would pass on the colour left behind by version
        // 2.
        SetDefaultDrawingColour(RGB(255, 153, 0));
        Write("line.dat", DrawingFile(c.version));
        CPaintObjList list;
        list.SetSecurities(&m_market.list);
        list.SetUserFolder(m_dir.Path() + "/");
        ASSERT_TRUE(list.Load());
        ASSERT_EQ(list.Charts().size(), 1u);
        ASSERT_EQ(Chart(list)->m_arrObjects.size(), 3u);
        EXPECT_EQ(Chart(list)->m_arrObjects[0]->m_dwFlags, c.trendFlags);
        EXPECT_EQ(Chart(list)->m_arrObjects[1]->m_strText, "主力\r\n建仓");
        EXPECT_EQ(GetDefaultDrawingColour(), c.takesColour ? 0x00123456u : RGB(255, 153, 0));
        // written back, any version becomes version 3
        ASSERT_TRUE(list.SaveAsPath(m_dir.File("v3.dat")));
        // Just the first eight bytes are compared. The rest cannot match for versions 1 and 2,
        // whose trend line came in without the flags that DrawingFile(3) holds.
        EXPECT_EQ(Read("v3.dat").substr(0, 8), DrawingFile(3).substr(0, 8));
    }
}

TEST_F(DrawingFileTest, AnImportedFileOfAnotherVersionIsReadByItsOwnVersion)
{
    // The program's list carries version 3; the .lne is a version 2 file.
    Write("line.dat", DrawingFile(3));
    ASSERT_TRUE(m_list.Load());
    Write("old.lne", DrawingFile(2, "SZ000001"));
    CPaintObjList other;
    other.SetSecurities(&m_market.list);
    ASSERT_TRUE(other.ReadUserFile(m_dir.File("old.lne")));
    // The result is 1 for the one chart taken over. Its code differs from that of the chart
    // already there, so it is added behind it as a second chart.
    EXPECT_EQ(m_list.ImportFrom(other, FALSE), 1);
    ASSERT_EQ(m_list.Charts().size(), 2u);
    EXPECT_EQ(m_list.Charts()[1]->m_pSecurity, m_other);
    EXPECT_EQ(m_list.Charts()[1]->m_arrObjects.size(), 3u);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(DrawingFileTest, OnlyPersistentObjectsAreWritten)
{
    CChartPaintObj* a = m_list.AddChart(m_security, 8, "MAIN");
    CChartPaintObj* b = m_list.AddChart(m_other, 8, "MACD");
    for (int i = 0; i < 3; ++i) {
        auto* o = new CPaintObject(PAINT_SEGMENT);
        o->m_dwTime[0] = 100 + i;
        // The times are 100, 101 and 102 and the middle object is not persistent, so after reading
        // back index 1 must hold 102.
        o->m_bPersist = i != 1;
        a->m_arrObjects.push_back(o);
    }
    b->m_arrObjects.push_back(new CPaintObject(PAINT_TREND));
    ASSERT_TRUE(m_list.Save());
    CPaintObjList back;
    back.SetSecurities(&m_market.list);
    back.SetUserFolder(m_dir.Path() + "/");
    ASSERT_TRUE(back.Load());
    ASSERT_EQ(back.Charts().size(), 2u);
    ASSERT_EQ(back.Charts()[0]->m_arrObjects.size(), 2u);
    EXPECT_EQ(back.Charts()[0]->m_arrObjects[1]->m_dwTime[0], 102u);
    EXPECT_EQ(back.Charts()[1]->m_strKey, "MACD");
}

TEST_F(DrawingFileTest, ChartsOfUnknownCodesAreDropped)
{
    Write("line.dat", DrawingFile(3, "SH999999"));
    ASSERT_TRUE(m_list.Load());
    EXPECT_TRUE(m_list.Charts().empty());
    // The kind defaults stand behind the charts in the file, so the reader has to go through the
    // dropped chart's records to reach them.
    EXPECT_EQ(m_list.KindParams().size(), 1u);
}

TEST_F(DrawingFileTest, ImportingTwiceAddsNothingAndReplaceReplaces)
{
    Write("a.lne", DrawingFile(3));
    CPaintObjList other;
    other.SetSecurities(&m_market.list);
    ASSERT_TRUE(other.ReadUserFile(m_dir.File("a.lne")));
    m_list.ImportFrom(other, FALSE);
    // The second import finds the same chart and the same three drawings; adding them blindly
    // would give six.
    m_list.ImportFrom(other, FALSE);
    ASSERT_EQ(m_list.Charts().size(), 1u);
    EXPECT_EQ(Chart(m_list)->m_arrObjects.size(), 3u);

    // a drawing of the user's own, then the import with replace
    auto* mine = new CPaintObject(PAINT_HORIZONTAL);
    // The chart now holds four drawings. Replacing must bring it back to the file's three, without
    // the horizontal line.
    Chart(m_list)->m_arrObjects.push_back(mine);
    m_list.ImportFrom(other, TRUE);
    ASSERT_EQ(Chart(m_list)->m_arrObjects.size(), 3u);
    for (const CPaintObject* o : Chart(m_list)->m_arrObjects)
        EXPECT_NE(o->m_nKind, PAINT_HORIZONTAL);
    EXPECT_TRUE(m_list.IsModified());
}

TEST_F(DrawingFileTest, FindChartComparesTheKeyExactly)
{
    m_list.AddChart(m_security, 8, "MAIN");
    EXPECT_EQ(m_list.FindChart(m_security, 8, "main"), nullptr);
    EXPECT_NE(m_list.FindChart(m_security, 8, "MAIN"), nullptr);
    EXPECT_EQ(m_list.FindChart(m_security, 9, "MAIN"), nullptr);
    // A chart without a security has no key text, and asking for it must still work.
    CChartPaintObj none;
    EXPECT_EQ(none.GetKeyText(), "");
}

TEST_F(DrawingFileTest, AfterSaveAsTheExitSaveGoesToTheChosenFile)
{
    m_list.AddChart(m_security, 8, "MAIN")->m_arrObjects.push_back(new CPaintObject(PAINT_TREND));
    ASSERT_TRUE(m_list.SaveAsPath(m_dir.File("a.lne")));
    m_list.SetModified();
    ASSERT_TRUE(m_list.Save()); // the exit's save
    // The save went to a.lne, which the save-as had made the list's file.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("line.dat")));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("a.lne")));
    EXPECT_FALSE(m_list.LoadDefault()); // there is no line.dat
    // Even a failed default load turns the list back to line.dat and empties it, so a later save
    // no longer goes to a.lne.
    EXPECT_EQ(m_list.GetPath(), m_dir.File("line.dat"));
    EXPECT_TRUE(m_list.Charts().empty());
}

TEST_F(DrawingFileTest, OpeningAFileMakesItTheListsFileAndTakesItsDrawings)
{
    Write("b.lne", DrawingFile(3));
    int refreshes = 0;
    // A call counts as 1 when reattach is true and as 0 otherwise, so the check below needs at
    // least one call that asks for reattaching.
    m_list.SetChartsChangedHandler([&](bool reattach, bool) { refreshes += reattach; });
    ASSERT_TRUE(m_list.OpenPath(m_dir.File("b.lne")));
    EXPECT_EQ(m_list.GetPath(), m_dir.File("b.lne"));
    EXPECT_EQ(m_list.Charts().size(), 1u);
    EXPECT_GT(refreshes, 0);
}

TEST_F(DrawingFileTest, ADamagedPickedFileIsToldAndKeptAndTheDrawingsStay)
{
    Write("line.dat", DrawingFile(3));
    ASSERT_TRUE(m_list.Load());
    const std::string whole = DrawingFile(3);
    // The patches keep the file's length: bytes 20 to 23 are the chart count and become
    // 0x7FFFFFFF, low byte first, and bytes 8 and 9 are the kind word.
    struct SCase {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() - 9)},
        {"a chart count no file can hold", whole.substr(0, 20) + std::string("\xff\xff\xff\x7f", 4) + whole.substr(24)},
        {"another kind", whole.substr(0, 8) + std::string("\xfd\x01", 2) + whole.substr(10)},
        {"empty", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the count of one box below belongs to this file.
        m_boxes.Clear();
        Write("bad.lne", c.bytes);
        EXPECT_FALSE(m_list.OpenPath(m_dir.File("bad.lne")));
        EXPECT_EQ(m_boxes.Shown().size(), 1u);
        // A picked file stays where it is with its bytes untouched.
        EXPECT_EQ(Read("bad.lne"), c.bytes);
        EXPECT_EQ(m_list.GetPath(), m_dir.File("line.dat"));
        ASSERT_EQ(m_list.Charts().size(), 1u);
        // The list may take nothing over before the whole file has proved readable; the three
        // drawings from line.dat must survive each failure.
        EXPECT_EQ(Chart(m_list)->m_arrObjects.size(), 3u);
    }
}

TEST_F(DrawingFileTest, AForeignLineDatChangesNothingOfTheList)
{
    const std::string whole = DrawingFile(3);
    Write("line.dat", whole.substr(0, 8) + std::string("\xfd\x01", 2) + whole.substr(10));
    m_list.m_wVersion = 3;
    // A mark that would be overwritten if the reader stored header fields before checking the
    // kind.
    m_list.m_dwSaveTime = 77;
    EXPECT_FALSE(m_list.Load());
    EXPECT_EQ(m_list.m_wVersion, 3);
    EXPECT_EQ(m_list.m_dwSaveTime, 77u);
    // The file's kind word is one higher, 509, and must not reach the list.
    EXPECT_EQ(m_list.m_wKindId, 508);
}

TEST_F(DrawingFileTest, OnlyWholeAlertSwitchesCountAsLineAlerts)
{
    CChartPaintObj* chart = m_list.AddChart(m_security, 8, "MAIN");
    for (float alert : {0.5f, 1.0f, 0.0f, 2.0f}) {
        auto* o = new CPaintObject(PAINT_TREND);
        o->m_fParam[0] = alert;
        chart->m_arrObjects.push_back(o);
    }
    EXPECT_TRUE(m_list.RegisterLineAlerts(FALSE));
    // The switches 1.0 and 2.0 count. Counting any value but zero would give 3, and accepting 1.0
    // alone would give 1.
    EXPECT_EQ(m_list.m_nLineAlertCount, 2);
}

// Notes the pointers it is handed, one list per call, so a test can tell a whole set let go from a
// single drawing let go. It never reads through them.
class CRecordingRegistrar : public ILineAlertRegistrar {
public:
    bool AddTrendLineAlert(CPaintObject* o, uint16_t, CSecurities*) override
    {
        added.push_back(o);
        return true;
    }
    void DetachTrendLineAlerts(const CChartPaintObj* set) override { detached.push_back(set); }
    void DetachTrendLineAlert(const CPaintObject* object) override { forgotten.push_back(object); }
    std::vector<CPaintObject*> added;
    std::vector<const CPaintObject*> forgotten;
    std::vector<const CChartPaintObj*> detached;
};

TEST_F(DrawingFileTest, AlertsLetGoOfTheDrawingsBeforeTheyAreDeleted)
{
    CRecordingRegistrar alerts;
    SetLineAlertRegistrar(&alerts);
    CChartPaintObj* chart = m_list.AddChart(m_security, 8, "MAIN");
    auto* o = new CPaintObject(PAINT_TREND);
    // Switches the alert on for the first line; the second keeps its defaults and is not
    // registered.
    o->m_fParam[0] = 1;
    chart->m_arrObjects.push_back(o);
    auto* second = new CPaintObject(PAINT_TREND);
    chart->m_arrObjects.push_back(second);
    m_list.RegisterLineAlerts(TRUE);
    ASSERT_EQ(alerts.added.size(), 1u);
    // one drawing removed by its pane: its alert lets go of it alone
    EXPECT_TRUE(chart->DeleteDrawing(second));
    // The registrar is told of the second line although it never had an alert, so an
    // implementation must accept drawings it does not know.
    EXPECT_EQ(alerts.forgotten, std::vector<const CPaintObject*>{second});
    EXPECT_TRUE(m_list.RemoveChart(chart));
    // A single entry shows that deleting one drawing did not detach the set, and that removing the
    // chart did so once.
    EXPECT_EQ(alerts.detached, std::vector<const CChartPaintObj*>{chart});
    // The registrar is a process-wide pointer to a local object and has to be taken back before
    // that object goes out of scope.
    SetLineAlertRegistrar(nullptr);
}

TEST_F(DrawingFileTest, KindDefaultsGoToNewObjects)
{
    CPaintObject model(PAINT_GOLDEN);
    model.m_crColour = 0x0000FF;
    model.m_nPenWidth = 3;
    model.m_extra[4] = 0;
    ASSERT_TRUE(m_list.SetKindDefaults(&model));
    // No security, no object: the result is null.
    EXPECT_EQ(m_list.NewPaintObject(PAINT_GOLDEN, nullptr), nullptr);
    CPaintObject* made = m_list.NewPaintObject(PAINT_GOLDEN, m_security);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_crColour, 0x0000FFu);
    EXPECT_EQ(made->m_nPenWidth, 3);
    EXPECT_EQ(made->m_extra[4], 0u);
    // The list holds a new object as the one being edited until it is detached; from then on the
    // test owns it and must delete it. A second detach finds nothing and returns false.
    EXPECT_TRUE(m_list.DetachEditingObject(made));
    EXPECT_FALSE(m_list.DetachEditingObject(made));
    delete made;
}

TEST_F(DrawingFileTest, ExportTextListsKindsAndAnchors)
{
    CChartPaintObj* chart = m_list.AddChart(m_security, 8, "MAIN");
    auto* o = new CPaintObject(PAINT_SEGMENT);
    o->m_dwTime[0] = 1704672000u; // 2024-01-08 08:00 China time
    o->m_fBarPos[0] = 3;
    // Rounded to two decimals: 10.256 gives 10.26, where cutting off would give 10.25.
    o->m_fValue[0] = 10.256f;
    // A single anchor is listed, because the export goes by this count.
    o->m_nAnchorCount = 1;
    chart->m_arrObjects.push_back(o);
    EXPECT_EQ(chart->ExportText(), "线段\r\n\t2024-01-08\t3\t10.26\r\n");
}

} // namespace

// line.dat damaged at any point gives the default, no drawings and no kind
// defaults, never what was read before the damage: the file is told once and
// kept aside, and what the user draws next is written alone.
TEST_F(DrawingFileTest, ADamagedLineDatGivesNoDrawingsAndIsKeptAside)
{
    const std::string good = DrawingFile(3);
    // Byte offset of the chart count, where the damage helpers put an impossible number.
    const size_t chartCount = 20;
    std::vector<SDamageCase> cases = DamageCasesOf(good);
    cases.push_back({"a file of another kind", EDamage::hugeCount,
                     good.substr(0, 8) + std::string("\xfd\x01", 2) + good.substr(10)});
    // Inside the version words, the header, the chart, the kind defaults and the colour.
    for (size_t at : {size_t(2), size_t(10), good.size() / 2, good.size() - 9, good.size() - 2})
        cases.push_back(CutAt(good, at));
    for (const SDamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and list for each case, so a file kept aside in one round cannot pass for
        // that of the next.
        TempDir folder;
        CPaintObjList list;
        list.SetSecurities(&m_market.list);
        list.SetUserFolder(folder.Path() + "/");
        ASSERT_TRUE(MakeDamage(list.DefaultPath(), c.kind, c.good, chartCount));
        m_boxes.Clear();
        EXPECT_FALSE(list.Load());
        EXPECT_TRUE(list.Charts().empty());
        EXPECT_TRUE(list.KindParams().empty());
        // An emptied list does not count as changed.
        EXPECT_FALSE(list.IsModified());
        EXPECT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_TRUE(IsSetAside(list.DefaultPath(), c.kind, c.good, chartCount));

        // Another security and key than the file's, so anything left over from the damaged file
        // would show after reading back.
        list.AddChart(m_other, 8, "MACD")->m_arrObjects.push_back(new CPaintObject(PAINT_TREND));
        ASSERT_TRUE(list.Save());
        CPaintObjList back;
        back.SetSecurities(&m_market.list);
        back.SetUserFolder(folder.Path() + "/");
        ASSERT_TRUE(back.Load());
        ASSERT_EQ(back.Charts().size(), 1u);
        EXPECT_EQ(back.Charts()[0]->m_pSecurity, m_other);
        EXPECT_TRUE(back.KindParams().empty());
    }
}

// The drawing settings without their window: which pages and switches a
// kind gets, the level list (capped where the record's switches end), the
// anchors as bar numbers with the slope, and Restore.

#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObjSettings.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

namespace {

// Drives CPaintObjSettings as its window would, but through plain fields and calls. Each test
// builds it on a CPaintObject with a bar count, edits switches, levels, anchors or the slope, and
// looks at the texts it offers. Edits reach the drawing only with Save; Validate is called first
// where levels were edited and returns an empty string or the message to show. One test carries
// the result on through a saved and reloaded CPaintObjList.
TEST(PaintObjSettings, TabsAndSwitchCaptionsFollowTheKind)
{
    struct {
        int kind;
        std::vector<std::string> tabs;
        const char* first;
        const char* second;
        const char* caption;
    } cases[] = {
        {PAINT_SEGMENT, {"线型", "定位点"}, "显示斜率", "标示中心点", "画线设置-线段"},
        {PAINT_TREND, {"线型", "定位点"}, "显示斜率", "射线形式", "画线设置-趋势线"},
        {PAINT_GOLDEN, {"参数", "线型", "定位点"}, "向右延长", "向左延长", "画线设置-黄金分割"},
        {PAINT_TIME_RULER, {"参数", "线型", "定位点"}, "显示价差", "显示自然日", "画线设置-时间尺"},
        {56, {"参数", "线型", "定位点"}, "向左扩展", "", "画线设置-自由周期"},
        {31, {"线型", "定位点"}, "区间高亮显示", "", "画线设置-椭圆"},
        {PAINT_SPIRAL, {"线型", "定位点"}, "顺时针螺旋", "", "画线设置-螺旋线"},
        {33, {"线型", "定位点"}, "", "", "画线设置-圆弧"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CPaintObject o(c.kind);
        CPaintObjSettings s(&o, 100);
        EXPECT_EQ(s.Tabs(), c.tabs);
        EXPECT_EQ(s.first.caption, c.first);
        // An empty caption in the table stands for a switch the kind doesn't have, which must then
        // be hidden too.
        EXPECT_EQ(s.first.shown, *c.first != 0);
        EXPECT_EQ(s.second.caption, c.second);
        EXPECT_EQ(s.second.shown, *c.second != 0);
        EXPECT_EQ(s.Caption(), c.caption);
    }
}

TEST(PaintObjSettings, LoweringTheLineCountEmptiesAndLocksTheRowsAndUntickingKeepsTheRatio)
{
    CPaintObject o(PAINT_GOLDEN);
    // The first two extra values are the option switches, so the switch of level i is at 2 + i.
    for (int i = 0; i < 5; ++i)
        o.m_extra[2 + i] = 1;
    CPaintObjSettings s(&o, 100);
    ASSERT_EQ(s.LineCount(), 5);
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(s.Levels()[r].on && s.Levels()[r].editable && !s.Levels()[r].ratio.empty()) << r;
    EXPECT_EQ(s.Levels()[1].ratio, "0.382");
    ASSERT_TRUE(s.SetLineCount(3));
    for (int r : {3, 4})
        EXPECT_TRUE(!s.Levels()[r].on && !s.Levels()[r].editable && s.Levels()[r].ratio.empty()) << r;
    s.SetLevelOn(1, false);
    EXPECT_FALSE(s.Levels()[1].editable);
    // Row 1 was switched off just above, so this text must be ignored: after Save the stored level
    // is still 0.382 and its switch, m_extra[2 + 1], is 0.
    s.SetLevelRatio(1, "9"); // read-only now
    ASSERT_EQ(s.Validate(), "");
    s.Save();
    EXPECT_EQ(o.m_nParamCount, 3);
    // Two option switches and three level switches.
    EXPECT_EQ(o.m_nExtraCount, 5);
    EXPECT_EQ(o.m_extra[3], 0u);
    EXPECT_FLOAT_EQ(o.m_fParam[1], 0.382f);
    // raising it again fills the rows from the stored levels
    ASSERT_TRUE(s.SetLineCount(5));
    // The save with three lines only lowered the count; the fifth level has to survive it to be
    // offered again.
    EXPECT_EQ(s.Levels()[4].ratio, "0.809");
}

TEST(PaintObjSettings, TheLineCountStopsWhereTheSwitchesEnd)
{
    CPaintObject o(PAINT_GOLDEN);
    CPaintObjSettings s(&o, 100);
    // The record has twenty extra values and two are option switches, which leaves 18 for levels.
    // 19 lines would need 21.
    for (int bad : {0, 19, 20})
        EXPECT_FALSE(s.SetLineCount(bad)) << bad;
    EXPECT_TRUE(s.SetLineCount(18));
    for (int r = 0; r < 18; ++r) {
        // A row has to be on before its ratio is set, since a row that is off is read-only.
        s.SetLevelOn(r, true);
        s.SetLevelRatio(r, std::to_string(r + 1));
    }
    ASSERT_EQ(s.Validate(), "");
    s.Save();
    EXPECT_EQ(o.m_nParamCount, 18);
    EXPECT_EQ(o.m_nExtraCount, 20);
}

TEST(PaintObjSettings, EighteenLevelsSavedReadBackAlignedWithTheNextDrawing)
{
    TempDir dir;
    marketgen::CTestMarket market;
    CSecurities* security = market.Add("SH600000", "浦发银行");
    CPaintObjList list;
    list.SetSecurities(&market.list);
    list.SetUserFolder(dir.Path() + "/");
    CChartPaintObj* chart = list.AddChart(security, 8, "MAIN");
    auto* golden = new CPaintObject(PAINT_GOLDEN);
    CPaintObjSettings s(golden, 100);
    ASSERT_TRUE(s.SetLineCount(18));
    for (int r = 0; r < 18; ++r) {
        s.SetLevelOn(r, true);
        s.SetLevelRatio(r, std::to_string(r) + ".5");
        // Odd rows are switched off only after their ratio is in, so the file has to carry the
        // ratios of unticked levels as well: row 17 comes back as 17.5 with its switch at 0.
        s.SetLevelOn(r, r % 2 == 0);
    }
    ASSERT_EQ(s.Validate(), "");
    s.Save();
    chart->m_arrObjects.push_back(golden);
    // Stored behind the full golden section as a probe: if the writer and reader disagreed on that
    // record's length, the kind, colour and value read for this one would be shifted.
    auto* after = new CPaintObject(PAINT_TREND);
    after->m_crColour = RGB(1, 2, 3);
    after->m_fValue[1] = 42.5f;
    chart->m_arrObjects.push_back(after);
    ASSERT_TRUE(list.Save());

    // A fresh list on the same folder, so whatever it holds has come from the file.
    CPaintObjList back;
    back.SetSecurities(&market.list);
    back.SetUserFolder(dir.Path() + "/");
    ASSERT_TRUE(back.Load());
    ASSERT_EQ(back.Charts().size(), 1u);
    ASSERT_EQ(back.Charts()[0]->m_arrObjects.size(), 2u);
    const CPaintObject& g = *back.Charts()[0]->m_arrObjects[0];
    EXPECT_EQ(g.m_nParamCount, 18);
    EXPECT_FLOAT_EQ(g.m_fParam[17], 17.5f);
    EXPECT_EQ(g.m_extra[2 + 16], 1u);
    EXPECT_EQ(g.m_extra[2 + 17], 0u);
    const CPaintObject& t = *back.Charts()[0]->m_arrObjects[1];
    EXPECT_EQ(t.m_nKind, PAINT_TREND);
    EXPECT_EQ(t.m_crColour, RGB(1, 2, 3));
    EXPECT_FLOAT_EQ(t.m_fValue[1], 42.5f);
}

TEST(PaintObjSettings, AnchorsAreBarNumbersWithinTheChartsBars)
{
    CPaintObject o(PAINT_SEGMENT);
    o.m_fBarPos[0] = 9;
    o.m_fValue[0] = 5;
    o.m_fBarPos[1] = 99; // the last of 100 bars
    o.m_fValue[1] = 7;
    CPaintObjSettings s(&o, 100);
    ASSERT_EQ(s.AnchorRows(), 2);
    // Bars are shown counting from 1 while m_fBarPos counts from 0, so position 99 reads "100",
    // the highest number accepted with 100 bars.
    EXPECT_EQ(s.anchors[1].bar, "100");
    EXPECT_EQ(s.Validate(), "");
    struct {
        const char* bar;
        const char* message;
    } cases[] = {{"100", ""}, {"101", "定位点超出数据范围"}, {"0", "定位点超出数据范围"}, {"1.5", "请输入数字"}, {"", "请输入数字"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        s.anchors[1].bar = c.bar;
        EXPECT_EQ(s.Validate(), c.message);
    }
    CPaintObject h(PAINT_HORIZONTAL);
    EXPECT_EQ(CPaintObjSettings(&h, 100).AnchorRows(), 1);
    EXPECT_FALSE(CPaintObjSettings(&h, 100).SlopeShown());
}

TEST(PaintObjSettings, TheSlopeIsTheChangePerBarAndATypedSlopeMovesTheSecondValue)
{
    CPaintObject o(PAINT_SEGMENT);
    o.m_fBarPos[0] = 9;
    o.m_fValue[0] = 5;
    o.m_fBarPos[1] = 19;
    o.m_fValue[1] = 7;
    CPaintObjSettings s(&o, 100);
    // (7 - 5) / (19 - 9) = 0.2.
    EXPECT_EQ(s.SlopeText(), "0.200000");
    EXPECT_TRUE(s.SetSlopeText("0.5"));
    // The first anchor stays and the second value follows: 5 + 0.5 * 10 bars = 10. Text that is no
    // number is refused below and leaves this value alone.
    EXPECT_EQ(s.anchors[1].value, "10.000000");
    EXPECT_FALSE(s.SetSlopeText("abc"));
    EXPECT_EQ(s.anchors[1].value, "10.000000");
    // The first anchor's position 9 is also shown as bar 10, so the distance is zero and the slope
    // must become 0 instead of being divided by it. Writing the field doesn't update the slope,
    // hence the explicit call.
    s.anchors[1].bar = "10"; // both on one bar
    s.RecomputeSlope();
    EXPECT_EQ(s.SlopeText(), "0.000000");
}

TEST(PaintObjSettings, ASwitchTickedOnAnOlderRecordIsKeptWithIt)
{
    CPaintObject o(29);
    o.m_nExtraCount = 0; // as an older file holds a rectangle
    CPaintObjSettings s(&o, 100);
    ASSERT_EQ(s.first.caption, "圆弧角");
    s.first.value = true;
    s.Save();
    // Save has to raise the count along with the switch; with the count left at 0 the record would
    // claim to have no switches.
    EXPECT_GE(o.m_nExtraCount, 2);
    EXPECT_EQ(o.m_extra[0], 1u);
}

TEST(PaintObjSettings, RestorePutsBackWhatTheDrawingHeldAfterASave)
{
    CPaintObject o(PAINT_SEGMENT);
    o.m_crColour = RGB(10, 20, 30);
    o.m_fBarPos[1] = 4;
    o.m_fValue[1] = 3;
    CPaintObjSettings s(&o, 100);
    s.colour = RGB(200, 0, 0);
    s.lockFirst = true;
    s.anchors[1].value = "8";
    s.Save();
    EXPECT_EQ(o.m_crColour, RGB(200, 0, 0));
    EXPECT_EQ(o.m_dwFlags, kLockFirstAnchor);
    // Restore works on the drawing itself, even after Save has overwritten it, so the state from
    // when the settings were built must be kept apart from the edited fields.
    s.Restore();
    EXPECT_EQ(o.m_crColour, RGB(10, 20, 30));
    EXPECT_EQ(o.m_dwFlags, 0u);
    EXPECT_FLOAT_EQ(o.m_fValue[1], 3);
}

} // namespace

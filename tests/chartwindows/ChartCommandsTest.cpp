/*
 * Pins the numeric command ids of the chart window to what they do. FindChartCommand gives an id
 * its table entry, and small functions turn an id plus the current state into a cycle, a setting,
 * a menu check mark, an option's next value, a pane count or a page interval. The tests pass plain
 * values, open no window and share no state, so they can run in any order. Most walk a local case
 * table and stream the id into the failure message, because the loop alone would not tell which
 * row failed.
 */
#include "chartwindows/ChartCommands.h"

#include "foundation/profile/SettingIds.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ChartCommands, ThePeriodTableGivesEachCommandItsCycle)
{
    // The quarter is cycle 12 and the year 11 (not in id order); 32873 passes 0.
    const struct {
        unsigned id;
        uint16_t cycle;
    } cases[] = {{32858, 1},  {32859, 2},  {32860, 3},  {32861, 4},  {32862, 5},  {32863, 6},
                 {32864, 7},  {32865, 8},  {32866, 9},  {32867, 10}, {32868, 12}, {32869, 13},
                 {32870, 11}, {32871, 16}, {32872, 15}, {32873, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CycleOfPeriodCommand(c.id), c.cycle) << c.id;
        // An ASSERT because the next line dereferences the result: a missing entry must end the
        // test, not crash it.
        ASSERT_NE(FindChartCommand(c.id), nullptr) << c.id;
        EXPECT_EQ(FindChartCommand(c.id)->kind, ChartCommandKind::Period) << c.id;
    }
    // The mark goes by cycle, not by the order of the ids: at cycle 12 the year's 32870 stays
    // unchecked and the quarter's 32868 is checked.
    EXPECT_TRUE(PeriodCommandShowsCycle(32870, 11));
    EXPECT_FALSE(PeriodCommandShowsCycle(32870, 12));
    EXPECT_TRUE(PeriodCommandShowsCycle(32868, 12));
    // Multi-minute and 32873 have no menu item: never checked.
    EXPECT_FALSE(PeriodCommandShowsCycle(32872, 15));
    // The table above gives 32873 cycle 0, so id and cycle agree here and the answer is still
    // false: a matching cycle alone does not check an item.
    EXPECT_FALSE(PeriodCommandShowsCycle(32873, 0));
}

TEST(ChartCommands, EachIdFindsItsOwnEntry)
{
    // Where a kind covers a run of ids, both ends are listed: 32900 and 32908 for the panes, 22965
    // and 22971 for the candle style. Their neighbours 32909 and 22964 must find nothing below.
    // 22909 is a DrawingSetting although Drawing ids lie on both sides of it.
    const struct {
        unsigned id;
        ChartCommandKind kind;
        const char* name;
    } cases[] = {
        {22908, ChartCommandKind::Drawing, "预设画线颜色"},
        {22844, ChartCommandKind::Drawing, "设置颜色"},
        {32851, ChartCommandKind::PanMode, "平移画面"},
        {32852, ChartCommandKind::MeasureMode, "测量距离"},
        {7301, ChartCommandKind::CommonIndicator, "常用指标"},
        {22930, ChartCommandKind::Drawing, "趋势线预警"},
        {22842, ChartCommandKind::Drawing, "删除画线"},
        {22909, ChartCommandKind::DrawingSetting, "连续画线"},
        {22916, ChartCommandKind::Drawing, "恢复默认"},
        {32900, ChartCommandKind::PaneCount, "图组合"},
        {32908, ChartCommandKind::PaneCount, "图组合"},
        {22965, ChartCommandKind::CandleStyle, "主图类型"},
        {22971, ChartCommandKind::CandleStyle, "主图类型"},
        {22990, ChartCommandKind::VolumeStack, "成交堆积"},
        {22973, ChartCommandKind::Overlay, "叠加指定品种"},
        {22977, ChartCommandKind::Overlay, "清除叠加品种"},
        {23334, ChartCommandKind::Gaps, "标记所有"},
        {23331, ChartCommandKind::LocateBar, "定位K线"},
        {22998, ChartCommandKind::KLineOverlay, "叠加K线"},
        {23321, ChartCommandKind::SavePicture, "保存图形"},
        {22982, ChartCommandKind::AdjustParams, "调整参数"},
        {32857, ChartCommandKind::ChartTool, "加入自选股"},
        {23318, ChartCommandKind::Registered, "市场轮廓图"},
        {23274, ChartCommandKind::ChartTool, "显示常用指标工具栏"},
        {23390, ChartCommandKind::PageCycling, "自动翻页"},
        {10009, ChartCommandKind::PageCycling, "自动翻页"},
        {23247, ChartCommandKind::MaximizeMainChart, "证券信息"},
        {23304, ChartCommandKind::MaximizeMainChart, "全屏显示"},
        {32874, ChartCommandKind::ToggleIntradayDay, "分时日线切换"},
        {32875, ChartCommandKind::NextCycle, "分析周期切换"},
    };
    for (const auto& c : cases) {
        const SChartCommand* found = FindChartCommand(c.id);
        ASSERT_NE(found, nullptr) << c.id;
        EXPECT_EQ(found->kind, c.kind) << c.id;
        EXPECT_STREQ(found->name, c.name) << c.id;
    }
    // Ids the window does not carry out follow the frame's route.
    for (unsigned id : {32909u, 22964u, 22946u, 22948u, 22957u, 12345u})
        EXPECT_EQ(FindChartCommand(id), nullptr) << id;
}

TEST(ChartCommands, EveryCommandHasANameAndEverySettingCommandASetting)
{
    std::set<unsigned> singles;
    // Walks the table itself, so a newly added entry is checked without a change here.
    for (const SChartCommand* c = ChartCommandsBegin(); c != ChartCommandsEnd(); ++c) {
        EXPECT_LE(c->first, c->last);
        EXPECT_NE(std::string(c->name), "") << c->first;
        const bool needsSetting = c->kind == ChartCommandKind::FlipSetting || c->kind == ChartCommandKind::IntradayOption ||
                                  c->kind == ChartCommandKind::DrawingSetting;
        // Comparing the two booleans checks both directions: a setting kind with a negative
        // setting fails, and so does another kind that carries one.
        EXPECT_EQ(needsSetting, c->setting >= 0) << c->first;
        // No id of a single entry is listed twice (a range comes after, and loses).
        if (c->first == c->last)
            EXPECT_TRUE(singles.insert(c->first).second) << c->first;
    }
}

TEST(ChartCommands, AlternatingAdjustmentBlocksBackwardAndProportional)
{
    // -1 stands for no setting. The alternate flag takes the setting from 22945 and 22947 only;
    // 22946 has none even without the flag.
    const struct {
        unsigned id;
        bool alternate;
        int setting;
    } cases[] = {{22944, false, SET_ADJUST_DEFAULT},  {22944, true, SET_ADJUST_DEFAULT},
                 {22945, false, SET_ADJUST_BACKWARD}, {22945, true, -1},
                 {22947, false, SET_ADJUST_PROPORTIONAL}, {22947, true, -1},
                 {22949, false, SET_ADJUST_ALTERNATE}, {22949, true, SET_ADJUST_ALTERNATE},
                 {22946, false, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(AdjustmentSettingOfCommand(c.id, c.alternate), c.setting) << c.id << " " << c.alternate;
}

TEST(ChartCommands, AdjustmentMarksFollowTheFlags)
{
    // Adjustment off: nothing checked, whatever else is set.
    for (unsigned id : {22944u, 22945u, 22947u, 22949u})
        EXPECT_FALSE(AdjustmentCommandChecked(id, 0)) << id;
    // Bit 2 alone checks 22944; adding 4, 8 or 32 checks 22945, 22947 or 22949.
    EXPECT_TRUE(AdjustmentCommandChecked(22944, 2));
    EXPECT_FALSE(AdjustmentCommandChecked(22945, 2));
    EXPECT_TRUE(AdjustmentCommandChecked(22945, 2 | 4));
    EXPECT_TRUE(AdjustmentCommandChecked(22947, 2 | 8));
    EXPECT_TRUE(AdjustmentCommandChecked(22949, 2 | 32));
    EXPECT_FALSE(AdjustmentCommandChecked(22949, 2 | 4 | 8));
}

TEST(ChartCommands, IntradayOptionsTakeTheirNextValue)
{
    // Not a plain flip for each id: from 1, 23007 goes to 0 but 23236 goes to 2. 23006 at 5 goes
    // to 0, so a value beyond 1 counts as on.
    const struct {
        unsigned id;
        int current, next;
    } cases[] = {
        {23007, 0, 2}, {23007, 1, 0}, {23007, 2, 0}, // one colour, two, three
        {23236, 2, 0}, {23236, 0, 2}, {23236, 1, 2}, // the fixed 10% axis
        {23003, 0, 1}, {23003, 1, 0}, {23006, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextIntradayOptionValue(c.id, c.current), c.next) << c.id << " from " << c.current;
}

TEST(ChartCommands, PaneStepsStayBetweenOneAndNine)
{
    // 22995 adds a pane and 22996 removes one; at a limit the count stays, so 9 gives 9 and does
    // not wrap to 1.
    EXPECT_EQ(PaneCountAfterStep(22995, 3), 4);
    EXPECT_EQ(PaneCountAfterStep(22995, 9), 9);
    EXPECT_EQ(PaneCountAfterStep(22996, 3), 2);
    EXPECT_EQ(PaneCountAfterStep(22996, 1), 1);
}

TEST(ChartCommands, PageTurningBelowOneSecondTakesTenSeconds)
{
    EXPECT_EQ(PageTurnSeconds(0), 10u);
    // A negative value needs the same default as zero: converted straight to unsigned, -5 would
    // become a wait of billions of seconds.
    EXPECT_EQ(PageTurnSeconds(-5), 10u);
    EXPECT_EQ(PageTurnSeconds(1), 1u);
    EXPECT_EQ(PageTurnSeconds(3), 3u);
}

} // namespace

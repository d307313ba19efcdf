// Quick tools: which commands show as switched on, and copies of the bar.
#include <gtest/gtest.h>

#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "shell/accel/AccelToolGroup.h"
#include "shell/accel/QuickToolState.h"

namespace {

// Answers the chart questions from plain public fields, so a test switches one state at a time.
// The defaults are off and 0, which makes every chart-dependent command start as not on.
class FakeChart : public IQuickToolChart {
public:
    int tool = 0;
    bool intraday = false, crosshair = false, autoPage = false, pan = false, measure = false;
    int exRights = 0;
    int CurrentDrawingTool() const override { return tool; }
    bool IsIntradayMode() const override { return intraday; }
    bool IsCrosshairOn() const override { return crosshair; }
    bool IsAutoPageTurning() const override { return autoPage; }
    bool IsPanMode() const override { return pan; }
    bool IsMeasureMode() const override { return measure; }
    int ExRightsAdjustFlags() const override { return exRights; }
};

class FakeProgram : public IQuickToolProgram {
public:
    bool full = false, news = false, mine = false;
    bool IsFullScreen() const override { return full; }
    bool IsNewsPaneShown() const override { return news; }
    bool IsInfoMineBrowserOpen() const override { return mine; }
};

class QuickToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mirror settings live outside the fixture, so they are cleared before and after each
        // test; a value left over would switch commands on in the next one.
        ClearMirrorSettings();
        bar.m_pChart = &chart;
        SetQuickToolProgram(&program);
    }
    void TearDown() override
    {
        // The program was registered by address and dies with the fixture, so the pointer must be
        // taken back first.
        SetQuickToolProgram(nullptr);
        ClearMirrorSettings();
    }
    // Puts a new item with this command on the bar and asks it at once. The item must be on the
    // bar, because it reaches the chart through its owner. A repeated call adds another item,
    // which reads the state as it is then.
    bool On(uint32_t command)
    {
        auto* item = new CAccelToolItem;
        item->m_dwCommand = command;
        bar.AddItem(item);
        return item->IsCommandOn() != FALSE;
    }
    FakeChart chart;
    FakeProgram program;
    CAccelToolGroup bar;
};

TEST_F(QuickToolTest, CommandsAreOnByTheStateTheyStandFor)
{
    // The drawing commands run in step with the tool number: tool 1 is 22847 and tool 61 is 22907,
    // so the command is 22846 plus the tool.
    EXPECT_FALSE(On(22847));
    chart.tool = 1;
    EXPECT_TRUE(On(22847));
    EXPECT_FALSE(On(22848));
    chart.tool = 61;
    EXPECT_TRUE(On(22907));
    EXPECT_FALSE(On(22908)); // past the drawing tools

    struct SettingCase {
        uint32_t command;
        int setting;
    } settings[] = {{22909, SET_KEEP_DRAWING_MODE}, {22910, SET_AUTO_ALIGN_DRAWING_PERIOD},
                    {22911, SET_AUTO_HIDE_DRAWINGS}, {23233, SET_TICK_REPLAY},
                    {23273, SET_SHOW_LEFT_PAGE_TOOLS}, {23274, SET_SHOW_INDICATOR_TOOLBAR},
                    {23468, SET_MONITOR_CLIPBOARD}, {23334, SET_SHOW_GAPS}};
    // Each setting starts cleared and ends at 0.5, which counts as 0, so no case leaves its
    // command on.
    for (const auto& s : settings) {
        EXPECT_FALSE(On(s.command)) << s.command;
        SetMirrorSetting(s.setting, 1.7); // a float mirror truncated to 1
        EXPECT_TRUE(On(s.command)) << s.command;
        SetMirrorSetting(s.setting, 0.5); // truncated to 0
        EXPECT_FALSE(On(s.command)) << s.command;
    }
    SetMirrorSetting(SET_SHOW_GAPS, -1);
    EXPECT_FALSE(On(23334)); // only above 0

    // The setting alone is not enough: the same value 2 counts once the chart is in intraday mode.
    SetMirrorSetting(SET_INTRADAY_AXIS_TYPE, 2);
    EXPECT_FALSE(On(23236)); // not in intraday mode
    chart.intraday = true;
    EXPECT_TRUE(On(23236));

    EXPECT_FALSE(On(22944));
    chart.exRights = 2;
    EXPECT_TRUE(On(22944));
    chart.crosshair = chart.autoPage = chart.pan = chart.measure = true;
    EXPECT_TRUE(On(23245));
    EXPECT_TRUE(On(23390));
    EXPECT_TRUE(On(32851));
    EXPECT_TRUE(On(32852));
    EXPECT_FALSE(On(23324));
    program.full = program.news = program.mine = true;
    EXPECT_TRUE(On(23324));
    EXPECT_TRUE(On(23343));
    EXPECT_TRUE(On(23336));
    EXPECT_FALSE(On(10001)); // any other command
}

// The setting would switch 22909 on for an item of the fixture's bar. Here one item sits on a bar
// that was given no chart and the other has no bar at all, and both must answer off without
// failing.
TEST_F(QuickToolTest, ItemsOfTheGlobalBarAreNeverOn)
{
    CAccelToolGroup global;
    global.CreateDefaults();
    SetMirrorSetting(SET_KEEP_DRAWING_MODE, 1);
    auto* item = new CAccelToolItem;
    item->m_dwCommand = 22909;
    global.AddItem(item);
    EXPECT_FALSE(item->IsCommandOn());
    CAccelToolItem loose;
    loose.m_dwCommand = 22909;
    EXPECT_FALSE(loose.IsCommandOn());
}

TEST_F(QuickToolTest, CopiesBelongToTheirBarAndKeepNoPlace)
{
    CAccelToolGroup global;
    global.CreateDefaults();
    // The source gets a place first, so the empty rectangle found in the copy shows that places
    // are dropped.
    global.GetItem(0)->m_rect = CRect(0, 0, 20, 20);
    bar.CopyFrom(global);
    ASSERT_EQ(bar.GetCount(), 6);
    EXPECT_EQ(bar.GetItem(0)->m_pOwner, &bar);
    EXPECT_EQ(bar.GetItem(0)->m_rect, CRect());
    EXPECT_EQ(bar.GetItem(0)->m_strCaption, "平移画面");
    EXPECT_EQ(bar.GetItem(4)->m_bRouteToFrame, 1u);
    EXPECT_EQ(bar.GetItem(0)->m_dwChartMode, 1u);
    // The copy sees the panning chart only because its owner is now the bar that holds the chart,
    // not the global one.
    chart.pan = true;
    EXPECT_TRUE(bar.GetItem(0)->IsCommandOn());

    CAccelToolItem item;
    // A null entry is refused and leaves the item as it was, with command 0.
    EXPECT_FALSE(item.SetFromCommand(nullptr));
    EXPECT_EQ(item.m_dwCommand, 0u);
    SQuickCommandEntry entry{23021, 0, 1, "综合排名", "排"};
    EXPECT_TRUE(item.SetFromCommand(&entry));
    EXPECT_EQ(item.m_dwCommand, 23021u);
    EXPECT_EQ(item.m_bRouteToFrame, 1u);
    EXPECT_EQ(item.m_strShortName, "排");
}

} // namespace

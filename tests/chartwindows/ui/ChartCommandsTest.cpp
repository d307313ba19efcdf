// The chart window's own commands sent to its view as the menus and tool
// bars send them: each command of the window's map with what it changes,
// the check marks the frame's bars and menus read, and the view's timers.

#include "tests/chartwindows/ui/ChartViewFixture.h"
#include "tests/chartwindows/ui/ScreenMarksFixture.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartwindows/ChartCommands.h"
#include "chartwindows/HistoryReplay.h"
#include "chartwindows/ui/SpaceChannelDlg.h"
#include "formula/FormulaObject.h"
#include "formula/TemplBindGroup.h"
#include "chartwindows/RealChartRegion.h"
#include "chartwindows/ui/ChartMenus.h"
#include "chartwindows/ui/ChartToolStrip.h"
#include "formula/FormulaTemplManager.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace charttest {
namespace {

// Sends the id with lParam 0, the form in which a menu choice arrives. SendMessage returns after
// the handler has run, so callers can check results on the next line. For the same reason a
// command that opens a modal dialog does not return until the dialog closes, so whatever closes it
// has to be arranged before the call.
void Send(ChartViewHarness& h, UINT id)
{
    h.view->SendMessage(WM_COMMAND, id, 0);
}

// Runs the view's update handler on an empty CCmdUI and reads back the check. The result is 1 or 0
// when the view set a mark and -1 when it set none, so an expected 0 also proves that the view
// answered.
int CheckOf(ChartViewHarness& h, UINT id)
{
    CCmdUI ui;
    ui.m_nID = id;
    h.view->OnUpdateCmdUI(&ui);
    return ui.m_check.value_or(-1);
}

// Unlike CheckOf this cannot tell an unanswered command from an enabled one: both give true. Where
// the difference matters, look at m_enable itself.
bool EnabledOf(ChartViewHarness& h, UINT id)
{
    CCmdUI ui;
    ui.m_nID = id;
    h.view->OnUpdateCmdUI(&ui);
    return ui.m_enable.value_or(true);
}

// Settings come back as float even when they serve as switches. The tests compare small whole
// numbers, which a float holds exactly, so EXPECT_EQ is good enough.
float Setting(int id)
{
    return GetMirrorSetting(id);
}

// One row of the table: before prepares the chart, the id is sent, then expect looks at the
// result. Rows are copied into the vector, and copying a std::function copies its captures, so
// data handed from before to expect has to sit behind a shared_ptr.
struct CommandCase {
    UINT id;
    const char* what;
    std::function<void(ChartViewHarness&)> before;
    std::function<void(ChartViewHarness&)> expect;
};

// For rows whose starting state is the one a new harness already has.
void NoSetup(ChartViewHarness&) {}

// The setting turned to its opposite by the command.
CommandCase Flips(UINT id, int setting)
{
    // The old value is read in before, not here, because the table is built before the row's
    // harness exists. The shared_ptr lets both lambdas reach the same float although each captures
    // by value.
    auto start = std::make_shared<float>(0);
    // Any value other than 0 counts as on: a start of 1 must become 0, and a start of 0 must
    // become exactly 1.
    return {id, "flips its setting", [=](ChartViewHarness&) { *start = Setting(setting); },
            [=](ChartViewHarness&) { EXPECT_EQ(Setting(setting), *start != 0 ? 0.0f : 1.0f); }};
}

// 22918 asks before it deletes the chart's drawings; a No keeps them.
CommandCase DrawingsQuestion()
{
    // The inner unique_ptr lets the scripted boxes begin in before and end in expect, and the
    // outer shared_ptr keeps the lambdas copyable, which std::function demands.
    auto boxes = std::make_shared<std::unique_ptr<ScriptedMessageBoxes>>();
    return {22918, "asks before deleting every drawing",
            [=](ChartViewHarness&) { *boxes = std::make_unique<ScriptedMessageBoxes>(std::vector<int>{IDNO}); },
            [=](ChartViewHarness&) {
                // Comparing the whole list also proves that a single box was shown, with no second
                // question after the No.
                EXPECT_EQ((*boxes)->Texts(), std::vector<std::string>{"确定删除该证券所有画线?"});
                // Ends the script inside its own row; the lambdas live as long as the table, so
                // otherwise it would still be there when the next row runs.
                boxes->reset();
            }};
}

// The chart is first put on the cycle from, which differs from to in each row of the table, so a
// command that did nothing would fail.
CommandCase Cycle(UINT id, uint16_t from, uint16_t to)
{
    return {id, "the chart's cycle", [=](ChartViewHarness& h) { h.Logic().SetChartCycle(from); },
            [=](ChartViewHarness& h) { EXPECT_EQ(h.chart->GetRegionCycle(), to); }};
}

// The expected style follows from the id: 22965 gives 1, 22967 gives 3 and 22971 gives 7. An id
// outside that run would need its own row instead of this helper.
CommandCase Style(UINT id)
{
    return {id, "the price bars' style", NoSetup,
            [=](ChartViewHarness& h) { EXPECT_EQ(h.chart->CandleStyle(), static_cast<int>(id - 22964)); }};
}

// Rows with from equal to to test the limits: 22995 adds a pane but leaves 9 at 9, and 22996
// removes one but leaves 1 at 1.
CommandCase Panes(UINT id, int from, int to)
{
    return {id, "the pane count", [=](ChartViewHarness& h) { h.chart->SetPaneCount(from); },
            [=](ChartViewHarness& h) { EXPECT_EQ(h.chart->GetPaneCount(), to); }};
}

// The command opens a modal window of that title (closed again at once).
CommandCase OpensDialog(UINT id, const std::string& title)
{
    // Carries the title out of the dialog callback, which runs while the command is still being
    // handled, to the expectation afterwards.
    auto shown = std::make_shared<std::string>();
    return {id, "opens its dialog",
            [=](ChartViewHarness&) {
                // An empty string stands for no dialog, so if none opens the comparison with the
                // title fails instead of passing on an old value.
                shown->clear();
                // Has to be registered before the command is sent, since the command stays inside
                // the dialog's own event loop until someone closes it.
                guitest::WhenDialogOpens([=](QWidget* dialog) {
                    *shown = dialog->windowTitle().toStdString();
                    // Rejecting ends the modal loop and lets Send return. The unchecked cast
                    // relies on the opened widget being a QDialog, so use this helper just for
                    // commands that open one.
                    static_cast<QDialog*>(dialog)->reject();
                });
            },
            [=](ChartViewHarness&) { EXPECT_EQ(*shown, title); }};
}

// The command asks and says nothing.
CommandCase Silent(UINT id)
{
    // No answers are scripted, because the row expects that no box comes up at all.
    auto boxes = std::make_shared<std::unique_ptr<ScriptedMessageBoxes>>();
    return {id, "says nothing",
            [=](ChartViewHarness&) { *boxes = std::make_unique<ScriptedMessageBoxes>(); },
            [=](ChartViewHarness&) {
                EXPECT_TRUE((*boxes)->Texts().empty());
                boxes->reset();
            }};
}

// Expects exactly one message with the given text. The IDOK is the scripted answer to it.
CommandCase NotYet(UINT id, const std::string& text)
{
    // Same two-level holder as in DrawingsQuestion: made in before, read and released in expect.
    auto boxes = std::make_shared<std::unique_ptr<ScriptedMessageBoxes>>();
    return {id, "says it is not there yet",
            [=](ChartViewHarness&) { *boxes = std::make_unique<ScriptedMessageBoxes>(std::vector<int>{IDOK}); },
            [=](ChartViewHarness&) {
                EXPECT_EQ((*boxes)->Texts(), std::vector<std::string>{text});
                boxes->reset();
            }};
}

// From a logarithmic axis of scale type 2: the command changes one of the two.
CommandCase Axis(UINT id, int axisType, int scaleType)
{
    // Both values are compared after the command, so a change to the wrong one shows. From (1, 2),
    // 22950 moves the axis type to 0 and keeps scale 2, while 22956 keeps axis type 1 and moves
    // the scale to 4. For 22951 the expected pair equals the start.
    return {id, "the price axis kind", [](ChartViewHarness& h) { h.chart->SetMainAxisType(1, 2); },
            [=](ChartViewHarness& h) {
                EXPECT_EQ(h.chart->MainAxisType(), axisType);
                EXPECT_EQ(h.chart->MainScaleType(), scaleType);
            }};
}

// Builds a new table with its own shared holders on each call. Nothing touches a chart until a
// row's before is run, so the coverage test can build the table just to read the ids.
std::vector<CommandCase> AllCases()
{
    // Rows that fit a brace list come first; those needing a holder of their own, declared beside
    // them, are pushed after it. An id may appear in several rows to test different starting
    // states, as 32873 and 23007 do.
    std::vector<CommandCase> cases = {
        Cycle(32858, 8, 1), Cycle(32859, 8, 2), Cycle(32860, 8, 3), Cycle(32861, 8, 4), Cycle(32862, 8, 5),
        Cycle(32863, 8, 6), Cycle(32864, 8, 7), Cycle(32865, 3, 8), Cycle(32866, 8, 9), Cycle(32867, 8, 10),
        Cycle(32868, 8, 12), Cycle(32869, 8, 13), Cycle(32870, 8, 11), Cycle(32871, 8, 16), Cycle(32872, 8, 15),
        // 32873 passes 0: intraday from a K-line cycle, the day chart from intraday.
        Cycle(32873, 9, 1), Cycle(32873, 1, 8),
        Cycle(32874, 8, 1), Cycle(32875, 8, 9),
        Panes(32900, 3, 1), Panes(32904, 3, 5), Panes(32908, 3, 9),
        Panes(22995, 3, 4), Panes(22995, 9, 9), Panes(22996, 3, 2), Panes(22996, 1, 1),
        Style(22965), Style(22966), Style(22967), Style(22968), Style(22969), Style(22970), Style(22971),
        Axis(22951, 1, 2), Axis(22950, 0, 2), Axis(22952, 1, 0), Axis(22953, 1, 1), Axis(22956, 1, 4),
        Flips(22944, SET_ADJUST_DEFAULT), Flips(22945, SET_ADJUST_BACKWARD), Flips(22947, SET_ADJUST_PROPORTIONAL),
        Flips(22949, SET_ADJUST_ALTERNATE),
        Flips(22979, SET_LIGHT_GRID_LINES), Flips(22999, SET_SHOW_HORZ_GRID), Flips(23001, SET_SHOW_VERT_GRID),
        Flips(23233, SET_TICK_REPLAY),
        Flips(22997, SET_RIGHT_AXIS),
        {23000, "dashed grid lines on every axis", NoSetup,
         [](ChartViewHarness& h) {
             EXPECT_EQ(Setting(SET_DASHED_GRID_LINES), 0.0f); // the fixture starts with them on
             // Looks at a pane's value axis as well, to show that the change reaches the panes and
             // does not stop at the stored setting.
             EXPECT_FALSE(h.chart->KLinePane(1)->GetValueAxis()->m_bDashedGrid);
         }},
        {23003, "the intraday chart's price-volume overlay", [](ChartViewHarness& h) { h.Logic().SetChartCycle(1); },
         [](ChartViewHarness& h) {
             EXPECT_EQ(Setting(SET_INTRADAY_OVERLAY_PRICE_VOLUME), 1.0f);
             // Guards the pointer used on the next line. An ASSERT inside a row's lambda leaves
             // that lambda alone; the test loop goes on with the next step.
             ASSERT_NE(h.chart->RealChart(), nullptr);
             EXPECT_TRUE(h.chart->RealChart()->m_overlayPriceVol);
         }},
        Flips(23004, SET_INTRADAY_OVERLAY_BID_ASK), Flips(23005, SET_INTRADAY_OVERLAY_LAST_LINE),
        Flips(23006, SET_INTRADAY_VOLUME_RATIO_OVERLAY), Flips(23008, SET_INTRADAY_TREND_COLORED),
        {23007, "two colours become one", [](ChartViewHarness&) { SetMirrorSetting(SET_INTRADAY_VOLUME_COLORS, 1); },
         [](ChartViewHarness&) { EXPECT_EQ(Setting(SET_INTRADAY_VOLUME_COLORS), 0.0f); }},
        {23007, "one colour becomes three", [](ChartViewHarness&) { SetMirrorSetting(SET_INTRADAY_VOLUME_COLORS, 0); },
         [](ChartViewHarness&) { EXPECT_EQ(Setting(SET_INTRADAY_VOLUME_COLORS), 2.0f); }},
        {23236, "the fixed 10% axis goes", [](ChartViewHarness&) { SetMirrorSetting(SET_INTRADAY_AXIS_TYPE, 2); },
         [](ChartViewHarness&) { EXPECT_EQ(Setting(SET_INTRADAY_AXIS_TYPE), 0.0f); }},
        {23245, "the crosshair", NoSetup, [](ChartViewHarness& h) { EXPECT_TRUE(h.chart->CrosshairOn()); }},
        {23273, "the page tool strip", [](ChartViewHarness&) { SetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS, 1); },
         [](ChartViewHarness& h) {
             EXPECT_EQ(Setting(SET_SHOW_LEFT_PAGE_TOOLS), 0.0f);
             // The stored setting and what the view reports are checked separately, since the
             // strip has to follow the setting.
             EXPECT_FALSE(h.Logic().ShowsPageTool());
         }},
        Flips(23335, SET_SHOW_MAIN_DRAG_SLIDER),
        {23390, "automatic page turning", NoSetup, [](ChartViewHarness& h) { EXPECT_TRUE(h.Logic().PageCycling()); }},
        {10009, "automatic page turning", NoSetup, [](ChartViewHarness& h) { EXPECT_TRUE(h.Logic().PageCycling()); }},
        {23247, "the main chart over the view", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.Logic().GetMaximizedRegion(), h.chart); }},
        {23304, "the main chart over the view", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.Logic().GetMaximizedRegion(), h.chart); }},
        {22998, "the hot pane draws the candles",
         [](ChartViewHarness& h) {
             // The command works on the hot pane, so the setup hits the centre of pane 1 first;
             // the expectation then looks at KLinePane(1).
             const CPoint p = h.chart->PaneRects().at(1).CenterPoint();
             ASSERT_EQ(h.chart->HitPane(p.x, p.y, true), 1);
         },
         [](ChartViewHarness& h) { EXPECT_TRUE(h.chart->KLinePane(1)->m_bCandleOverlay); }},
        NotYet(22908, "「预设画线颜色」尚未提供"), NotYet(22844, "「设置颜色」尚未提供"), NotYet(22912, "「另存为」尚未提供"),
        NotYet(22982, "「调整参数」尚未提供"), Silent(22972), // the day recall's window comes from the panels, not built here
        OpensDialog(32857, "加入自选股"),
        Silent(22962), // no block of the lists to take the security out of
        {22990, "volume by price, a line per bar", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->GetVolumeProfileMode(), 1); }},
        {22991, "volume by price in rows", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->GetVolumeProfileMode(), 2); }},
        {22992, "volume by price weighted to the latest bars", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->GetVolumeProfileMode(), 3); }},
        {23333, "marks the gaps not filled yet", [](ChartViewHarness&) { SetMirrorSetting(SET_SHOW_GAPS, 0); },
         [](ChartViewHarness&) { EXPECT_EQ(Setting(SET_SHOW_GAPS), 1.0f); }},
        {23334, "marks every gap", [](ChartViewHarness&) { SetMirrorSetting(SET_SHOW_GAPS, 1); },
         [](ChartViewHarness&) { EXPECT_EQ(Setting(SET_SHOW_GAPS), 2.0f); }},
        {22977, "clears the overlaid securities",
         [](ChartViewHarness& h) {
             // The percentage scale, type 4, is in place before the overlay is added, and no box
             // is scripted. Compare the 22975 row, which adds its overlay without this step and
             // scripts a No.
             SetMirrorSetting(SET_AXIS_SCALE_TYPE, 4);
             h.chart->SetMainAxisType(0, 4);
             ASSERT_EQ(h.chart->AddOverlay(h.pingan, false), 1);
         },
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->OverlayCount(), 0); }},
        {22975, "the overlays on the percentage scale",
         [](ChartViewHarness& h) {
             // Lives to the end of the setup, so the scripted No covers the adding of the overlay
             // and is gone before the command itself is sent.
             ScriptedMessageBoxes no({IDNO});
             ASSERT_EQ(h.chart->AddOverlay(h.pingan, false), 1);
         },
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->MainScaleType(), 4); }},
        {22976, "the overlays on the price scale",
         [](ChartViewHarness& h) {
             // Starting on scale type 4 makes the expected type 1 a real change made by the
             // command.
             h.chart->SetMainAxisType(0, 4);
             ASSERT_EQ(h.chart->AddOverlay(h.pingan, false), 1);
         },
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->MainScaleType(), 1); }},
        NotYet(23318, "「市场轮廓图」尚未提供"), // until the panels register the market profile dialog
        {23274, "the common-indicator strip comes under the chart", NoSetup,
         [](ChartViewHarness& h) {
             EXPECT_EQ(Setting(SET_SHOW_INDICATOR_TOOLBAR), 1.0f); // the fixture starts without it
             EXPECT_EQ(CheckOf(h, 23274), 1);
             const CRect& r = h.chart->GetRegionRect();
             // The tabs begin 64 pixels in from the left and one pixel above the end of the panes:
             // with a region bottom of 500 the tabs span 483 to 500 while the last pane ends at
             // 484.
             EXPECT_EQ(h.chart->ToolStrip().TabRect(), CRect(r.left + 64, r.bottom - 17, r.right, r.bottom));
             EXPECT_EQ(h.chart->PaneRects().back().bottom, r.bottom - 16); // the panes make room
             // The second send takes the strip away again, and the last pane must get back its
             // full 16 pixels.
             Send(h, 23274);
             EXPECT_EQ(CheckOf(h, 23274), 0);
             EXPECT_EQ(h.chart->PaneRects().back().bottom, r.bottom);
         }},
        NotYet(23322, "「播放公式」尚未提供"), // until the formula tools register the player
        // The quick tool bar, replay, formulas and templates on the chart.
        {23275, "the quick tool bar goes from every chart", [](ChartViewHarness&) { SetMirrorSetting(SET_SHOW_QUICK_TOOLBAR, 1); },
         [](ChartViewHarness& h) {
             EXPECT_EQ(Setting(SET_SHOW_QUICK_TOOLBAR), 0.0f);
             EXPECT_FALSE(h.Logic().ShowsQuickToolBar());
             EXPECT_EQ(h.chart->GetRegionRect().top, 0); // the regions take the strip back
         }},
        {23170, "the replay window opens and every chart replays", NoSetup,
         [](ChartViewHarness& h) {
             EXPECT_TRUE(ReplayState().replayOn);
             EXPECT_FALSE(ReplayState().simulatedBarsOn);
             // Stops here if the replay window was not made, before Instance is used.
             ASSERT_TRUE(CSpaceChannelDlg::Exists());
             EXPECT_TRUE(CSpaceChannelDlg::Instance().IsWindow());
             EXPECT_EQ(CheckOf(h, 23170), 1);
             // The replay state is reached through a free function, not through this harness, so
             // the row switches replay off itself instead of leaving it on for the rows that
             // follow.
             h.Logic().ToggleHistoryReplay(0); // off again: the window goes, the object stays
             EXPECT_FALSE(ReplayState().replayOn);
             EXPECT_FALSE(CSpaceChannelDlg::Instance().IsWindow());
             // Needed because closing the window leaves the object; without this a later Exists
             // would be true before any command had opened the window.
             CSpaceChannelDlg::DestroyInstance();
         }},
        {23389, "the frame's simulated K-lines: replay with them shown", NoSetup,
         [](ChartViewHarness& h) {
             EXPECT_TRUE(ReplayState().replayOn);
             // Mode 1 goes with the simulated K-lines; the 23170 row, which expects them off,
             // toggles with 0.
             EXPECT_EQ(ReplayState().mode, 1u);
             EXPECT_TRUE(ReplayState().simulatedBarsOn);
             // Toggled with the same mode the command started, then the window object is removed,
             // as in the row before.
             h.Logic().ToggleHistoryReplay(1);
             CSpaceChannelDlg::DestroyInstance();
         }},
        NotYet(23051, "「区间状态」尚未提供"),
        {23226, "nothing without a system indication", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->PricePane()->GetTradeGroup(), nullptr); }},
        {23227, "nothing without system indications", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->PricePane()->GetColourGroup(), nullptr); }},
        {22841, "drawing copy mode", NoSetup,
         [](ChartViewHarness& h) {
             EXPECT_TRUE(h.chart->DrawingCopyMode());
             EXPECT_EQ(CheckOf(h, 22841), 1);
         }},
        // Without the formula picker and editor installed the chart says so.
        NotYet(32849, "「分析指标」尚未提供"), NotYet(32886, "「系统指示」尚未提供"),
        NotYet(22984, "「修改公式」尚未提供"), NotYet(22985, "「导出公式」尚未提供"),
        NotYet(23271, "「新增常用指标」尚未提供"),
        NotYet(23225, "「调整参数」尚未提供"),
        {22986, "the active pane's indicator joins the K-line common list", NoSetup,
         [](ChartViewHarness& h) {
             CFormulaObject* f = h.chart->ActivePane() ? h.chart->ActivePane()->GetFirstFormula() : nullptr;
             ASSERT_NE(f, nullptr);
             // Expect runs after the command, so this is the membership after the first toggle,
             // not the original one. The second send must reverse it, which proves the toggle
             // whatever the start was.
             const bool member = f->m_bInDayList != 0;
             Send(h, 22986); // and back
             EXPECT_NE(f->m_bInDayList != 0, member);
         }},
        Flips(23209, SET_ALLOW_TEMPLATE_BINDING),
        {23210, "nothing without the program's bindings", NoSetup, [](ChartViewHarness&) { EXPECT_EQ(GetTemplBindGroup(), nullptr); }},
        {23211, "nothing without the program's bindings", NoSetup, [](ChartViewHarness&) { EXPECT_EQ(GetTemplBindGroup(), nullptr); }},
        {23212, "nothing without a template tab", NoSetup, [](ChartViewHarness& h) { EXPECT_EQ(h.chart->TemplateTabs(false).GetCount(), 0); }},
        {23323, "nothing without the program's bindings", NoSetup, [](ChartViewHarness&) { EXPECT_EQ(GetTemplBindGroup(), nullptr); }},
        NotYet(22939, "「时段统计」尚未提供"), NotYet(23060, "「预测分析」尚未提供"),
        NotYet(23110, "「相关表」尚未提供"), NotYet(23114, "「套利分析」尚未提供"),
        NotYet(23168, "「模式匹配设计」尚未提供"), NotYet(23169, "「模式匹配选股」尚未提供"),
        NotYet(23229, "「调整成功率标准」尚未提供"), NotYet(23230, "「设定买卖规则」尚未提供"),
        NotYet(10016, "「优选交易系统」尚未提供"),
        // The drawing list's files are the drawings' own: without them installed
        // the chart says so.
        NotYet(22917, "「保存画线」尚未提供"), NotYet(22913, "「打开文件」尚未提供"),
        NotYet(22914, "「导入画线」尚未提供"), NotYet(22915, "「导出画线」尚未提供"),
        NotYet(22916, "「恢复默认」尚未提供"),
        // The lightning alerts are the alerts' own: without them the chart says so.
        NotYet(23042, "「新增闪电预警」尚未提供"), NotYet(23043, "「删除本证券闪电预警」尚未提供"),
        NotYet(23044, "「删除所有闪电预警」尚未提供"),
        // The notes are the information subsystem's own.
        NotYet(22934, "「新增备忘录」尚未提供"),
        Flips(22843, SET_LOCK_DRAWINGS), Flips(22909, SET_KEEP_DRAWING_MODE),
        Flips(22910, SET_AUTO_ALIGN_DRAWING_PERIOD), Flips(22911, SET_AUTO_HIDE_DRAWINGS),
        {22842, "nothing without a chosen drawing", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->SelectedDrawing(), nullptr); }},
        {22921, "no settings without a chosen drawing", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->SelectedDrawing(), nullptr); }},
        {22922, "no font without a chosen drawing", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->SelectedDrawing(), nullptr); }},
        DrawingsQuestion(),
        {22930, "no alert without a chosen trend line", NoSetup,
         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->SelectedDrawing(), nullptr); }},
        // Without the drawings installed no tool can be armed.
        NotYet(22858, "「直线」尚未提供"),
        NotYet(22832, "「画线工具」尚未提供"), // the tool bar's group button arms its group's first kind
        NotYet(22845, "「保存画线」尚未提供"), // the tool bar's save button, as 保存画线
        {22831, "ends placement", NoSetup, [](ChartViewHarness& h) { EXPECT_EQ(h.chart->CurrentDrawingTool(), 0); }},
        {32851, "pan mode", NoSetup, [](ChartViewHarness& h) { EXPECT_TRUE(h.chart->PanMode()); }},
        {32852, "measure mode", NoSetup, [](ChartViewHarness& h) { EXPECT_TRUE(h.chart->MeasureMode()); }},
        {7302, "the second common indicator into the active pane",
         [](ChartViewHarness& h) { h.UseCommonIndicators({"KDJ", "RSI", "MACD"}); },
         [](ChartViewHarness& h) {
             const CCommonFmlGroup& common = h.chart->CommonIndicators(false);
             // Entry counts from 0, so the second indicator is Entry(1) and the list needs at
             // least two. The setup supplies three.
             ASSERT_GT(common.GetCount(), 1);
             ASSERT_NE(h.chart->ActivePane(), nullptr);
             EXPECT_EQ(h.chart->ActivePane()->GetFirstFormula(), common.Entry(1)->m_pFormula);
         }},
    };
    // The remaining rows are pushed one at a time because each holder must exist before the
    // lambdas that capture it.
    auto question = std::make_shared<std::unique_ptr<ScriptedMessageBoxes>>();
    cases.push_back({23239, "hides the page tools when the user agrees",
                     [=](ChartViewHarness&) {
                         // The tools have to be showing first, so that the 0 expected afterwards
                         // comes from the Yes.
                         SetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS, 1);
                         *question = std::make_unique<ScriptedMessageBoxes>(std::vector<int>{IDYES});
                     },
                     [=](ChartViewHarness&) {
                         ASSERT_EQ((*question)->Shown().size(), 1u);
                         // The mask ignores other flags in the type, such as an icon: 0x24, yes
                         // and no with a question mark, masked with 4 still gives 4.
                         EXPECT_EQ((*question)->Shown()[0].type & MB_YESNO, static_cast<unsigned>(MB_YESNO));
                         EXPECT_EQ(Setting(SET_SHOW_LEFT_PAGE_TOOLS), 0.0f);
                         question->reset();
                     }});
    auto oftenCaption = std::make_shared<std::string>();
    cases.push_back({23272, "the common indicators to remove; cancelled, the list stays",
                     [=](ChartViewHarness& h) {
                         // Two entries are put in so that the cancelled removal has something to
                         // leave alone; the expectation counts two again.
                         h.UseCommonIndicators({"KDJ", "RSI"});
                         // A zero timer waits in the event queue until the dialog opened by the
                         // command starts its own loop. There it finds the dialog as the active
                         // modal widget, notes the title and cancels it. Without that the command
                         // would wait for a user.
                         QTimer::singleShot(0, [=] {
                             if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                                 *oftenCaption = modal->windowTitle().toStdString();
                                 modal->reject();
                             }
                         });
                     },
                     [=](ChartViewHarness& h) {
                         EXPECT_EQ(*oftenCaption, "请选择需要删除的常用指标");
                         EXPECT_EQ(h.chart->CommonIndicators(false).GetCount(), 2);
                     }});
    auto pickerCaption = std::make_shared<std::string>();
    cases.push_back({22973, "the securities picker; cancelled, nothing is overlaid",
                     [=](ChartViewHarness&) {
                         // Same arrangement as for 23272: queued before the command, run inside
                         // the dialog's loop.
                         QTimer::singleShot(0, [=] {
                             if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                                 *pickerCaption = modal->windowTitle().toStdString();
                                 modal->reject();
                             }
                         });
                     },
                     [=](ChartViewHarness& h) {
                         EXPECT_EQ(*pickerCaption, "选择证券");
                         EXPECT_EQ(h.chart->OverlayCount(), 0);
                     }});
    cases.push_back({22974, "overlays the market's index",
                     [](ChartViewHarness& h) {
                         // The index has to be among the harness's securities before it can be
                         // overlaid, and the chart is put on scale type 4 as for the other
                         // overlays.
                         h.market.Add("SH000001", "上证指数");
                         h.chart->SetMainAxisType(0, 4);
                     },
                     [](ChartViewHarness& h) {
                         EXPECT_EQ(h.chart->OverlayCount(), 1);
                         // The count alone would accept any security, so the chart is also asked
                         // whether the overlay is the index.
                         EXPECT_TRUE(h.chart->IndexOverlaid());
                         EXPECT_EQ(CheckOf(h, 22974), 1);
                     }});
    auto locateCaption = std::make_shared<std::string>();
    // Holds the mark's state as seen while the dialog is still open, since Cancel clears it before
    // expect can look.
    auto locatedLive = std::make_shared<uint32_t>(0);
    cases.push_back({23331, "the locate dialog; a date locates at once, Cancel removes the mark",
                     [=](ChartViewHarness& h) {
                         // The harness is captured by reference, which holds because the timer
                         // fires inside the command, while the row's harness is alive.
                         QTimer::singleShot(0, [=, &h] {
                             if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                                 *locateCaption = modal->windowTitle().toStdString();
                                 if (auto* date = modal->findChild<QDateEdit*>()) {
                                     // Two different dates are set because QDateEdit reports a
                                     // change only when the value differs. Whatever day the dialog
                                     // opens on, the second call is a change.
                                     date->setDate(QDate(2008, 3, 3));
                                     date->setDate(QDate(2008, 5, 6));
                                 }
                                 *locatedLive = h.chart->PricePane()->m_marks.located;
                                 // Comes after the mark has been read; the other way round would
                                 // read the state that Cancel leaves.
                                 modal->reject();
                             }
                         });
                     },
                     [=](ChartViewHarness& h) {
                         EXPECT_EQ(*locateCaption, "定位K线");
                         EXPECT_EQ(*locatedLive, 1u);
                         EXPECT_EQ(h.chart->PricePane()->m_marks.located, 0u);
                     }});
    // The price pane's special groups: the one of the menu's group, or all of them.
    for (UINT id : {23226u, 23227u})
        cases.push_back({id, "takes the screening marks away",
                         [](ChartViewHarness& h) {
                             // Puts a group of screening marks on the price pane, so the same ids
                             // that do nothing in the earlier rows now have a group to remove.
                             h.chart->ShowScreenMarks(EveryNthBar(4));
                             // The title rectangle read next belongs to the drawn title, so the
                             // chart is rendered first.
                             h.Render();
                             // The group's menu picks the group (as its title icon's right click does).
                             const CPoint icon = h.chart->PricePane()->GetScreenGroup()->m_rcTitleName.CenterPoint();
                             // Asking for the facts at the icon's centre is what makes this group
                             // the current one for the command.
                             h.chart->PointFacts(icon.x, icon.y);
                         },
                         [](ChartViewHarness& h) { EXPECT_EQ(h.chart->PricePane()->GetScreenGroup(), nullptr); }});
    cases.push_back(NotYet(23228, "「交易系统收益」尚未提供"));
    cases.push_back(NotYet(22989, "「指标横向分布」尚未提供"));
    auto optionsCaption = std::make_shared<std::string>();
    cases.push_back({23337, "the chart options dialog; Cancel keeps the options",
                     [=](ChartViewHarness&) {
                         QTimer::singleShot(0, [=] {
                             // The title is noted from whatever modal widget is active, and the
                             // cast to QDialog is needed just to close it.
                             if (QWidget* modal = QApplication::activeModalWidget()) {
                                 *optionsCaption = modal->windowTitle().toStdString();
                                 if (auto* dialog = qobject_cast<QDialog*>(modal))
                                     dialog->reject();
                             }
                         });
                     },
                     [=](ChartViewHarness&) { EXPECT_EQ(*optionsCaption, "图表选项"); }});
    auto dialogPath = std::make_shared<std::string>();
    cases.push_back({23321, "the save-picture dialog, named after the security",
                     [=](ChartViewHarness&) {
                         QTimer::singleShot(0, [=] {
                             if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                                 // Joins the text of all the dialog's line edits, so the check
                                 // does not depend on which one holds the file name. The semicolon
                                 // keeps two neighbouring texts from forming a match together.
                                 for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
                                     *dialogPath += edit->text().toStdString() + ";";
                                 modal->reject();
                             }
                         });
                     },
                     [=](ChartViewHarness&) { EXPECT_NE(dialogPath->find("600000.bmp"), std::string::npos) << *dialogPath; }});
    return cases;
}

// Runs the table row by row in the order before, Send, expect.
TEST(ChartCommands, EveryCommandOfTheWindowDoesWhatItSays)
{
    for (const CommandCase& c : AllCases()) {
        // A new harness for each row, so panes, overlays and cycles left by one command do not
        // reach the next.
        ChartViewHarness h;
        c.before(h);
        Send(h, c.id);
        // Many rows share one expectation line inside a helper, so without the id and text in the
        // trace a failure would not say which command it was.
        SCOPED_TRACE(std::to_string(c.id) + " " + c.what);
        c.expect(h);
    }
}

// Walks the window's own map, so a command added there without a row in AllCases fails here by
// name.
TEST(ChartCommands, TheCasesCoverEveryCommandOfTheMap)
{
    const std::vector<CommandCase> cases = AllCases();
    for (const SChartCommand* c = ChartCommandsBegin(); c != ChartCommandsEnd(); ++c) {
        // An entry covers the ids first to last, and one row inside that range is enough. The
        // lookup must also lead back to this same entry, so an id that another entry answers does
        // not count.
        const bool covered = std::any_of(cases.begin(), cases.end(), [&](const CommandCase& k) {
            return k.id >= c->first && k.id <= c->last && FindChartCommand(k.id) == c;
        });
        EXPECT_TRUE(covered) << c->first << " " << c->name;
    }
}

TEST(ChartCommands, AlternatingAdjustmentLeavesBackwardAndProportionalAlone)
{
    ChartViewHarness h;
    // With alternation on, the next two commands must leave their settings at 0.
    SetMirrorSetting(SET_ADJUST_ALTERNATE, 1);
    Send(h, 22945);
    Send(h, 22947);
    EXPECT_EQ(Setting(SET_ADJUST_BACKWARD), 0.0f);
    EXPECT_EQ(Setting(SET_ADJUST_PROPORTIONAL), 0.0f);
    Send(h, 22949); // alternation off: they work again
    // Sent a second time on purpose: the same command that was ignored above now turns the setting
    // from 0 to 1.
    Send(h, 22945);
    EXPECT_EQ(Setting(SET_ADJUST_BACKWARD), 1.0f);
}

TEST(ChartCommands, HidingThePageToolsAsksAndAnAnswerOtherThanYesChangesNothing)
{
    // Cancel is tried beside No because closing the box must not be taken for agreement.
    for (int answer : {IDNO, IDCANCEL}) {
        ChartViewHarness h;
        SetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS, 1);
        // Declared after the harness and so destroyed before it, and in place when the command
        // asks.
        ScriptedMessageBoxes boxes({answer});
        Send(h, 23239);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"隐藏此快速页面标签后，\r\n可在选项/设置中再次打开，\r\n是否隐藏"});
        EXPECT_EQ(Setting(SET_SHOW_LEFT_PAGE_TOOLS), 1.0f) << answer;
    }
}

// Goes through one chart's life in order; the checks depend on the state left by the commands
// above them.
TEST(ChartCommands, CheckMarksFollowTheChart)
{
    ChartViewHarness h;
    Send(h, 32870); // the year chart: its command is checked, not the quarter's
    EXPECT_EQ(CheckOf(h, 32870), 1);
    // The ids do not run in the order of the cycles: 32870 gives cycle 11 and 32868 gives 12, so
    // marks worked out by counting ids would check the wrong one here.
    EXPECT_EQ(CheckOf(h, 32868), 0);
    // 32865 stands for cycle 8, the day chart.
    EXPECT_EQ(CheckOf(h, 32865), 0);
    Send(h, 32868);
    EXPECT_EQ(CheckOf(h, 32868), 1);
    EXPECT_EQ(CheckOf(h, 32870), 0);
    // The pane counts.
    Send(h, 32903);
    EXPECT_EQ(CheckOf(h, 32903), 1);
    // The neighbouring count must lose or lack its mark, since one pane count holds at a time.
    EXPECT_EQ(CheckOf(h, 32902), 0);
    // The adjustment marks: nothing while adjustment is off.
    SetMirrorSetting(SET_ADJUST_DEFAULT, 0);
    SetMirrorSetting(SET_ADJUST_BACKWARD, 1);
    // The backward setting is already 1 here, so the 0 shows that the mark also depends on
    // adjustment being on.
    EXPECT_EQ(CheckOf(h, 22945), 0);
    SetMirrorSetting(SET_ADJUST_DEFAULT, 1);
    EXPECT_EQ(CheckOf(h, 22944), 1);
    EXPECT_EQ(CheckOf(h, 22945), 1);
    // Switching adjustment on brings up the mark of the kind that is set and not that of the
    // proportional one.
    EXPECT_EQ(CheckOf(h, 22947), 0);
    // The 10% intraday axis is for the intraday chart; the price axis kinds for K-lines.
    EXPECT_FALSE(EnabledOf(h, 23236));
    EXPECT_TRUE(EnabledOf(h, 22951));
    // Moves to the intraday cycle, where the two enabled states must change places.
    Send(h, 32858);
    EXPECT_TRUE(EnabledOf(h, 23236));
    EXPECT_FALSE(EnabledOf(h, 22951));
    // Full screen: "证券信息" is checked while the chart is not maximised.
    EXPECT_EQ(CheckOf(h, 23247), 1);
    Send(h, 23247);
    EXPECT_EQ(CheckOf(h, 23247), 0);
    // The command is a toggle: the second send gives the view back to all regions, so no region is
    // maximised.
    Send(h, 23247);
    EXPECT_EQ(h.Logic().GetMaximizedRegion(), nullptr);
    // Commands of other windows are not answered here.
    CCmdUI other;
    // Uses a CCmdUI directly, because CheckOf and EnabledOf replace a missing answer with a
    // default.
    other.m_nID = 32913;
    h.view->OnUpdateCmdUI(&other);
    // Both members are optionals, so this asks whether a value was set at all; even a check of 0
    // would count as an answer.
    EXPECT_FALSE(other.m_check || other.m_enable);
}

// The style must outlast the K-line panes: 22967 sets style 3, cycle 1 replaces the day chart,
// cycle 8 brings it back, and the style must still be 3.
TEST(ChartCommands, TheStyleStaysWhenThePricePaneIsMadeAgain)
{
    ChartViewHarness h;
    Send(h, 22967);
    Send(h, 32858); // intraday and back: the K-line panes are bound again
    Send(h, 32865);
    EXPECT_EQ(h.chart->CandleStyle(), 3);
}

// Settings below 1 fall back to ten seconds, so 0 and -1 both give 10, while 1, the smallest value
// accepted, stays 1.
TEST(ChartCommands, PageTurningTakesTheSettingAndTenSecondsBelowOne)
{
    const struct {
        int setting;
        unsigned seconds;
    } cases[] = {{0, 10}, {-1, 10}, {3, 3}, {1, 1}};
    for (const auto& c : cases) {
        ChartViewHarness h;
        // Set before page turning starts, so that the seconds read below come from this value.
        SetMirrorSetting(SET_AUTO_PAGE_INTERVAL_SEC, c.setting);
        h.Logic().TogglePageCycling();
        EXPECT_TRUE(h.Logic().PageCycling());
        EXPECT_EQ(h.Logic().PageCyclingSeconds(), c.seconds) << c.setting;
        h.Logic().TogglePageCycling();
        EXPECT_FALSE(h.Logic().PageCycling());
    }
}

TEST(ChartCommands, EachPageTurnShowsTheNextSecurityOfTheList)
{
    ChartViewHarness h;
    // Page turning steps through the linked list, so without the link there is no next security to
    // show.
    ASSERT_TRUE(h.chartWindow->LinkToList(h.listWindow));
    SetMirrorSetting(SET_AUTO_PAGE_INTERVAL_SEC, 1);
    Send(h, 23390);
    // Calls the timer handler by hand for the first turn, so the step itself is tested without
    // waiting.
    h.Logic().OnTimer(CChartLogicView::kTimerPageTurn);
    EXPECT_EQ(h.Shown(), h.pingan);
    // The real timer turns on by itself, once a second.
    ASSERT_TRUE(guitest::WaitUntil([&] { return h.Shown() == h.vanke; }, 2500));
    Send(h, 23390);
    // Longer than one interval, so a timer that survived the second command would have moved on
    // from the security by now.
    guitest::PumpFor(1200);
    EXPECT_EQ(h.Shown(), h.vanke);
}

// A region that counts the timer ids it receives.
class CTimerRegion : public CBaseChartRegion {
public:
    // Keeps the ids in order of arrival, so a test can compare which ones came, how often and in
    // what sequence.
    void OnTimer(UINT_PTR id) override { ids.push_back(id); }
    std::vector<UINT_PTR> ids;
};

TEST(ChartCommands, RegionTimerIdsReachOnlyTheShownRegions)
{
    constexpr uint16_t kKind = 42;
    // The registration is shared by the whole program, so the kind must be free before the test
    // takes it.
    ASSERT_FALSE(IsRegionKindRegistered(kKind));
    RegisterRegionKind(kKind, [](uintptr_t) -> CBaseChartRegion* { return new CTimerRegion; });
    {
        // The inner block ends the harness and its regions before the kind is unregistered below.
        ChartViewHarness h;
        // The cast holds because the factory registered above makes nothing but CTimerRegion for
        // this kind.
        auto* shown = static_cast<CTimerRegion*>(h.Logic().CreateRegion(kKind, nullptr));
        auto* hidden = static_cast<CTimerRegion*>(h.Logic().CreateRegion(kKind, nullptr));
        ASSERT_TRUE(shown && hidden);
        shown->m_bVisible = 1;
        hidden->m_bVisible = 0;
        h.Logic().OnTimer(30049); // below the regions' range: no one
        h.Logic().OnTimer(200);
        h.Logic().OnTimer(30050);
        h.Logic().OnTimer(30051);
        // 30050 is the first id passed on, and it arrives unchanged. The exact list also proves
        // that 200 and 30049 were kept back.
        EXPECT_EQ(shown->ids, (std::vector<UINT_PTR>{30050, 30051}));
        EXPECT_TRUE(hidden->ids.empty());
        // A region's own timer (through the view's timer space) reaches it alone.
        ASSERT_TRUE(h.Logic().SetRegionTimer(hidden, 7, 10000));
        // Both regions use the same id 7, so the view has to keep them apart by its own ids:
        // hidden took the first and shown the second. Ten seconds is long enough that neither
        // fires by itself here.
        ASSERT_TRUE(h.Logic().SetRegionTimer(shown, 7, 10000));
        shown->ids.clear();
        // Removing the first timer must not shift the second, which keeps its place at
        // kFirstViewId + 1.
        h.Logic().KillRegionTimer(hidden, 7);
        h.Logic().OnTimer(CRegionTimerDispatcher::kFirstViewId + 1);
        // The region gets back its own number 7, not the id the view used for it.
        EXPECT_EQ(shown->ids, (std::vector<UINT_PTR>{7}));
        EXPECT_TRUE(hidden->ids.empty());
    }
    // Frees the kind again, so the check at the start also holds when the tests are repeated in
    // one process.
    RegisterRegionKind(kKind, nullptr);
}

TEST(ChartCommands, ActivationRefreshesOnceAfterAPause)
{
    ChartViewHarness h;
    // Building the harness may already have loaded the chart, so the test counts from here and not
    // from 0.
    const int loads = h.chart->loads;
    h.Logic().Activate();
    h.Logic().Activate(); // again before the pause is over: still one refresh
    // Nothing may load inside Activate itself; the refresh waits for the pause.
    EXPECT_EQ(h.chart->loads, loads);
    ASSERT_TRUE(guitest::WaitUntil([&] { return h.chart->loads > loads; }));
    // Keeps the event loop running after the first refresh, so a second one from the other
    // Activate would show in the count.
    guitest::PumpFor(300);
    EXPECT_EQ(h.chart->loads, loads + 1);
}

} // namespace
} // namespace charttest

namespace charttest {
namespace {

TEST(ChartCommands, ARightClickOnTheChartOpensTheChartMenu)
{
    // The menus are registered before the view is made and clicked.
    RegisterChartMenus();
    ChartViewHarness h;
    std::vector<std::string> titles;
    // Takes the place of the menu on screen: it gets the menu that would be shown and returns the
    // id the user would have picked, so no popup waits for input. The former handler is kept to be
    // put back later.
    MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        // Collects the titles of entries with a submenu; plain commands and separators are passed
        // over.
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            if (menu.GetSubMenu(i))
                titles.push_back(menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        return 22967; // 美国线
    });
    const CPoint p = h.chart->PaneRects().at(0).CenterPoint();
    QWidget* widget = h.view->GetWidget();
    guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::RightButton, Qt::RightButton);
    guitest::SendMouse(widget, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::RightButton);
    // Style 3 is what 22967 sets, so reaching it proves the whole path from the click through the
    // menu to the command. It is waited for instead of read at once, as it may come through the
    // event loop.
    ASSERT_TRUE(guitest::WaitUntil([&] { return h.chart->CandleStyle() == 3; }, 1000)) << h.chart->CandleStyle();
    // The handler is global and refers to this test's local titles, so it must not stay installed
    // after the test.
    SetMenuTrackHandler(previous);
    // Guards front below, which must not be called on an empty vector.
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "分析周期");
}

} // namespace
} // namespace charttest

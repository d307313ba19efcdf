/*
 * Holds the table of the chart's menu commands and the small rules that go with them.
 * FindChartCommand turns an id into its entry, whose kind sorts the command; the other functions
 * translate an id into a cycle, drawing kind, setting, pane count or check mark. The table is
 * constant and nothing here applies a command: results such as the next option value are only
 * returned. Ids appear both in the table and in the functions, so a changed id has to be changed
 * in both.
 */
#include "chartwindows/ChartCommands.h"

#include "chartwindows/ChartContextMenu.h"

#include "foundation/profile/SettingIds.h"

#include <algorithm>
#include <iterator>

namespace {

using K = ChartCommandKind;

// Single ids before ranges: the first entry that holds an id is its entry.
const SChartCommand kCommands[] = {
    // The chart's tools, the formulas on the chart and the template bindings.
    {23275, 23275, K::ChartTool, "显示快速工具栏"},
    {23170, 23170, K::ChartTool, "时空隧道"},
    {23389, 23389, K::ChartTool, "模拟K线"},
    {23051, 23051, K::ChartTool, "区间状态"},
    {22841, 22841, K::ChartTool, "画线复制"},
    {32849, 32849, K::ChartTool, "分析指标"},
    {32886, 32886, K::ChartTool, "系统指示"},
    {22984, 22984, K::ChartTool, "修改公式"},
    {22985, 22985, K::ChartTool, "导出公式"},
    {22986, 22986, K::ChartTool, "设为常用"},
    {23271, 23271, K::ChartTool, "新增常用指标"},
    {23272, 23272, K::ChartTool, "删除常用指标"},
    {23209, 23209, K::ChartTool, "允许证券绑定模板"},
    {23210, 23210, K::ChartTool, "个股绑定到模板"},
    {23211, 23211, K::ChartTool, "类型绑定到模板"},
    {23212, 23212, K::ChartTool, "删除模板"},
    {23323, 23323, K::ChartTool, "取消模板绑定"},
    {23225, 23225, K::AdjustParams, "调整指标参数"},
    // Tools whose windows come with the statistics, pattern and screening parts.
    {22939, 22939, K::Registered, "时段统计"},
    {23060, 23060, K::Registered, "预测分析"},
    {22972, 22972, K::ChartTool, "同步历史回忆"},
    {23110, 23110, K::Registered, "相关表"},
    {23114, 23114, K::Registered, "套利分析"},
    {23168, 23168, K::Registered, "模式匹配设计"},
    {23169, 23169, K::Registered, "模式匹配选股"},
    {23229, 23229, K::Registered, "调整成功率标准"},
    {23230, 23230, K::ChartTool, "设定买卖规则"},
    // The shortcut "优选交易系统" (Ctrl+F9) sends it.
    {10016, 10016, K::NotYet, "优选交易系统"},
    {32874, 32874, K::ToggleIntradayDay, "分时日线切换"},
    {32875, 32875, K::NextCycle, "分析周期切换"},
    {22998, 22998, K::KLineOverlay, "叠加K线"},
    {22908, 22908, K::Drawing, "预设画线颜色"},
    {22844, 22844, K::Drawing, "设置颜色"},
    {23321, 23321, K::SavePicture, "保存图形"},
    {23322, 23322, K::Registered, "播放公式"},
    {22982, 22982, K::AdjustParams, "调整参数"},
    {32857, 32857, K::ChartTool, "加入自选股"},
    {22962, 22962, K::ChartTool, "从板块中删除"},
    {22990, 22990, K::VolumeStack, "成交堆积"},
    {22991, 22991, K::VolumeStack, "线性成交堆积"},
    {22992, 22992, K::VolumeStack, "加权成交堆积"},
    {23318, 23318, K::Registered, "市场轮廓图"},
    {22944, 22944, K::Adjustment, "价格复权"},
    {22945, 22945, K::Adjustment, "向后复权"},
    {22947, 22947, K::Adjustment, "等比复权"},
    {22949, 22949, K::Adjustment, "交替复权"},
    {22979, 22979, K::FlipSetting, "浅色坐标线", SET_LIGHT_GRID_LINES},
    {22999, 22999, K::FlipSetting, "显示水平坐标线", SET_SHOW_HORZ_GRID},
    {23000, 23000, K::FlipSetting, "虚线坐标线", SET_DASHED_GRID_LINES},
    {23001, 23001, K::FlipSetting, "显示横坐标线", SET_SHOW_VERT_GRID},
    {22997, 22997, K::FlipSetting, "右坐标轴", SET_RIGHT_AXIS},
    {22995, 22995, K::PaneStep, "增加副图"},
    {22996, 22996, K::PaneStep, "减少副图"},
    {23003, 23003, K::IntradayOption, "叠加分价分量", SET_INTRADAY_OVERLAY_PRICE_VOLUME},
    {23004, 23004, K::IntradayOption, "叠加买卖盘", SET_INTRADAY_OVERLAY_BID_ASK},
    {23005, 23005, K::IntradayOption, "叠加最新价线", SET_INTRADAY_OVERLAY_LAST_LINE},
    {23006, 23006, K::IntradayOption, "叠加量比曲线", SET_INTRADAY_VOLUME_RATIO_OVERLAY},
    {23007, 23007, K::IntradayOption, "分色显示成交量", SET_INTRADAY_VOLUME_COLORS},
    {23008, 23008, K::IntradayOption, "分色显示走势", SET_INTRADAY_TREND_COLORED},
    {23236, 23236, K::IntradayOption, "10%分时线坐标", SET_INTRADAY_AXIS_TYPE},
    {23245, 23245, K::Crosshair, "十字光标"},
    {23233, 23233, K::FlipSetting, "分笔成交再现", SET_TICK_REPLAY},
    {23273, 23273, K::QuickPageTools, "显示快速页面工具栏"},
    {23239, 23239, K::HideQuickPageTools, "隐藏页面快速工具"},
    {23274, 23274, K::ChartTool, "显示常用指标工具栏"},
    {23335, 23335, K::DragSlider, "显示滚动滑块"},
    {23390, 23390, K::PageCycling, "自动翻页"},
    {10009, 10009, K::PageCycling, "自动翻页"}, // the frame's quick command
    {23247, 23247, K::MaximizeMainChart, "证券信息"},
    {23304, 23304, K::MaximizeMainChart, "全屏显示"},
    {32851, 32851, K::PanMode, "平移画面"},
    {32852, 32852, K::MeasureMode, "测量距离"},
    // The drawing commands.
    {22842, 22842, K::Drawing, "删除画线"},
    {22843, 22843, K::DrawingSetting, "锁定画线", SET_LOCK_DRAWINGS},
    {22917, 22917, K::Drawing, "保存画线"},
    {22918, 22918, K::Drawing, "删除所有画线"},
    {22909, 22909, K::DrawingSetting, "连续画线", SET_KEEP_DRAWING_MODE},
    {22910, 22910, K::DrawingSetting, "自动对齐", SET_AUTO_ALIGN_DRAWING_PERIOD},
    {22911, 22911, K::DrawingSetting, "自动隐藏画线", SET_AUTO_HIDE_DRAWINGS},
    {22912, 22912, K::Drawing, "另存为"},
    {22913, 22913, K::Drawing, "打开文件"},
    {22914, 22914, K::Drawing, "导入画线"},
    {22915, 22915, K::Drawing, "导出画线"},
    {22916, 22916, K::Drawing, "恢复默认"},
    {22921, 22921, K::Drawing, "设置画线"},
    {22922, 22922, K::Drawing, "设置字体"},
    {22930, 22930, K::Drawing, "趋势线预警"},
    {22934, 22934, K::NoteAtPoint, "新增备忘录"},
    {23042, 23042, K::LightningAlert, "新增闪电预警"},
    {23043, 23043, K::LightningAlert, "删除本证券闪电预警"},
    {23044, 23044, K::LightningAlert, "删除所有闪电预警"},
    {22973, 22973, K::Overlay, "叠加指定品种"},
    {22974, 22974, K::Overlay, "叠加对应大盘"},
    {22975, 22975, K::Overlay, "幅度叠加"},
    {22976, 22976, K::Overlay, "价格叠加"},
    {22977, 22977, K::Overlay, "清除叠加品种"},
    {23333, 23333, K::Gaps, "标记未回补"},
    {23334, 23334, K::Gaps, "标记所有"},
    {23331, 23331, K::LocateBar, "定位K线"},
    // The price pane's special groups (screening marks, trading system, colour candles).
    {23226, 23226, K::SpecialGroup, "删除系统指示"},
    {23227, 23227, K::SpecialGroup, "删除全部系统指示"},
    {23228, 23228, K::NotYet, "交易系统收益"},
    {22989, 22989, K::Registered, "指标横向分布"},
    {23337, 23337, K::ChartOptions, "图表选项"},
    {kFirstPeriodCommand, kLastPeriodCommand, K::Period, "分析周期"},
    {kFirstCommonIndicatorCommand, kLastCommonIndicatorCommand, K::CommonIndicator, "常用指标"},
    {32900, 32908, K::PaneCount, "图组合"},
    {22965, 22971, K::CandleStyle, "主图类型"},
    {22950, 22956, K::AxisKind, "坐标类型"},
    {22831, 22831, K::DrawingTool, "选择状态"},
    {22832, 22840, K::DrawingTool, "画线工具"},
    {22847, 22907, K::DrawingTool, "画线工具"},
    {22845, 22845, K::Drawing, "保存画线"},
};

// Indexed by the id's distance from kFirstPeriodCommand, so the order matters and is not numeric:
// offset 10 gives 12, 11 gives 13 and 12 gives 11. More values than the range has ids would not
// compile; fewer would leave zeros, the same answer an id outside the range gets.
constexpr uint16_t kPeriodCycles[kLastPeriodCommand - kFirstPeriodCommand + 1] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11, 16, 15, 0,
};

} // namespace

const SChartCommand* ChartCommandsBegin() { return std::begin(kCommands); }
const SChartCommand* ChartCommandsEnd() { return std::end(kCommands); }

// Takes the first entry whose range holds the id, ends included; a single command is a range with
// equal ends. The search is linear, and an unknown id gives nullptr, which callers must check. The
// entry lives as long as the program.
const SChartCommand* FindChartCommand(unsigned id)
{
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const SChartCommand& c) { return id >= c.first && id <= c.last; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

// Gives the drawing kind for a tool id and 0 for others, among them 22831, although the table
// lists it as a drawing tool too.
int DrawingKindOfTool(unsigned id)
{
    // 趋势线, 百分比线, 周期线, 江恩角度线, 回归通道, 安德鲁音叉线, 矩形, 圆, 文字.
    static constexpr int kGroupKinds[] = {12, 20, 21, 37, 43, 49, 29, 32, 1};
    // Each of these ids stands for one kind: 22834 is offset 2 and gives 21. The array needs a
    // value for every id in the range, or the index runs past it.
    if (id >= 22832 && id <= 22840)
        return kGroupKinds[id - 22832];
    // Here the kinds follow the ids directly, 22847 giving 1 and 22907 giving 61.
    if (id >= 22847 && id <= 22907)
        return static_cast<int>(id - 22846);
    return 0;
}

uint16_t CycleOfPeriodCommand(unsigned id)
{
    // Guards the index below; without it an id under the first would wrap to a huge unsigned
    // offset.
    if (id < kFirstPeriodCommand || id > kLastPeriodCommand)
        return 0;
    return kPeriodCycles[id - kFirstPeriodCommand];
}

// Tests the lower bound itself because CycleOfPeriodCommand gives 0 for ids outside its range,
// which would match a cycle of 0.
bool PeriodCommandShowsCycle(unsigned id, uint16_t cycle)
{
    // 32872 (multi-minute) and 32873 have no menu item to check.
    return id >= kFirstPeriodCommand && id <= 32871 && CycleOfPeriodCommand(id) == cycle;
}

// Names the setting an adjustment command works on, or -1 if there is none. While the alternate
// adjustment is on, the backward and proportional commands get -1 as well; the default and
// alternate ones still answer.
int AdjustmentSettingOfCommand(unsigned id, bool alternateOn)
{
    switch (id) {
    case 22944: return SET_ADJUST_DEFAULT;
    case 22945: return alternateOn ? -1 : SET_ADJUST_BACKWARD;
    case 22947: return alternateOn ? -1 : SET_ADJUST_PROPORTIONAL;
    case 22949: return SET_ADJUST_ALTERNATE;
    default: return -1;
    }
}

// 22944 is checked as soon as any flag is set, the others by their own bit. Flags of 12 hold 4 and
// 8, so 22944, 22945 and 22947 are checked and 22949 is not; with flags 0 none is.
bool AdjustmentCommandChecked(unsigned id, uint32_t flags)
{
    if (flags == 0)
        return false;
    switch (id) {
    case 22944: return true;
    case 22945: return (flags & 4) != 0;
    case 22947: return (flags & 8) != 0;
    case 22949: return (flags & 32) != 0;
    default: return false;
    }
}

// Works out the value that follows the current one, since not every option is a plain 0 or 1. A
// current 1 turns 23007 off but moves 23236 to 2, because only 2 counts as on there; the remaining
// options treat any non-zero value as on.
int NextIntradayOptionValue(unsigned id, int current)
{
    switch (id) {
    case 23007: return current > 0 ? 0 : 2; // one colour, or three
    case 23236: return current == 2 ? 0 : 2; // the fixed 10% axis, or the automatic one
    default: return current != 0 ? 0 : 1;
    }
}

int PaneCountAfterStep(unsigned id, int count)
{
    // Stops at nine: 8 becomes 9 and 9 stays.
    if (id == 22995)
        return count < 9 ? count + 1 : count;
    // The last pane is kept: 2 becomes 1, while 1 or less is returned as it is.
    if (id == 22996)
        return count >= 2 ? count - 1 : count;
    return count;
}

unsigned PageTurnSeconds(int setting)
{
    // Zero and negative settings fall back to ten seconds, which also keeps the cast from turning
    // a negative number into a huge wait. A setting of 1 is the shortest turn, and there is no
    // upper limit.
    return setting < 1 ? 10u : static_cast<unsigned>(setting);
}

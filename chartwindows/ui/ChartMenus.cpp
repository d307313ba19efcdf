/*
 * Builds the chart window's menus as flat row lists and registers each list under a menu id. A row
 * holds a nesting depth, flags, a command id and a text; a popup row takes the deeper rows that
 * follow it, so row order alone makes the tree. RegisterChartMenus is the way in: it tries to load
 * the main menu, and when that fails it has RegisterContextMenus register the right-button menus
 * before it registers the main menu itself. Commands are tied to their handlers by id, and the
 * same id stands in several menus with different texts.
 */
#include "chartwindows/ui/ChartMenus.h"

#include <iterator>
#include <vector>

#include "chartwindows/ChartContextMenu.h"
#include "chartwindows/ui/ChartToolBarMenus.h"
#include "platform/gui/Menu.h"

namespace {

// The period items of the chart menus and of the period button's menu.
void AddPeriodRows(std::vector<MenuResourceRow>& rows, int depth)
{
    // The rows take the caller's depth, which must be one more than that of the popup row pushed
    // just before. The chart menus and the grid's menu pass 2 under a popup of depth 1, the period
    // button's menu passes 1 under a popup of depth 0. The ids run without a gap from 32858 to
    // 32872, one for each of the 15 rows.
    const MenuResourceRow periods[] = {
        {depth, MF_STRING, 32858, "分时图"},    {depth, MF_STRING, 32859, "分笔成交"},
        {depth, MF_STRING, 32860, "1分钟图"},   {depth, MF_STRING, 32861, "5分钟图"},
        {depth, MF_STRING, 32862, "15分钟图"},  {depth, MF_STRING, 32863, "30分钟图"},
        {depth, MF_STRING, 32864, "60分钟图"},  {depth, MF_STRING, 32865, "日线图"},
        {depth, MF_STRING, 32866, "周线图"},    {depth, MF_STRING, 32867, "月线图"},
        {depth, MF_STRING, 32868, "季线图"},    {depth, MF_STRING, 32869, "半年线图"},
        {depth, MF_STRING, 32870, "年线图"},    {depth, MF_STRING, 32871, "多日线图"},
        {depth, MF_STRING, 32872, "多分钟图"},
    };
    // Appending at the end is what puts the periods inside the popup: the caller must have pushed
    // its popup row last, since a row between the two would take the periods out of it or end up
    // in front of them.
    rows.insert(rows.end(), std::begin(periods), std::end(periods));
}

// Rows for the popups 0 .. count - 1 that the menu's choice does not use.
void AddUnusedPopups(std::vector<MenuResourceRow>& rows, int count)
{
    // Top-level popups are picked by position, so empty ones hold the places in front. With a
    // count of 3 the rows become popups 0, 1 and 2, and the next row of depth 0 is popup 3. A
    // count of 0 adds nothing.
    for (int i = 0; i < count; ++i)
        rows.push_back({0, MF_POPUP, 0, ""});
}

// Registers seven menus, each from its own row list. Within a list the position of a depth 0 row
// is the popup number its user asks for, so a new top-level popup belongs at the end; put in
// between, it would shift those after it and the wrong menu would open. Rows of depth 1 and more
// can be added freely within their popup.
void RegisterContextMenus()
{
    // 156: 3 the K-line chart, 4 the intraday chart, 5 an indicator pane.
    std::vector<MenuResourceRow> chart;
    // The padding puts the K-line popup at index kKLineChartPopup. The intraday and indicator
    // popups get the next two indexes just by coming second and third among the depth 0 rows
    // below.
    AddUnusedPopups(chart, kKLineChartPopup);
    chart.push_back({0, MF_POPUP, 0, "K线图"});
    // This row has to stay directly in front of the AddPeriodRows call, whose rows of depth 2 go
    // into the popup opened last.
    chart.push_back({1, MF_POPUP, 0, "分析周期"});
    AddPeriodRows(chart, 2);
    // The first row is back at depth 1, which closes the period popup. The block ends on an open
    // "画线" popup with no rows of its own, to be filled by the next two steps.
    chart.insert(chart.end(), {
        {1, MF_POPUP, 0, "主图类型"},
        {2, MF_STRING, 22965, "蜡烛图(空心)"},
        {2, MF_STRING, 22966, "蜡烛图(实心)"},
        {2, MF_STRING, 22967, "美国线"},
        {2, MF_STRING, 22968, "价格线"},
        {2, MF_STRING, 22969, "宝塔线"},
        {2, MF_STRING, 22970, "鬼变脸"},
        {2, MF_STRING, 22971, "压缩线"},
        {1, MF_POPUP, 0, "指标窗口"},
        {2, MF_STRING, 32900, "1图组合"}, {2, MF_STRING, 32901, "2图组合"}, {2, MF_STRING, 32902, "3图组合"},
        {2, MF_STRING, 32903, "4图组合"}, {2, MF_STRING, 32904, "5图组合"}, {2, MF_STRING, 32905, "6图组合"},
        {2, MF_STRING, 32906, "7图组合"}, {2, MF_STRING, 32907, "8图组合"}, {2, MF_STRING, 32908, "9图组合"},
        {1, MF_POPUP, 0, "画线"},
    });
    // Depth 2 puts the drawing kinds inside the "画线" popup opened by the last row. A row added
    // after that one in the block above would break the nesting.
    AddDrawingKindPopups(chart, 2);
    // The rows of depth 2 at the start still belong to "画线", after the drawing kinds; the
    // separator of depth 1 ends that popup. Further down, the depth 0 row "分时图" ends the K-line
    // menu and starts the intraday one, and the block stops at its open period popup.
    chart.insert(chart.end(), {
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 22841, "画线复制"},
        {2, MF_STRING, 22843, "锁定画线"},
        {2, MF_STRING, 22917, "保存画线"},
        {2, MF_STRING, 22918, "删除所有画线"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 22909, "连续画线"},
        {2, MF_STRING, 22910, "自动对齐"},
        {2, MF_STRING, 22911, "自动隐藏画线"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 22912, "另存为"},
        {2, MF_STRING, 22913, "打开文件"},
        {2, MF_STRING, 22914, "导入画线"},
        {2, MF_STRING, 22915, "导出画线"},
        {2, MF_STRING, 22916, "恢复默认"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23245, "十字光标"},
        {1, MF_STRING, 32851, "平移画面"},
        {1, MF_STRING, 32852, "测量距离"},
        {1, MF_STRING, 22990, "成交堆积"},
        {1, MF_STRING, 22991, "线性成交堆积"},
        {1, MF_STRING, 22992, "加权成交堆积"},
        {1, MF_POPUP, 0, "主图叠加"},
        {2, MF_STRING, 22973, "叠加指定品种"},
        {2, MF_STRING, 22974, "叠加对应大盘"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 22975, "幅度叠加"},
        {2, MF_STRING, 22976, "价格叠加"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 22977, "清除叠加品种"},
        {1, MF_STRING, 23331, "定位K线"},
        {1, MF_STRING, 22972, "同步历史回忆\tEnter"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22995, "增加副图"},
        {1, MF_STRING, 22996, "减少副图"},
        {1, MF_STRING, 23273, "显示快速页面工具栏"},
        {1, MF_STRING, 23275, "显示快速工具栏"},
        {1, MF_STRING, 23274, "显示常用指标工具栏"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23247, "证券信息"},
        {1, MF_STRING, 23304, "全屏显示"},
        {1, MF_STRING, 23321, "保存图形"},
        {1, MF_STRING, 23237, "重新设计版面"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23042, "新增闪电预警"},
        {1, MF_STRING, 23043, "删除本证券闪电预警"},
        {1, MF_STRING, 23044, "删除所有闪电预警"},
        {0, MF_POPUP, 0, "分时图"},
        {1, MF_POPUP, 0, "分析周期"},
    });
    // The intraday menu gets the same period ids as the K-line menu, so a period command does not
    // tell which of the two charts' menus it came from.
    AddPeriodRows(chart, 2);
    // Starts by closing the period popup with a row of depth 1. The depth 0 row "指标窗口" then opens
    // the indicator pane's menu; it is not the popup of the same text in the K-line menu, which
    // sits at depth 1 and holds the pane counts.
    chart.insert(chart.end(), {
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23003, "叠加分价分量"},
        {1, MF_STRING, 23004, "叠加买卖盘"},
        {1, MF_STRING, 23005, "叠加最新价线"},
        {1, MF_STRING, 22974, "叠加对应大盘"},
        {1, MF_STRING, 23236, "10%分时线坐标"},
        {1, MF_STRING, 23233, "分笔成交再现"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23245, "十字光标"},
        {1, MF_STRING, 32851, "平移画面"},
        {1, MF_STRING, 32852, "测量距离"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22995, "增加副图"},
        {1, MF_STRING, 22996, "减少副图"},
        {1, MF_STRING, 23273, "显示快速页面工具栏"},
        {1, MF_STRING, 23275, "显示快速工具栏"},
        {1, MF_STRING, 23274, "显示常用指标工具栏"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23247, "证券信息"},
        {1, MF_STRING, 23304, "全屏显示"},
        {1, MF_STRING, 23321, "保存图形"},
        {1, MF_STRING, 23237, "重新设计版面"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23042, "新增闪电预警"},
        {1, MF_STRING, 23043, "删除本证券闪电预警"},
        {1, MF_STRING, 23044, "删除所有闪电预警"},
        {0, MF_POPUP, 0, "指标窗口"},
        {1, MF_STRING, 22982, "调整参数"},
        {1, MF_STRING, 22986, "设为常用"},
        {1, MF_STRING, 22989, "指标横向分布"},
        {1, MF_STRING, 23337, "图表选项..."},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22998, "叠加K线"},
        {1, MF_STRING, 23245, "十字光标"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22995, "增加副图"},
        {1, MF_STRING, 22996, "减少副图"},
    });
    // The list is handed over by move and must not be read or extended after this; the menus below
    // start from lists of their own.
    RegisterMenuResource(kChartMenusId, std::move(chart));

    // 244: 1 the selected drawing.
    std::vector<MenuResourceRow> drawing;
    // This call must come first and add exactly one row of depth 0, because the selected drawing's
    // popup pushed after it has to be popup 1.
    AddDrawingToolsPopup(drawing); // popup 0: the quick tool bar's "画线"
    // Ties the constant to the row order at compile time. It checks the constant alone, not the
    // rows: whoever adds or removes a depth 0 row in front of the drawing popup must change
    // kDrawingPopup and this line together.
    static_assert(kDrawingPopup == 1);
    drawing.insert(drawing.end(), {
        {0, MF_POPUP, 0, "画线"},
        {1, MF_STRING, 22842, "删除画线"},
        {1, MF_STRING, 22841, "画线复制"},
        {1, MF_STRING, 22843, "锁定画线"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22921, "设置画线(&E)"},
        {1, MF_STRING, 22922, "设置字体(&F)"},
        {1, MF_STRING, 22930, "趋势线预警"},
        {1, MF_STRING, 22917, "保存画线"},
        {1, MF_STRING, 22918, "删除所有画线"},
    });
    RegisterMenuResource(kDrawingMenuId, std::move(drawing));

    // 257: 3 the time axis, 4 the value axis, 5 the intraday volume area.
    std::vector<MenuResourceRow> axes;
    // The padding brings the time axis to index kTimeAxisPopup; the value axis and the intraday
    // volume area follow as the next two, so the order of the three blocks is fixed.
    AddUnusedPopups(axes, kTimeAxisPopup);
    // The ids here also stand in the "画面" menu, spread there over other popups: the value axis
    // popup has in one level what that menu splits into "复权处理", "坐标" and "标记缺口". A command whose
    // id changes must be changed in both places.
    axes.insert(axes.end(), {
        {0, MF_POPUP, 0, "时间坐标"},
        {1, MF_STRING, 23001, "显示横坐标线"},
        {1, MF_STRING, 23335, "显示滚动滑块"},
        {0, MF_POPUP, 0, "价格坐标"},
        {1, MF_STRING, 22950, "普通坐标"},
        {1, MF_STRING, 22951, "对数坐标"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22952, "等比坐标"},
        {1, MF_STRING, 22953, "等差坐标"},
        {1, MF_STRING, 22954, "等分坐标"},
        {1, MF_STRING, 22955, "黄金分割坐标"},
        {1, MF_STRING, 22956, "百分比坐标"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23333, "标记未回补"},
        {1, MF_STRING, 23334, "标记所有"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22944, "价格复权"},
        {1, MF_STRING, 22945, "向后复权"},
        {1, MF_STRING, 22947, "等比复权"},
        {1, MF_STRING, 22949, "交替复权"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22997, "右坐标轴"},
        {1, MF_STRING, 22999, "显示水平坐标线"},
        {1, MF_STRING, 22979, "浅色坐标线"},
        {1, MF_STRING, 23000, "虚线坐标线"},
        {0, MF_POPUP, 0, "成交量"},
        {1, MF_STRING, 23006, "叠加量比曲线"},
        {1, MF_STRING, 23007, "分色显示成交量"},
        {1, MF_STRING, 23008, "分色显示走势"},
    });
    RegisterMenuResource(kAxisMenusId, std::move(axes));

    // 421: the price pane's special groups, opened on their title icons.
    RegisterMenuResource(kSpecialGroupMenuId, {
        {0, MF_POPUP, 0, "选股指示"},
        {1, MF_STRING, 23225, "调整指标参数"},
        {1, MF_STRING, 23229, "调整成功率标准"},
        {1, MF_STRING, 23230, "设定买卖规则"},
        {1, MF_STRING, 22984, "修改公式"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23226, "删除系统指示"},
        {1, MF_STRING, 23227, "删除全部系统指示"},
        {0, MF_POPUP, 0, "五彩K线"},
        {1, MF_STRING, 23225, "调整五彩K线参数"},
        {1, MF_STRING, 22984, "修改五彩K线公式"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23226, "删除五彩K线"},
        {1, MF_STRING, 23227, "删除全部系统指示"},
        {0, MF_POPUP, 0, "交易系统"},
        {1, MF_STRING, 23225, "调整交易系统参数"},
        {1, MF_STRING, 23228, "交易系统收益"},
        {1, MF_STRING, 22984, "修改交易系统公式"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23226, "删除交易系统指示"},
        {1, MF_STRING, 23227, "删除全部系统指示"},
    });

    // 273: 0 the multi-chart grid's menu.
    std::vector<MenuResourceRow> multi{
        {0, MF_POPUP, 0, "_Multi"},
        {1, MF_STRING, 32877, "多图切换(&M)"},
        {1, MF_STRING, 32878, "多证券同列(&S)"},
        {1, MF_STRING, 32879, "多周期同列(&T)"},
        {1, MF_STRING, 32880, "多日分时同列(&D)"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_POPUP, 0, "分析周期(&C)"},
    };
    // Fills the "分析周期(&C)" popup, the last row of the list so far, hence depth 2.
    AddPeriodRows(multi, 2);
    // Back at depth 1, so these rows follow the period popup instead of joining it. The part of a
    // text after the tab is the shortcut shown at the right edge; it is display text and does not
    // bind the key.
    multi.insert(multi.end(), {
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22928, "设置指标(&I)"},
        {1, MF_STRING, 23307, "放大\t↑"},
        {1, MF_STRING, 23308, "缩小\t↓"},
        {1, MF_STRING, 23305, "下一页\tPageDn"},
        {1, MF_STRING, 23306, "上一页\tPageUp"},
    });
    // ShowMultiChartMenu opens submenu 0 of this resource, so "_Multi" must remain the first row
    // of depth 0. Its text is not seen when the submenu is opened by itself.
    RegisterMenuResource(kMultiChartMenuId, std::move(multi));
    // 589: 0 the slope commands (the vector K-line region's menu).
    RegisterMenuResource(kSlopeMenuId, {
        {0, MF_POPUP, 0, "斜率"},
        {1, MF_STRING, 23474, "重新计算斜率(&R)"},
        {1, MF_STRING, 23475, "重新计算所有证券斜率(&A)"},
        {1, MF_STRING, 23476, "修改斜率值(&M)"},
        {1, MF_STRING, 23477, "导出所有证券斜率(&E)"},
    });

    // 268: 0 the period button's periods.
    std::vector<MenuResourceRow> periods{{0, MF_POPUP, 0, "分析周期"}};
    // Here the period popup is itself the top-level row of depth 0, so the periods go one level
    // higher than in the chart menus, at depth 1.
    AddPeriodRows(periods, 1);
    RegisterMenuResource(kPeriodMenuId, std::move(periods));
}

} // namespace

// Can be called before every use of a chart menu, as ShowMultiChartMenu does: after the first run
// the probe finds the main menu and the call ends there.
void RegisterChartMenus()
{
    CMenu probe;
    // The main menu's id answers for the whole set. Were that id registered from somewhere else
    // first, the right-button menus would never be registered here.
    if (probe.LoadMenu(kChartMenuId))
        return;
    // Runs before the main menu is registered, so once the probed id can be loaded the
    // right-button menus are already there.
    RegisterContextMenus();
    // The period rows are written out here because their texts carry access keys, which the rows
    // of AddPeriodRows do not have. A new period therefore has to be added in both lists with the
    // same id. The whole menu hangs under one depth 0 popup, the entry for the menu bar.
    RegisterMenuResource(kChartMenuId, {
        {0, MF_POPUP, 0, "画面(&P)"},
        {1, MF_POPUP, 0, "分析周期(&C)"},
        {2, MF_STRING, 32858, "分时图(&R)"},
        {2, MF_STRING, 32859, "分笔成交(&0)"},
        {2, MF_STRING, 32860, "1分钟图(&1)"},
        {2, MF_STRING, 32861, "5分钟图(&5)"},
        {2, MF_STRING, 32862, "15分钟图(&Q)"},
        {2, MF_STRING, 32863, "30分钟图(&3)"},
        {2, MF_STRING, 32864, "60分钟图(&6)"},
        {2, MF_STRING, 32865, "日线图(&D)"},
        {2, MF_STRING, 32866, "周线图(&W)"},
        {2, MF_STRING, 32867, "月线图(&M)"},
        {2, MF_STRING, 32868, "季线图(&Q)"},
        {2, MF_STRING, 32869, "半年线图(&H)"},
        {2, MF_STRING, 32870, "年线图(&Y)"},
        {2, MF_STRING, 32871, "多日线图(&U)"},
        {2, MF_STRING, 32872, "多分钟图(&Z)"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 32874, "分时日线切换\tF5"},
        {2, MF_STRING, 32875, "分析周期切换\tF8"},
        {1, MF_POPUP, 0, "主图类型(&K)"},
        {2, MF_STRING, 22965, "蜡烛图(空心)\tK"},
        {2, MF_STRING, 22966, "蜡烛图(实心)\tK"},
        {2, MF_STRING, 22967, "美国线\tBAR"},
        {2, MF_STRING, 22968, "价格线\tPRICE"},
        {2, MF_STRING, 22969, "宝塔线\tTOW"},
        {2, MF_STRING, 22970, "鬼变脸\tGBL"},
        {2, MF_STRING, 22971, "压缩线\tYSX"},
        {1, MF_POPUP, 0, "指标窗口(&N)"},
        {2, MF_STRING, 32900, "1图组合"},
        {2, MF_STRING, 32901, "2图组合"},
        {2, MF_STRING, 32902, "3图组合"},
        {2, MF_STRING, 32903, "4图组合"},
        {2, MF_STRING, 32904, "5图组合"},
        {2, MF_STRING, 32905, "6图组合"},
        {2, MF_STRING, 32906, "7图组合"},
        {2, MF_STRING, 32907, "8图组合"},
        {2, MF_STRING, 32908, "9图组合"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 22995, "增加副图"},
        {2, MF_STRING, 22996, "减少副图"},
        {1, MF_POPUP, 0, "复权处理(&D)"},
        {2, MF_STRING, 22944, "价格复权(&D)"},
        {2, MF_STRING, 22945, "向后复权(&B)"},
        {2, MF_STRING, 22947, "等比复权(&E)"},
        {2, MF_STRING, 22949, "交替复权"},
        {1, MF_POPUP, 0, "坐标(&A)"},
        {2, MF_STRING, 22950, "普通坐标"},
        {2, MF_STRING, 22951, "对数坐标"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 22952, "等比坐标"},
        {2, MF_STRING, 22953, "等差坐标"},
        {2, MF_STRING, 22954, "等分坐标"},
        {2, MF_STRING, 22955, "黄金分割坐标"},
        {2, MF_STRING, 22956, "百分比坐标"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 22999, "显示水平坐标线"},
        {2, MF_STRING, 23001, "显示横坐标线"},
        {2, MF_STRING, 22979, "浅色坐标线"},
        {2, MF_STRING, 23000, "虚线坐标线"},
        {2, MF_STRING, 22997, "右坐标轴"},
        {1, MF_POPUP, 0, "分时图选项(&T)"},
        {2, MF_STRING, 23003, "叠加分价分量"},
        {2, MF_STRING, 23004, "叠加买卖盘"},
        {2, MF_STRING, 23005, "叠加最新价线"},
        {2, MF_STRING, 23006, "叠加量比曲线"},
        {2, MF_STRING, 23007, "分色显示成交量"},
        {2, MF_STRING, 23008, "分色显示走势"},
        {2, MF_STRING, 23236, "10%分时线坐标"},
        {1, MF_POPUP, 0, "成交堆积(&V)"},
        {2, MF_STRING, 22990, "成交堆积"},
        {2, MF_STRING, 22991, "线性成交堆积"},
        {2, MF_STRING, 22992, "加权成交堆积"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23245, "十字光标(&C)"},
        {1, MF_STRING, 32851, "平移画面"},
        {1, MF_STRING, 32852, "测量距离"},
        {1, MF_STRING, 22998, "叠加K线"},
        {1, MF_STRING, 22973, "主图叠加(&K)"},
        {1, MF_STRING, 22974, "叠加对应大盘"},
        {1, MF_STRING, 22975, "幅度叠加"},
        {1, MF_STRING, 22976, "价格叠加"},
        {1, MF_STRING, 22977, "清除叠加品种"},
        {1, MF_POPUP, 0, "标记缺口(&G)"},
        {2, MF_STRING, 23333, "标记未回补(&W)"},
        {2, MF_STRING, 23334, "标记所有(&A)"},
        {1, MF_STRING, 23331, "定位K线(&L)"},
        {1, MF_STRING, 23247, "证券信息(&I)"},
        {1, MF_STRING, 23304, "全屏显示"},
        {1, MF_STRING, 23390, "自动翻页(&P)"},
        {1, MF_POPUP, 0, "多图同列(&M)"},
        {2, MF_STRING, 32877, "多图切换(&M)\tCtrl+M"},
        {2, MF_STRING, 32878, "多证券同列(&S)"},
        {2, MF_STRING, 32879, "多周期同列(&T)"},
        {2, MF_STRING, 32880, "多日分时同列(&D)"},
        {1, MF_STRING, 22932, "复制数据"},
        {1, MF_POPUP, 0, "斜率(&X)"},
        {2, MF_STRING, 23474, "重新计算斜率(&R)"},
        {2, MF_STRING, 23475, "重新计算所有证券斜率(&A)"},
        {2, MF_STRING, 23476, "修改斜率值(&M)"},
        {2, MF_STRING, 23477, "导出所有证券斜率(&E)"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23273, "显示快速页面工具栏"},
        {1, MF_STRING, 23239, "隐藏页面快速工具(&H)"},
        {1, MF_STRING, 23335, "显示滚动滑块"},
        {1, MF_STRING, 23274, "显示常用指标工具栏"},
        {1, MF_STRING, 23275, "显示快速工具栏"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 32857, "加入自选股"},
        {1, MF_STRING, 23189, "加入板块"},
        {1, MF_STRING, 22931, "所属板块"},
        {1, MF_STRING, 22962, "从板块中删除"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 22982, "调整参数"},
        {1, MF_STRING, 22908, "预设画线颜色"},
        {1, MF_STRING, 23318, "市场轮廓图"},
        {1, MF_STRING, 23321, "保存图形(&F)"},
        {1, MF_STRING, 23322, "播放公式(&P)"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_POPUP, 0, "版面设计(&L)"},
        {2, MF_STRING, 23237, "重新设计版面(&R)"},
        {2, MF_STRING, 23238, "创建新版面(&D)"},
        {2, MF_STRING, 23091, "保存版面设计"},
        {2, MF_STRING, 23099, "另存当前版面"},
        {2, MF_STRING, 23092, "恢复默认版面"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 23234, "版面管理(&B)"},
        {2, MF_STRING, 23101, "修改版面信息(&I)"},
        {2, MF_STRING, 23260, "删除当前版面(&E)"},
        {2, MF_STRING, 23430, "版面播放(&P)"},
        {2, MF_STRING, 23432, "设置初始版面(&C)"},
        {2, MF_SEPARATOR, 0, ""},
        {2, MF_STRING, 23235, "界面方案管理(&X)"},
        {2, MF_STRING, 23104, "新建方案"},
    });
}

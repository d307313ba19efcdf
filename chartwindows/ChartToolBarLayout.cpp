/*
 * Places the bar's parts in one pass from each end: chart items grow from the left, then the three
 * squares and the quick tools from the right. The point where the items end limits the tools.
 * Results keep the index of their input, and whatever is not placed keeps its default rectangle.
 */
#include "chartwindows/ChartToolBarLayout.h"

#include "platform/text/Gbk.h"

#include <algorithm>

namespace {

const SChartToolDef kDefs[kChartToolDefCount] = {
    {1, 0, 376, "界面方案", "切换界面方案", 0, 0},
    {1, 0, 268, "分析周期", "切换分析周期", 0, 0},
    {1, 0, 598, "画面组合", "切换画面组合方式", 0, 0},
    {1, 0, 269, "多图组合", "切换多图组合方式", 0, 0},
    {1, 0, 244, "画线", "画线工具", 0, 0},
    {1, 0, 548, "分析工具", "选择分析工具", 0, 0},
    {0, 32849, 0, "技术指标", "选择技术指标", 1, 60},
};

bool HiddenOnChart(uint32_t chartMode, bool intraday)
{
    return (chartMode == 1 && intraday) || (chartMode == 2 && !intraday);
}

} // namespace

const SChartToolDef* ChartToolDefinitions() { return kDefs; }

int QuickToolSquares(const SQuickToolSpec& tool)
{
    if (tool.useIcon)
        return 1;
    const int bytes = static_cast<int>(GbkLength(tool.shortName));
    // Rounds up: a name of 5 bytes takes 3 squares.
    return (bytes + 1) / 2;
}

SChartToolBarLayout LayoutChartToolBar(const CRect& bar, const std::vector<SChartToolItemSpec>& items,
                                       const std::vector<SQuickToolSpec>& tools, bool intraday)
{
    SChartToolBarLayout out;
    out.items.resize(items.size());
    out.tools.resize(tools.size());
    if (bar.IsRectEmpty() || items.empty())
        return out;
    // Disabled items still count in the division: 7 items on 420 pixels get 60 each, on 700 the
    // cap of 75.
    const int share = std::min(bar.Width() / static_cast<int>(items.size()), kChartToolMaxShare);
    int x = bar.left;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].enabled)
            continue;
        const int width = items[i].fixedWidth ? items[i].width : share;
        if (x < bar.right)
            out.items[i] = CRect(x, bar.top, std::min(x + width, bar.right), bar.bottom);
        // The next item starts a share further, also after a fixed-width one.
        x += share;
    }
    const int itemsEnd = x;
    const int h = bar.Height();
    // Squares have the bar's height as their side: with right 800 and height 22, close starts at
    // 778, information at 756 and settings at 734.
    out.closeRect = CRect(bar.right - h, bar.top, bar.right, bar.bottom);
    out.infoRect = CRect(bar.right - 2 * h, bar.top, bar.right - h, bar.bottom);
    out.settingsRect = CRect(bar.right - 3 * h, bar.top, bar.right - 2 * h, bar.bottom);

    int right = bar.right - 3 * h;
    bool full = false;
    // Runs from the last tool to the first, so when room is short the later tools win.
    for (size_t i = tools.size(); i-- > 0;) {
        if (full || HiddenOnChart(tools[i].chartMode, intraday))
            continue;
        const int width = QuickToolSquares(tools[i]) * h;
        if (width <= 0)
            continue;
        // A tool never reaches into the chart items; the ones before it stay hidden.
        if (right - width < itemsEnd) {
            full = true;
            continue;
        }
        out.tools[i] = CRect(right - width, bar.top, right, bar.bottom);
        right -= width;
    }
    return out;
}

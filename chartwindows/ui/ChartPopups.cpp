/*
 * Keeps one registered maker function and creates a chart's pop-ups through it.
 */
#include "chartwindows/ui/ChartPopups.h"

namespace {
ChartPopupsMaker g_maker = nullptr;
}

void SetChartPopupsMaker(ChartPopupsMaker maker)
{
    g_maker = maker;
}

std::unique_ptr<IChartPopups> MakeChartPopups(CMainChartWnd* chart)
{
    return g_maker ? g_maker(chart) : nullptr;
}

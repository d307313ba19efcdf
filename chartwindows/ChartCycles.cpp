/*
 * Works out the cycle that follows a key or a request, and the page that has to go with it. The
 * functions hold no state of their own; the one memory, the last K-line cycle, belongs to the
 * caller and is passed in by pointer.
 */
#include "chartwindows/ChartCycles.h"

#include "foundation/util/DataCycle.h"
#include "resources/StringTable.h"
#include "shell/layout/LayoutTree.h"

#include <algorithm>

// The order is not numeric at the end: 13 steps to 11, then 16, then 15, which wraps to 1.
const uint16_t kF8Cycles[kF8CycleCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11, 16, 15};

namespace {
constexpr unsigned kIdsPersonalNews = 63663; // "个股资讯"
}

uint16_t NextCycleF8(uint16_t cycle)
{
    const uint16_t* end = kF8Cycles + kF8CycleCount;
    const uint16_t* at = std::find(kF8Cycles, end, cycle);
    if (at == end)
        return cycle;
    return at + 1 == end ? kF8Cycles[0] : at[1];
}

uint16_t ToggleIntradayDay(uint16_t cycle)
{
    return cycle == CYCLE_REALTIME ? static_cast<uint16_t>(CYCLE_DAY) : static_cast<uint16_t>(CYCLE_REALTIME);
}

uint16_t ResolveSetCycle(uint16_t requested, uint16_t current)
{
    if (requested != 0)
        return requested;
    return current != CYCLE_REALTIME ? static_cast<uint16_t>(CYCLE_REALTIME) : static_cast<uint16_t>(CYCLE_DAY);
}

uint16_t ResolveSwitchCycle(int requested, uint16_t current, uint16_t* lastKLine)
{
    // An explicit request leaves lastKLine untouched. With -1 the pointer is used without a check,
    // and from intraday its value is returned as it is, so the caller must have set it to a K-line
    // cycle beforehand.
    if (requested != -1)
        return static_cast<uint16_t>(requested);
    if (current != CYCLE_REALTIME) {
        *lastKLine = current;
        return CYCLE_REALTIME;
    }
    return *lastKLine;
}

uint16_t CycleForMainChartItem(uint16_t windowKind, uint16_t current)
{
    if (windowKind == 3)
        return CYCLE_REALTIME;
    return current == CYCLE_REALTIME ? static_cast<uint16_t>(CYCLE_DAY) : current;
}

std::string TechnicalPageName()
{
    return LoadResString(CLayoutTree::IDS_PAGE_TECHNICAL);
}

std::string IntradayPageName()
{
    return LoadResString(CLayoutTree::IDS_PAGE_INTRADAY);
}

SCyclePageSwitch PageForCycleSwitch(const std::string& shownPage, uint16_t cycle)
{
    // Pages are told apart by their string table text. A switch from day to week on the K-line
    // page matches neither test and gives an empty page, meaning stay.
    if (shownPage == TechnicalPageName() && cycle == CYCLE_REALTIME)
        return {IntradayPageName(), false};
    if (shownPage == IntradayPageName() && cycle != CYCLE_REALTIME)
        return {TechnicalPageName(), true};
    return {};
}

std::string PageForEscape(const std::string& shownPage, uint16_t cycle)
{
    if (shownPage != LoadResString(CLayoutTree::IDS_PAGE_BASE_INFO) && shownPage != LoadResString(kIdsPersonalNews))
        return {};
    return cycle == CYCLE_REALTIME ? IntradayPageName() : TechnicalPageName();
}

#pragma once
// The area statistics of a chart window ("区间状态"): the bands of bars in
// which a condition held, shaded behind the panes. The statistics tools come
// later in the build and register at start-up the maker that gives each
// chart window its own, on first use; without one the command says it is
// not provided.

#include "chartcore/panes/PaneBarBands.h"

#include <cstdint>
#include <functional>
#include <memory>

class CSecurities;
class CWnd;
class SDataList;

class IChartAreaStat {
public:
    virtual ~IChartAreaStat() = default;
    // The settings dialog over parent, the condition's period first set to
    // the chart's; true when closed with OK.
    virtual bool Edit(CWnd* parent, uint16_t cycle) = 0;
    // The bands anew for the security over the chart's bars; true when there is one.
    virtual bool Calculate(CSecurities* security, const SDataList* bars) = 0;
    // The bands of the last calculation, as bar indexes of those bars.
    virtual const SPaneBarBands& Bands() const = 0;
};

using ChartAreaStatMaker = std::function<std::unique_ptr<IChartAreaStat>()>;
// The statistics tools' maker (empty removes it).
void SetChartAreaStatMaker(ChartAreaStatMaker maker);
// A new area statistics object; null without a maker.
std::unique_ptr<IChartAreaStat> MakeChartAreaStat();

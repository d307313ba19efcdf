/*
 * Holds the maker in a function-local static, created on first use, so registration works even
 * during static initialisation.
 */
#include "chartwindows/ui/ChartAreaStat.h"

namespace {

ChartAreaStatMaker& Maker()
{
    static ChartAreaStatMaker maker;
    return maker;
}

} // namespace

void SetChartAreaStatMaker(ChartAreaStatMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<IChartAreaStat> MakeChartAreaStat()
{
    return Maker() ? Maker()() : nullptr;
}

// The market profile over bars as the feed and the bar files give them:
// any times (out of order, weekends, the same second twice), prices that are
// zero, negative, NaN, infinite or huge, through the region's columns in
// every mode and the dialog's partition profile with the inputs the data
// chooses. Each 28-byte record is one bar.

#include "FuzzSupport.h"

#include "panels/MarketProfileColumns.h"
#include "panels/PartitionProfile.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t mode = data[0] % 3, columns = data[1], partitions = data[2], barsPer = data[3];
    std::vector<SHisData> bars;
    for (size_t at = 4; at + sizeof(SHisData) <= size && bars.size() < 4000; at += sizeof(SHisData)) {
        SHisData bar;
        std::memcpy(&bar, data + at, sizeof bar);
        bars.push_back(bar);
    }
    {
        const uint16_t cycle = CMarketProfileColumns::CycleOfMode(mode);
        CMarketProfileColumns profile;
        profile.SetPriceDecimals(data[1] % 5);
        profile.m_wCycle = cycle;
        profile.m_nMaxColumns = 1 + columns % 50;
        SHisDataList list;
        list.SetCycle(cycle);
        list.Assign(bars);
        profile.SetBars(std::move(list));
        profile.Compute();
        profile.StepEndTime(false);
        profile.Compute();
        profile.StepEndTime(true);
        profile.Compute();
    }
    CTpoPartitionProfile dialog;
    dialog.SetPriceDecimals(data[2] % 5);
    dialog.m_nPartitions = 1 + partitions % 240;
    dialog.m_nBarsPerPartition = 1 + barsPer % 20;
    dialog.m_wCycle = mode == 2 ? 8 : 5;
    SHisDataList list;
    list.SetCycle(dialog.m_wCycle);
    list.Assign(bars);
    if (dialog.Load(std::move(list), -1)) {
        dialog.Calculate();
        dialog.StepPrevious();
        dialog.StepNext();
    }
    return 0;
}

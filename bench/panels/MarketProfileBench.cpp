// The market profile: the region's refresh and paint with 50 half-day
// columns of 15-minute bars; the dialog's calculation of 240 partitions of
// 10 bars; beside them the forms that copy every column with its 80,000-byte
// cells into the list and that zero the dialog's whole 2 MB block each time.

#include "tests/panels/ui/PanelFixture.h"

#include "panels/PartitionProfile.h"
#include "panels/ui/MarketProfileRegion.h"
#include "platform/core/ChinaTime.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <array>
#include <cstring>
#include <vector>

namespace {

std::vector<SHisData> FiveMinuteDays(int n)
{
    std::vector<SHisData> all;
    int added = 0;
    for (int day = 0; added < n; ++day) {
        const uint32_t midnight = marketgen::ChinaDay(2009, 1, 5) + day * 86400u;
        const int weekday = ToChinaTime(midnight).dayOfWeek;
        if (weekday == 0 || weekday == 6)
            continue;
        const std::vector<SHisData> bars =
            marketgen::MakeMinuteBars(7 + day, {{930, 1130}, {1300, 1500}}, midnight, 12.0f + added * 0.05f, 5);
        all.insert(all.end(), bars.begin(), bars.end());
        ++added;
    }
    return all;
}

void BM_RegionRefreshAndPaint50HalfDays(benchmark::State& state)
{
    paneltest::PanelHarness h;
    h.chart.market.bars.SetBars(2, FiveMinuteDays(30));
    CSheetRegionContainer& c = h.MakeContainer(CRect(0, 0, 1280, 800));
    auto* region = new CMarketProfileRegion(&c);
    c.AddRegion(region, TRUE);
    region->Profile().m_nMaxColumns = 50;
    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        region->Refresh();
        CDC dc(&image);
        c.Draw(&dc);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (region->Profile().Columns().size() != 50)
        state.SkipWithError("not 50 columns");
}
BENCHMARK(BM_RegionRefreshAndPaint50HalfDays)->Unit(benchmark::kMillisecond);

// The columns built, then each copied with its cells as a list held by value would.
void BM_ColumnsCopiedByValue(benchmark::State& state)
{
    CMarketProfileColumns profile;
    profile.SetPriceDecimals(2);
    profile.m_nMaxColumns = 50;
    SHisDataList bars;
    bars.SetCycle(5);
    std::vector<SHisData> fifteen;
    const std::vector<SHisData> five = FiveMinuteDays(30);
    for (size_t i = 2; i < five.size(); i += 3) {
        SHisData bar = five[i];
        bar.high = std::max({five[i - 2].high, five[i - 1].high, five[i].high});
        bar.low = std::min({five[i - 2].low, five[i - 1].low, five[i].low});
        fifteen.push_back(bar);
    }
    bars.Assign(fifteen);
    profile.SetBars(std::move(bars));
    std::vector<std::array<uint16_t, 40000>> copies(50);
    for (auto _ : state) {
        profile.Compute();
        if (state.range(0)) {
            size_t i = 0;
            for (const auto& column : profile.Columns())
                std::memcpy(copies[i++ % 50].data(), &column->CellRef(0, 0), sizeof(uint16_t) * 40000);
        }
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_ColumnsCopiedByValue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DialogCalculate240x10(benchmark::State& state)
{
    CTpoPartitionProfile profile;
    profile.SetPriceDecimals(2);
    profile.m_nPartitions = 240;
    profile.m_nBarsPerPartition = 10;
    SHisDataList bars;
    bars.SetCycle(4);
    bars.Assign(FiveMinuteDays(60));
    profile.Load(std::move(bars), -1);
    profile.m_fGridValue = 0.05f;
    std::vector<uint16_t> whole(2000 * 500);
    for (auto _ : state) {
        if (state.range(0)) // the whole block zeroed as well, as each calculation once did
            std::memset(whole.data(), 0, whole.size() * sizeof(uint16_t));
        profile.Calculate();
        benchmark::DoNotOptimize(whole.data());
    }
    if (profile.m_nPartitionsUsed != 240)
        state.SkipWithError("not 240 partitions");
}
BENCHMARK(BM_DialogCalculate240x10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

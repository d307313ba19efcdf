// A star field over 5,000 securities with the price-by-change axes: one
// quote batch taken into the points, as the region does after each batch:
// the snapshot of both axes on the GUI thread, the (formula-free) run, the
// values swapped in with the ranges, and every point placed on the plot.

#include "analysis/StarFieldCalc.h"
#include "analysis/StarFieldPlot.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct SStarMarket {
    TempDir dir;
    std::unique_ptr<marketgen::CTestMarket> market;
    CStarFieldObj definition;
    SStarPlot plot;

    SStarMarket()
    {
        market = std::make_unique<marketgen::CTestMarket>(
            marketgen::STestMarketOptions{.dataFolder = dir.Path(), .open = true, .securities = 5000});
        uint32_t seed = 11;
        for (CSecurities* s : market->Generated()) {
            seed = seed * 1664525u + 1013904223u;
            s->SetRealFieldAt(REAL_LAST, 3.0f + float((seed >> 8) % 5000) / 100.0f);
            s->SetRealFieldAt(REAL_CHANGEPCT, float(int((seed >> 12) % 2001) - 1000) / 100.0f);
            SStarPoint p;
            p.security = s;
            definition.m_points.push_back(p);
        }
        definition.m_wXAxisKind = STAR_SEC_PRICE;
        definition.m_wYAxisKind = STAR_SEC_RISE;
        plot.left = 60;
        plot.right = 1200;
        plot.top = 22;
        plot.bottom = 800;
    }
};

void BM_StarFieldQuoteBatch(benchmark::State& state)
{
    static SStarMarket m;
    uint64_t generation = 0;
    for (auto _ : state) {
        SStarCalcResult result = RunStarCalcJob(MakeStarCalcJob(m.definition, ++generation), nullptr);
        ApplyStarCalcResult(m.definition, result);
        m.plot.SetWindow(m.definition.m_fXMin, m.definition.m_fXMax, m.definition.m_fYMin, m.definition.m_fYMax);
        PlaceStarPoints(m.plot, m.definition.m_points);
        benchmark::DoNotOptimize(m.definition.m_points.data());
    }
}
BENCHMARK(BM_StarFieldQuoteBatch)->Unit(benchmark::kMicrosecond);

} // namespace

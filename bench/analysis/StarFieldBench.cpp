// A star field over 5,000 securities with the price-by-change axes: one
// quote batch taken into the points, as the region does after each batch:
// the snapshot of both axes on the GUI thread, the (formula-free) run, the
// values swapped in with the ranges, and every point placed on the plot;
// the same batch through the window's region (its worker, the result taken
// on the GUI thread) and repainted; one paint of the region; and a formula
// axis over 5,000 securities of 2,500 day bars on every core and on one
// thread.

#include "analysis/StarFieldCalc.h"
#include "analysis/StarFieldPlot.h"
#include "bench/analysis/StarFieldRegionBench.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/FormulaBinding.h"
#include "marketdata/BarList.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

// One paint of the star field window's region as the user sees it: every
// glyph, the grid, the axis labels, the title and the tool panel.
void BM_StarFieldPaint(benchmark::State& state)
{
    starbench::SStarFieldRegionBench& f = starbench::Field();
    CDC dc(&f.picture);
    for (auto _ : state) {
        f.region->Draw(&dc);
        benchmark::DoNotOptimize(f.picture.constBits());
    }
    state.counters["points"] = double(f.region->Definition().m_points.size());
}
BENCHMARK(BM_StarFieldPaint)->Unit(benchmark::kMillisecond);

// A quote batch on every security taken in by the region (the snapshot on
// the GUI thread, its worker's run, the result posted back and applied) and
// the region painted again, in wall time.
void BM_StarFieldQuoteBatchRepaint(benchmark::State& state)
{
    starbench::SStarFieldRegionBench& f = starbench::Field();
    CDC dc(&f.picture);
    uint32_t seed = 7;
    for (auto _ : state) {
        for (CSecurities* s : f.market->Generated()) {
            seed = seed * 1664525u + 1013904223u;
            s->SetRealFieldAt(REAL_LAST, 3.0f + float((seed >> 8) % 5000) / 100.0f);
            s->SetRealFieldAt(REAL_CHANGEPCT, float(int((seed >> 12) % 2001) - 1000) / 100.0f);
        }
        const int runs = f.region->ComputedRuns();
        f.region->Recalculate();
        QElapsedTimer waited;
        waited.start();
        while (f.region->ComputedRuns() == runs && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        f.region->Draw(&dc);
        benchmark::DoNotOptimize(f.picture.constBits());
    }
    state.counters["points"] = double(f.region->Definition().m_points.size());
}
BENCHMARK(BM_StarFieldQuoteBatchRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bars of 5,000 securities of 2,500 days (200 generated histories shared
// round the market), handed out as the program's binding reads them.
class CBenchBarBinding : public IFormulaBinding {
public:
    CBenchBarBinding()
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2010, 1, 4);
        options.tradingDays = 2500;
        options.suspendChance = 0;
        options.exRightsChance = 0;
        for (int h = 0; h < 200; ++h)
            m_histories.push_back(marketgen::MakeDayHistory(uint64_t(300 + h), options).bars);
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        ParseSystemFormulaText("=== AXIS\nkind: indicator\nsource:\nA:MA(CLOSE,20)/MA(CLOSE,60)*100;\n", "bench",
                               &sources, &error);
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, &m_tree, &failures);
        for (int s = 0; s < 5000; ++s)
            m_securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
        InstallFormulaBinding(this);
    }
    ~CBenchBarBinding() override { InstallFormulaBinding(nullptr); }

    CSecuritiesList* Securities() override { return nullptr; }
    CFormulaTree* Formulas() override { return &m_tree; }
    IFormulaDataServices* DataServices() override { return nullptr; }
    bool LoadBars(CSecurities& security, uint16_t period, bool, SHisDataList& out) override
    {
        const size_t s = size_t(std::stoi(security.GetCode()) - 600000);
        std::vector<SHisData> bars = m_histories[s % m_histories.size()];
        out.Assign(std::move(bars));
        out.SetCycle(period);
        return period == 8;
    }

    CFormulaTree m_tree;
    std::vector<std::vector<SHisData>> m_histories;
    std::vector<std::unique_ptr<CSecurities>> m_securities;
};

// The Y axis a formula over the day bars of 5,000 securities, run as the
// region's worker runs it: /0 on every core, /1 on one thread.
void BM_StarFieldFormulaAxis(benchmark::State& state)
{
    static CBenchBarBinding binding;
    CStarFieldObj definition;
    for (const auto& s : binding.m_securities) {
        SStarPoint p;
        p.security = s.get();
        definition.m_points.push_back(p);
    }
    definition.m_wYAxisKind = STAR_SEC_FORMULA;
    definition.m_yCondition.SetFormula(binding.m_tree.FindFormula("AXIS", 0), 8);
    uint64_t generation = 0;
    size_t valued = 0;
    for (auto _ : state) {
        SStarCalcJob job = MakeStarCalcJob(definition, ++generation, &binding.m_tree);
        job.threads = int(state.range(0));
        SStarCalcResult result = RunStarCalcJob(job, nullptr);
        valued = 0;
        for (float v : result.values[1])
            valued += v != kStarMissing;
    }
    state.counters["valued"] = double(valued);
}
BENCHMARK(BM_StarFieldFormulaAxis)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);

} // namespace

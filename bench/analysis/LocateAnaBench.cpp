// A locate analysis with all three statistics over 5,000 securities of
// 2,500 day bars each (200 generated histories, shared round the market),
// read through the bar loader as a store would give them: on every core and
// on one thread, N = 20.

#include "analysis/LocateAnaObj.h"
#include "analysis/ui/LocateChartView.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "marketdata/BarList.h"
#include "securities/Securities.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a market and a small formula tree in memory once, then times a full locate calculation
// and the repainting of a chart view while its cursor moves. Both benchmarks hand their analysis
// object to Define, which connects it to the tree, a bar loader and the securities. The object
// keeps raw pointers and a lambda into the market, so the market has to outlive it; the function
// static in Market sees to that. Calculate is called with m_nRunning at 1, and the view gets the
// object once the calculation is done.
struct SLocateMarket {
    std::unique_ptr<CFormulaTree> tree = std::make_unique<CFormulaTree>();
    std::vector<std::vector<SHisData>> histories;
    std::vector<std::unique_ptr<CSecurities>> securities;

    SLocateMarket()
    {
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        ParseSystemFormulaText("=== UP5\nkind: screening\nsource:\nCLOSE>REF(CLOSE,1)*1.05;\n"
                               "=== RED\nkind: screening\nsource:\nCLOSE>OPEN;\n"
                               "=== AVG\nkind: indicator\nsource:\nM:MA(CLOSE,5);\n",
                               "bench", &sources, &error);
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, tree.get(), &failures);
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2010, 1, 4);
        options.tradingDays = 2500;
        options.suspendChance = 0;
        options.exRightsChance = 0;
        for (int h = 0; h < 200; ++h)
            histories.push_back(marketgen::MakeDayHistory(uint64_t(100 + h), options).bars);
        for (int s = 0; s < 5000; ++s)
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
    }
    void Define(CLocateAnaObj& obj) const
    {
        obj.SetFormulaTree(tree.get());
        obj.SetBarLoader([this](CSecurities& security, uint16_t period, SHisDataList& out) {
            // The code number picks the history: 600000 + s reads history s % 200, so 600250 gets
            // number 50.
            const size_t s = size_t(std::stoi(security.GetCode()) - 600000);
            // Copied before the move below, since 25 securities share each history and moving the
            // original out would leave the others with no bars.
            std::vector<SHisData> bars = histories[s % histories.size()];
            out.Assign(std::move(bars));
            out.SetCycle(period);
            // Bars of any other period are refused; the three conditions in Define all use period
            // 8.
            return period == 8;
        });
        for (const auto& s : securities)
            obj.m_arrRange.push_back(s.get());
        // The second argument follows the formula's kind in the source text: 1 for the screenings
        // UP5 and RED, 0 for the indicator AVG.
        obj.m_locateCondition.SetFormula(tree->FindFormula("UP5", 1), 8);
        obj.m_indicatorCondition.SetFormula(tree->FindFormula("AVG", 0), 8);
        obj.m_secondCondition.SetFormula(tree->FindFormula("RED", 1), 8);
        obj.m_dwStartDate = histories[0].front().time;
        obj.m_dwEndDate = histories[0].back().time;
        obj.m_nDays = 20;
    }
};

SLocateMarket& Market()
{
    static SLocateMarket market;
    return market;
}

void BM_LocateRun(benchmark::State& state)
{
    auto obj = std::make_unique<CLocateAnaObj>();
    Market().Define(*obj);
    obj->SetThreadCount(int(state.range(0)));
    size_t points = 0;
    for (auto _ : state) {
        // Set before every pass, so that no pass depends on what the one before left in the flag.
        obj->m_nRunning = 1;
        benchmark::DoNotOptimize(obj->Calculate());
        points = obj->m_arrPoints.size();
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_LocateRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);

// The cursor moved one column over the three charts of a result with
// N = 200 (401 columns), the window repainted as the user sees it.
void BM_LocateCursorMove(benchmark::State& state)
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Qt chooses its platform plugin while the application is constructed, so the variable has
        // to be set first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    auto obj = std::make_shared<CLocateAnaObj>();
    Market().Define(*obj);
    // Define filled in all 5,000 securities; only the first 500 are kept for this chart.
    obj->m_arrRange.resize(500);
    obj->m_nDays = 200;
    obj->m_nRunning = 1;
    obj->Calculate();
    obj->m_nRunning = 0;
    CLocateChartView view;
    view.resize(1000, 700);
    view.SetResult(obj);
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image); // the cells drawn once per result
    int step = 1;
    for (auto _ : state) {
        // A refused move turns the direction round, +1 to -1 or back, and steps again before
        // painting.
        if (!view.MoveCursor(step)) {
            step = -step;
            view.MoveCursor(step);
        }
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["points"] = double(obj->m_arrPoints.size());
}
BENCHMARK(BM_LocateCursorMove)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

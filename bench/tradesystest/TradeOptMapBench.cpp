// The optimisation graph over 50,000 runs (a 250 x 200 map of two
// parameters): a paint of the whole map and legend into its kept image,
// and a hover with the button held, which picks another run and draws the
// tracker and the run's lines over the kept image.

#include "formula/FormulaTree.h"
#include "platform/gui/Dc.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradeSysOptWnd.h"

#include "../formula_run/BenchMarket.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times painting and hovering on an optimisation graph filled with made-up results, with no back
// test run. Both cases share one SMapBench, built on first use, whose constructor makes the
// offscreen QApplication before it creates the graph window. BuildData makes the next paint draw
// the map afresh, while a paint after a mere Move is expected to reuse the kept image; ImageDraws
// tells the two apart.
void EnsureApp()
{
    static int argc = 1;
    static char name[] = "bench_tradesystest";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// The graph is given the addresses of model and results, so it is declared after them and
// destroyed before them. Any early return in the constructor leaves ready false, and both cases
// then skip with an error.
struct SMapBench {
    std::unique_ptr<CFormulaTree> formulas;
    CTradeSysBaseModel model;
    std::vector<STradeOptResult> results;
    CTradeSysOptWnd graph;
    bool ready = false;

    SMapBench()
    {
        EnsureApp();
        std::string error;
        formulas = bench::BuildSystemFormulaSet(&error);
        const CFormulaObject* masys = formulas ? formulas->FindFormula("MASYS", 2) : nullptr;
        if (!masys)
            return;
        model.m_buyCondition.SetFormula(masys, 8);
        model.m_buyCondition.m_nKind = 2;
        model.BindFormula(masys);
        model.m_bOptimiseFlags[0] = model.m_bOptimiseFlags[1] = 1;
        // 1 to 250 by 1 and 1 to 200 by 1 make 250 x 200 = 50,000 runs, the size the ready test
        // below insists on.
        model.m_paramRanges[0] = {1, 1, 250, 1};
        model.m_paramRanges[1] = {1, 1, 200, 1};
        results.resize(size_t(model.GetOptimizeRunCount()));
        for (size_t r = 0; r < results.size(); ++r) {
            // Spreads the rates over -80 to 120 in a repeatable way: runs 0, 1, 2 and 3 get -80,
            // 0, 80 and -41. The cast to int comes before the subtraction because an unsigned 0 -
            // 80 would wrap to a huge number.
            results[r].netProfitRate = float(int(r * 7919 % 201) - 80);
            results[r].tradeCount = 3;
            results[r].word = kTradeOptRunFinished;
        }
        if (!graph.Create("", WS_POPUP, CRect(0, 0, 900, 700), nullptr))
            return;
        graph.SetModel(&model, &results);
        graph.SetTwoParams(true);
        graph.SetParams(0, 1);
        graph.BuildData();
        ready = graph.Map().nx == 250 && graph.Map().ny == 200;
    }
};

SMapBench& Bench()
{
    static SMapBench b;
    return b;
}

void BM_PaintMapOf50000Runs(benchmark::State& state)
{
    SMapBench& b = Bench();
    if (!b.ready) {
        state.SkipWithError("no map of 250 x 200");
        return;
    }
    QImage image(900, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        b.graph.BuildData(); // the kept image is made again
        CDC dc(&image);
        b.graph.PaintInto(dc);
    }
    state.counters["draws"] = double(b.graph.ImageDraws());
}
BENCHMARK(BM_PaintMapOf50000Runs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HoverOverMapOf50000Runs(benchmark::State& state)
{
    SMapBench& b = Bench();
    if (!b.ready) {
        state.SkipWithError("no map of 250 x 200");
        return;
    }
    QImage image(900, 700, QImage::Format_RGB32);
    {
        // One paint ahead of the loop, so that the kept image exists before the draw count is
        // noted, even when this case runs alone.
        CDC dc(&image);
        b.graph.PaintInto(dc);
    }
    const int draws = b.graph.ImageDraws();
    int column = 0;
    for (auto _ : state) {
        // 7 shares no factor with 250, so the steps reach every column before repeating: 7, 14,
        // ... 245, 2. The row follows the column, wrapped at 200, so column 203 goes with row 3.
        column = (column + 7) % 250;
        b.graph.Move(b.graph.CellCentre(column, column % 200), true);
        CDC dc(&image);
        b.graph.PaintInto(dc);
    }
    if (b.graph.ImageDraws() != draws)
        state.SkipWithError("a hover drew the map again");
}
BENCHMARK(BM_HoverOverMapOf50000Runs)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

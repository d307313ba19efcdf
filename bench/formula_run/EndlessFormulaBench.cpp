// How long a formula that never ends holds its thread before the GUI thread's
// work budget ends it with 公式运行时间过长, on 2,500 and 10,000 day bars, for
// the loop shapes users write most; how long a worker's run takes to end
// once it is asked to stop; and the most work any system formula charges on
// 10,000 bars, against which both budgets are set.

#include "BenchMarket.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/ActionPerformer.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <algorithm>
#include <memory>
#include <thread>

namespace {

const char* const kShapes[] = {
    "X:=0; WHILE 1 DO X:=X+1; OUT:X;",
    "X:=0; Y:=C; WHILE 1 DO BEGIN X:=X+1; Y:=MA(C,5); END; OUT:Y;",
    "Y:=C; WHILE 1 DO Y:=Y+C-C; OUT:Y;",
    "S:=0; FOR I:=1 TO 1000000000 DO S:=S+I; OUT:S;",
};

std::unique_ptr<SHisDataList> DayBars(int n)
{
    auto list = std::make_unique<SHisDataList>();
    list->SetCycle(8);
    std::vector<SHisData> bars(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        SHisData& b = bars[size_t(i)];
        b.time = uint32_t(FromChinaTime(1990, 1, 2, 15, 0, 0)) + uint32_t(i) * 86400u;
        b.close = 10.0f + float(i % 97) * 0.1f;
        b.open = b.close - 0.05f;
        b.high = b.close + 0.2f;
        b.low = b.open - 0.2f;
        b.volume = 1000.0f + float(i % 13);
        b.amount = b.volume * b.close;
    }
    list->Assign(std::move(bars));
    return list;
}

std::unique_ptr<CFormulaObject> Compile(const char* source)
{
    auto f = std::make_unique<CFormulaObject>();
    f->m_strName = "ENDLESS";
    f->m_strSource = source;
    CActionAnalyzer analyzer;
    analyzer.SetFormula(f.get());
    return analyzer.Compile() == 0 ? std::move(f) : nullptr;
}

// Arguments: the shape, the bar count.
void BM_EndlessFormulaToError(benchmark::State& state)
{
    auto f = Compile(kShapes[state.range(0)]);
    if (!f) {
        state.SkipWithError("the shape does not compile");
        return;
    }
    auto bars = DayBars(int(state.range(1)));
    CActionPerformer p;
    p.SetRunLimits(FormulaRunLimits::ForGuiThread());
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    int error = 0;
    for (auto _ : state)
        error = p.Run();
    if (error != FML_RUN_TOO_LONG)
        state.SkipWithError("the run did not end with FML_RUN_TOO_LONG");
    state.counters["work"] = double(p.GetWorkCharged());
    state.counters["steps"] = double(p.GetStepCount());
}
BENCHMARK(BM_EndlessFormulaToError)
    ->ArgsProduct({{0, 1, 2, 3}, {2500, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// From RequestCancel to the end of a worker's run of the MA loop on 10,000
// bars under the worker's budget.
void BM_CancelEndlessRun(benchmark::State& state)
{
    auto f = Compile(kShapes[1]);
    auto bars = DayBars(10000);
    CActionPerformer p;
    p.SetRunLimits(FormulaRunLimits::ForWorker());
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    int error = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.ResetBatchState();
        std::atomic<bool> ended{false};
        std::thread worker([&] {
            error = p.Run();
            ended.store(true);
        });
        // The run is under way once it has charged work.
        while (p.GetWorkCharged() == 0 && !ended.load())
            std::this_thread::yield();
        state.ResumeTiming();
        p.RequestCancel();
        while (!ended.load())
            std::this_thread::yield();
        state.PauseTiming();
        worker.join();
        state.ResumeTiming();
    }
    if (error != FML_RUN_CANCELLED)
        state.SkipWithError("the run did not end with FML_RUN_CANCELLED");
}
BENCHMARK(BM_CancelEndlessRun)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(20);

// The most work a system formula charges on 10,000 bars (the counter
// "most"), and the total over the set.
void BM_SystemFormulaWork(benchmark::State& state)
{
    std::string error;
    std::vector<SSystemFormulaSource> sources;
    auto tree = bench::BuildSystemFormulaSet(&error);
    if (!tree || !ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto bars = DayBars(10000);
    double most = 0, total = 0;
    int failed = 0;
    for (auto _ : state) {
        most = total = 0;
        failed = 0;
        for (const SSystemFormulaSource& s : sources) {
            CFormulaObject* f = tree->FindFormula(s.name, int(s.kind));
            if (!f)
                continue;
            CActionPerformer p;
            p.SetRunLimits(FormulaRunLimits::ForGuiThread());
            p.SetDataList(bars.get());
            p.SetFormula(f);
            failed += p.Run() == FML_RUN_TOO_LONG ? 1 : 0;
            most = std::max(most, double(p.GetWorkCharged()));
            total += double(p.GetWorkCharged());
        }
    }
    state.counters["most"] = most;
    state.counters["total"] = total;
    state.counters["too_long"] = failed;
}
BENCHMARK(BM_SystemFormulaWork)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

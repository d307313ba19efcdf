// A quote list's formula column over the whole market: MACD's DIF for 5,000
// securities x 2,500 day bars through the list's worker (every core, values
// into the list's own results), and the 5,000-row list sorted by it.

#include "BenchMarket.h"

#include "formula/FormulaTree.h"
#include "formula/FormulaKinds.h"
#include "formula/interp/FormulaColumnRun.h"
#include "quotelists/FormulaColumns.h"
#include "securities/Securities.h"

#include <benchmark/benchmark.h>

#include <future>
#include <string>

namespace bench {
namespace {

struct SColumnMarket {
    std::unique_ptr<CFormulaTree> tree;
    std::string error;
    std::vector<std::unique_ptr<CSecurities>> securities;
    std::vector<SMarketRunItem> items;
    SColumnMarket()
    {
        tree = BuildSystemFormulaSet(&error);
        const SBenchMarket& m = GetBenchMarket();
        for (int s = 0; s < kSecurities; ++s) {
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "证券"));
            SMarketRunItem item = m.items[size_t(s)];
            item.security = securities.back().get();
            items.push_back(item);
        }
    }
};

const SColumnMarket& GetColumnMarket()
{
    static const SColumnMarket market;
    return market;
}

void BM_FormulaColumnMarket(benchmark::State& state)
{
    const SColumnMarket& m = GetColumnMarket();
    CFormulaObject* formula = m.tree ? m.tree->FindFormula("MACD", FML_KIND_INDICATOR) : nullptr;
    if (!formula) {
        state.SkipWithError(("no MACD " + m.error).c_str());
        return;
    }
    CFormulaColumnResults results;
    CFormulaSortWorker worker;
    for (auto _ : state) {
        SFormulaSortJob job;
        job.formula = CopyFormulaForRun(*formula);
        job.slot = 0;
        job.items = m.items;
        // The lanes the quote list's column runs with (the options' default).
        std::promise<void> done;
        worker.Start(std::move(job), &results, nullptr, [&](bool) { done.set_value(); });
        done.get_future().wait();
        worker.Stop();
    }
    state.counters["values"] = double(results.Count());
}
BENCHMARK(BM_FormulaColumnMarket)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FormulaColumnSort(benchmark::State& state)
{
    const SColumnMarket& m = GetColumnMarket();
    CFormulaColumnResults results;
    std::vector<CSecurities*> rows;
    for (size_t i = 0; i < m.securities.size(); ++i) {
        rows.push_back(m.securities[i].get());
        if (i % 10) // about a tenth without a value
            results.Set(rows.back(), 0, float((i * 7919) % 10007) * 0.01f - 50.0f);
    }
    const std::vector<CSecurities*> unsorted = rows;
    for (auto _ : state) {
        rows = unsorted;
        OrderByFormulaColumn(results, 0, false, rows);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_FormulaColumnSort)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace bench

// A quote list of 5,000 securities: re-sorting it by a numeric realtime field
// whose values change between sorts (the sort keys are reused), and applying
// a batch of 5,000 quote changes to an open list (the change set, then the
// visible rows loaded again).

#include "quotelists/QuoteListChanges.h"
#include "quotelists/ReportListCtrlManager.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/Random.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Builds one open quote list in memory and times two ways of bringing it up to date. Tick changes
// the quotes with the timer paused; the timed part then either reorders all rows or collects the
// changes and reloads the visible ones. Both benchmarks make their own SQuoteList, whose generator
// has a fixed seed, so they start from the same data.
constexpr int kRows = 5000;
constexpr int kVisibleRows = 40;

struct SQuoteList {
    SQuoteList()
    {
        // The folder and the store factory are set before any market or security is added to the
        // list.
        list.SetDataFolder(dir.Path() + "/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list);
        for (int i = 0; i < list.GetMarketCount(); ++i)
            list.GetMarketAt(i)->Init();
        for (int i = 0; i < kRows; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "SH6%05d", i);
            CSecurities* s = list.AddSecurity(code, "证券");
            if (!s || !s->HasRealData())
                continue;
            s->GetRealData()->SetTime(1710468000);
            s->SetRealFieldAt(REAL_PREVCLOSE, 10);
            s->SetRealFieldAt(REAL_OPEN, 10);
            s->SetRealFieldAt(REAL_LAST, 10);
            block.AddSecurity(s, false);
        }
        // Relies on at least one security having been added, since front() on an empty block is
        // undefined.
        market = block.Members().front()->GetMarket();
        market->SetTradingDate(1710432000);
        market->BuildSessionTimes();
        // info keeps the addresses of sibling members, so an SQuoteList must stay where it was
        // built and not be copied or moved.
        info.manager = &manager;
        info.tabMode = 0;
        info.currentBlock = &block;
        info.columns = manager.FindStyle("行情")->columns;
        info.sortColumn = 5; // 涨幅
        info.sortOrder = kSortDescending;
    }
    // New change percentages (10% of the rows untraded-looking zero last price).
    void Tick()
    {
        for (CSecurities* s : block.Members()) {
            // Saved before the new values are written, so the previous snapshot holds the quote as
            // it was before this tick.
            s->GetPrevSnapshot() = *s->GetRealData();
            // Gives -10.00 to 10.00 in steps of 0.01; a draw of 257 becomes 2.57.
            s->SetRealFieldAt(REAL_CHANGEPCT, static_cast<float>(rng.Int(-1000, 1000)) / 100.0f);
            s->SetRealFieldAt(REAL_LAST, rng.Chance(0.1) ? 0.0f : 10.0f);
        }
    }

    // The folder, factory and list come before the members that use them, and so are destroyed
    // after them.
    TempDir dir;
    marketgen::CMemoryStoreFactory factory;
    CSecuritiesList list;
    CSecBlock block{"全部", BLOCK_FLAG_USER};
    CSecMarket* market = nullptr;
    CReportListCtrlManager manager;
    CSecReportListInfoBase info;
    marketgen::CRandom rng{7};
};

void BM_ResortChangingField(benchmark::State& state)
{
    SQuoteList q;
    for (auto _ : state) {
        state.PauseTiming();
        q.Tick();
        state.ResumeTiming();
        q.manager.OrderRows(q.info);
        benchmark::DoNotOptimize(q.info.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ResortChangingField)->Unit(benchmark::kMicrosecond);

void BM_ApplyBatchToOpenList(benchmark::State& state)
{
    SQuoteList q;
    // Loads the first rows once before timing, so the first batch already meets an open list.
    q.manager.LoadRowRange(q.info, 1, kVisibleRows);
    // A reference to the market's own list, not a copy: filling it here makes each batch report
    // all the securities as changed, and it is emptied after the loop.
    std::vector<CSecurities*>& changed = q.market->GetLastUpdateList();
    changed = q.block.Members();
    SRealtimeBatch batch;
    batch.markets = {q.market};
    SQuoteListChangeSet changes;
    int64_t repainted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        q.Tick();
        state.ResumeTiming();
        ++q.manager.updateCounter;
        CollectListChanges(q.info, batch, changes);
        // Only the rows on screen are loaded again (with a new order when the sort field moved).
        if (changes.orderMayChange || changes.TouchesRows(0, kVisibleRows))
            q.manager.LoadRowRange(q.info, 1, kVisibleRows);
        repainted += static_cast<int64_t>(q.info.loadedRows.size());
    }
    changed.clear();
    state.counters["rows_loaded_per_batch"] =
        benchmark::Counter(static_cast<double>(repainted) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ApplyBatchToOpenList)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main for the whole program. Benchmarks register themselves during static initialisation,
// so those in the other linked files run from here too, and a second main would not link.
BENCHMARK_MAIN();

/*
 * Runs one formula over a list of securities on several threads. The threads share an atomic
 * position in the list and claim batches of up to lanes items from it, so a fast thread simply
 * takes more. A thread binds its batch to pooled performers, runs them in lockstep, reports the
 * results through the callback and reuses the same performers for the next batch.
 */
#include "formula/interp/MarketFormulaRun.h"

#include "formula/functions/FncAverageLanes.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaLanes.h"
#include "formula/interp/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

void RunShare(CFormulaObject* formula, const std::vector<SMarketRunItem>& items, const SMarketRunOptions& options,
              int lanes, std::atomic<size_t>& next, const MarketRunCallback& onResult)
{
    std::vector<std::unique_ptr<CActionPerformer>> performers;
    std::vector<CActionPerformer*> group;
    for (int j = 0; j < lanes; ++j) {
        performers.push_back(TakePooledPerformer());
        // A stop reaches the runs in progress, not only the next security.
        performers.back()->CancelWhen(options.stop);
        performers.back()->SetFormula(formula);
        if (!options.params.empty())
            performers.back()->SetParamValues(int(options.params.size()), options.params.data());
    }
    int errors[kFncMaxLanes];
    for (;;) {
        // A stop seen here leaves unclaimed items without a callback, while performers still go
        // back to the pool below.
        if (options.stop && options.stop->load(std::memory_order_relaxed))
            break;
        // With 10 items and 4 lanes the claims start at 0, 4 and 8, the last one holding two
        // items; a claim of 12 ends the thread.
        const size_t from = next.fetch_add(size_t(lanes));
        if (from >= items.size())
            break;
        const size_t to = std::min(items.size(), from + size_t(lanes));
        group.clear();
        for (size_t i = from; i < to; ++i) {
            CActionPerformer* p = performers[i - from].get();
            // SetSecurity keeps the last security for a null one.
            if (items[i].security)
                p->SetSecurity(items[i].security, items[i].period, 0, 0);
            else if (p->GetSecurity())
                p->ReleaseBinding();
            p->SetDataList(items[i].bars);
            group.push_back(p);
        }
        CFormulaLanes::Run(group.data(), int(group.size()), errors);
        // The callback runs on the worker thread, possibly at the same time as another thread's.
        // It must take what it needs from the performer before returning, because the next batch
        // rebinds it.
        for (size_t i = from; i < to; ++i)
            onResult(i, *group[i - from], errors[i - from]);
    }
    for (auto& p : performers)
        GivePooledPerformer(std::move(p));
}

} // namespace

void RunFormulaOverMarket(CFormulaObject* formula, const std::vector<SMarketRunItem>& items,
                          const SMarketRunOptions& options, const MarketRunCallback& onResult)
{
    if (!formula || items.empty())
        return;
    // The upper limit is the size of the errors array in RunShare. The lower one matters as well:
    // with 0 lanes the shared position would not advance and the loop would not end.
    const int lanes = std::clamp(options.lanes, 1, kFncMaxLanes);
    const int threads = ChooseWorkerThreadCount(options.threads, items.size(), size_t(lanes));
    std::atomic<size_t> next{0};
    RunOnWorkerThreads(threads, [&](int) { RunShare(formula, items, options, lanes, next, onResult); });
}

#include "formula/interp/MarketFormulaRun.h"

#include "formula/functions/FncAverageLanes.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaLanes.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

void RunShare(CFormulaObject* formula, const std::vector<SMarketRunItem>& items, const SMarketRunOptions& options,
              int lanes, std::atomic<size_t>& next, const MarketRunCallback& onResult)
{
    std::vector<std::unique_ptr<CActionPerformer>> performers;
    std::vector<CActionPerformer*> group;
    auto make = [&] {
        auto p = std::make_unique<CActionPerformer>();
        p->KeepOwnOutputLines(true);
        p->SetFormula(formula);
        if (!options.params.empty())
            p->SetParamValues(int(options.params.size()), options.params.data());
        return p;
    };
    for (int j = 0; j < lanes; ++j)
        performers.push_back(make());
    int errors[kFncMaxLanes];
    for (;;) {
        const size_t from = next.fetch_add(size_t(lanes));
        if (from >= items.size())
            return;
        const size_t to = std::min(items.size(), from + size_t(lanes));
        group.clear();
        for (size_t i = from; i < to; ++i) {
            std::unique_ptr<CActionPerformer>& slot = performers[i - from];
            if (!items[i].security && slot->GetSecurity()) {
                // SetSecurity keeps the last security for a null one: a new instance has none.
                slot = make();
            }
            CActionPerformer* p = slot.get();
            if (items[i].security)
                p->SetSecurity(items[i].security, items[i].period, 0, 0);
            p->SetDataList(items[i].bars);
            group.push_back(p);
        }
        CFormulaLanes::Run(group.data(), int(group.size()), errors);
        for (size_t i = from; i < to; ++i)
            onResult(i, *group[i - from], errors[i - from]);
    }
}

} // namespace

void RunFormulaOverMarket(CFormulaObject* formula, const std::vector<SMarketRunItem>& items,
                          const SMarketRunOptions& options, const MarketRunCallback& onResult)
{
    if (!formula || items.empty())
        return;
    const int lanes = std::clamp(options.lanes, 1, kFncMaxLanes);
    int threads = options.threads > 0 ? options.threads : int(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, int((items.size() + size_t(lanes) - 1) / size_t(lanes)));
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([&] { RunShare(formula, items, options, lanes, next, onResult); });
    RunShare(formula, items, options, lanes, next, onResult);
    for (std::thread& w : workers)
        w.join();
}

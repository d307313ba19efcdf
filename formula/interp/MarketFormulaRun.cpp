#include "formula/interp/MarketFormulaRun.h"

#include "formula/functions/FncAverageLanes.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaLanes.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Instances kept between runs: making one clears a megabyte of code room.
class CPerformerPool {
public:
    std::unique_ptr<CActionPerformer> Take()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_kept.empty()) {
                std::unique_ptr<CActionPerformer> p = std::move(m_kept.back());
                m_kept.pop_back();
                return p;
            }
        }
        auto p = std::make_unique<CActionPerformer>();
        p->KeepOwnOutputLines(true);
        return p;
    }
    void Give(std::unique_ptr<CActionPerformer> p)
    {
        p->ReleaseBinding();
        p->SetFormula(nullptr);
        std::lock_guard lock(m_mutex);
        if (m_kept.size() < kKept)
            m_kept.push_back(std::move(p));
    }

private:
    static constexpr size_t kKept = 64;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<CActionPerformer>> m_kept;
};

CPerformerPool& Pool()
{
    static CPerformerPool pool;
    return pool;
}

void RunShare(CFormulaObject* formula, const std::vector<SMarketRunItem>& items, const SMarketRunOptions& options,
              int lanes, std::atomic<size_t>& next, const MarketRunCallback& onResult)
{
    std::vector<std::unique_ptr<CActionPerformer>> performers;
    std::vector<CActionPerformer*> group;
    for (int j = 0; j < lanes; ++j) {
        performers.push_back(Pool().Take());
        performers.back()->SetFormula(formula);
        if (!options.params.empty())
            performers.back()->SetParamValues(int(options.params.size()), options.params.data());
    }
    int errors[kFncMaxLanes];
    for (;;) {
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
        for (size_t i = from; i < to; ++i)
            onResult(i, *group[i - from], errors[i - from]);
    }
    for (auto& p : performers)
        Pool().Give(std::move(p));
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

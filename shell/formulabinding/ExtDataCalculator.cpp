/*
 * Runs one formula over a list of securities and stores the chosen output line of each as extended
 * values. Run works on a private copy of the formula: a worker thread loads bars and calculates
 * chunk by chunk, while the calling thread wakes about every 50 ms to report progress. The two
 * sides share the counter done, the flag stop, and finished, which the mutex guards. The worker
 * uses Run's locals by reference, so it is joined before the results are judged.
 */
#include "shell/formulabinding/ExtDataCalculator.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/MarketFormulaRun.h"
#include "marketdata/BarList.h"
#include "marketdata/ExtSeriesValues.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

int CExtDataCalculator::FormulaParamCount(const std::string& name, uint32_t formulaClass)
{
    // The answer -1 means no tree, no name or no such formula, which keeps it apart from a formula
    // that takes no parameters.
    if (!m_pTree || name.empty())
        return -1;
    const CFormulaObject* f = m_pTree->FindFormula(name, int(formulaClass));
    return f ? f->GetParamCount() : -1;
}

bool CExtDataCalculator::Run(const SExtCalcJob& job, std::vector<std::vector<SExtValue>>& out,
                             const std::function<bool(size_t)>& progress)
{
    out.clear();
    const CFormulaObject* found = m_pTree && !job.formulaName.empty() ? m_pTree->FindFormula(job.formulaName, int(job.formulaClass)) : nullptr;
    if (!found)
        return false;
    // The run's own copy: the user may edit or delete the tree's formula meanwhile.
    const std::shared_ptr<CFormulaObject> formula = CopyFormulaForRun(*found);
    const size_t total = job.securities.size();
    // Sized before the worker starts: slot i belongs to security i, so results can be written
    // without a lock and without the outer vector moving.
    out.assign(total, {});
    std::atomic<bool> stop{false};
    std::atomic<size_t> done{0};
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;

    std::thread worker([&] {
        IFormulaBinding* binding = GetFormulaBinding();
        SMarketRunOptions options;
        options.threads = m_nThreads;
        options.params = job.params;
        // The run gets the same flag the chunk loop tests, so a stop need not wait for the chunk
        // to end on this side alone.
        options.stop = &stop;
        constexpr size_t kChunk = 256;
        std::vector<std::unique_ptr<SHisDataList>> bars;
        for (size_t from = 0; from < total && !stop.load(); from += kChunk) {
            // With 600 securities the chunks are 0 to 255, 256 to 511 and 512 to 599.
            const size_t to = std::min(total, from + kChunk);
            std::vector<SMarketRunItem> items;
            // Frees the previous chunk's bars, so no more than one chunk of them is held at a
            // time.
            bars.clear();
            for (size_t i = from; i < to; ++i) {
                auto list = std::make_unique<SHisDataList>();
                CSecurities* s = job.securities[i];
                if (s && binding && job.period != 0)
                    binding->LoadBars(*s, job.period, job.adjusted, *list);
                // An item is added even when nothing was loaded, which keeps k in step with
                // job.securities. The raw pointer is taken before the list's ownership moves to
                // bars, and stays good until the next chunk clears them.
                items.push_back({s, list.get(), job.period});
                bars.push_back(std::move(list));
            }
            RunFormulaOverMarket(formula.get(), items, options, [&](size_t k, const CActionPerformer& p, int error) {
                // k counts within the chunk: k = 10 in the second chunk is security 266.
                const size_t i = from + k;
                if (error == 0 && job.securities[i]) {
                    CFormulaResultObj* line = p.GetOutputLine(job.outputLine);
                    const CDataObjArr* values = line && line->m_wKind == FML_LINE_VALUES ? line->Values() : nullptr;
                    // A line of another kind, without data or without a first valid value leaves
                    // the security's slot empty.
                    if (values && values->GetData() && values->GetFirstValid() >= 0) {
                        const CSecMarket* market = job.securities[i]->GetMarket();
                        ExtValuesFromSeries(values->GetData(), values->GetFirstValid(), *items[k].bars, job.period,
                                            job.wholeSeries, market ? market->GetTradingDate() : 0, out[i]);
                    }
                }
                // Failed securities count too, so the progress can still reach the total.
                done.fetch_add(1);
            });
        }
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        wake.notify_all();
    });
    bool stopped = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished) {
            // The timeout is the polling tick; an early or spurious wake only reports progress
            // sooner.
            wake.wait_for(lock, std::chrono::milliseconds(50));
            // The callback runs without the mutex, since the worker needs it to set finished.
            lock.unlock();
            if (progress && !stopped && !progress(done.load())) {
                // The callback is not asked again after a stop, but the loop goes on until the
                // worker has ended.
                stopped = true;
                stop.store(true);
            }
            lock.lock();
        }
    }
    worker.join();
    if (progress && !stopped)
        progress(done.load()); // the bar shows the whole run; a stop now changes nothing
    // A stopped run hands out no partial results; its false looks the same as that for a formula
    // not found.
    if (stopped)
        out.clear();
    return !stopped;
}

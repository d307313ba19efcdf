/*
 * Runs a back-test and spreads its securities over worker threads. TradeSysTestThreadProc checks
 * the formula, claims the interpreter, copies the settings, builds one tester per thread and hands
 * over to RunOnce or RunOptimisation. Both give out work through an atomic counter, so a free
 * thread takes the next unit, and each unit has its own place for results, which keeps locking
 * small. The running flag is looked at between units, while the cancel flag reaches into a formula
 * run. Past the null check, each exit goes through finish, which sends the single report.
 */
#include "tradesystest/TradeSysTestWorker.h"

#include "formula/FormulaObject.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/ClaimRelease.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/ini/GlobalObjects.h"
#include "resources/StringTable.h"
#include "screening/ScreenRun.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/TradeSysTester.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace {

// Without a running flag this stays true throughout, so only the cancel flag or a failure can cut
// the run short.
bool KeepGoing(const TradeSysTestParams& params)
{
    return !params.running || params.running->load(std::memory_order_acquire);
}

using Testers = std::vector<std::unique_ptr<CTradeSysTester>>;

// One run over the model's own items: the trade lists are joined in
// security order and the run summarised.
void RunOnce(TradeSysTestParams& params, CTradeSysBaseModel& model, Testers& testers, int& tested, bool& stopped,
             bool& scriptFailed)
{
    const int n = int(model.m_arrSecurities.size());
    model.PrepareRun();
    // One list and one result per security, so the threads write to separate elements and need no
    // lock.
    std::vector<std::vector<STradeRecord>> trades(static_cast<size_t>(n));
    std::vector<int> results(static_cast<size_t>(n), 0);
    std::atomic<int> next{0}, count{0};
    std::atomic<bool> failed{false};
    RunOnWorkerThreads(int(testers.size()), [&](int worker) {
        CTradeSysTester& tester = *testers[size_t(worker)];
        while (KeepGoing(params) && !failed.load(std::memory_order_relaxed)) {
            const int s = next.fetch_add(1);
            if (s >= n)
                return;
            CTradeSysEstItem* item = model.GetSecurityItem(s);
            tester.SetTradeSink(&trades[size_t(s)]);
            {
                CSecMarket* market = item->m_pSecurity ? item->m_pSecurity->GetMarket() : nullptr;
                CPoliteSharedLock marketLock(market ? &market->GetLock() : nullptr);
                tester.TestSecurity(item, s, nullptr);
            }
            // The tester outlives these lists, so the pointer to one of them is taken back.
            tester.SetTradeSink(nullptr);
            results[size_t(s)] = tester.RunResult();
            // Only this error ends the run for the other threads; any other non-zero result is
            // kept and the next security goes on.
            if (results[size_t(s)] == kTradeScriptEngineError)
                failed.store(true);
            count.fetch_add(1);
            params.progress.fetch_add(1, std::memory_order_relaxed);
        }
    });
    tested = count.load();
    size_t booked = 0;
    for (const std::vector<STradeRecord>& list : trades)
        booked += list.size();
    model.m_arrTrades.reserve(booked);
    for (int s = 0; s < n; ++s) {
        model.m_arrTrades.insert(model.m_arrTrades.end(), trades[size_t(s)].begin(), trades[size_t(s)].end());
        // Scanning in security order makes the lowest-numbered security with an error decide the
        // run's result, whichever thread finished first.
        if (results[size_t(s)] != 0 && model.m_nRunResult == 0)
            model.m_nRunResult = results[size_t(s)];
    }
    model.Summarize();
    scriptFailed = failed.load();
    stopped = !scriptFailed && count.load() < n;
}

// What run r of an optimisation keeps while its securities are tested: its
// parameter values and one item per security. Made when its first security
// is taken and dropped once the run is summarised into its record.
struct SOptRun {
    float values[kTradeParamCount] = {};
    std::vector<CTradeSysEstItem> items;
    std::atomic<int> left{0};
};

// Every run's securities as one pool over the threads, run by run: unit
// u is security u % n of run u / n. Each thread gives its interpreter the
// parameters of the unit's run; the thread that ends a run's last security
// sums the run's items into record r and marks it finished. An end of the
// work (stop or failure) leaves the runs not wholly tested unfinished.
void RunOptimisation(TradeSysTestParams& params, CTradeSysBaseModel& model, Testers& testers,
                     const std::vector<SHisDataList>& kept, int runs, int& tested, bool& stopped, bool& scriptFailed)
{
    const std::vector<CSecurities*>& securities = model.m_arrSecurities;
    const int n = int(securities.size());
    model.PrepareRun();
    if (model.m_arrOptResults.size() < size_t(runs))
        model.m_arrOptResults.resize(size_t(runs));
    // Marks all records unfinished before any test, including those beyond runs when the array was
    // already longer.
    for (STradeOptResult& record : model.m_arrOptResults)
        record.word = 0;
    for (int r = 0; r < runs; ++r)
        model.GetRunParams(model.m_arrOptResults[size_t(r)].params, r);
    // Without securities no thread would ever end a run, and u / n below would divide by zero, so
    // the runs are marked finished here.
    if (n == 0) {
        for (int r = 0; r < runs; ++r)
            model.m_arrOptResults[size_t(r)].word = kTradeOptRunFinished;
        return;
    }
    const uint32_t start = model.m_dwStartDate, end = model.m_dwEndDate;
    std::mutex slotLock;
    std::vector<std::unique_ptr<SOptRun>> slots(static_cast<size_t>(runs));
    // Builds a run's slot on first use, under the lock so that two threads can't both make it. The
    // returned pointer stays valid for the caller's unit, because the slot is dropped only when
    // left reaches 0 and that needs this unit to be counted off first. Runs not yet begun or
    // already summarised hold no items.
    auto slotOf = [&](int r) {
        std::lock_guard lock(slotLock);
        std::unique_ptr<SOptRun>& slot = slots[size_t(r)];
        if (!slot) {
            slot = std::make_unique<SOptRun>();
            std::copy(std::begin(model.m_arrOptResults[size_t(r)].params),
                      std::end(model.m_arrOptResults[size_t(r)].params), slot->values);
            slot->items.resize(size_t(n));
            for (int s = 0; s < n; ++s) {
                slot->items[size_t(s)].m_pSecurity = securities[size_t(s)];
                slot->items[size_t(s)].m_dwStartTime = start;
                slot->items[size_t(s)].m_dwEndTime = end;
            }
            slot->left.store(n, std::memory_order_relaxed);
        }
        return slot.get();
    };
    // Computed in 64 bits, because 50000 runs over 50000 securities are 2.5 billion units, more
    // than a 32-bit int holds.
    const long long units = (long long)runs * n;
    std::atomic<long long> next{0};
    std::atomic<int> count{0}, firstResult{0};
    std::atomic<bool> failed{false};
    RunOnWorkerThreads(int(testers.size()), [&](int worker) {
        CTradeSysTester& tester = *testers[size_t(worker)];
        tester.SetTradeSink(nullptr);
        while (KeepGoing(params) && !failed.load(std::memory_order_relaxed)) {
            const long long u = next.fetch_add(1);
            if (u >= units)
                break;
            // With 3 securities, unit 7 is security 1 of run 2.
            const int r = int(u / n), s = int(u % n);
            SOptRun* run = slotOf(r);
            CTradeSysEstItem& item = run->items[size_t(s)];
            // The tester uses these values in place of the settings' own. They are taken back
            // after the test because the slot that holds them may be dropped.
            tester.SetParamValues(run->values);
            {
                CSecMarket* market = item.m_pSecurity ? item.m_pSecurity->GetMarket() : nullptr;
                CPoliteSharedLock marketLock(market ? &market->GetLock() : nullptr);
                tester.TestSecurity(&item, s, &kept[size_t(s)]);
            }
            tester.SetParamValues(nullptr);
            const int result = tester.RunResult();
            if (result != 0) {
                // The exchange succeeds only while the stored value is still 0, so the first
                // non-zero result to arrive is kept.
                int none = 0;
                firstResult.compare_exchange_strong(none, result);
            }
            if (result == kTradeScriptEngineError)
                failed.store(true);
            // A formula run cut short by a cancel leaves its run unfinished.
            if (result == FML_RUN_CANCELLED)
                break;
            count.fetch_add(1);
            params.progress.fetch_add(1, std::memory_order_relaxed);
            // fetch_sub gives the value before the subtraction, so 1 means this was the last
            // security: with 3 of them the threads see 3, 2 and 1. The acquire-release order makes
            // the items written by other threads visible to the one that sums them.
            if (run->left.fetch_sub(1, std::memory_order_acq_rel) != 1)
                continue;
            // The run's last security: every item of it is in.
            STradeOptResult& record = model.m_arrOptResults[size_t(r)];
            // TestSecurity has already derived a single item's statistics over its own bar times,
            // so it needs no total; a total uses the model's dates instead.
            if (n == 1) {
                run->items[0].GetOptResult(&record);
            } else {
                CTradeSysEstItem total;
                total.m_dwStartTime = start;
                total.m_dwEndTime = end;
                // Summed in security order rather than in order of finishing, so the float totals
                // come out the same for any number of threads.
                for (const CTradeSysEstItem& each : run->items)
                    total.AddInto(each);
                ComputeTradeStats(&total);
                total.GetOptResult(&record);
            }
            // GetOptResult resets the whole record, parameters included, so they are copied back
            // after it and the finished mark is set last.
            std::copy(std::begin(run->values), std::end(run->values), record.params);
            record.word = kTradeOptRunFinished;
            // slotOf reads this array under the same lock. Once the slot is reset, run must not be
            // used again.
            std::lock_guard lock(slotLock);
            slots[size_t(r)].reset();
        }
    });
    tested = count.load();
    model.m_nRunResult = firstResult.load();
    scriptFailed = failed.load();
    stopped = !scriptFailed && (long long)tested < units;
}

} // namespace

void CancelTradeSysTest(TradeSysTestParams* params)
{
    if (!params)
        return;
    // Set before running is cleared, so a worker that is only starting and finds running false
    // also finds cancel set.
    params->cancel.store(true, std::memory_order_release);
    if (params->running)
        params->running->store(false, std::memory_order_release);
}

uint32_t TradeSysTestThreadProc(TradeSysTestParams* params)
{
    if (!params)
        return 0;
    STradeSysTestDone done;
    done.runId = params->runId;
    // Clears running before the report, so the owner finds it false inside its callback. The
    // interpreter claim, if taken, is still held at that point.
    auto finish = [&](TradeSysTestStatus how) {
        done.status = how;
        if (params->running)
            params->running->store(false, std::memory_order_release);
        if (params->report)
            params->report->TradeSysTestDone(done);
        return 0u;
    };
    CTradeSysBaseModel* model = params->model;
    if (!model || !model->GetFormula())
        return finish(TradeSysTestStatus::noFormula);
    CActionPerformer* claim = params->claim ? params->claim : g_screenPerformer.Get();
    if (claim && !claim->TryClaim())
        return finish(TradeSysTestStatus::busy);
    // Made only after the claim succeeded, so the busy exit above doesn't release a claim that
    // another run holds.
    SClaimRelease release{claim};

    const std::shared_ptr<CFormulaObject> formula = model->GetFormula();
    model->m_nSuccessBars = 20;
    model->m_fSuccessProfit = 10;
    {
        PooledPerformer probe = TakePooledPerformerScoped();
        probe->SetFormula(formula.get());
        const bool readsBars = probe->HasCodeKind(0) != 0;
        probe->SetFormula(nullptr);
        if (!readsBars) {
            done.message = LoadResString(62414);
            model->m_bLastRunOptimised = params->optimise;
            return finish(TradeSysTestStatus::noQuoteData);
        }
    }

    // What the threads read: a copy of the settings and of the securities.
    auto settings = std::make_shared<STradeTestSettings>(static_cast<const STradeTestSettings&>(*model));
    const std::vector<CSecurities*> securities = model->m_arrSecurities;
    const int n = int(securities.size());
    const int runs = params->optimise ? std::max(model->GetOptimizeRunCount(), 1) : 1;
    done.runs = runs;
    if (runs > kTradeMaxOptimiseRuns) {
        done.message = LoadResString(62461);
        return finish(TradeSysTestStatus::tooManyRuns);
    }
    done.securities = n;
    params->total.store(runs * n, std::memory_order_relaxed);
    // Clears a cancel left from an earlier run. One made just before this start has cleared
    // running too, so this condition fails and cancel stays set.
    if (!params->running || params->running->load(std::memory_order_acquire))
        params->cancel.store(false, std::memory_order_release);
    params->progress.store(0, std::memory_order_relaxed);
    IScreenBarSource& source = model->GetBarSource() ? *model->GetBarSource() : GetProgramBarSource();
    const uint16_t period = settings->m_buyCondition.m_wPeriod;
    source.PreloadBars(std::span<CSecurities* const>(securities), period);

    const int threads = ChooseWorkerThreadCount(params->threads, size_t(n), 4);
    std::vector<std::unique_ptr<CTradeSysTester>> testers;
    for (int t = 0; t < threads; ++t) {
        testers.push_back(std::make_unique<CTradeSysTester>(settings.get(), formula.get(), &source));
        testers.back()->CancelWhen(&params->cancel);
    }

    auto keepGoing = [&] { return KeepGoing(*params); };
    // The bars of every security, read once when several runs test them.
    std::vector<SHisDataList> kept;
    if (params->optimise) {
        kept.resize(size_t(n));
        std::atomic<int> next{0};
        RunOnWorkerThreads(threads, [&](int) {
            for (int s = next.fetch_add(1); s < n && keepGoing(); s = next.fetch_add(1)) {
                CSecMarket* market = securities[size_t(s)] ? securities[size_t(s)]->GetMarket() : nullptr;
                CPoliteSharedLock marketLock(market ? &market->GetLock() : nullptr);
                // A failed load leaves an empty list, which TestSecurity skips; the security still
                // counts towards the tested number.
                if (securities[size_t(s)] && !source.LoadBars(*securities[size_t(s)], period, kept[size_t(s)]))
                    kept[size_t(s)].Clear();
                if (kept[size_t(s)].GetCycle() == 0)
                    kept[size_t(s)].SetCycle(period);
            }
        });
    }

    bool stopped = false, scriptFailed = false;
    int tested = 0;
    model->m_nRunResult = 0;
    if (params->optimise)
        RunOptimisation(*params, *model, testers, kept, runs, tested, stopped, scriptFailed);
    else
        RunOnce(*params, *model, testers, tested, stopped, scriptFailed);
    done.tested = tested;
    model->m_bLastRunOptimised = params->optimise;
    // The testers give back their interpreters here, before the owner hears of the end.
    testers.clear();
    if (scriptFailed) {
        done.message = CActionPerformer::GetRunErrorText(kTradeScriptEngineError);
        return finish(TradeSysTestStatus::scriptFailure);
    }
    return finish(stopped ? TradeSysTestStatus::stopped : TradeSysTestStatus::completed);
}

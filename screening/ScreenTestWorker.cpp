/*
 * Runs the success-rate test over the test object's statistics list and reports how it ended. Once
 * the interpreter is claimed, the threads draw index ranges from one shared counter, so each entry
 * goes to a single tester. The copies' histograms are merged and the claim is given back before
 * the closing report. A failed formula run or a cleared running flag ends the loops at their next
 * check.
 */
#include "screening/ScreenTestWorker.h"

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/ClaimRelease.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/ini/GlobalObjects.h"
#include "screening/ScreenTest.h"
#include "securities/MarketLock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

uint32_t ScreenTestThreadProc(SScreenTestThreadParam* param)
{
    if (!param)
        return 0;
    SScreenTestDone done;
    done.runId = param->runId;
    // Each exit past the null check goes through here. The running flag is cleared before the
    // report, so a receiver that looks at it finds the run over.
    auto finish = [&](ScreenTestStatus how) {
        done.status = how;
        if (param->running)
            param->running->store(false, std::memory_order_release);
        if (param->report)
            param->report->ScreenTestDone(done);
        return 0u;
    };
    CScreenTestObjArr* test = param->test;
    if (!test || !test->m_pStatList)
        return finish(ScreenTestStatus::noRun);
    CActionPerformer* claim = param->claim ? param->claim : g_screenPerformer.Get();
    if (claim && !claim->TryClaim())
        return finish(ScreenTestStatus::busy);
    // Made only after the claim succeeded, so the busy exit does not give back an interpreter that
    // another run holds.
    auto release = std::make_unique<SClaimRelease>();
    release->claim = claim;

    std::vector<SScreenTestStat>& stats = *test->m_pStatList;
    const int n = int(stats.size());
    done.securities = n;
    param->progress.store(0, std::memory_order_relaxed);
    std::atomic<int> next{0}, tested{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    auto keepGoing = [&] {
        return !failed.load() && (!param->running || param->running->load(std::memory_order_acquire));
    };
    auto share = [&](CScreenTestObjArr& tester) {
        const int lanes = std::max(1, tester.LaneCount());
        std::vector<SScreenTestStat*> together;
        std::vector<uint32_t> errors(static_cast<size_t>(lanes));
        auto marketOf = [&](int i) {
            CSecurities* security = stats[size_t(i)].security;
            return security ? security->GetMarket() : nullptr;
        };
        while (keepGoing()) {
            // With n = 10 and 4 lanes the takes start at 0, 4 and 8, the last cut to two
            // securities; the next draw gives 12 and ends the thread.
            const int from = next.fetch_add(lanes);
            if (from >= n)
                return;
            const int to = std::min(n, from + lanes);
            // The securities of one market in the take are tested together.
            for (int i = from; i < to && keepGoing();) {
                CSecMarket* market = marketOf(i);
                together.clear();
                for (; i < to && marketOf(i) == market; ++i)
                    together.push_back(&stats[size_t(i)]);
                // The tests take the market's lock themselves, only while they
                // read the live securities (ScreenRun.h).
                tester.SetMarketLock(market ? &market->GetLock() : nullptr);
                tester.TestCurrentSecurities(together, errors.data());
                tester.SetMarketLock(nullptr);
                // Only the first error of a group is kept. If groups fail on several threads, the
                // last one to write sets the error.
                for (size_t k = 0; k < together.size(); ++k)
                    if (errors[k] != 0) {
                        std::lock_guard lock(errorMutex);
                        test->m_dwLastError = errors[k];
                        failed.store(true);
                        break;
                    }
                tested.fetch_add(int(together.size()));
                param->progress.fetch_add(int(together.size()), std::memory_order_relaxed);
            }
        }
    };
    std::vector<std::unique_ptr<CScreenTestObjArr>> copies;
    const int threads = ChooseWorkerThreadCount(param->threads, size_t(n), 16);
    // A single thread gets no copy: the test object then runs itself, and its histogram needs no
    // merging.
    for (int t = 0; t < threads && threads > 1; ++t)
        copies.push_back(test->CloneTester());
    test->m_dwLastError = 0;
    if (copies.empty())
        share(*test);
    else
        RunOnWorkerThreads(int(copies.size()), [&](int worker) { share(*copies[size_t(worker)]); });
    for (const auto& copy : copies)
        test->m_histogram.AddCounts(copy->m_histogram);
    copies.clear();
    release.reset();

    done.tested = tested.load();
    if (failed.load())
        return finish(ScreenTestStatus::failed);
    // The number tested decides, so a flag cleared after the last security still gives completed.
    return finish(done.tested < n ? ScreenTestStatus::stopped : ScreenTestStatus::completed);
}

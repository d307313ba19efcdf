#include "screening/ScreeningWorker.h"

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/ClaimRelease.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "screening/ScreenRun.h"
#include "securities/MarketLock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// A suspended security (no trade today while its market's index traded)
// is left out unless the run asks for those or screens a past range.
bool SkipsAsSuspended(const CScreenSecurities& run, CSecurities& security)
{
    if (run.m_bIncludeSuspended || run.m_bPeriodMode || security.HasTradedToday())
        return false;
    CSecMarket* market = security.GetMarket();
    CSecurities* index = market ? market->GetIndexSecurity() : nullptr;
    return index && index != &security && index->HasTradedToday();
}

std::string CandidateText(int n)
{
    return Format(LoadResString(63012).c_str(), n);
}

std::string HitText(int hits, int n)
{
    return Format(" 选中:%d, 比例:%.1f%% ", hits, n > 0 ? hits * 100.0 / n : 0.0);
}

} // namespace

uint32_t ScreeningThreadProc(SScreenThreadParam* param)
{
    if (!param)
        return 0;
    IScreenReport* report = param->report;
    std::mutex reportMutex;
    auto status = [&](const std::string& text) {
        if (report) {
            std::lock_guard lock(reportMutex);
            report->SetStatusText(text);
        }
    };
    SScreenDone done;
    done.runId = param->runId;
    auto finish = [&](ScreenRunStatus how) {
        done.status = how;
        if (param->running)
            param->running->store(false, std::memory_order_release);
        if (report)
            report->ScreenDone(done);
        return 0u;
    };
    CScreenSecurities* run = param->screen;
    if (!run)
        return finish(ScreenRunStatus::noRun);
    CActionPerformer* claim = param->claim ? param->claim : g_screenPerformer.Get();
    if (claim && !claim->TryClaim())
        return finish(ScreenRunStatus::busy);
    std::optional<SClaimRelease> release;
    release.emplace();
    release->claim = claim;

    const int n = int(run->m_arrCandidates.size());
    done.candidates = n;
    param->progress.store(0, std::memory_order_relaxed);
    const std::string candidates = CandidateText(n);
    status("开始选股! " + candidates);
    auto keepGoing = [&] { return !param->running || param->running->load(std::memory_order_acquire); };

    std::vector<std::optional<SScreenResultItem>> found(static_cast<size_t>(n));
    std::atomic<int> next{0}, hits{0}, tested{0};
    std::string lastHitText;
    int failed = 0;            // securities whose formula run ended in an error
    uint32_t firstError = 0;
    // Candidates are claimed a run at a time, so that the run's bars are read
    // together (neighbouring securities' blocks in one read).
    constexpr int kRunCandidates = 16;
    auto share = [&](CScreenSecurities& tester) {
        const int lanes = std::max(1, tester.LaneCount());
        std::vector<CSecurities*> together;
        std::vector<int> indexes;
        std::vector<SScreenOutcome> outcomes(static_cast<size_t>(lanes));
        for (int i = 0, runEnd = 0; keepGoing();) {
            if (i >= runEnd) {
                i = next.fetch_add(kRunCandidates);
                if (i >= n)
                    return;
                runEnd = std::min(n, i + kRunCandidates);
                tester.PreloadBars(
                    std::span<CSecurities* const>(run->m_arrCandidates.data() + i, size_t(runEnd - i)));
            }
            // The next few candidates of one market are tested together.
            CSecurities* first = run->m_arrCandidates[size_t(i)];
            CSecMarket* market = first ? first->GetMarket() : nullptr;
            const int from = i;
            while (i < runEnd && i - from < lanes &&
                   (run->m_arrCandidates[size_t(i)] ? run->m_arrCandidates[size_t(i)]->GetMarket() : nullptr) == market)
                ++i;
            together.clear();
            indexes.clear();
            CMarketLock* lock = market ? &market->GetLock() : nullptr;
            {
                // A short take for the quotes the suspended check reads (none
                // where nothing is left out as suspended); a writer that
                // waits goes first.
                const bool checks = !tester.m_bIncludeSuspended && !tester.m_bPeriodMode;
                CPoliteSharedLock marketLock(checks ? lock : nullptr);
                for (int k = from; k < i; ++k) {
                    CSecurities* security = run->m_arrCandidates[size_t(k)];
                    if (security && !SkipsAsSuspended(tester, *security)) {
                        together.push_back(security);
                        indexes.push_back(k);
                    }
                }
            }
            // The tests take the lock themselves, only while they read the
            // live securities (ScreenRun.h): a writer waits for those reads,
            // not for the formulas' runs.
            tester.SetMarketLock(lock);
            if (!together.empty())
                tester.TestSecurities(together, outcomes.data());
            tester.SetMarketLock(nullptr);
            // Reports go out with no market lock held.
            for (size_t k = 0; k < together.size(); ++k) {
                const SScreenOutcome& out = outcomes[k];
                const bool hit = out.hit != 0;
                if (hit)
                    found[size_t(indexes[k])] = SScreenResultItem{together[k], out.resultTime, out.resultBars,
                                                                  tester.m_bPeriodMode ? FLT_MIN : out.matchDegree};
                if (!hit && out.error == 0)
                    continue;
                std::lock_guard lock(reportMutex);
                if (out.error != 0 && &tester != run)
                    run->m_dwLastError = out.error;
                if (out.error != 0 && failed++ == 0)
                    firstError = out.error;
                if (hit) {
                    lastHitText = HitText(hits.fetch_add(1) + 1, n);
                    if (report)
                        report->SetStatusText("正在选股!" + candidates + lastHitText);
                }
            }
            tested.fetch_add(i - from);
            param->progress.fetch_add(i - from, std::memory_order_relaxed);
        }
    };
    // One copy of the run per thread; a run that cannot be copied is tested
    // by itself on this thread.
    std::vector<std::unique_ptr<CScreenSecurities>> copies;
    const int threads = ChooseWorkerThreadCount(param->threads, size_t(n), 16);
    for (int t = 0; t < threads; ++t) {
        std::unique_ptr<CScreenSecurities> copy = run->CloneForWorker();
        if (!copy)
            break;
        copies.push_back(std::move(copy));
    }
    auto listTesters = [&](bool on) {
        std::lock_guard lock(param->testersMutex);
        param->testers.clear();
        if (on && copies.empty())
            param->testers.push_back(run);
        for (const auto& copy : copies)
            if (on)
                param->testers.push_back(copy.get());
    };
    listTesters(true);
    // A stop that came before the list was made reaches the runs too.
    if (!keepGoing())
        CancelScreening(param);
    if (copies.empty())
        share(*run);
    else
        RunOnWorkerThreads(int(copies.size()), [&](int worker) { share(*copies[size_t(worker)]); });
    listTesters(false);
    copies.clear();

    // The hits in the candidates' order, whatever thread found them.
    for (auto& item : found)
        if (item)
            run->m_arrResults.push_back(*item);
    release.reset();

    done.tested = tested.load();
    done.hits = hits.load();
    done.failed = failed;
    const bool stopped = done.tested < n;
    // A formula that failed is told, not taken for a run without hits.
    const std::string failures =
        failed > 0 ? ", " + std::to_string(failed) + "只证券公式运行错误: " + CActionPerformer::GetRunErrorText(int(firstError))
                   : std::string();
    status(LoadResString(stopped ? 63016 : 63015) + candidates + lastHitText + failures);
    return finish(stopped ? ScreenRunStatus::stopped : ScreenRunStatus::completed);
}

void CScreeningWorker::Start(SScreenThreadParam* param)
{
    Stop();
    m_param = param;
    if (param)
        m_thread = std::thread([param] { ScreeningThreadProc(param); });
}

void CancelScreening(SScreenThreadParam* param)
{
    if (!param)
        return;
    if (param->running)
        param->running->store(false, std::memory_order_release);
    std::lock_guard lock(param->testersMutex);
    for (CScreenSecurities* tester : param->testers)
        tester->RequestCancel();
}

void CScreeningWorker::Stop()
{
    CancelScreening(m_param);
    Join();
}

void CScreeningWorker::Join()
{
    if (m_thread.joinable())
        m_thread.join();
    m_param = nullptr;
}

/*
 * Recomputes index histories in two steps. Start copies each index's inputs into a job on the GUI
 * thread, and a worker fills in the job results. Collect, called again until the pass has ended,
 * applies them to the live indexes. Jobs carry a code and kind instead of an index pointer.
 */
#include "acquisition/CustomIndexCalc.h"

#include "acquisition/CustomIndexList.h"
#include "securities/Securities.h"

bool CCustomIndexCalc::Start(const std::vector<CSecurities*>& indexSecurities)
{
    m_pass.Stop();
    auto jobs = std::make_shared<std::vector<SJob>>();
    for (CSecurities* s : indexSecurities) {
        CCustomIndex* index = m_store.FindIndexBySecurity(s);
        if (!index)
            continue;
        // Defaults go into the index itself, before the snapshot copies them.
        if (index->m_fBaseValue < 1)
            index->m_fBaseValue = 1000;
        if (index->m_dwMinimumBars < 2)
            index->m_dwMinimumBars = 2;
        if (index->m_wKind == CCustomIndex::kKindBlock && index->m_members.empty())
            index->RebuildMembers();
        SJob job;
        job.code = index->m_strCode;
        job.block = index->m_wKind == CCustomIndex::kKindBlock;
        job.snapshot = index->Snapshot();
        jobs->push_back(std::move(job));
    }
    if (jobs->empty())
        return false;
    m_jobs = jobs;
    const int range = int(jobs->size());
    // The closure shares ownership of the jobs, so they outlive a replaced m_jobs.
    m_pass.Start(range, "计算指数", "正在计算自定义指数...", [jobs](SPassProgress& progress) {
        int done = 0;
        for (SJob& job : *jobs) {
            if (progress.cancelled)
                break;
            job.result = CCustomIndex::ComputeHistory(job.snapshot, &progress.cancelled);
            progress.position = ++done;
        }
        return done;
    });
    return true;
}

int CCustomIndexCalc::Collect()
{
    if (!m_jobs || m_pass.Running())
        return 0;
    m_pass.Wait();
    // Moving the list out makes a second Collect return 0.
    const std::shared_ptr<std::vector<SJob>> jobs = std::move(m_jobs);
    int applied = 0;
    for (const SJob& job : *jobs) {
        // The index may have been deleted or recoded while the worker ran.
        CCustomIndex* index = m_store.FindIndexByCode(job.code, job.block);
        // Weights follow member order, so 30 weights for 31 members are dropped, uncounted.
        if (!index || job.result.cancelled || job.result.weights.size() != index->m_members.size())
            continue;
        // Same order as Refresh: history, minute line, quote.
        index->ApplyHistory(job.result);
        index->BuildIntradayTicks();
        index->CalcRealtimeQuote();
        if (m_store.onIndexQuoteChanged && index->m_pIndexSecurity)
            m_store.onIndexQuoteChanged(*index->m_pIndexSecurity);
        ++applied;
    }
    return applied;
}

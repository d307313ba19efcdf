/*
 * Advances several formula runs in rounds: a live run executes until it parks an average call in
 * m_lane or ends, then parked calls with the same instruction and shape are computed by one
 * dispatch. The entries that come back in firsts are handed to the runs, which go on in the next
 * round. Runs that ended or failed drop out between rounds without holding up the others.
 */
#include "formula/interp/FormulaLanes.h"

#include "formula/functions/FncAverageLanes.h"
#include "formula/functions/FncImpl.h"
#include "formula/interp/ActionPerformer.h"

#include <vector>

void CFormulaLanes::Run(CActionPerformer* const* performers, int count, int* errors)
{
    std::vector<CActionPerformer*> live;
    for (int j = 0; j < count; ++j) {
        performers[j]->m_bCollectLanes = true;
        // A performer whose BeginRun fails takes no part in the rounds, yet the last loop still
        // calls EndRun on it, so its entry in errors is filled.
        if (performers[j]->BeginRun())
            live.push_back(performers[j]);
    }
    std::vector<CActionPerformer*> waiting, group;
    std::vector<const SFmlCalcContext*> calls;
    std::vector<int> firsts;
    while (!live.empty()) {
        // Each runs on until it leaves a moving average waiting or ends.
        waiting.clear();
        for (CActionPerformer* p : live) {
            while (!p->m_lane.waiting && p->RunStep()) {
            }
            if (p->m_lane.waiting)
                waiting.push_back(p);
        }
        // The same call (instruction and shape) of several runs goes together.
        for (size_t a = 0; a < waiting.size(); ++a) {
            CActionPerformer* lead = waiting[a];
            if (!lead || !lead->m_lane.waiting)
                continue;
            group.clear();
            calls.clear();
            for (size_t b = a; b < waiting.size(); ++b) {
                CActionPerformer* p = waiting[b];
                // At b == a the lead matches itself. Nulling taken entries keeps a run from being
                // dispatched twice in a round: indexes 7, 9, 7 of equal shape give runs 0 and 2,
                // then run 1.
                if (p && p->m_lane.index == lead->m_lane.index && p->m_lane.shape == lead->m_lane.shape) {
                    group.push_back(p);
                    calls.push_back(&p->m_ctx);
                    waiting[b] = nullptr;
                }
            }
            // The later calls of each run's group of averages (AverageGroups.h)
            // go into the same pass.
            for (CActionPerformer* p : group)
                for (int k = 0; k < p->m_nGroupCalls; ++k)
                    calls.push_back(&p->m_groupCtx[size_t(k)]);
            firsts.assign(calls.size(), -1);
            lead->m_pLibrary->DispatchLanes(static_cast<FncShape>(lead->m_lane.shape), calls.data(),
                                            int(calls.size()), firsts.data());
            // firsts keeps the order of calls: one entry per run, then the later calls run by run.
            // Two runs with 2 and 1 later calls read firsts[2..3] and firsts[4].
            size_t at = group.size();
            for (CActionPerformer* p : group) {
                const int later = p->m_nGroupCalls;
                p->FinishAverageGroup(firsts.data() + at);
                at += size_t(later);
            }
            for (size_t j = 0; j < group.size(); ++j)
                group[j]->FinishLaneCall(firsts[j]);
        }
        // A run that ended, or whose finished call failed, leaves the lockstep.
        size_t kept = 0;
        for (CActionPerformer* p : live)
            if (!p->m_bExit && p->m_nError == 0 && p->m_bExecuting && p->m_nNext < p->m_nCodeCount)
                live[kept++] = p;
        live.resize(kept);
    }
    for (int j = 0; j < count; ++j) {
        performers[j]->m_bCollectLanes = false;
        errors[j] = performers[j]->EndRun();
    }
}

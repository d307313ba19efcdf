#pragma once
// One formula run over several securities at once, in lockstep: each
// instance runs its own bars instruction by instruction, and where every one
// of them reaches the same moving-average call (MA, EMA, SMA), the calls are
// computed together, interleaved lane by lane (FncAverageLanes.h). The
// recurrence of one security waits on the division of its bar before; the
// lanes of other securities fill that wait. The later calls of each
// instance's group of averages (AverageGroups.h) join the first call's pass.
// The windowed statistics STD, STDP, VAR, VARP and DEVSQ with a constant
// window go together the same way, four securities to a pair of double
// vectors (FncStatLanes.h).
// Each instance's results are the floats a run of its own gives.
//
// The instances are bound as for Run (SetSecurity, SetDataList, SetFormula,
// SetParamValues); when they share one formula object they keep their own
// output lines (KeepOwnOutputLines). One thread runs them all.

class CActionPerformer;

class CFormulaLanes {
public:
    // Runs every instance once; errors[j] gets what performers[j]->Run()
    // would return.
    static void Run(CActionPerformer* const* performers, int count, int* errors);
};

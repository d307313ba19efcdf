#pragma once
// Gives back an interpreter claimed with TryClaim on every way out of the
// run that claimed it: unbinds its formula and clears its busy flag.

#include "formula/interp/ActionPerformer.h"

struct SClaimRelease {
    CActionPerformer* claim = nullptr;
    ~SClaimRelease()
    {
        if (claim) {
            claim->SetFormula(nullptr);
            claim->ResetBatchState();
        }
    }
};

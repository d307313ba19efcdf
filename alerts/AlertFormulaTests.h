#pragma once
// The kinds that run over a security's bars, on the pass's worker: formula
// conditions (kinds 3, 4) with an interpreter of their own, the bars of a
// trend line, and composite conditions (kind 5) through the test each took
// before the pass (CAlertCondition::m_passComposite, from the screening
// conditions); without one a composite condition never hits. Bars come
// through the program's formula binding.

#include "alerts/AlertKindTests.h"
#include "formula/interp/ActionPerformer.h"
#include "marketdata/BarList.h"

#include <functional>

class CAlertFormulaTests : public IAlertBarTests {
public:
    CAlertFormulaTests();

    bool TestFormula(const CAlertCondition& condition, CSecurities& security, bool* skipRest) override;
    bool TestComposite(const CAlertCondition& condition, CSecurities& security) override;
    bool LoadCloses(CSecurities& security, uint16_t period, std::vector<uint32_t>* times,
                    std::vector<float>* closes) override;
    void CancelWhen(const std::atomic<bool>* stop) override { m_performer.CancelWhen(stop); }

private:
    CActionPerformer m_performer;
    SHisDataList m_bars;
};

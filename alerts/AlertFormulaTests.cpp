#include "alerts/AlertFormulaTests.h"

#include "alerts/AlertCondition.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/DataObjArr.h"
#include "formula/interp/FormulaBinding.h"

#include <algorithm>
#include <cfloat>

namespace {

// The run could not start its script engine: the condition's other
// securities would fail the same way.
constexpr int kScriptEngineFailed = 45;

} // namespace

CAlertFormulaTests::CAlertFormulaTests()
{
    // The charts may run the same formula at the same time on the GUI thread.
    m_performer.KeepOwnOutputLines(true);
}

bool CAlertFormulaTests::TestFormula(const CAlertCondition& condition, CSecurities& security, bool* skipRest)
{
    // The pass's own copy, never the formula tree's object.
    CFormulaObject* formula = condition.m_pPassFormula.get();
    if (!formula)
        return false;
    m_performer.SetFormula(formula);
    m_performer.SetParamValues(std::min(formula->GetParamCount(), std::clamp(condition.m_nParamCount, 0, kMaxAlertParams)),
                               condition.m_fParams.data());
    const bool readsBars = m_performer.HasCodeKind(0) != 0;
    if (readsBars) {
        IFormulaBinding* binding = GetFormulaBinding();
        m_bars = SHisDataList();
        if (!binding || !binding->LoadBars(security, condition.m_wPeriod, false, m_bars) || m_bars.GetCount() == 0)
            return false;
    }
    m_performer.SetSecurity(&security, condition.m_wPeriod, 0, 0);
    m_performer.SetDataList(readsBars ? &m_bars : nullptr);
    const int result = m_performer.Run();
    bool hit = false;
    if (result == FML_RUN_OK) {
        for (int i = 0; !hit; ++i) {
            CFormulaResultObj* line = m_performer.GetOutputLine(i);
            if (!line)
                break;
            const CDataObjArr* values = line->Values();
            hit = values && values->GetFirstValid() >= 0 && values->GetCount() > 0 &&
                  (*values)[values->GetCount() - 1] > FLT_MIN;
        }
    } else if (result == kScriptEngineFailed) {
        *skipRest = true;
    }
    m_performer.ReleaseBinding();
    m_bars = SHisDataList();
    return hit;
}

bool CAlertFormulaTests::TestComposite(const CAlertCondition& condition, CSecurities& security)
{
    return condition.m_passComposite && condition.m_passComposite(security);
}

bool CAlertFormulaTests::LoadCloses(CSecurities& security, uint16_t period, std::vector<uint32_t>* times,
                                    std::vector<float>* closes)
{
    IFormulaBinding* binding = GetFormulaBinding();
    SHisDataList bars;
    // The bars the line was drawn on: the chart's, adjusted for ex-rights as
    // the settings say, so the line meets the prices it was drawn against.
    if (!binding || !binding->LoadBars(security, period, true, bars))
        return false;
    times->clear();
    closes->clear();
    for (const SHisData& bar : bars.Bars()) {
        times->push_back(bar.time);
        closes->push_back(bar.close);
    }
    return !times->empty();
}

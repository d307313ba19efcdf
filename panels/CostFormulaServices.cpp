/*
 * Answers the moving cost functions with one calculator per thread and hands other requests to the
 * wrapped services. CalcMovingCost reloads the thread's calculator when the object's id or the
 * settings generation differs from what it was loaded for. SetSettings stores the values and
 * raises the generation, so threads pick them up at their next call.
 */
#include "panels/CostFormulaServices.h"

#include "panels/MovingCostCalc.h"

#include <memory>

namespace {

// Ids start at 1, so a fresh thread record with owner 0 matches no object.
std::atomic<uint64_t> g_nextId{1};

// One calculator per thread, with the services and settings generation it
// was loaded for.
struct SThreadCalculator {
    uint64_t owner = 0;
    uint64_t generation = 0;
    std::unique_ptr<CCaclMovingCost> calc;
};
thread_local SThreadCalculator t_calculator;

} // namespace

CCostFormulaServices::CCostFormulaServices(IFormulaDataServices* rest) : m_pRest(rest), m_nId(g_nextId++)
{
    m_settings.SetDefault();
}

CCostFormulaServices::~CCostFormulaServices() = default;

void CCostFormulaServices::SetSettings(const CMovingCostParam& settings)
{
    std::lock_guard lock(m_mutex);
    m_settings = settings;
    ++m_nGeneration;
}

int CCostFormulaServices::CalcMovingCost(CSecurities& security, const SFmlCalcContext& ctx, bool argIsSeries)
{
    SThreadCalculator& t = t_calculator;
    // Read before the settings are copied: if SetSettings runs in between, newer values are kept
    // under the older number and the next call loads again. The other order could leave old values
    // in use.
    const uint64_t generation = m_nGeneration.load();
    if (!t.calc || t.owner != m_nId || t.generation != generation) {
        CMovingCostParam copy;
        {
            std::lock_guard lock(m_mutex);
            copy = m_settings;
        }
        if (!t.calc)
            t.calc = std::make_unique<CCaclMovingCost>(copy);
        else
            t.calc->LoadSettings(copy);
        t.owner = m_nId;
        t.generation = generation;
    }
    return t.calc->CalcFormulaFunction(&security, &ctx, argIsSeries);
}

int CCostFormulaServices::FillDataItem(uint32_t functionId, CSecurities& security, const SDataList& bars, int index,
                                       const std::string& name, float* result, int count)
{
    return m_pRest ? m_pRest->FillDataItem(functionId, security, bars, index, name, result, count) : -1;
}

std::string CCostFormulaServices::GetSelfString(CSecurities& security, const std::string& item)
{
    return m_pRest ? m_pRest->GetSelfString(security, item) : std::string();
}

bool CCostFormulaServices::GetTemplateBars(const std::string& name, std::vector<SHisData>& bars)
{
    return m_pRest && m_pRest->GetTemplateBars(name, bars);
}

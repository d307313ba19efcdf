#pragma once
// The cost family of the formula language (COST, WINNER, PPART, LWINNER,
// PWINNER) for the program's formula binding: each thread that runs
// formulas (the GUI for charts, workers for screening and formula columns)
// has a calculator of its own, loaded from the settings this object was
// last given; every other data service goes on to the services that were
// installed before.

#include "foundation/ini/ParamSections.h"
#include "formula/interp/PerformerServices.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CCostFormulaServices : public IFormulaDataServices {
public:
    explicit CCostFormulaServices(IFormulaDataServices* rest = nullptr);
    ~CCostFormulaServices() override;

    // The settings the calculators use from their next call on (GUI thread).
    void SetSettings(const CMovingCostParam& settings);

    bool Provides(EFmlService what) override
    {
        return what == EFmlService::MovingCost || (m_pRest && m_pRest->Provides(what));
    }
    int CalcMovingCost(CSecurities& security, const SFmlCalcContext& ctx, bool argIsSeries) override;
    int FillDataItem(uint32_t functionId, CSecurities& security, const SDataList& bars, int index,
                     const std::string& name, float* result, int count) override;
    std::string GetSelfString(CSecurities& security, const std::string& item) override;
    bool GetTemplateBars(const std::string& name, std::vector<SHisData>& bars) override;

    IFormulaDataServices* Rest() const { return m_pRest; }

private:
    IFormulaDataServices* m_pRest;
    std::mutex m_mutex;
    CMovingCostParam m_settings;
    std::atomic<uint64_t> m_nGeneration{1};
    const uint64_t m_nId;
};

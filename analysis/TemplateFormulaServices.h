#pragma once
// The candle templates for the formula language (CORRTPL and the template
// functions): a template's bars by name, read from its security's bars of
// its period between its dates. Formulas run on any thread, so the services
// keep their own copy of what each template names, given by the window's
// thread whenever the templates change, and each template's bars once
// loaded; every other data service goes on to the services installed before.

#include "formula/interp/PerformerServices.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CCorrTemplGroup;
class CSecurities;

class CTemplateFormulaServices : public IFormulaDataServices {
public:
    using BarLoader = std::function<bool(CSecurities& security, uint16_t cycle, std::vector<SHisData>& bars)>;
    CTemplateFormulaServices(IFormulaDataServices* rest, BarLoader load);

    // What the templates of the group name now; cached bars are dropped (GUI thread).
    void SetTemplates(const CCorrTemplGroup* group);

    bool Provides(EFmlService what) override
    {
        return what == EFmlService::Templates || (m_pRest && m_pRest->Provides(what));
    }
    bool GetTemplateBars(const std::string& name, std::vector<SHisData>& bars) override;
    int CalcMovingCost(CSecurities& security, const SFmlCalcContext& ctx, bool argIsSeries) override
    {
        return m_pRest ? m_pRest->CalcMovingCost(security, ctx, argIsSeries) : -1;
    }
    int FillDataItem(uint32_t functionId, CSecurities& security, const SDataList& bars, int index,
                     const std::string& name, float* result, int count) override
    {
        return m_pRest ? m_pRest->FillDataItem(functionId, security, bars, index, name, result, count) : -1;
    }
    std::string GetSelfString(CSecurities& security, const std::string& item) override
    {
        return m_pRest ? m_pRest->GetSelfString(security, item) : std::string();
    }
    IFormulaDataServices* Rest() const { return m_pRest; }

private:
    struct STemplate {
        CSecurities* security = nullptr;
        uint16_t period = 8;
        uint32_t start = 0, end = 0;
        bool loaded = false;
        std::vector<SHisData> bars;
    };
    IFormulaDataServices* m_pRest;
    BarLoader m_load;
    std::mutex m_mutex;
    std::map<std::string, STemplate> m_templates;
};

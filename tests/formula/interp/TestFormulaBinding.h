#pragma once
// A formula binding for tests: a list, a tree, services and bars by security
// and period (raw and, when given, adjusted), installed while it lives.

#include "formula/interp/FormulaBinding.h"
#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"

#include <map>
#include <utility>
#include <vector>

class CTestFormulaBinding : public IFormulaBinding {
public:
    CTestFormulaBinding() { InstallFormulaBinding(this); }
    ~CTestFormulaBinding() override { InstallFormulaBinding(nullptr); }
    CTestFormulaBinding(const CTestFormulaBinding&) = delete;
    CTestFormulaBinding& operator=(const CTestFormulaBinding&) = delete;

    CSecuritiesList* Securities() override { return list; }
    CFormulaTree* Formulas() override { return tree; }
    IFormulaDataServices* DataServices() override { return services; }
    bool LoadBars(CSecurities& security, uint16_t period, bool adjusted, SHisDataList& out) override
    {
        ++loads;
        const auto key = std::make_pair(static_cast<const CSecurities*>(&security), period);
        auto it = adjusted ? adjustedBars.find(key) : adjustedBars.end();
        if (it == adjustedBars.end())
            it = rawBars.find(key);
        if (it == rawBars.end())
            return false;
        out.SetCycle(period);
        out.Assign(it->second);
        return !it->second.empty();
    }

    // Bars of a security at a period as stored, and as the adjustment gives them.
    void SetBars(const CSecurities* security, uint16_t period, std::vector<SHisData> bars)
    {
        rawBars[{security, period}] = std::move(bars);
    }
    void SetAdjustedBars(const CSecurities* security, uint16_t period, std::vector<SHisData> bars)
    {
        adjustedBars[{security, period}] = std::move(bars);
    }

    CSecuritiesList* list = nullptr;
    CFormulaTree* tree = nullptr;
    IFormulaDataServices* services = nullptr;
    int loads = 0;

private:
    std::map<std::pair<const CSecurities*, uint16_t>, std::vector<SHisData>> rawBars, adjustedBars;
};

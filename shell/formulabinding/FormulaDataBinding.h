#pragma once
// The formula engine's binding to the running program: the master list and
// the formula tree references look in, bars from the history stores, and the
// data services of the subsystems that provide them. The shell installs it
// once at start-up (BindFormulaData, which also gives the ExtDll folder) and
// removes it at shutdown, after formulas have stopped running.

#include "formula/interp/FormulaBinding.h"

#include <atomic>
#include <string>

class CFormulaDataBinding : public IFormulaBinding {
public:
    CFormulaDataBinding(CSecuritiesList* securities, CFormulaTree* formulas)
        : m_pSecurities(securities), m_pFormulas(formulas)
    {
    }

    CSecuritiesList* Securities() override { return m_pSecurities; }
    CFormulaTree* Formulas() override { return m_pFormulas; }
    bool LoadBars(CSecurities& security, uint16_t period, bool adjusted, SHisDataList& out) override;
    bool ShareBars(CSecurities& security, uint16_t period, bool adjusted, SSharedBarList& out) override;
    IFormulaDataServices* DataServices() override { return m_pServices.load(std::memory_order_acquire); }
    // The subsystem that computes the cost distribution, extended data and
    // templates hands its services over here.
    void SetDataServices(IFormulaDataServices* services) { m_pServices.store(services, std::memory_order_release); }

private:
    CSecuritiesList* m_pSecurities;
    CFormulaTree* m_pFormulas;
    std::atomic<IFormulaDataServices*> m_pServices{nullptr};
};

// Installs the program's binding; the one installed, or null.
void BindFormulaData(CSecuritiesList* securities, CFormulaTree* tree, const std::string& extDllFolder);
CFormulaDataBinding* GetProgramFormulaBinding();
void UnbindFormulaData();

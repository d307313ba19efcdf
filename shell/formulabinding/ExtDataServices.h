#pragma once
// The formula functions EXTDATA, ESTDATA, SELFDATA and SELFSTRING, answered
// from the extended and self-defined data catalogues. One link of the
// formula services' chain: what it does not answer (the cost distribution,
// the templates) goes on to the rest, and what nobody answers stays "no
// values".
//
// Formulas run on the GUI thread and on workers (formula columns,
// screening): every answer takes the services' lock, which the GUI thread
// also holds while it changes the catalogues (an update, the manager
// dialogs). EXTDATA reads the security's Extdata.dat records itself (the
// store's reads are safe on any thread) instead of the security's cached
// series, which only the GUI thread may change.

#include "formula/interp/PerformerServices.h"

#include <mutex>

class CExtDefDataGroup;
class CSelfDefDataGroup;

class CExtDataServices : public IFormulaDataServices {
public:
    CExtDataServices(CExtDefDataGroup* ext, CSelfDefDataGroup* self, IFormulaDataServices* rest = nullptr)
        : m_pExt(ext), m_pSelf(self), m_pRest(rest)
    {
    }

    bool Provides(EFmlService what) override
    {
        switch (what) {
        case EFmlService::ExtData:
        case EFmlService::EstData:
        case EFmlService::SelfData:
        case EFmlService::SelfString:
            return true;
        default:
            return m_pRest && m_pRest->Provides(what);
        }
    }
    int FillDataItem(uint32_t functionId, CSecurities& security, const SDataList& bars, int index,
                     const std::string& name, float* result, int count) override;
    std::string GetSelfString(CSecurities& security, const std::string& item) override;

    int CalcMovingCost(CSecurities& security, const SFmlCalcContext& ctx, bool argIsSeries) override
    {
        return m_pRest ? m_pRest->CalcMovingCost(security, ctx, argIsSeries) : -1;
    }
    bool GetTemplateBars(const std::string& name, std::vector<SHisData>& bars) override
    {
        return m_pRest && m_pRest->GetTemplateBars(name, bars);
    }

    IFormulaDataServices* Rest() const { return m_pRest; }

    // Held by whoever changes the catalogues while formulas may run.
    std::mutex& Lock() { return m_mutex; }

private:
    int FillExtData(CSecurities& security, const SDataList& bars, int index, const std::string& name, float* result,
                    int count);

    CExtDefDataGroup* m_pExt;
    CSelfDefDataGroup* m_pSelf;
    IFormulaDataServices* m_pRest;
    std::mutex m_mutex;
};

/*
 * Holds the installed binding and hands its parts to running formulas. The Require functions build
 * on each other: each fetches the binding first, then the part asked for, and the first one
 * missing sets the run's error and gives null, so callers need only test the pointer and return.
 */
#include "formula/interp/FormulaBinding.h"

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/PerformerServices.h"
#include "marketdata/BarList.h"

#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"

#include <atomic>

namespace {

std::atomic<IFormulaBinding*> g_binding{nullptr};

template <typename T> T* Required(CActionPerformer& p, T* value)
{
    if (!value)
        p.SetError(FML_RUN_NO_BINDING);
    return value;
}

} // namespace

bool IFormulaBinding::ShareBars(CSecurities& security, uint16_t period, bool adjusted, SSharedBarList& out)
{
    SHisDataList loaded;
    // Cleared before loading, so a failed load leaves no bars of an earlier call behind.
    out.Clear();
    if (!LoadBars(security, period, adjusted, loaded))
        return false;
    out.SetCycle(loaded.m_wCycle, loaded.m_wCycleParam);
    out.m_dwAdjustFlags = loaded.m_dwAdjustFlags;
    out.Share(nullptr, loaded.TakeBars());
    return true;
}

// The release store pairs with the acquire load below: a thread that sees the pointer also sees
// everything written to the binding before it was installed. The binding is not owned here.
void InstallFormulaBinding(IFormulaBinding* binding) { g_binding.store(binding, std::memory_order_release); }

IFormulaBinding* GetFormulaBinding() { return g_binding.load(std::memory_order_acquire); }

IFormulaBinding* RequireFormulaBinding(CActionPerformer& p) { return Required(p, GetFormulaBinding()); }

CSecuritiesList* RequireSecurities(CActionPerformer& p)
{
    IFormulaBinding* b = RequireFormulaBinding(p);
    return b ? Required(p, b->Securities()) : nullptr;
}

CFormulaTree* RequireFormulaTree(CActionPerformer& p)
{
    IFormulaBinding* b = RequireFormulaBinding(p);
    return b ? Required(p, b->Formulas()) : nullptr;
}

IFormulaDataServices* RequireDataServices(CActionPerformer& p)
{
    IFormulaBinding* b = RequireFormulaBinding(p);
    return b ? Required(p, b->DataServices()) : nullptr;
}

IFormulaDataServices* RequireDataServices(CActionPerformer& p, EFmlService what)
{
    IFormulaDataServices* services = RequireDataServices(p);
    if (services && !services->Provides(what)) {
        p.SetError(FML_RUN_NO_BINDING);
        return nullptr;
    }
    return services;
}

CSecurities* FindReferencedSecurity(CActionPerformer& p, const std::string& code)
{
    CSecuritiesList* list = RequireSecurities(p);
    if (!list || code.size() < 3)
        return nullptr;
    if (CSecurities* s = list->FindSecurity(code))
        return s;
    // Markets are tried in list order and the first match wins, so a short code present in two
    // markets gives the security of the earlier one.
    for (int i = 0; i < list->GetMarketCount(); ++i) {
        CSecMarket* market = list->GetMarketAt(i);
        if (!market)
            continue;
        if (CSecurities* s = list->FindSecurity(market->GetCode() + code))
            return s;
    }
    return nullptr;
}

/*
 * Gives the formula engine its bars from the history and manages the program's one binding, which
 * g_binding owns while the engine holds a plain pointer to it. Because of that pointer, the
 * binding is always uninstalled before it is replaced or destroyed.
 */
#include "shell/formulabinding/FormulaDataBinding.h"

#include "formula/interp/ExtensionLibraries.h"
#include "securities/history/HisDataList.h"

#include <memory>

namespace {

std::unique_ptr<CFormulaDataBinding> g_binding;

} // namespace

bool CFormulaDataBinding::LoadBars(CSecurities& security, uint16_t period, bool adjusted, SHisDataList& out)
{
    // Unadjusted bars go without a request. In both branches a list that was filled but has no
    // bars counts as failure.
    if (!adjusted)
        return FillHisDataList(security, period, out, nullptr) && out.GetCount() > 0;
    SHisDataRequest request;
    request.cycle = period;
    request.adjust = 1; // the settings' adjustment flags
    return FillHisDataList(security, period, out, &request) && out.GetCount() > 0;
}

bool CFormulaDataBinding::ShareBars(CSecurities& security, uint16_t period, bool adjusted, SSharedBarList& out)
{
    // The requests of LoadBars, each as its own bars would be built.
    if (!adjusted)
        return ShareHisDataList(security, period, out, nullptr) && out.GetCount() > 0;
    SHisDataRequest request;
    request.cycle = period;
    request.adjust = 1;
    return ShareHisDataList(security, period, out, &request) && out.GetCount() > 0;
}

void BindFormulaData(CSecuritiesList* securities, CFormulaTree* tree, const std::string& extDllFolder)
{
    // The assignment below destroys a former binding, so the engine must let go of it first. The
    // new one starts without data services; they have to be set again.
    InstallFormulaBinding(nullptr);
    g_binding = std::make_unique<CFormulaDataBinding>(securities, tree);
    SetExtensionFolder(extDllFolder);
    InstallFormulaBinding(g_binding.get());
}

CFormulaDataBinding* GetProgramFormulaBinding() { return g_binding.get(); }

void UnbindFormulaData()
{
    InstallFormulaBinding(nullptr);
    g_binding.reset();
}

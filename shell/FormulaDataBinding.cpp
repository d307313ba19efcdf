/*
 * Installs two bar loaders in the interpreter: one fills a bar list with no request, the other
 * sends a request with adjustment and hands back plain bars. Both count an empty result as
 * failure. The hooks are global, and Shutdown unbinds them before it frees the formula tree.
 */
#include "shell/FormulaDataBinding.h"

#include "formula/interp/ExtensionLibraries.h"
#include "formula/interp/FormulaReferences.h"
#include "formula/interp/QuoteDataAccess.h"
#include "securities/history/HisDataList.h"

namespace {

// Bars as the history access builds them for the period, from the stores
// registered with the master list.
class CHistoryBarLoader : public IReferenceBarLoader {
public:
    bool LoadHisDataList(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        return FillHisDataList(security, period, out, nullptr) && out.GetCount() > 0;
    }
};

// Has static lifetime because the interpreter is handed its address, not an object of its own.
CHistoryBarLoader g_historyBarLoader;

bool loadAdjustedBars(CSecurities& security, uint16_t period, std::vector<SHisData>& out)
{
    SHisDataRequest request;
    request.cycle = period;
    request.adjust = 1; // the settings' adjustment flags
    SHisDataList list;
    if (!FillHisDataList(security, period, list, &request))
        return false;
    out = list.Bars();
    return !out.empty();
}

} // namespace

void BindFormulaData(CFormulaTree* tree, const std::string& extDllFolder)
{
    SetReferenceFormulaTree(tree);
    SetReferenceBarLoader(&g_historyBarLoader);
    SetFormulaBarLoader(&loadAdjustedBars);
    SetExtensionFolder(extDllFolder);
}

void UnbindFormulaData()
{
    SetFormulaBarLoader(nullptr);
    SetReferenceBarLoader(nullptr);
    SetReferenceFormulaTree(nullptr);
}

// Finance files (.FNC, .FIN in both forms, .CWD) as "财务引入" reads them,
// into a list with a few securities; a refused input must change no
// security, and an .FNC the list writes must read back as itself.

#include "FuzzSupport.h"

#include "marketdata/FinanceFiles.h"
#include "securities/DefaultMarkets.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"

#include <cstring>

namespace {

bool AllUnchanged(const CSecuritiesList& list)
{
    for (const CSecurities& s : list.GetSecurities())
        if (s.IsDataModified(DATAKIND_FINANCE) || s.IsDataModified(DATAKIND_CAPITAL))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    static CSecuritiesList* list = [] {
        auto* l = new CSecuritiesList;
        for (auto& def : BuildDefaultMarketDefinitions(0, 0))
            l->AddMarket(*def);
        for (const char* code : {"SH600000", "SZ000001"})
            l->AddSecurity(code, "证券");
        return l;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using Reader = SFinanceImport (*)(CSecuritiesList&, std::string_view);
    for (Reader read : {Reader(&ImportFncBytes), Reader(&ImportFinBytes), Reader(&ImportCwdBytes)}) {
        for (CSecurities& s : list->GetSecurities()) {
            s.SetDataModified(DATAKIND_FINANCE, false);
            s.SetDataModified(DATAKIND_CAPITAL, false);
        }
        const SFinanceImport result = read(*list, bytes);
        if (result.error != FinanceImportError::none && !AllUnchanged(*list))
            __builtin_trap();
        if (result.count < 0)
            __builtin_trap();
    }
    const std::string written = FinanceFileBytes(*list);
    if (ImportFncBytes(*list, written).error != FinanceImportError::none || FinanceFileBytes(*list) != written)
        __builtin_trap();
    return 0;
}

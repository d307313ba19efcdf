// Ex-rights files (.SPD, .PWR, .CQD) as "除权引入" reads them, into a list
// with a few securities; the events a security ends with are checked to be
// no more than the input holds.

#include "FuzzSupport.h"

#include "marketdata/ExRightsFiles.h"
#include "securities/DefaultMarkets.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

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
    (void)ImportPwrBytes(*list, bytes);
    (void)ImportCqdBytes(*list, bytes);
    (void)ImportSpdFile(*list, fuzz::WriteFile(fuzz::Folder().File("x.SPD"), data, size));
    for (const CSecurities& s : list->GetSecurities())
        if (s.GetExRightsList().size() * 20 > size)
            __builtin_trap();
    (void)ExRightsFileBytes(*list);
    return 0;
}

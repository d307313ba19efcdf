// Ex-rights files (.SPD, .PWR, .CQD) as "除权引入" reads them, into a list
// with a few securities; the events a security ends with are checked to be
// no more than the input holds.

#include "FuzzSupport.h"

#include "marketdata/ExRightsFiles.h"
#include "securities/DefaultMarkets.h"
#include "securities/ExRightsAdjust.h"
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
    // Each input starts from securities without events.
    for (CSecurities& s : list->GetSecurities())
        ReplaceExRightsList(s, {});
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Each reader replaces a security's events with at most what the input holds.
    const auto check = [&] {
        for (const CSecurities& s : list->GetSecurities())
            if (s.GetExRightsList().size() * 20 > size)
                __builtin_trap();
    };
    (void)ImportPwrBytes(*list, bytes);
    check();
    (void)ImportCqdBytes(*list, bytes);
    check();
    (void)ImportSpdFile(*list, fuzz::WriteFile(fuzz::Folder().File("x.SPD"), data, size));
    check();
    (void)ExRightsFileBytes(*list);
    return 0;
}

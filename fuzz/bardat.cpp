// bar.dat, the status bar's settings: read against a list with the default
// markets and a few securities, bound and rotated. (Saving is left out: its
// fsync would slow the run a hundredfold, and it writes only what was read.)

#include "FuzzSupport.h"

#include "securities/DefaultMarkets.h"
#include "securities/SecuritiesList.h"
#include "shell/statusbar/StatusBarSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    static CSecuritiesList* list = [] {
        auto* l = new CSecuritiesList;
        for (auto& def : BuildDefaultMarketDefinitions(0, 0))
            l->AddMarket(*def);
        for (const char* code : {"SH000001", "SZ399001", "SZ399006", "SH600000"})
            l->AddSecurity(code, "证券");
        return l;
    }();
    const std::string path = fuzz::WriteFile(fuzz::Folder().File("bar.dat"), data, size);
    CStatusBarSettings bar(list);
    if (bar.Load(path)) {
        bar.BindIndexPanes();
        for (int i = 0; i < kIndexPaneCount; ++i)
            bar.RotatePane(i);
        (void)bar.BuildIndexCodes();
    }
    return 0;
}

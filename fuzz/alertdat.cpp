// alert.dat: read against a list with the default markets and a few
// securities, one block and one formula name, then one check pass over what
// was read and its report taken in. (Saving is left out: its fsync would slow
// the run a hundredfold; the tests check that a read file writes back whole.)

#include "FuzzSupport.h"

#include "alerts/AlertSys.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecBlock.h"
#include "securities/SecuritiesList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    static CSecuritiesList* list = [] {
        auto* l = new CSecuritiesList;
        for (auto& def : BuildDefaultMarketDefinitions(0, 0))
            l->AddMarket(*def);
        for (const char* code : {"SH000001", "SZ399001", "SH600000", "SH600036"})
            l->AddSecurity(code, "证券");
        return l;
    }();
    static CSecBlock block("自选");
    static const bool filled = [] {
        block.AddSecurity(list->FindSecurity("SH600000"), false);
        return true;
    }();
    (void)filled;
    fuzz::WriteFile(fuzz::Folder().File("alert.dat"), data, size);
    CAlertSys alerts;
    alerts.SetUserFolder(fuzz::Folder().Path() + "/");
    SAlertLinks links;
    links.findSecurity = [](const std::string& code) { return list->FindSecurity(code); };
    links.findBlock = [](const std::string& name) { return name == block.GetName() ? &block : nullptr; };
    links.findFormula = [](const std::string& name, int) {
        return name == "MACD" ? reinterpret_cast<CFormulaObject*>(&block) : nullptr; // never run: no bar tests
    };
    links.hasComposite = [](const std::string& name) { return name == "突破"; };
    alerts.SetLinks(std::move(links));
    if (!alerts.Load())
        return 0;
    SAlertPassInputs inputs;
    inputs.now = 1712280000;
    inputs.lastQuoteTime = inputs.now;
    SAlertPassReport report;
    alerts.m_bFirstPass = 1;
    alerts.CheckAll(inputs, &report);
    alerts.ApplyPassReport(report);
    block.Clear(false);
    block.AddSecurity(list->FindSecurity("SH600000"), false);
    return 0;
}

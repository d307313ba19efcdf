// The files of the correlation tools read against a list with the default
// markets and a few securities: a candle template (.tlc) and a correlation
// table (.cor), chosen by the first byte. What loads holds securities of the
// list only (a template's may be none); written back, it reads again the same.

#include "FuzzSupport.h"

#include "analysis/CorrAnaObj.h"
#include "analysis/CorrTemplObj.h"
#include "securities/DefaultMarkets.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    static CSecuritiesList* list = [] {
        auto* l = new CSecuritiesList;
        for (auto& def : BuildDefaultMarketDefinitions(0, 0))
            l->AddMarket(*def);
        for (const char* code : {"SH600000", "SH600036", "SZ000001"})
            l->AddSecurity(code, "证券");
        return l;
    }();
    if (size < 1)
        return 0;
    const std::string folder = fuzz::Folder().Path() + "/";
    if (data[0] & 1) {
        CSecurities* base = list->FindSecurity("SH600000");
        const std::string path = folder + "SH600000.cor";
        fuzz::WriteFile(path, data + 1, size - 1);
        CCorrAnaTbl table(base, folder, list);
        if (!table.Load())
            return 0;
        for (const SCorrAnaTblEntry& e : table.m_entries)
            if (!e.security)
                std::abort();
        if (table.m_entries.empty() || !table.Save())
            return 0;
        CCorrAnaTbl back(base, folder, list);
        if (!back.Load() || back.m_entries.size() != table.m_entries.size())
            std::abort();
        return 0;
    }
    const std::string path = folder + "模板.tlc";
    fuzz::WriteFile(path, data + 1, size - 1);
    CCorrTemplObj templ;
    templ.m_strName = "模板";
    if (!templ.Load(folder, list))
        return 0;
    if (!IsSafeStoreFileTitle(templ.m_strName))
        std::abort();
    if (!templ.Save(folder))
        return 0;
    CCorrTemplObj back;
    back.m_strName = templ.m_strName;
    if (!back.Load(folder, list) || back.m_pSecurity != templ.m_pSecurity || back.m_tmEnd != templ.m_tmEnd)
        std::abort();
    return 0;
}

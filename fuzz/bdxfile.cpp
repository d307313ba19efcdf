// A custom index file (.bdx) read against a list with the default markets
// (the index markets among them) and a few securities: what loads is an index
// whose code names its own file and whose members are securities of the
// list; it is written back and read again with as many members.

#include "FuzzSupport.h"

#include "acquisition/CustomIndex.h"
#include "acquisition/CustomIndexCodes.h"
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
        for (const char* code : {"SH600000", "SH600036", "SZ000001", "$$AA01", "B$BI0001"})
            l->AddSecurity(code, "证券");
        CSecuritiesList::SetGlobal(l);
        CCustomIndex::SetFolder(fuzz::Folder().Path() + "/");
        return l;
    }();
    (void)list;
    const std::string path = fuzz::Folder().File("$$AA01.bdx");
    fuzz::WriteFile(path, data, size);
    CCustomIndex index;
    if (index.LoadFile(path) != 1 || index.IsForeignFile())
        return 0;
    if (!IsCustomIndexCode(index.m_strCode))
        std::abort();
    for (const CCustomIndexSecuItem& m : index.m_members)
        if (!m.m_pSecurity)
            std::abort();
    if (index.SaveFile(path) != 1)
        return 0;
    CCustomIndex back;
    if (back.LoadFile(path) != 1 || back.m_members.size() != index.m_members.size())
        std::abort();
    return 0;
}

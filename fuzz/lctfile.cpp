// A locate analysis definition (.lct, default.dat) read against a small list
// and a formula tree with one formula of each kind the conditions use: what
// loads has N within 5..200, conditions whose formulas are in the tree (or
// none), and securities of the list; written back, it reads again the same.

#include "FuzzSupport.h"

#include "analysis/LocateAnaObj.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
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
    static CFormulaTree* tree = [] {
        auto* t = new CFormulaTree;
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        ParseSystemFormulaText("=== LOC\nkind: screening\nsource:\nCLOSE>OPEN;\n"
                               "=== IND\nkind: indicator\nsource:\nX:MA(CLOSE,5);\n",
                               "fuzz", &sources, &error);
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, t, &failures);
        return t;
    }();
    const std::string path = fuzz::Folder().File("a.lct");
    fuzz::WriteFile(path, data, size);
    CLocateAnaObj obj;
    obj.SetFormulaTree(tree);
    obj.SetSecuritiesList(list);
    if (obj.LoadFile(path) != 1 || obj.IsForeignFile())
        return 0;
    if (obj.m_nDays < kLocateMinDays || obj.m_nDays > kLocateMaxDays)
        std::abort();
    for (const CCondition* c : {&obj.m_locateCondition, &obj.m_indicatorCondition, &obj.m_secondCondition})
        if (c->m_nKind != COND_KIND_NONE && !obj.FormulaOf(*c))
            std::abort();
    for (const CSecurities* s : obj.m_arrRange)
        if (!s)
            std::abort();
    if (obj.SaveFile(path) != 1)
        return 0;
    CLocateAnaObj back;
    back.SetFormulaTree(tree);
    back.SetSecuritiesList(list);
    if (back.LoadFile(path) != 1 || back.m_nDays != obj.m_nDays || back.m_arrRange != obj.m_arrRange ||
        back.m_dwStartDate != obj.m_dwStartDate || back.m_locateCondition.m_strName != obj.m_locateCondition.m_strName)
        std::abort();
    return 0;
}

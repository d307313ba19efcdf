// The template bindings (tplbind.dat), the formula parameter sets
// (fmlparam.dat) and the trading systems' settings (tradesys.dat) read
// through their groups' own loads, against a list with two securities, one
// K-line and one intraday template and a tree holding MACD and a trading
// system; whatever reads is looked up (given to the tree), written back and
// read again with as many entries. The first byte chooses the file.

#include "FuzzSupport.h"

#include "formula/FmlParamGroup.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTemplManager.h"
#include "formula/FormulaTree.h"
#include "formula/TemplBindGroup.h"
#include "formula/TradeSysSettings.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The first input byte picks one of three files, the rest of the input becomes that file's
// content, and the matching function runs it through its group. Each function loads a group, uses
// it, saves it and loads the result into a second group, aborting when that load fails or the
// entry count differs. All three work on one fixture built once per process, so whatever a run
// leaves in its tree is still there for later inputs.
struct SFixture {
    CSecuritiesList list;
    SSecKindInfo kind;
    CFormulaTemplGroup kline, intraday;
    CFormulaTree tree;
    // Borrowed: the tree receives the object through release(), and this address is kept for the
    // lookup in Params.
    CFormulaObject* macd = nullptr;

    SFixture()
    {
        marketgen::AddDefaultMarkets(list);
        kind.name = "A股";
        for (const char* code : {"SH600000", "SZ000001"})
            if (CSecurities* s = list.AddSecurity(code, code))
                s->SetKindInfo(&kind);
        auto* k = new CFormulaTemplItem;
        k->m_strName = "趋势";
        kline.Add(k);
        auto* r = new CFormulaTemplItem;
        r->m_strName = "盯盘";
        intraday.Add(r);
        std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
        f->m_strName = "MACD";
        f->m_nParamCount = 3;
        // Taken before release(), which empties the unique_ptr.
        macd = f.get();
        tree.AddFormula(f.release(), 0, false, false);
        std::unique_ptr<CFormulaObject> sys(CFormulaObject::NewOfKind(FML_KIND_TRADESYS));
        sys->m_strName = "MASYS";
        tree.AddFormula(sys.release(), FML_KIND_TRADESYS, false, false);
    }
};

SFixture& Fixture()
{
    // Held by a pointer that is not deleted, so no destructor runs for the fixture at process
    // exit.
    static SFixture* fixture = new SFixture;
    return *fixture;
}

void Bindings(const std::string& folder)
{
    SFixture& f = Fixture();
    CTemplBindGroup group;
    group.SetLookups(&f.list, &f.kline, &f.intraday);
    group.SetFolder(folder);
    // The result is ignored because arbitrary bytes may well be refused; whatever the group then
    // holds goes through the same steps.
    group.Load();
    for (int i = 0; i < group.GetCount(); ++i) {
        const CTemplBindObject* b = group.GetBinding(i);
        if (b->m_wKind == CTemplBindObject::BIND_SECURITY && !b->m_pSecurity)
            std::abort(); // a kept security binding always has its security
    }
    CTemplBindObject* used = nullptr;
    group.FindBoundTemplate(f.list.FindSecurity("SH600000"), 0, f.kline, &used);
    group.FindBoundTemplate(f.list.FindSecurity("SZ000001"), 1, f.intraday, &used);
    // Counted after the lookups, so the number compared below is that of the group as it is saved.
    const int count = group.GetCount();
    group.SetModified();
    if (!group.Save())
        return;
    CTemplBindGroup again;
    again.SetLookups(&f.list, &f.kline, &f.intraday);
    again.SetFolder(folder);
    // Unlike the first load, this one must return 1, since it reads what Save has just written.
    if (again.Load() != 1 || again.GetCount() != count)
        std::abort();
}

void Params(const std::string& root)
{
    SFixture& f = Fixture();
    CFmlParamGroup group;
    group.SetFormulaTree(&f.tree);
    group.SetRootFolder(root);
    group.Load();
    group.FindParamValues(f.macd, 8);
    const int count = group.GetCount();
    group.SetModified();
    if (!group.Save())
        return;
    CFmlParamGroup again;
    again.SetFormulaTree(&f.tree);
    again.SetRootFolder(root);
    if (again.Load() != 1 || again.GetCount() != count)
        std::abort();
}

void TradeSystems(const std::string& root)
{
    SFixture& f = Fixture();
    CTradeSysSettingsGroup group;
    group.SetRootFolder(root);
    group.Load();
    group.GiveTo(f.tree);
    // The fixture put MASYS in the tree, so null here means it is gone or has another type.
    auto* sys = dynamic_cast<CTradeSysFormula*>(f.tree.FindFormula("MASYS", FML_KIND_TRADESYS));
    if (!sys)
        std::abort();
    // This reads the system in the tree after GiveTo, not the group's entries; 0 and 9 themselves
    // pass.
    for (int32_t kind : sys->m_priceKinds)
        if (kind < 0 || kind > 9)
            std::abort(); // a stored kind no price lookup knows is never given to a system
    const int count = group.GetCount();
    group.SetModified();
    if (!group.Save())
        return;
    CTradeSysSettingsGroup again;
    again.SetRootFolder(root);
    if (again.Load() != 1 || again.GetCount() != count)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    fuzz::InputReader in(data, size);
    const uint8_t choice = in.Byte();
    // Bit 0 wins over bit 1: 1 and 3 choose fmlparam.dat, 2 chooses tradesys.dat, and 0 or 4 falls
    // through to tplbind.dat.
    const bool params = (choice & 1) != 0;
    const std::string folder = fuzz::Folder().Path();
    if (!params && (choice & 2)) {
        std::error_code ec;
        std::filesystem::create_directories(folder + "/User", ec);
        fuzz::WriteFile(folder + "/User/tradesys.dat", in.Rest(), in.RestSize());
        TradeSystems(folder);
    } else if (params) {
        std::error_code ec;
        std::filesystem::create_directories(folder + "/User", ec);
        fuzz::WriteFile(folder + "/User/fmlparam.dat", in.Rest(), in.RestSize());
        // The group gets the root folder although the file lies in User below it; tplbind.dat lies
        // directly in the folder its group is given.
        Params(folder);
    } else {
        fuzz::WriteFile(folder + "/tplbind.dat", in.Rest(), in.RestSize());
        Bindings(folder);
    }
    return 0;
}

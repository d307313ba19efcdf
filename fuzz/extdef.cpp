// extdef.dat, the catalogue of extended-data definitions: the input is the
// file as found at start-up. It is loaded (or set aside, leaving the 19 empty
// items), every item is titled and its range resolved, a statistic series
// table is built, and the catalogue is written and read again.

#include "FuzzSupport.h"

#include "marketdata/CharObjArr.h"
#include "marketdata/ExtDefDataGroup.h"

#include <cstdlib>
#include <filesystem>

namespace {

class NoFormulas : public IExtDataCalculator {
public:
    int FormulaParamCount(const std::string& name, uint32_t) override { return name.empty() ? -1 : int(name.size() % 17); }
    bool Run(const SExtCalcJob&, std::vector<std::vector<SExtValue>>&, const std::function<bool(size_t)>&) override
    {
        return false;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    const std::string folder = fuzz::Folder().Path() + "/extdef";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    fuzz::WriteFile(folder + "/extdef.dat", data, size);

    CExtDefDataGroup group;
    group.SetFolder(folder);
    group.Load();
    if (group.GetCount() < 19)
        std::abort(); // EXTDATA and the dialogs count on the 19 items
    NoFormulas formulas;
    SExtDataEnv env;
    for (int i = 0; i < group.GetCount(); ++i) {
        CExtDefineData* item = group.GetItem(i);
        item->GetTitle(&formulas);
        item->ResolveRunSecurities(env);
    }
    CCharObjArr table;
    group.BuildStatTable(table);
    group.FindByName("x", false);
    group.FindByName("x", true);
    group.SetModified();
    if (group.Save() == 1) {
        CExtDefDataGroup again;
        again.SetFolder(folder);
        if (again.Load() != 1)
            std::abort(); // what we wrote must read
    }
    return 0;
}

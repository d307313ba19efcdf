// A .fml exchange file as an import takes it: the header and every record
// read, each formula compiled again from its source and checked, the
// accepted ones stored into a formula tree, then written out as an export
// would and read back. The reader must never make more than the file holds.

#include "FuzzSupport.h"

#include "formula/FormulaTextCipherInstall.h"
#include "formula/FormulaTree.h"
#include "formulatools/FmlExport.h"
#include "formulatools/FmlFile.h"
#include "formulatools/FmlImportCheck.h"
#include "formulatools/FmlImportPlan.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    static const bool cipher = [] {
        InstallFormulaTextCipher();
        return true;
    }();
    (void)cipher;
    const std::string path = fuzz::WriteFile(fuzz::Folder().File("in.fml"), data, size);
    SFmlFileContent content;
    if (ReadFmlFile(path, true, &content) != FmlReadResult::ok)
        return 0;
    if (content.formulas.size() > content.header.count)
        std::abort();
    CFormulaTree tree;
    CheckImportedFormulas(content.formulas, &tree, "in.fml");
    std::vector<const CFormulaObject*> stored;
    for (auto& f : content.formulas)
        if (CFormulaObject* s = StoreImportedFormula(tree, *f, 1))
            stored.push_back(s);
    const std::string out = fuzz::Folder().File("out.fml");
    if (!ExportFormulas(out, stored, "", 1))
        return 0;
    SFmlFileContent again;
    if (ReadFmlFile(out, true, &again) != FmlReadResult::ok || again.formulas.size() != stored.size())
        std::abort();
    return 0;
}

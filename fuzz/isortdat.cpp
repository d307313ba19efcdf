// The stored formula columns (isort.dat) read through the group's own load,
// against a tree holding MACD so that definitions can resolve; whatever
// reads is looked up and written back.

#include "FuzzSupport.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "screening/IndiSortGroup.h"

#include <memory>

namespace {

CFormulaTree& Tree()
{
    static CFormulaTree* tree = [] {
        auto* t = new CFormulaTree;
        std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
        f->m_strName = "MACD";
        f->m_nParamCount = 3;
        t->AddFormula(f.release(), 0, false, false);
        return t;
    }();
    return *tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    const std::string path = fuzz::WriteFile(fuzz::Folder().File("isort.dat"), data, size);
    CIndiSortGroup group;
    group.SetFormulaTree(&Tree());
    group.LoadFile(path);
    for (int i = 0; i < group.GetCount(); ++i)
        if (CIndiSortData* d = group.GetEntry(i))
            group.FindEntry(d->m_strListName, d->m_nColumn, "MACD");
    CFile out;
    if (out.Open(fuzz::Folder().File("isort.out"), CFile::modeCreate | CFile::modeWrite)) {
        CArchive w(&out, CArchive::store);
        group.Serialize(w);
        w.Close();
    }
    return 0;
}

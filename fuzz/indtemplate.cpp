// Indicator template files: every file of the template folder is read at
// start-up, and templates are copied between machines. The input is one
// template file: it is read through the manager (with a small formula
// tree, so that formula names are looked up), each template read is written
// again under its own name and read back, and its panes are copied.

#include "FuzzSupport.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaTemplManager.h"
#include "formula/FormulaTree.h"

#include <filesystem>

namespace {

CFormulaTree& Tree()
{
    static CFormulaTree* tree = [] {
        auto* t = new CFormulaTree;
        for (const char* name : {"MA", "VOL", "MACD", "KDJ"}) {
            auto* f = CFormulaObject::NewOfKind(0);
            f->m_strName = name;
            f->m_nParamCount = 2;
            t->AddFormula(f, 0, false, false);
        }
        return t;
    }();
    return *tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    const std::string folder = fuzz::Folder().File("inditempl");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder + "/default", ec);
    fuzz::WriteFile(folder + "/input.itl", data, size);
    fuzz::WriteFile(folder + "/default/day.itl", data, size);
    CFormulaTemplManager manager;
    manager.SetFormulaTree(&Tree());
    manager.SetFolder(folder);
    manager.LoadAll();
    CFormulaTemplGroup& group = manager.Templates(false);
    for (int i = 0; i < group.GetCount(); ++i) {
        CFormulaTemplItem copy;
        copy.CopyFrom(*group.Item(i));
        if (copy.BuildFilePath(folder + "/again").empty())
            continue;
        copy.Save();
        CFormulaTemplItem back;
        back.Load(copy.GetFilePath(), &Tree());
    }
    manager.SaveDefaultTemplate(manager.DefaultTemplate(false), false);
    return 0;
}

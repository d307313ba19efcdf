// Formula files: a whole formula file (userfml.dat, sysfml.dat) read into a
// formula tree, or an exchange stream of formula records (each a u32 kind,
// then the record) as .fml files hold them; every formula's code is then
// decoded and its string constants looked up. The first byte chooses.

#include "FuzzSupport.h"

#include "formula/FormulaClass.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"

#include <memory>

namespace {

void Inspect(const CFormulaObject& f)
{
    (void)f.DecryptOperand();
    for (int i = 0; i < 4; ++i)
        (void)f.GetStringConstant(i);
}

void ReadExchangeStream(const std::string& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return;
    CArchive ar(&file, CArchive::load);
    try {
        while (ar.RemainingBytes() >= 4) {
            uint32_t kind = 0;
            ar >> kind;
            std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(kind));
            if (!f)
                break;
            f->Serialize(ar);
            Inspect(*f);
        }
        ar.Close();
    } catch (const CException&) {
        ar.Abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    fuzz::InputReader in(data, size);
    const uint8_t mode = in.Byte() % 3;
    const std::string path = fuzz::WriteFile(fuzz::Folder().File("formulas.dat"), in.Rest(), in.RestSize());
    if (mode == 2) {
        ReadExchangeStream(path);
        return 0;
    }
    CFormulaTree tree;
    tree.SetRootFolder(fuzz::Folder().Path());
    tree.SetSystemMode(mode == 0);
    tree.ReadFile(path);
    for (int c = 0; c < CFormulaTree::kClassCount; ++c) {
        const CFormulaClass* cls = tree.GetClass(c);
        for (int i = 0; cls && i < cls->GetCount(); ++i)
            Inspect(*cls->GetFormula(i));
    }
    return 0;
}

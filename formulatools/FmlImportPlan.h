#pragma once
// Storing formulas read from .fml files into the formula tree: one formula,
// all formulas of a file with their name clashes and missing groups
// resolved by asking the user, and a whole file named on the command line
// or handed over by a second start.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;

// The questions of an import of all formulas; the dialogs answer them, tests
// script them.
class IFmlImportQuestions {
public:
    virtual ~IFmlImportQuestions() = default;
    // The four-button question: IDYESTOALL, IDYES, IDNO or IDCANCEL.
    virtual int AskYesToAll(const std::string& text) = 0;
    // The formula name input, starting from name; false for Cancel.
    virtual bool AskName(std::string& name) = 0;
    virtual void Tell(const std::string& text) = 0;
};

// "系统存在同名公式"..."点击'否'修改公式名称" for the name.
std::string FmlClashQuestion(const std::string& name);

// Stores a copy of the formula, replacing a stored one of the same name and
// kind: an empty shortcut is made from the name, an empty group becomes
// "其它"; the stored copy gets the time and the newly-imported mark. The
// stored formula, or null.
CFormulaObject* StoreImportedFormula(CFormulaTree& tree, CFormulaObject& formula, uint32_t now);

struct SFmlImportAllOptions {
    bool intoOneGroup = false;
    std::string groupName; // trimmed by the caller
};

// Goes through the formulas in order and asks about every name clash (unless
// overwrite-all was answered) and every missing group (unless create-all was
// answered); renames, regroups and creates groups as answered. The formulas
// to store, in order; empty when the user cancelled (cancelled set) or
// nothing is left.
std::vector<CFormulaObject*> PlanImportAll(CFormulaTree& tree, const std::vector<CFormulaObject*>& formulas,
                                           const SFmlImportAllOptions& options, IFmlImportQuestions& questions,
                                           bool* cancelled = nullptr);

// Imports every formula of the file at path: read (a damaged file or one of
// another kind is told and imports nothing), checked as every import is
// (FmlImportCheck.h), then stored in file order; at the first name clash the
// user is asked once whether to overwrite, and that answer holds for the
// rest of the file. "共导入:%d个公式" is shown when any was stored. The
// number stored.
int ImportFormulaFile(CFormulaTree& tree, const std::string& path, uint32_t now);

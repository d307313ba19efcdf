/*
 * Puts a formula tree behind the lookup interface that the compiler calls.
 */
#pragma once
// References resolved in the program's formula tree.

#include "formula/compiler/FormulaCompileUnit.h"

class CFormulaTree;

class CFormulaTreeDirectory : public IFormulaDirectory {
public:
    explicit CFormulaTreeDirectory(const CFormulaTree* tree) : m_pTree(tree) {}
    bool FindReferencedFormula(std::string_view upperName, int classIndex,
                               SFormulaReferenceTarget* target) const override;

private:
    // Not owned: the tree must outlive this object. Null is allowed and makes each lookup fail.
    const CFormulaTree* m_pTree;
};

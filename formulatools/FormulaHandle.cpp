/*
 * Turns a formula into a name and class index, and looks it up again on demand.
 */
#include "formulatools/FormulaHandle.h"

#include "formula/FormulaClass.h"
#include "formula/FormulaTree.h"

SFormulaHandle SFormulaHandle::Of(const CFormulaObject* formula)
{
    SFormulaHandle h;
    if (formula) {
        h.name = formula->m_strName;
        h.classIndex = static_cast<int>(formula->GetKind());
    }
    return h;
}

// The match is exact, case included, so a renamed formula is not found by an old handle. Use the
// pointer at once rather than keeping it.
CFormulaObject* SFormulaHandle::Resolve(const CFormulaTree* tree) const
{
    const CFormulaClass* cls = tree && classIndex >= 0 ? tree->GetClass(classIndex) : nullptr;
    if (!cls)
        return nullptr;
    for (int i = 0; i < cls->GetCount(); ++i) {
        CFormulaObject* f = cls->GetFormula(i);
        if (f && f->m_strName == name)
            return f;
    }
    return nullptr;
}

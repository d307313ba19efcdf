#pragma once
// How a window keeps a formula it does not own: by its name and kind class,
// found again in the formula tree when it is used, so a formula deleted in
// the meantime leaves nothing that points at freed memory.

#include <string>

class CFormulaObject;
class CFormulaTree;

struct SFormulaHandle {
    std::string name;
    int classIndex = -1;

    static SFormulaHandle Of(const CFormulaObject* formula);
    bool IsEmpty() const { return classIndex < 0; }
    // The formula of exactly that name in its class; null when it is gone.
    CFormulaObject* Resolve(const CFormulaTree* tree) const;
};

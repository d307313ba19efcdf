#pragma once
// Functions the interpreter computes itself (on single numbers, on the
// security, on other securities or on other subsystems' data), drawing and
// string functions, references and overlay fields. A family registers, per
// instruction code, a handler that pops its arguments and pushes exactly one
// result through the CActionPerformer handler interface; the interpreter
// asks the registry before it hands a call to the function library.
//
// A new family: one function
//     void RegisterXxxPerformerFunctions(CPerformerRegistry& registry);
// in a file of its own, added to the list in PerformerFamilies.cpp.

#include "formula/core/FormulaInstruction.h"

#include <cstdint>
#include <unordered_map>

class CActionPerformer;

// Returns true when it handled the call (it may set an error on the
// performer); false lets the interpreter's general path take the call.
// argCount is the catalogue record's argument count (0 for instructions
// without a record).
using PerformerFunction = bool (*)(CActionPerformer& performer, const FormulaInstruction& ins, int argCount);

class CPerformerRegistry {
public:
    void Add(uint32_t code, PerformerFunction handler) { m_map[code] = handler; }
    PerformerFunction Find(uint32_t code) const
    {
        auto it = m_map.find(code);
        return it == m_map.end() ? nullptr : it->second;
    }
    bool IsEmpty() const { return m_map.empty(); }

private:
    std::unordered_map<uint32_t, PerformerFunction> m_map;
};

// The program's registry, filled once with every family on first use.
const CPerformerRegistry& GetPerformerRegistry();

#pragma once
// The argument kinds the compiler checks for every function of the
// catalogue, and the kind of a call's result.

#include <cstdint>
#include <string_view>

struct FunctionSignature {
    int count = 0;
    uint32_t masks[7] = {};   // FormulaValueKind masks, one per argument
    uint32_t noArgResult = 0; // kind of a function without arguments
};

// The signature of a catalogue name (upper-case ASCII); null for names
// without one (the line-style words).
const FunctionSignature* FindFunctionSignature(std::string_view name);

// The kind of a call of `name` with the given argument kinds: 1 for the
// drawing and commentary functions (STRIP excepted), and -1 for the IF
// function with a string in only one of its branches (error 5).
int FunctionResultKind(std::string_view name, uint32_t id, const uint32_t* argKinds, int count);

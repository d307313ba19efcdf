#pragma once
// Element-wise chains of compiled formula code run as one pass over the bars.
//
// Between the recurrences of a formula (the averages, the window functions)
// its code is often a run of operators and element-wise functions, such as
// SMA(MAX(CLOSE-LC,0),6,1)'s CLOSE, LC, -, 0, MAX. Run an instruction at a
// time, each of them is a pass of its own over the bars, and each variable or
// price field it reads is first copied into a stack cell. A chain is such a
// run found once in the bound code; the interpreter evaluates it in blocks of
// bars small enough to stay in the first-level cache, reading variables,
// price fields and the stack cells below it where they are, and pushes the
// one series the instructions would have left.
//
// A chain is made of numbers, parameters, variables, the price fields OPEN ..
// VOL, stack cells already pushed, the binary operators, ABS, MAX, MIN and
// REF by a number. Every value is computed by the same float operation, in
// the same order, as the instructions would compute it; the interpreter
// checks the kinds and first valid indexes before it takes a chain and runs
// the instructions one by one where the chain would differ from them (texts,
// arrays, series without values, REF past the data, MAX of a number).

#include "formula/core/FormulaInstruction.h"

#include <cstdint>
#include <vector>

enum class FusedNodeKind : uint8_t {
    Number,   // a number of the code
    Param,    // a parameter's number
    Variable, // a symbol's value
    Field,    // a price field's work series
    Cell,     // a stack cell pushed before the chain
    Operator, // a binary operator of the language
    Abs,
    Max,
    Min,
    Ref, // REF(a, b) with b a number or parameter: a read b bars back
};

struct SFusedNode {
    FusedNodeKind kind = FusedNodeKind::Number;
    uint8_t slot = 0;      // computing nodes: the block of scratch values they write, one each
    uint16_t index = 0;    // parameter or variable: symbol; field: 0..4; cell: below the top (0 = top)
    uint32_t op = 0;       // operator nodes: the instruction code
    float number = 0;      // numbers
    int16_t a = -1;        // operands (nodes before this one)
    int16_t b = -1;

    bool IsLeaf() const { return a < 0; }
};

struct SFusedChain {
    uint32_t begin = 0; // instructions [begin, end)
    uint32_t end = 0;
    int cells = 0;      // stack cells the chain takes
    int blocks = 0;     // blocks of scratch values it needs
    int peak = 0;       // the most values the instructions hold on the stack at once
    std::vector<SFusedNode> nodes; // operands before the nodes using them; the last is the result
};

inline constexpr int kFusedMaxNodes = 64;
inline constexpr int kFusedMaxBlocks = 16;
inline constexpr int kFusedBlock = 256; // bars a block

// The chains of one formula's code, found when the code is bound.
class CFusedChains {
public:
    // Finds the chains of the code: each the longest run of chain
    // instructions from where the one before ended that leaves one computed
    // value, with at least two passes to save (operators, or variables and
    // fields read in place), entered only at its first instruction.
    void Find(const FormulaInstruction* code, uint32_t count);
    void Clear();
    // The chain starting at the instruction, or null.
    const SFusedChain* At(uint32_t index) const
    {
        return index < m_at.size() && m_at[index] != 0 ? &m_chains[m_at[index] - 1u] : nullptr;
    }
    size_t Count() const { return m_chains.size(); }
    // By instruction of code of count instructions: 1 inside a chain.
    std::vector<uint8_t> Covered(uint32_t count) const
    {
        std::vector<uint8_t> covered(count, 0);
        for (const SFusedChain& c : m_chains)
            for (uint32_t i = c.begin; i < c.end && i < count; ++i)
                covered[i] = 1;
        return covered;
    }

private:
    std::vector<SFusedChain> m_chains;
    std::vector<uint16_t> m_at; // by starting instruction: chain + 1, 0 none
};

// The value of a node where the chain is evaluated: a number, or a series;
// a leaf's series has at bar i the value data[i - shift] (REF moves the
// reading back).
struct SFusedValue {
    bool series = false;
    const float* data = nullptr; // leaves
    int shift = 0;
    float number = 0;            // numbers
};

// Evaluates the chain over bars [from, to) into out[from .. to). values holds
// each node's value: every node's kind, the leaves' series or numbers (each
// leaf valid wherever it is read), and the numbers an operator node gives
// when all its operands are numbers. scratch has room for
// chain.blocks * kFusedBlock floats.
void EvaluateFusedChain(const SFusedChain& chain, const SFusedValue* values, float* scratch, float* out, int from,
                        int to);

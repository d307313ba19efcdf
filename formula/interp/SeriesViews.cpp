#include "formula/interp/SeriesViews.h"

#include "formula/core/FunctionTable.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncImpl.h"
#include "formula/interp/CodeShape.h"
#include "formula/interp/RepeatedCalls.h"

namespace {

constexpr uint32_t kLongestWait = 32; // instructions between a view and its reader

// The argument count of a function that only reads its arguments and writes
// its result (the argument-count handlers hand it to the library), else 0.
int ReadingFunctionArity(uint32_t code)
{
    int arity = 0;
    switch (code) {
    case FNC_MA:
    case FNC_EMA:
    case FNC_HHV:
    case FNC_LLV:
    case FNC_AVEDEV:
    case FNC_DEVSQ:
    case FNC_STD:
    case FNC_STDP:
    case FNC_VAR:
    case FNC_VARP: arity = 2; break;
    case FNC_SMA: arity = 3; break;
    default: return 0;
    }
    const FunctionTableEntry* entry = GetFncImpl().FindEntry(code);
    return entry && entry->ArgCount() == arity ? arity : 0;
}

bool IsOperator(uint32_t code)
{
    return code >= FML_OP_AND && code <= FML_OP_SUB;
}

// What a view stands for: a price field (0..4) or a variable's symbol.
struct SSource {
    int field = -1;
    int symbol = -1;

    bool ReadBy(const FormulaInstruction& ins) const
    {
        if (field >= 0)
            return WorkFieldOf(ins.code) == field;
        return ins.code == FML_CODE_PUSH_VAR && ins.Index() == symbol;
    }
};

uint32_t ReaderOf(const FormulaInstruction* code, uint32_t count, uint32_t push, const CFusedChains& chains,
                  const CAverageGroups& groups)
{
    const FormulaInstruction& pushed = code[push];
    if (CRepeatedCalls::WorthFunction(pushed.code)) {
        // A windowed function's values kept for a repeated call, when a
        // chain or an operator reads them at once (no call in between may
        // replace them).
        const uint32_t next = push + 1;
        if (next >= count || groups.MemberFrom(next))
            return 0;
        if (const SFusedChain* chain = chains.At(next))
            return chain->cells >= 1 ? next : 0;
        return IsOperator(code[next].code) ? next : 0;
    }
    SSource source;
    if (pushed.code == FML_CODE_PUSH_VAR && pushed.operand[2] != 1)
        source.symbol = pushed.Index();
    else if ((source.field = WorkFieldOf(pushed.code)) < 0)
        return 0;
    int depth = 1; // the view's cell is the first of depth cells on the stack
    for (uint32_t j = push + 1; j < count && j <= push + kLongestWait; ++j) {
        if (groups.MemberFrom(j))
            return 0;
        if (const SFusedChain* chain = chains.At(j)) {
            for (uint32_t k = chain->begin; k < chain->end && k < count; ++k)
                if (source.ReadBy(code[k]))
                    return 0;
            if (chain->cells >= depth)
                return j;
            depth += 1 - chain->cells;
            j = chain->end - 1;
            continue;
        }
        const FormulaInstruction& ins = code[j];
        if (source.ReadBy(ins))
            return 0;
        if (ins.code == FML_CODE_PUSH_NUMBER || ins.code == FML_CODE_PUSH_PARAM || WorkFieldOf(ins.code) >= 0) {
            ++depth;
        } else if (const int arity = ReadingFunctionArity(ins.code)) {
            if (arity == depth)
                return j; // the view is the series argument
            if (arity > depth)
                return 0;
            depth += 1 - arity;
        } else if (IsOperator(ins.code) && depth == 1) {
            return j; // the view is the right operand, which is only read
        } else if (IsOperator(ins.code) && depth > 2) {
            --depth; // on two cells above the view's
        } else {
            return 0;
        }
    }
    return 0;
}

} // namespace

std::vector<uint32_t> FindViewReaders(const FormulaInstruction* code, uint32_t count, const CFusedChains& chains,
                                      const CAverageGroups& groups)
{
    std::vector<uint32_t> readers(count, 0);
    for (uint32_t i = 0; i < count; ++i)
        readers[i] = ReaderOf(code, count, i, chains, groups);
    return readers;
}

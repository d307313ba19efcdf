/*
 * Decides which MA, EMA and SMA calls can be computed together. Find walks the code in order, has
 * ReadCall turn each candidate call into a record of its inputs, and adds it to the earliest group
 * whose first call would already read the same values. Groups left with one call are dropped; the
 * rest get slots and tables indexed by instruction. Those tables describe the code last given to
 * Find, so changed code needs a new Find.
 */
#include "formula/interp/AverageGroups.h"
#include "formula/interp/CodeShape.h"

#include "formula/core/FunctionTable.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncImpl.h"
#include "formula/functions/FncRegistry.h"
#include "formula/interp/PerformerFunctions.h"

namespace {

bool StraightCode(const FormulaInstruction* code, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (EndsStraightCode(code[i].code))
            return false;
    return true;
}

// The codes that make an earlier reading of a symbol stale. Another code that stores to a symbol
// would have to be listed here, or a call after it could join a group whose first call ran before
// the store.
bool WritesSymbol(uint32_t code)
{
    return code == FML_CODE_STORE || code == FML_CODE_DECLARE_ARRAY || code == FML_CODE_FILL_ARRAY ||
           code == FML_OP_INC_VAR || code == FML_OP_DEC_VAR;
}

// The call at instruction i with its arguments each pushed by one
// instruction just before it, none of them inside a fused chain.
bool ReadCall(const FormulaInstruction* code, uint32_t i, const std::vector<uint8_t>& chained,
              const std::vector<uint8_t>& arrays, SAverageGroupCall* call, uint32_t* id, int* shape)
{
    const uint32_t f = code[i].code;
    int numbers = 0;
    if (f == FNC_MA || f == FNC_EMA) {
        numbers = 1;
        *shape = FNC_SHAPE_SERIES_CONST;
    } else if (f == FNC_SMA) {
        numbers = 2;
        *shape = FNC_SHAPE_SERIES_CONST_CONST;
    } else {
        return false;
    }
    const FunctionTableEntry* entry = GetFncImpl().FindEntry(f);
    // The lower bound on i keeps the unsigned subtraction below from wrapping. An SMA at 10 has
    // numbers = 2, so start is 7: the series is pushed at 7, its numbers at 8 and 9.
    if (!entry || entry->ArgCount() != numbers + 1 || !GetPerformerRegistry().Find(f) || i < uint32_t(numbers + 1))
        return false;
    const uint32_t start = i - uint32_t(numbers) - 1;
    for (uint32_t k = start; k <= i; ++k)
        if (k < chained.size() && chained[k])
            return false;
    SAverageGroupCall c;
    c.call = i;
    c.argStart = start;
    c.numbers = numbers;
    for (int q = 0; q < numbers; ++q) {
        const FormulaInstruction& ins = code[start + 1 + uint32_t(q)];
        if (ins.code == FML_CODE_PUSH_NUMBER) {
            c.constant[q] = ins.Float();
        } else if (ins.code == FML_CODE_PUSH_PARAM) {
            c.param[q] = true;
            c.paramSymbol[q] = ins.Index();
        } else {
            return false;
        }
    }
    const FormulaInstruction& series = code[start];
    c.field = WorkFieldOf(series.code);
    if (c.field < 0) {
        if (series.code != FML_CODE_PUSH_VAR || series.operand[2] == 1)
            return false;
        c.symbol = series.Index();
        if (c.symbol < arrays.size() && arrays[c.symbol])
            return false;
    }
    *call = c;
    *id = f;
    return true;
}

} // namespace

void CAverageGroups::Clear()
{
    m_groups.clear();
    m_lead.clear();
    m_member.clear();
    m_from.clear();
    m_members.clear();
}

void CAverageGroups::Find(const FormulaInstruction* code, uint32_t count, const std::vector<uint8_t>& chained)
{
    Clear();
    if (!code || count == 0 || !StraightCode(code, count))
        return;
    // Collected over the whole code before any call is read, so a variable that becomes an array
    // only further down is refused as a series from the start.
    std::vector<uint8_t> arrays;
    for (uint32_t i = 0; i < count; ++i)
        if (code[i].code == FML_CODE_DECLARE_ARRAY || code[i].code == FML_CODE_FILL_ARRAY) {
            const size_t s = code[i].Index();
            if (s >= arrays.size())
                arrays.resize(s + 1, 0);
            arrays[s] = 1;
        }
    std::vector<int64_t> lastWrite; // by symbol: the latest store before the instruction looked at
    // With a group's first call at 3 and a store to X at 5, a later call reading X is kept out of
    // that group, as 5 < 3 is false. A store at 2 passes, and so does a symbol not stored so far.
    auto unchangedSince = [&](uint16_t symbol, uint32_t since) {
        return symbol >= lastWrite.size() || lastWrite[symbol] < int64_t(since);
    };
    std::vector<SAverageGroup> groups;
    for (uint32_t i = 0; i < count; ++i) {
        SAverageGroupCall c;
        uint32_t id = 0;
        int shape = 0;
        if (ReadCall(code, i, chained, arrays, &c, &id, &shape)) {
            bool joined = false;
            for (SAverageGroup& g : groups) {
                if (g.functionId != id || g.shape != shape || g.calls.size() >= size_t(kAverageGroupMost))
                    continue;
                // What the call reads holds, when the group's first call
                // computes, what it holds when the code reaches the call.
                const uint32_t at = g.calls[0].call;
                bool same = c.field >= 0 || unchangedSince(c.symbol, at);
                for (int q = 0; q < c.numbers; ++q)
                    same = same && (!c.param[q] || unchangedSince(c.paramSymbol[q], at));
                if (same) {
                    g.calls.push_back(c);
                    joined = true;
                    break;
                }
            }
            if (!joined)
                groups.push_back(SAverageGroup{id, shape, {c}});
        }
        if (WritesSymbol(code[i].code)) {
            const size_t s = code[i].Index();
            if (s >= lastWrite.size())
                lastWrite.resize(s + 1, -1);
            lastWrite[s] = int64_t(i);
        }
    }
    int slots = 0;
    for (SAverageGroup& g : groups) {
        if (g.calls.size() < 2)
            continue;
        if (m_lead.empty()) {
            m_lead.assign(count, 0);
            m_member.assign(count, 0);
            m_from.assign(count, 0);
        }
        // Slot + 1 must fit the uint8_t tables and group + 1 the uint16_t one, where 0 means none.
        // At a limit the remaining groups are given up, while those already stored stay valid.
        if (slots + int(g.calls.size()) - 1 > 255 || m_groups.size() >= 65535)
            break;
        for (size_t k = 1; k < g.calls.size(); ++k) {
            // Slots run on across groups: if the first has three calls, its later two take 0 and
            // 1, and the next group begins at 2. The tables below receive slot + 1, as the
            // increment has already happened.
            g.calls[k].slot = slots++;
            m_member[g.calls[k].call] = uint8_t(slots);
            m_from[g.calls[k].argStart] = uint8_t(slots);
            m_members.push_back(g.calls[k]);
        }
        m_groups.push_back(std::move(g));
        m_lead[m_groups.back().calls[0].call] = uint16_t(m_groups.size());
    }

}

#pragma once
// Moving averages of one formula that are ready at the same point of its
// code, found when the code is bound: MA(X,N), EMA(X,N) and SMA(X,N,M) whose
// series argument is a price field or a variable and whose numbers are
// constants or parameters, where nothing the later calls read is stored
// between the first call and them. The first call of a group computes every
// call of it in one pass (FncAverageLanes.h: the recurrences of the calls
// overlap, as a hand loop stepping them together would); each later call,
// when the code reaches it, takes the values computed for it. Each call's
// values are the floats it gives alone.
//
// Only straight code has groups (no jumps, no early end, none of the
// functions that reach symbols by number), so every call of a group is
// reached in every run that reaches its first call, with the same inputs.

#include "formula/core/FormulaInstruction.h"

#include <cstdint>
#include <vector>

struct SAverageGroupCall {
    uint32_t call = 0;      // the instruction of the call
    int slot = -1;          // where a later call's values wait (CAverageGroups::MemberAt - 1)
    uint32_t argStart = 0;  // its first argument's instruction
    int field = -1;         // 0..4: the series is OPEN .. VOL; -1: a variable
    uint16_t symbol = 0;    // the variable
    int numbers = 1;        // 1 (MA, EMA) or 2 (SMA)
    // Each number: a constant (param false) or a parameter's symbol.
    bool param[2] = {false, false};
    float constant[2] = {0.0f, 0.0f};
    uint16_t paramSymbol[2] = {0, 0};
};

struct SAverageGroup {
    uint32_t functionId = 0;
    int shape = 0;
    std::vector<SAverageGroupCall> calls; // in code order; calls[0] computes them all
};

inline constexpr int kAverageGroupMost = 8;

class CAverageGroups {
public:
    void Find(const FormulaInstruction* code, uint32_t count, const std::vector<uint8_t>& chained);
    void Clear();
    bool Empty() const { return m_groups.empty(); }
    // The group the call leads, or null.
    const SAverageGroup* LedBy(uint32_t index) const
    {
        return index < m_lead.size() && m_lead[index] != 0 ? &m_groups[m_lead[index] - 1u] : nullptr;
    }
    // 1 + the position in its group of a call that a group's first call
    // computes; 0 for any other instruction.
    int MemberAt(uint32_t index) const { return index < m_member.size() ? m_member[index] : 0; }
    // True for any call of a group, the first included.
    bool Grouped(uint32_t index) const { return LedBy(index) || MemberAt(index) != 0; }
    // How many calls the groups' first calls compute for later ones.
    int MemberCount() const { return int(m_members.size()); }
    // The later call whose first argument's instruction this is, or null.
    const SAverageGroupCall* MemberFrom(uint32_t index) const
    {
        return index < m_from.size() && m_from[index] != 0 ? &m_members[m_from[index] - 1u] : nullptr;
    }

private:
    std::vector<SAverageGroup> m_groups;
    std::vector<uint16_t> m_lead;   // by instruction: group + 1
    std::vector<uint8_t> m_member;  // by instruction
    std::vector<uint8_t> m_from;    // by instruction: 1 + slot of the call whose arguments start there
    std::vector<SAverageGroupCall> m_members; // by slot
};

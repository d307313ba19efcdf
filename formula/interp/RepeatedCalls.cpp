/*
 * Remembers results of a few window functions so that an identical later call in a run can reuse
 * them. FindLaterCalls scans the code beforehand and marks which calls may recur; Remember stores
 * a computed result with its key, and Find looks for that key before a recomputation. The key is
 * the function, bar count, first valid index, constant bits and either a source number or the
 * argument's values. Storage is swapped instead of copied where the caller's series permits, so it
 * matters who holds the values afterwards.
 */
#include "formula/interp/RepeatedCalls.h"

#include "formula/functions/FncIds.h"
#include "formula/functions/FncRegistry.h"
#include "formula/interp/CodeShape.h"

#include <cstring>

namespace {

// Comparing bits makes the match exact: 0.0 and -0.0 differ, and a NaN equals itself if its bits
// do.
uint32_t Bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool IsWorthId(uint32_t id)
{
    switch (id) {
    case FNC_HHV:
    case FNC_LLV:
    case FNC_AVEDEV:
    case FNC_STD:
    case FNC_STDP:
        return true;
    default:
        return false;
    }
}

// The call's field, its number's instruction and the function, when the
// call at i reads a price field and a number pushed right before it.
struct SFieldCall {
    uint32_t id = 0;
    int field = -1;
    // Keeps a constant apart from a parameter whose symbol happens to equal the constant's bits.
    uint32_t numberCode = 0;
    uint32_t number = 0; // the constant's bits or the parameter's symbol

    bool operator==(const SFieldCall& o) const
    {
        return id == o.id && field == o.field && numberCode == o.numberCode && number == o.number;
    }
};

bool FieldCallAt(const FormulaInstruction* code, uint32_t i, SFieldCall* call)
{
    // The pattern needs two instructions before the call: the field at i - 2 and the number at i -
    // 1.
    if (i < 2 || !IsWorthId(code[i].code))
        return false;
    const FormulaInstruction& n = code[i - 1];
    const int field = WorkFieldOf(code[i - 2].code);
    if (field < 0 || (n.code != FML_CODE_PUSH_NUMBER && n.code != FML_CODE_PUSH_PARAM))
        return false;
    call->id = code[i].code;
    call->field = field;
    call->numberCode = n.code;
    call->number = n.code == FML_CODE_PUSH_NUMBER ? Bits(n.Float()) : n.Index();
    return true;
}

} // namespace

bool CRepeatedCalls::Worth(uint32_t id, int shape)
{
    return shape == FNC_SHAPE_SERIES_CONST && IsWorthId(id);
}

bool CRepeatedCalls::WorthFunction(uint32_t id)
{
    return IsWorthId(id);
}

std::vector<uint8_t> CRepeatedCalls::FindLaterCalls(const FormulaInstruction* code, uint32_t count)
{
    // 1 means that a later equal call must be expected. Calls that are not recognised keep it, and
    // so does all code that is not straight, where the order of instructions does not tell what
    // runs later.
    std::vector<uint8_t> later(count, 1);
    for (uint32_t i = 0; i < count; ++i)
        if (EndsStraightCode(code[i].code))
            return later;
    std::vector<SFieldCall> seen;
    // Going backwards, seen holds the calls that come later. If equal calls stand at 2 and 5, the
    // one at 5 is met first and gets 0, then the one at 2 gets 1.
    for (uint32_t i = count; i-- > 0;) {
        SFieldCall call;
        if (!FieldCallAt(code, i, &call))
            continue;
        bool again = false;
        for (const SFieldCall& s : seen)
            again = again || s == call;
        later[i] = again ? 1 : 0;
        if (!again)
            seen.push_back(call);
    }
    return later;
}

// Expects a first valid index between 0 and the bar count, as the values are compared from f to
// the end.
bool CRepeatedCalls::Find(const SFmlCalcContext& ctx, int source, bool last, CDataObjArr& result, int* first)
{
    const int f = ctx.argFirstValid[0];
    const int n = ctx.barCount;
    for (size_t i = 0; i < m_nUsed; ++i) {
        SCall& c = m_calls[i];
        if (c.id == 0 || c.id != ctx.functionId || c.count != n || c.argFirst != f ||
            c.constantBits != Bits(*ctx.argValues[1]))
            continue;
        // A call remembered by its source has no values to compare.
        if (c.source != 0 ? c.source != source
                          : std::memcmp(c.values.data(), ctx.argValues[0] + f, sizeof(float) * size_t(n - f)) != 0)
            continue;
        *first = c.first;
        // After the last use the slot can give its storage away without copying; id 0 then frees
        // it, since it holds the caller's old values.
        if (last && c.source != 0 && result.GetData() == ctx.result && result.GetCount() == n) {
            result.SwapValues(c.result);
            c.id = 0;
            return true;
        }
        if (c.first >= 0)
            std::memcpy(ctx.result + c.first, c.result.GetData() + c.first, sizeof(float) * size_t(n - c.first));
        return true;
    }
    return false;
}

const CDataObjArr* CRepeatedCalls::Remember(const SFmlCalcContext& ctx, int source, int first, CDataObjArr* result)
{
    const int f = ctx.argFirstValid[0];
    const int n = ctx.barCount;
    if (m_calls.size() < kKept)
        m_calls.resize(kKept);
    // Slots fill in order up to kKept, then are overwritten in turn, the oldest entry first.
    SCall& c = m_calls[m_nUsed < kKept ? m_nUsed++ : (m_nNext++ % kKept)];
    // The slot stays invalid until all is stored, so the early returns below leave nothing that
    // Find could match.
    c.id = 0;
    const bool swap = result && result->GetData() == ctx.result && result->GetCount() == n;
    if (swap) {
        result->SwapValues(c.result);
        // After the swap the caller holds the slot's former storage, which may have another size
        // and must fit n bars again.
        result->SetSize(n, -1);
        if (result->GetCount() != n) {
            // No storage for the caller's result: the values go back to it.
            result->SwapValues(c.result);
            return nullptr;
        }
        c.result.SetFirstValid(first);
    } else {
        c.result.SetSize(n, -1);
        if (c.result.GetCount() != n || (n > 0 && !c.result.GetData()))
            return nullptr;
        if (first >= 0)
            std::memcpy(c.result.GetData() + first, ctx.result + first, sizeof(float) * size_t(n - first));
    }
    c.id = ctx.functionId;
    c.count = n;
    c.argFirst = f;
    c.constantBits = Bits(*ctx.argValues[1]);
    c.first = first;
    c.source = source;
    if (source != 0)
        c.values.clear();
    else
        c.values.assign(ctx.argValues[0] + f, ctx.argValues[0] + n);
    // After a swap the values live in the slot, so the caller must read them through this pointer;
    // null means they are still in its own result. The slot may be overwritten by a later Remember
    // or emptied by Find.
    return swap ? &c.result : nullptr;
}

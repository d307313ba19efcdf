/*
 * Finds catalogue entries by id and runs the library's routines, for one call or for a batch
 * computed together. The constructor sorts an index of the function table and has every family
 * register its routines; lookups and dispatches then only read both. A call is checked against the
 * argument layout of its shape before its routine runs, and an answer outside the bars becomes -1.
 * A batch passes the same checks, then goes in chunks to the average or statistic lanes, or call
 * by call when its function has no lanes.
 */
#include "formula/functions/FncImpl.h"

#include "formula/core/FunctionTable.h"
#include "formula/functions/FncAverageLanes.h"
#include "formula/functions/FncStatLanes.h"

#include <algorithm>

namespace {

// One per thread, so calculations on different threads do not overwrite each other's id. It keeps
// its value after the call returns.
thread_local uint32_t t_dwCurrentId = 0;

// Null entries sort before all others, which keeps the order consistent for the sort.
bool CompareEntryIds(const FunctionTableEntry* a, const FunctionTableEntry* b)
{
    if (!a || !b)
        return a == nullptr && b != nullptr;
    return a->id < b->id;
}

// Series arguments of each shape (bit i: argument i+1 is a series), and the
// number of arguments.
struct ShapeInfo {
    int argCount;
    unsigned seriesMask;
};

// Indexed by FncShape, so the rows must follow the order of that enum. The row {3, 0x1} means
// three arguments of which only the first is a series.
constexpr ShapeInfo kShapes[FNC_SHAPE_COUNT] = {
    {0, 0x0}, // bars
    {1, 0x0}, // ex-rights
    {2, 0x0}, // zig on bars
    {1, 0x1}, // unary
    {2, 0x1}, // series, constant
    {2, 0x3}, // series, series
    {3, 0x3}, // pair statistics
    {3, 0x1}, // series, constant, constant
    {3, 0x7}, // ternary
    {3, 0x0}, // three constants
    {4, 0xF}, // four series
};

} // namespace

CFncImpl::CFncImpl()
{
    m_index.reserve(static_cast<size_t>(FunctionTableCount));
    for (int i = 0; i < FunctionTableCount; ++i)
        m_index.push_back(&FunctionTable[i]);
    // The sort is what makes the binary search in FindEntry valid; being stable, it lets the entry
    // that comes first in the table win when two share an id.
    std::stable_sort(m_index.begin(), m_index.end(), CompareEntryIds);
    RegisterAllFncFamilies(m_registry);
}

CFncImpl::~CFncImpl() = default;

const FunctionTableEntry* CFncImpl::FindEntry(uint32_t id) const
{
    auto it = std::lower_bound(m_index.begin(), m_index.end(), id,
                               [](const FunctionTableEntry* e, uint32_t v) { return e->id < v; });
    if (it == m_index.end() || (*it)->id != id)
        return nullptr;
    return *it;
}

uint32_t CFncImpl::GetCurrentFunctionId() const
{
    return t_dwCurrentId;
}

bool CFncImpl::Admits(FncShape shape, const SFmlCalcContext& ctx)
{
    if (shape >= FNC_SHAPE_COUNT || !ctx.result || ctx.barCount < 1)
        return false;
    const ShapeInfo& info = kShapes[shape];
    for (int i = 0; i < kFmlCalcArgValues; ++i) {
        bool present = ctx.argValues[i] != nullptr;
        // Arguments must match exactly: a missing one is refused, and so is one more than the
        // shape takes.
        if (present != (i < info.argCount))
            return false;
        if (i < info.argCount && (info.seriesMask & (1u << i)) && i < kFmlCalcArgFirst) {
            // Routines index from this bar without a test of their own, so it must lie within the
            // bars. A constant argument has no first valid bar to check.
            int f = ctx.argFirstValid[i];
            if (f < 0 || f >= ctx.barCount)
                return false;
        }
    }
    return true;
}

int CFncImpl::Dispatch(FncShape shape, const SFmlCalcContext& ctx) const
{
    if (shape >= FNC_SHAPE_COUNT || !ctx.result || ctx.barCount < 1)
        return -1;
    t_dwCurrentId = ctx.functionId;
    if (!Admits(shape, ctx))
        return -1;
    FncRoutine routine = m_registry.Find(shape, ctx.functionId);
    if (!routine)
        return -1;
    int first = routine(ctx);
    // A routine may answer with a bar at or past the end when nothing was valid; callers see only
    // a usable bar or -1.
    return (first >= 0 && first < ctx.barCount) ? first : -1;
}

void CFncImpl::DispatchLanes(FncShape shape, const SFmlCalcContext* const* calls, int count, int* firsts) const
{
    if (count <= 0)
        return;
    const uint32_t id = calls[0]->functionId;
    const bool statistic = IsLaneStatistic(shape, id);
    // The first call's id decides for the whole batch whether lanes are possible.
    if ((!IsLaneAverage(shape, id) && !statistic) || !m_registry.Find(shape, id)) {
        for (int j = 0; j < count; ++j)
            firsts[j] = Dispatch(shape, *calls[j]);
        return;
    }
    t_dwCurrentId = id;
    const SFmlCalcContext* admitted[kFncLaneChunk];
    // Admitted calls are packed together and at remembers where each came from: if call 1 of 0, 1,
    // 2 is refused, at holds 0 and 2, and firsts[1] stays -1.
    int at[kFncLaneChunk];
    int lanes[kFncLaneChunk];
    for (int done = 0; done < count;) {
        int k = 0;
        for (; done < count && k < kFncLaneChunk; ++done) {
            firsts[done] = -1;
            if (calls[done]->functionId == id && Admits(shape, *calls[done])) {
                admitted[k] = calls[done];
                at[k++] = done;
            } else if (calls[done]->functionId != id) {
                // A call with another id cannot share the lanes and is computed on its own; it
                // takes no place in the chunk.
                firsts[done] = Dispatch(shape, *calls[done]);
            }
        }
        if (statistic)
            RunStatisticLanes(admitted, k, lanes);
        else
            RunAverageLanes(admitted, k, lanes);
        for (int j = 0; j < k; ++j) {
            const int first = lanes[j];
            firsts[at[j]] = (first >= 0 && first < admitted[j]->barCount) ? first : -1;
        }
    }
}

CFncImpl& GetFncImpl()
{
    // Built on first use; the language guarantees that threads arriving together wait for one
    // construction.
    static CFncImpl library;
    return library;
}

#pragma once
// The built-in function library of the formula language. One object serves
// every interpreter on every thread: it holds no per-call state, each call
// works only on the context it is given. An entry checks the argument shape,
// hands the call to the routine its family registered for the function id
// and returns the first valid index of the result, or -1 when it refuses
// (unknown id, a missing argument, an argument the shape forbids, a
// parameter out of range).

#include "formula/functions/FmlCalcContext.h"
#include "formula/functions/FncRegistry.h"

#include <cstdint>
#include <vector>

struct FunctionTableEntry;

class CFncImpl {
public:
    CFncImpl();
    ~CFncImpl();
    CFncImpl(const CFncImpl&) = delete;
    CFncImpl& operator=(const CFncImpl&) = delete;

    // The catalogue record of an id (binary search), or null.
    const FunctionTableEntry* FindEntry(uint32_t id) const;

    int CalcBarFunction(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_BARS, ctx); }
    int CalcExRights(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_EXRIGHTS, ctx); }
    int CalcZigOnBars(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_ZIG_ON_BARS, ctx); }
    int CalcUnary(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_UNARY, ctx); }
    int CalcSeriesConst(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_SERIES_CONST, ctx); }
    int CalcSeriesSeries(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_SERIES_SERIES, ctx); }
    int CalcPairStats(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_PAIR_STATS, ctx); }
    int CalcSeriesConstConst(const SFmlCalcContext& ctx) const
    {
        return Dispatch(FNC_SHAPE_SERIES_CONST_CONST, ctx);
    }
    int CalcTernary(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_TERNARY, ctx); }
    int CalcOnBars3(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_ON_BARS3, ctx); }
    int CalcSetVal(const SFmlCalcContext& ctx) const { return Dispatch(FNC_SHAPE_SET_VAL, ctx); }

    // Any entry by shape.
    int Dispatch(FncShape shape, const SFmlCalcContext& ctx) const;
    // The same call (one function, one shape) for several securities at once:
    // firsts[j] gets what Dispatch(shape, *calls[j]) gives, and each call's
    // result the same values. The moving averages run interleaved
    // (FncAverageLanes.h); every other function runs call by call.
    void DispatchLanes(FncShape shape, const SFmlCalcContext* const* calls, int count, int* firsts) const;
    // True when a routine is registered for (shape, id).
    bool Supports(FncShape shape, uint32_t id) const { return m_registry.Find(shape, id) != nullptr; }

    // The id of the call last dispatched on the calling thread, for
    // diagnostics only (kept per thread, so runs on many threads share no
    // written memory).
    uint32_t GetCurrentFunctionId() const;

private:
    // The entry's checks of the shape's arguments.
    static bool Admits(FncShape shape, const SFmlCalcContext& ctx);

    std::vector<const FunctionTableEntry*> m_index; // sorted by id
    CFncRegistry m_registry;
};

// The program's one library object, created on first use.
CFncImpl& GetFncImpl();

#pragma once
// How function families plug into the library: every entry of CFncImpl has an
// argument shape; a family registers, per shape, the function ids it computes
// and the routine that computes them. The entry checks the shape, finds the
// routine of (shape, id) and calls it.
//
// A new family: write its routines in a file of its own, add one function
//     void RegisterXxxFunctions(CFncRegistry& registry);
// that calls registry.Add(shape, id, routine) for each id, and add it to the
// list in FncFamilies.cpp (declaration and one table row).

#include "formula/functions/FmlCalcContext.h"

#include <cstdint>
#include <unordered_map>

enum FncShape : uint32_t {
    FNC_SHAPE_BARS = 0,             // no arguments: reads the bars or the security
    FNC_SHAPE_EXRIGHTS,             // one constant
    FNC_SHAPE_ZIG_ON_BARS,          // two constants
    FNC_SHAPE_UNARY,                // one series
    FNC_SHAPE_SERIES_CONST,         // series, constant
    FNC_SHAPE_SERIES_SERIES,        // series, series
    FNC_SHAPE_PAIR_STATS,           // series, series, constant
    FNC_SHAPE_SERIES_CONST_CONST,   // series, constant, constant
    FNC_SHAPE_TERNARY,              // three series
    FNC_SHAPE_ON_BARS3,             // three constants
    FNC_SHAPE_SET_VAL,              // four series
    FNC_SHAPE_COUNT
};

// A computing routine: reads the context, writes result[] and returns the
// first valid index of the result, or -1 to refuse the call. The entry has
// already checked that result is set, barCount >= 1, the arguments of the
// shape are present (series arguments with 0 <= first valid < barCount) and
// the arguments beyond the shape are null.
using FncRoutine = int (*)(const SFmlCalcContext& ctx);

class CFncRegistry {
public:
    // A later registration of the same (shape, id) replaces the earlier one.
    void Add(FncShape shape, uint32_t id, FncRoutine routine) { m_map[Key(shape, id)] = routine; }
    FncRoutine Find(FncShape shape, uint32_t id) const
    {
        auto it = m_map.find(Key(shape, id));
        return it == m_map.end() ? nullptr : it->second;
    }
    size_t GetCount() const { return m_map.size(); }

private:
    static uint64_t Key(FncShape shape, uint32_t id) { return (uint64_t(shape) << 32) | id; }
    std::unordered_map<uint64_t, FncRoutine> m_map;
};

// Fills the registry with every family (FncFamilies.cpp).
void RegisterAllFncFamilies(CFncRegistry& registry);

#pragma once
// Calls of the function library on plain arrays: an argument is a series
// (values with a first valid index) or a number; the result has the bar
// count's values and the first valid index the library returned.

#include "formula/functions/FmlCalcContext.h"
#include "formula/functions/FncImpl.h"
#include "foundation/util/HisData.h"

#include <cmath>
#include <limits>
#include <vector>

struct FncArg {
    std::vector<float> values; // one value for a number
    int first = -1;            // -1 for a number
    static FncArg Number(float v) { return {{v}, -1}; }
    static FncArg Series(std::vector<float> v, int first = 0) { return {std::move(v), first}; }
};

struct FncResult {
    int first = -1;
    std::vector<float> values;
};

inline FncResult CallFnc(FncShape shape, uint32_t id, const std::vector<FncArg>& args, int count,
                         const std::vector<SHisData>* bars = nullptr, const std::vector<float>* preset = nullptr)
{
    SFmlCalcContext ctx;
    ctx.functionId = id;
    ctx.barCount = count;
    for (size_t k = 0; k < args.size(); ++k) {
        ctx.argValues[k] = args[k].values.data();
        if (k < size_t(kFmlCalcArgFirst))
            ctx.argFirstValid[k] = args[k].first;
    }
    std::vector<void*> pointers;
    if (bars) {
        for (const SHisData& b : *bars)
            pointers.push_back(const_cast<SHisData*>(&b));
        ctx.bars = &pointers;
    }
    FncResult r;
    r.values.assign(size_t(count), std::numeric_limits<float>::quiet_NaN());
    if (preset)
        for (size_t i = 0; i < preset->size() && i < r.values.size(); ++i)
            r.values[i] = (*preset)[i];
    ctx.result = r.values.data();
    r.first = GetFncImpl().Dispatch(shape, ctx);
    return r;
}

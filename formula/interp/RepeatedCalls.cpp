#include "formula/interp/RepeatedCalls.h"

#include "formula/functions/FncIds.h"
#include "formula/functions/FncRegistry.h"

#include <cstring>

namespace {

enum : uint32_t { kAveDev = 0x40901, kStd = 0x40905, kStdP = 0x40907 };

uint32_t Bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

bool CRepeatedCalls::Worth(uint32_t id, int shape)
{
    if (shape != FNC_SHAPE_SERIES_CONST)
        return false;
    switch (id) {
    case FNC_HHV:
    case FNC_LLV:
    case kAveDev:
    case kStd:
    case kStdP:
        return true;
    default:
        return false;
    }
}

bool CRepeatedCalls::Find(const SFmlCalcContext& ctx, int source, int* first) const
{
    const int f = ctx.argFirstValid[0];
    const int n = ctx.barCount;
    for (size_t i = 0; i < m_nUsed; ++i) {
        const SCall& c = m_calls[i];
        if (c.id != ctx.functionId || c.count != n || c.argFirst != f || c.constantBits != Bits(*ctx.argValues[1]))
            continue;
        // A call remembered by its source has no values to compare.
        if (c.source != 0 ? c.source != source
                          : std::memcmp(c.values.data(), ctx.argValues[0] + f, sizeof(float) * size_t(n - f)) != 0)
            continue;
        if (c.first >= 0)
            std::memcpy(ctx.result + c.first, c.result.data(), sizeof(float) * size_t(n - c.first));
        *first = c.first;
        return true;
    }
    return false;
}

void CRepeatedCalls::Remember(const SFmlCalcContext& ctx, int source, int first)
{
    const int f = ctx.argFirstValid[0];
    const int n = ctx.barCount;
    if (m_calls.size() < kKept)
        m_calls.resize(kKept);
    SCall& c = m_calls[m_nUsed < kKept ? m_nUsed++ : (m_nNext++ % kKept)];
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
    if (first >= 0)
        c.result.assign(ctx.result + first, ctx.result + n);
    else
        c.result.clear();
}

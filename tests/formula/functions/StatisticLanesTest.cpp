// The windowed statistics STD, STDP, VAR, VARP and DEVSQ of several calls
// stepped together as vector lanes (FncStatLanes.h) give the bits of each
// call alone (CFncImpl::Dispatch): one to eight calls of different lengths,
// first valid bars and windows, over series with NaN of both signs,
// infinities, +0 and -0, values below the smallest normal float, FLT_MAX
// (whose leaving cancels the squares), flat stretches (variance 0) and tiny
// steps (variances below FLT_MIN), long enough that every lane sums its
// window afresh inside the vector loop, at other bars than its neighbours.

#include "formula/functions/FncIds.h"
#include "formula/functions/FncImpl.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

enum class Values { Walk, Hostile, Flat, Tiny };

std::vector<float> MakeSeries(int count, unsigned seed, Values kind)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {nan, -nan, inf, -inf, 0.0f, -0.0f, FLT_MIN / 4, -FLT_MIN / 4, FLT_MAX, -FLT_MAX};
    unsigned state = seed * 2654435761u + 7;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<float> x(static_cast<size_t>(count));
    float v = 10.0f + float(seed % 13);
    for (int i = 0; i < count; ++i) {
        switch (kind) {
        case Values::Walk:
            v *= 1.0f + (float(next() % 2001) - 1000.0f) / 25000.0f;
            x[size_t(i)] = v;
            break;
        case Values::Hostile:
            v *= 1.0f + (float(next() % 2001) - 1000.0f) / 25000.0f;
            x[size_t(i)] = next() % 9 == 0 ? specials[next() % 10] : v;
            break;
        case Values::Flat:
            // Runs of one value, some of them longer than the windows.
            if (next() % 40 == 0)
                v = float(next() % 100);
            x[size_t(i)] = v;
            break;
        case Values::Tiny:
            x[size_t(i)] = FLT_MIN * float(next() % 4) / 8.0f + (next() % 50 == 0 ? 1e-20f : 0.0f);
            break;
        }
    }
    return x;
}

struct SCallData {
    std::vector<float> x;
    std::vector<float> result;
    float window = 0;
    SFmlCalcContext ctx;

    SCallData(uint32_t id, std::vector<float> values, int first, float n) : x(std::move(values)), window(n)
    {
        result.assign(x.size(), -777.0f);
        ctx.functionId = id;
        ctx.barCount = int(x.size());
        ctx.argValues[0] = x.data();
        ctx.argFirstValid[0] = first;
        ctx.argValues[1] = &window;
        ctx.result = result.data();
    }
};

std::string Differ(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            uint32_t p, q;
            std::memcpy(&p, &a[i], 4);
            std::memcpy(&q, &b[i], 4);
            char text[80];
            std::snprintf(text, sizeof text, "bar %zu of %zu: %08x and %08x", i, a.size(), p, q);
            return text;
        }
    return "";
}

TEST(StatisticLanes, LanesGiveTheBitsOfEachCallAlone)
{
    const uint32_t ids[] = {FNC_STD, FNC_STDP, FNC_VAR, FNC_VARP, FNC_DEVSQ};
    // Windows refused (0, past the bars), of one bar, below and above the
    // four bars of a vector block, and one of a fraction.
    const float windows[] = {0, 1, 2, 3, 4, 5, 20, 20.95f, 64, 129, 900};
    const Values kinds[] = {Values::Walk, Values::Hostile, Values::Flat, Values::Tiny};
    const CFncImpl& library = GetFncImpl();
    for (uint32_t id : ids)
        for (float window : windows)
            for (int k = 1; k <= 8; ++k) {
                std::vector<SCallData> lanes, alone;
                lanes.reserve(size_t(k));
                alone.reserve(size_t(k));
                for (int j = 0; j < k; ++j) {
                    // Lengths from 1 bar to 700, first valid bars 0..38, each
                    // lane's own window beside the shared one for some.
                    const int count = j == 0 ? 700 : (j * 97 + k * 31) % 690 + 1;
                    const int first = (j * 13 + k) % 39 % count;
                    const float n = j == 3 ? window + 3 : window;
                    auto x = MakeSeries(count, unsigned(id + 17 * j + 5 * k), kinds[(j + k) % 4]);
                    lanes.emplace_back(id, x, first, n);
                    alone.emplace_back(id, x, first, n);
                }
                std::vector<const SFmlCalcContext*> calls;
                for (auto& c : lanes)
                    calls.push_back(&c.ctx);
                std::vector<int> firsts(size_t(k), -5);
                library.DispatchLanes(FNC_SHAPE_SERIES_CONST, calls.data(), k, firsts.data());
                for (int j = 0; j < k; ++j) {
                    const int want = library.Dispatch(FNC_SHAPE_SERIES_CONST, alone[size_t(j)].ctx);
                    EXPECT_EQ(firsts[size_t(j)], want) << std::hex << id << std::dec << " N " << window << ", "
                                                       << k << " lanes, lane " << j;
                    EXPECT_EQ(Differ(lanes[size_t(j)].result, alone[size_t(j)].result), "")
                        << std::hex << id << std::dec << " N " << window << ", " << k << " lanes, lane " << j;
                }
            }
}

} // namespace

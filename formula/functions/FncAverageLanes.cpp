#include "formula/functions/FncAverageLanes.h"

#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncIds.h"

#include <algorithm>
#include <cmath>

using namespace fnc;

namespace {

// y = (a * y + b * x[i]) / d from bar from on: EMA (a = N-1, b = 2, d = N+1)
// and SMA (a = N-M, b = M, d = N).
struct RecurrenceLane {
    const float* x;
    float* out;
    float a, b, d, y;
    int from, to;
};

// sum = sum - x[i-n] + x[i], out = sum / fn from bar from on: MA.
struct SumLane {
    const float* x;
    float* out;
    float fn, sum;
    int n, from, to;
};

inline void Advance(RecurrenceLane& l, int i)
{
    l.y = (l.a * l.y + l.b * l.x[i]) / l.d;
    l.out[i] = l.y;
}

inline void Advance(SumLane& l, int i)
{
    l.sum = l.sum - l.x[i - l.n] + l.x[i];
    l.out[i] = l.sum / l.fn;
}

// Each lane runs alone up to the latest start, all of them together while
// every lane has bars, then each alone to its own end. Every lane still takes
// its bars in order, so each value is what the lane alone would give.
template <int K, class Lane> void RunLanes(Lane* lanes)
{
    int start = lanes[0].from, end = lanes[0].to;
    for (int j = 1; j < K; ++j) {
        start = std::max(start, lanes[j].from);
        end = std::min(end, lanes[j].to);
    }
    for (int j = 0; j < K; ++j)
        for (int i = lanes[j].from; i < std::min(start, lanes[j].to); ++i)
            Advance(lanes[j], i);
    Lane l[K];
    for (int j = 0; j < K; ++j)
        l[j] = lanes[j];
    for (int i = start; i < end; ++i)
        for (int j = 0; j < K; ++j)
            Advance(l[j], i);
    for (int j = 0; j < K; ++j) {
        lanes[j] = l[j];
        for (int i = std::max(start, end); i < lanes[j].to; ++i)
            Advance(lanes[j], i);
    }
}

template <class Lane> void RunLanes(Lane* lanes, int k)
{
    switch (k) {
    case 1: RunLanes<1>(lanes); break;
    case 2: RunLanes<2>(lanes); break;
    case 3: RunLanes<3>(lanes); break;
    case 4: RunLanes<4>(lanes); break;
    case 5: RunLanes<5>(lanes); break;
    case 6: RunLanes<6>(lanes); break;
    case 7: RunLanes<7>(lanes); break;
    case 8: RunLanes<8>(lanes); break;
    default: break;
    }
}

// The start of EMA(X,N) or SMA(X,N,M) as the single-call routines make it:
// the checks that refuse the call, the first value, the coefficients.
// Returns the first valid index, or -1.
int StartRecurrence(const SFmlCalcContext& ctx, RecurrenceLane& lane)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    if (ctx.functionId == FNC_EMA) {
        const float c = Number(ctx, 1);
        if (!(c > 0.0f) || f >= count - 1)
            return -1;
        lane = {x, ctx.result, c - 1.0f, 2.0f, c + 1.0f, x[f], f + 1, count};
    } else {
        if (2 * f > count)
            return -1;
        const int n = IntParam(Number(ctx, 1));
        const int m = IntParam(Number(ctx, 2));
        if (n <= 0 || m <= 0 || n <= m)
            return -1;
        lane = {x, ctx.result, float(n - m), float(m), float(n), x[f], f + 1, count};
    }
    ctx.result[f] = lane.y;
    return f;
}

int StartSum(const SFmlCalcContext& ctx, SumLane& lane)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const int n = IntParam(Number(ctx, 1));
    if (n < 1 || n > count - f)
        return -1;
    float sum = 0;
    for (int i = f; i < f + n; ++i)
        sum += x[i];
    const float fn = float(n);
    ctx.result[f + n - 1] = sum / fn;
    lane = {x, ctx.result, fn, sum, n, f + n, count};
    return f + n - 1;
}

// MA refuses a series with a value that is not finite. Such a value leaves
// the running sum NaN or infinite for good (an infinity that leaves the
// window takes itself away as NaN), so only a lane whose sum ends so has its
// input looked at; a sum of finite values that overflowed keeps its result.
void Refuse(const SumLane& lane, int& first)
{
    if (std::isfinite(lane.sum))
        return;
    for (int i = lane.from - lane.n; i < lane.to; ++i)
        if (!std::isfinite(lane.x[i])) {
            first = -1;
            return;
        }
}
void Refuse(const RecurrenceLane&, int&) {}

template <class Lane>
void Run(const SFmlCalcContext* const* calls, int count, int* firsts, int (*start)(const SFmlCalcContext&, Lane&))
{
    Lane lanes[kFncMaxLanes];
    int call[kFncMaxLanes];
    for (int done = 0; done < count;) {
        int k = 0;
        for (; done < count && k < kFncMaxLanes; ++done) {
            firsts[done] = start(*calls[done], lanes[k]);
            if (firsts[done] >= 0)
                call[k++] = done;
        }
        RunLanes(lanes, k);
        for (int j = 0; j < k; ++j)
            Refuse(lanes[j], firsts[call[j]]);
    }
}

} // namespace

bool IsLaneAverage(FncShape shape, uint32_t id)
{
    return (shape == FNC_SHAPE_SERIES_CONST && (id == FNC_MA || id == FNC_EMA)) ||
           (shape == FNC_SHAPE_SERIES_CONST_CONST && id == FNC_SMA);
}

void RunAverageLanes(const SFmlCalcContext* const* calls, int count, int* firsts)
{
    if (count <= 0)
        return;
    if (calls[0]->functionId == FNC_MA)
        Run<SumLane>(calls, count, firsts, StartSum);
    else
        Run<RecurrenceLane>(calls, count, firsts, StartRecurrence);
}

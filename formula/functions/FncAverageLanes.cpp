#include "formula/functions/FncAverageLanes.h"

#include "formula/functions/FncBarFields.h"
#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncIds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

using namespace fnc;

namespace {

// Where a lane reads its input: the array, or (kGather) the bars' field,
// each value written into the array as it is read (SFmlBarGather). The
// array is then the argument's own, which the call fills.
template <bool kGather> struct SInput {
    const float* x = nullptr;
    void* const* bars = nullptr;
    float SHisData::*field = nullptr;
    bool missing = false;
    bool write = true; // the values read go into the array

    float Read(int i)
    {
        if constexpr (kGather) {
            const SHisData* b = static_cast<const SHisData*>(bars[i]);
            if (!b) {
                // The call is refused for it, but the lane's window and the
                // refusal's scan still read the array there.
                missing = true;
                if (write)
                    const_cast<float*>(x)[i] = 0.0f;
                return 0.0f;
            }
            const float v = b->*field;
            if (write)
                const_cast<float*>(x)[i] = v;
            return v;
        } else {
            return x[i];
        }
    }
};

template <bool kGather> SInput<kGather> InputOf(const SFmlCalcContext& ctx)
{
    SInput<kGather> in;
    in.x = Series(ctx, 0);
    if constexpr (kGather) {
        in.bars = ctx.bars->data();
        in.field = BarFieldMember(ctx.gather->field);
    }
    return in;
}

// y = (a * y + b * x[i]) / d from bar from on: EMA (a = N-1, b = 2, d = N+1)
// and SMA (a = N-M, b = M, d = N).
template <bool kGather> struct RecurrenceLane {
    SInput<kGather> in;
    float* out;
    float a, b, d, y;
    int from, to;
};

// sum = sum - x[i-n] + x[i], out = sum / fn from bar from on: MA.
template <bool kGather> struct SumLane {
    SInput<kGather> in;
    float* out;
    float fn, sum;
    int n, from, to;
};

// a + b, and where both are NaN the NaN of a: SSE keeps its first operand's
// NaN, and the compiler may swap the operands of a sum, so the order is fixed
// here for the single lanes and the vectors alike (NaNs of either sign come
// from the bars and from 0/0 and inf-inf, which give -NaN).
inline float AddKeepingFirstNaN(float a, float b)
{
#if defined(__SSE2__) && defined(__GNUC__)
    asm("addss %1, %0" : "+x"(a) : "x"(b));
    return a;
#else
    return a + b;
#endif
}

template <bool kGather> inline void Advance(RecurrenceLane<kGather>& l, int i)
{
    l.y = AddKeepingFirstNaN(l.a * l.y, l.b * l.in.Read(i)) / l.d;
    l.out[i] = l.y;
}

template <bool kGather> inline void Advance(SumLane<kGather>& l, int i)
{
    const float v = l.in.Read(i);
    l.sum = l.sum - l.in.x[i - l.n] + v;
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

#if defined(__SSE2__)

// The loops over groups, bars of a block and lanes are unrolled, so that
// every running value stays in a register.
//
// Four lanes in one vector, four bars at a time: each lane's bars are
// loaded and stored four at once and turned across, so that one vector
// holds the same bar of the four lanes. The vector operations are the
// lanes' own float operations in the same order (IEEE single precision
// rounds each lane as the scalar operation does), so every value is the
// float a lane alone gives.

// X[t] = bar i + t of lanes l[0..3].
template <bool kGather, template <bool> class Lane> inline void LoadBars(Lane<kGather>* l, int i, __m128 X[4])
{
    if constexpr (kGather) {
        alignas(16) float v[4][4];
        #pragma GCC unroll 16
        for (int j = 0; j < 4; ++j)
            #pragma GCC unroll 16
            for (int t = 0; t < 4; ++t)
                v[t][j] = l[j].in.Read(i + t);
        #pragma GCC unroll 16
        for (int t = 0; t < 4; ++t)
            X[t] = _mm_load_ps(v[t]);
    } else {
        #pragma GCC unroll 16
        for (int j = 0; j < 4; ++j)
            X[j] = _mm_loadu_ps(l[j].in.x + i);
        _MM_TRANSPOSE4_PS(X[0], X[1], X[2], X[3]);
    }
}

// Lanes of one pass that read the same field of the same bars into the same
// series (the calls of a group of averages on one price field): each later
// one takes the values its first lane read. same[k] is that lane (always
// before k), or -1 for a lane that reads the bars itself.
template <bool kGather, template <bool> class Lane> void FindSameReads(const Lane<kGather>* l, int k, int* same)
{
    for (int a = 0; a < k; ++a) {
        same[a] = -1;
        if constexpr (kGather)
            for (int b = 0; b < a && same[a] < 0; ++b)
                if (same[b] < 0 && l[b].in.bars == l[a].in.bars && l[b].in.field == l[a].in.field && l[b].in.x == l[a].in.x &&
                    l[b].in.write == l[a].in.write)
                    same[a] = b;
    }
}

// How many bars ahead a reading lane asks for its bars: the recurrences of
// the blocks between hide the time the bars take to come from memory.
inline constexpr int kGatherAhead = 32;

// Bars i .. i + 3 of a lane that reads the bars: read once, written to the
// lane's series with one store, and handed back as one vector (no store is
// read back, so nothing waits on a store that could not be forwarded).
template <template <bool> class Lane> inline __m128 GatherFour(Lane<true>& l, int i)
{
    const SHisData* b0 = static_cast<const SHisData*>(l.in.bars[i]);
    const SHisData* b1 = static_cast<const SHisData*>(l.in.bars[i + 1]);
    const SHisData* b2 = static_cast<const SHisData*>(l.in.bars[i + 2]);
    const SHisData* b3 = static_cast<const SHisData*>(l.in.bars[i + 3]);
    __m128 v;
    if (b0 && b1 && b2 && b3) [[likely]] {
        v = _mm_setr_ps(b0->*l.in.field, b1->*l.in.field, b2->*l.in.field, b3->*l.in.field);
        if (l.in.write)
            _mm_storeu_ps(const_cast<float*>(l.in.x) + i, v);
    } else {
        const float r0 = l.in.Read(i), r1 = l.in.Read(i + 1), r2 = l.in.Read(i + 2), r3 = l.in.Read(i + 3);
        v = _mm_setr_ps(r0, r1, r2, r3);
    }
    return v;
}

// X[g][t] = bar i + t of lanes l[4g .. 4g + 3], for every group g.
template <int G, bool kGather, template <bool> class Lane>
inline void LoadAllBars(Lane<kGather>* l, int i, int end, const int* same, __m128 X[G][4])
{
    if constexpr (kGather) {
        __m128 V[4 * G];
        #pragma GCC unroll 16
        for (int k = 0; k < 4 * G; ++k) {
            if (same[k] >= 0) {
                V[k] = V[same[k]];
                continue;
            }
            if (i + kGatherAhead + 3 < end) {
                __builtin_prefetch(l[k].in.bars[i + kGatherAhead]);
                __builtin_prefetch(l[k].in.bars[i + kGatherAhead + 2]);
            }
            V[k] = GatherFour(l[k], i);
        }
        #pragma GCC unroll 16
        for (int g = 0; g < G; ++g) {
            #pragma GCC unroll 16
            for (int t = 0; t < 4; ++t)
                X[g][t] = V[4 * g + t];
            _MM_TRANSPOSE4_PS(X[g][0], X[g][1], X[g][2], X[g][3]);
        }
    } else {
        (void)end;
        (void)same;
        #pragma GCC unroll 16
        for (int g = 0; g < G; ++g)
            LoadBars(l + 4 * g, i, X[g]);
    }
}

// A lane that took another's values missed a bar where that one did.
template <bool kGather, template <bool> class Lane> void ShareMissing(Lane<kGather>* l, int k, const int* same)
{
    if constexpr (kGather)
        for (int a = 0; a < k; ++a)
            if (same[a] >= 0 && l[same[a]].in.missing)
                l[a].in.missing = true;
}

// Writes R[t] (bar i + t of lanes l[0..3]) to the lanes' results.
template <class Lane> inline void StoreBars(Lane* l, int i, __m128 R[4])
{
    _MM_TRANSPOSE4_PS(R[0], R[1], R[2], R[3]);
    #pragma GCC unroll 16
    for (int j = 0; j < 4; ++j)
        _mm_storeu_ps(l[j].out + i, R[j]);
}

inline __m128 Across(float a, float b, float c, float d) { return _mm_setr_ps(a, b, c, d); }

inline __m128 AddKeepingFirstNaN(__m128 a, __m128 b)
{
#if defined(__GNUC__)
    asm("addps %1, %0" : "+x"(a) : "x"(b));
    return a;
#else
    return _mm_add_ps(a, b);
#endif
}

// Bars [start, end) of G groups of four lanes; returns the first bar not
// done (a multiple of four bars from start), the lanes' running values
// brought up to it.
template <int G, bool kGather> int RunVectors(RecurrenceLane<kGather>* l, int start, int end)
{
    __m128 A[G], B[G], D[G], Y[G];
    #pragma GCC unroll 16
    for (int g = 0; g < G; ++g) {
        const RecurrenceLane<kGather>* q = l + 4 * g;
        A[g] = Across(q[0].a, q[1].a, q[2].a, q[3].a);
        B[g] = Across(q[0].b, q[1].b, q[2].b, q[3].b);
        D[g] = Across(q[0].d, q[1].d, q[2].d, q[3].d);
        Y[g] = Across(q[0].y, q[1].y, q[2].y, q[3].y);
    }
    int same[4 * G];
    FindSameReads(l, 4 * G, same);
    int i = start;
    for (; i + 4 <= end; i += 4) {
        __m128 X[G][4];
        LoadAllBars<G>(l, i, end, same, X);
        // The groups' recurrences interleaved: each waits on its own division.
        #pragma GCC unroll 16
        for (int t = 0; t < 4; ++t)
            #pragma GCC unroll 16
            for (int g = 0; g < G; ++g) {
                Y[g] = _mm_div_ps(AddKeepingFirstNaN(_mm_mul_ps(A[g], Y[g]), _mm_mul_ps(B[g], X[g][t])), D[g]);
                X[g][t] = Y[g];
            }
        #pragma GCC unroll 16
        for (int g = 0; g < G; ++g)
            StoreBars(l + 4 * g, i, X[g]);
    }
    #pragma GCC unroll 16
    for (int g = 0; g < G; ++g) {
        alignas(16) float y[4];
        _mm_store_ps(y, Y[g]);
        #pragma GCC unroll 16
        for (int j = 0; j < 4; ++j)
            l[4 * g + j].y = y[j];
    }
    ShareMissing(l, 4 * G, same);
    return i;
}

template <int G, bool kGather> int RunVectors(SumLane<kGather>* l, int start, int end)
{
    __m128 N[G], S[G];
    #pragma GCC unroll 16
    for (int g = 0; g < G; ++g) {
        const SumLane<kGather>* q = l + 4 * g;
        N[g] = Across(q[0].fn, q[1].fn, q[2].fn, q[3].fn);
        S[g] = Across(q[0].sum, q[1].sum, q[2].sum, q[3].sum);
    }
    int same[4 * G];
    FindSameReads(l, 4 * G, same);
    int i = start;
    for (; i + 4 <= end; i += 4) {
        __m128 X[G][4], O[G][4];
        // The new values first: a gathering lane writes them into its array,
        // where a window shorter than four bars finds its leaving ones.
        LoadAllBars<G>(l, i, end, same, X);
        #pragma GCC unroll 16
        for (int g = 0; g < G; ++g) {
            SumLane<kGather>* q = l + 4 * g;
            #pragma GCC unroll 16
            for (int j = 0; j < 4; ++j)
                O[g][j] = _mm_loadu_ps(q[j].in.x + (i - q[j].n));
            _MM_TRANSPOSE4_PS(O[g][0], O[g][1], O[g][2], O[g][3]);
        }
        #pragma GCC unroll 16
        for (int t = 0; t < 4; ++t)
            #pragma GCC unroll 16
            for (int g = 0; g < G; ++g) {
                S[g] = _mm_add_ps(_mm_sub_ps(S[g], O[g][t]), X[g][t]);
                X[g][t] = _mm_div_ps(S[g], N[g]);
            }
        #pragma GCC unroll 16
        for (int g = 0; g < G; ++g)
            StoreBars(l + 4 * g, i, X[g]);
    }
    #pragma GCC unroll 16
    for (int g = 0; g < G; ++g) {
        alignas(16) float sum[4];
        _mm_store_ps(sum, S[g]);
        #pragma GCC unroll 16
        for (int j = 0; j < 4; ++j)
            l[4 * g + j].sum = sum[j];
    }
    ShareMissing(l, 4 * G, same);
    return i;
}

// Lanes l[0 .. 4G-1]: each alone up to the latest start, then together in
// vectors while every lane has bars, then each alone to its own end.
template <int G, class Lane> void RunGroupsOfFour(Lane* l)
{
    constexpr int K = 4 * G;
    int start = l[0].from, end = l[0].to;
    for (int j = 1; j < K; ++j) {
        start = std::max(start, l[j].from);
        end = std::min(end, l[j].to);
    }
    #pragma GCC unroll 16
    for (int j = 0; j < K; ++j)
        for (int i = l[j].from; i < std::min(start, l[j].to); ++i)
            Advance(l[j], i);
    const int rest = start < end ? RunVectors<G>(l, start, end) : start;
    #pragma GCC unroll 16
    for (int j = 0; j < K; ++j)
        for (int i = rest; i < l[j].to; ++i)
            Advance(l[j], i);
}

template <class Lane> void RunAllLanes(Lane* lanes, int k)
{
    const int groups = std::min(k / 4, kFncLaneChunk / 4);
    switch (groups) {
    case 1: RunGroupsOfFour<1>(lanes); break;
    case 2: RunGroupsOfFour<2>(lanes); break;
    case 3: RunGroupsOfFour<3>(lanes); break;
    case 4: RunGroupsOfFour<4>(lanes); break;
    default: break;
    }
    Lane* rest = lanes + 4 * groups;
    const int left = k - 4 * groups;
    if (left < 2) {
        RunLanes(rest, left);
        return;
    }
    // Two or three lanes go as one vector, its other lanes copies of the
    // first writing where nothing reads (a gathering copy writes the values
    // its original writes).
    thread_local std::vector<float> unread;
    if (unread.size() < size_t(rest[0].to))
        unread.resize(size_t(rest[0].to));
    Lane four[4];
    for (int j = 0; j < 4; ++j) {
        four[j] = rest[j < left ? j : 0];
        if (j >= left)
            four[j].out = unread.data();
    }
    RunGroupsOfFour<1>(four);
    for (int j = 0; j < left; ++j)
        rest[j] = four[j];
}

#else

template <class Lane> void RunAllLanes(Lane* lanes, int k)
{
    for (int done = 0; done < k; done += kFncMaxLanes)
        RunLanes(lanes + done, std::min(kFncMaxLanes, k - done));
}

#endif

// The start of EMA(X,N) or SMA(X,N,M) as the single-call routines make it:
// the checks that refuse the call, the first value, the coefficients.
// Returns the first valid index, or -1 (nothing read).
template <bool kGather> int StartRecurrence(const SFmlCalcContext& ctx, RecurrenceLane<kGather>& lane)
{
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    float a, b, d;
    if (ctx.functionId == FNC_EMA) {
        const float c = Number(ctx, 1);
        if (!(c > 0.0f) || f >= count - 1)
            return -1;
        a = c - 1.0f;
        b = 2.0f;
        d = c + 1.0f;
    } else {
        if (2 * f > count)
            return -1;
        const int n = IntParam(Number(ctx, 1));
        const int m = IntParam(Number(ctx, 2));
        if (n <= 0 || m <= 0 || n <= m)
            return -1;
        a = float(n - m);
        b = float(m);
        d = float(n);
    }
    lane.in = InputOf<kGather>(ctx);
    // The recurrence never reads its input back: read from the bars, the
    // values go into the array only where something reads them after.
    if constexpr (kGather)
        lane.in.write = ctx.gather->keep;
    lane.out = ctx.result;
    lane.a = a;
    lane.b = b;
    lane.d = d;
    lane.y = lane.in.Read(f);
    lane.from = f + 1;
    lane.to = count;
    ctx.result[f] = lane.y;
    return f;
}

template <bool kGather> int StartSum(const SFmlCalcContext& ctx, SumLane<kGather>& lane)
{
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const int n = IntParam(Number(ctx, 1));
    if (n < 1 || n > count - f)
        return -1;
    lane.in = InputOf<kGather>(ctx);
    float sum = 0;
    for (int i = f; i < f + n; ++i)
        sum += lane.in.Read(i);
    const float fn = float(n);
    ctx.result[f + n - 1] = sum / fn;
    lane.out = ctx.result;
    lane.fn = fn;
    lane.sum = sum;
    lane.n = n;
    lane.from = f + n;
    lane.to = count;
    return f + n - 1;
}

// MA refuses a series with a value that is not finite. Such a value leaves
// the running sum NaN or infinite for good (an infinity that leaves the
// window takes itself away as NaN), so only a lane whose sum ends so has its
// input looked at; a sum of finite values that overflowed keeps its result.
template <bool kGather> bool Refused(const SumLane<kGather>& lane)
{
    if (std::isfinite(lane.sum))
        return false;
    for (int i = lane.from - lane.n; i < lane.to; ++i)
        if (!std::isfinite(lane.in.x[i]))
            return true;
    return false;
}
template <bool kGather> bool Refused(const RecurrenceLane<kGather>&) { return false; }

// A call whose bars were read while it ran: done, or refused for a missing bar.
template <class Lane> void Settle(const SFmlCalcContext& ctx, const Lane& lane, int& first)
{
    if (!ctx.gather)
        return;
    ctx.gather->missing = lane.in.missing;
    ctx.gather->done = !lane.in.missing;
    if (lane.in.missing)
        first = -1;
}

template <class Lane>
void Run(const SFmlCalcContext* const* calls, int count, int* firsts, int (*start)(const SFmlCalcContext&, Lane&))
{
    Lane lanes[kFncLaneChunk];
    int call[kFncLaneChunk];
    for (int done = 0; done < count;) {
        int k = 0;
        for (; done < count && k < kFncLaneChunk; ++done) {
            firsts[done] = start(*calls[done], lanes[k]);
            if (firsts[done] >= 0)
                call[k++] = done;
        }
        RunAllLanes(lanes, k);
        for (int j = 0; j < k; ++j) {
            int& first = firsts[call[j]];
            if (Refused(lanes[j]))
                first = -1;
            Settle(*calls[call[j]], lanes[j], first);
        }
    }
}

// The calls that read their input from the bars run apart from the others,
// each group as lanes of one kind.
template <template <bool> class Lane>
void RunGroups(const SFmlCalcContext* const* calls, int count, int* firsts, int (*plain)(const SFmlCalcContext&, Lane<false>&),
               int (*gathering)(const SFmlCalcContext&, Lane<true>&))
{
    const SFmlCalcContext* group[2][kFncLaneChunk];
    int at[2][kFncLaneChunk];
    int size[2] = {0, 0};
    for (int j = 0; j < count; ++j) {
        const int g = calls[j]->gather ? 1 : 0;
        group[g][size[g]] = calls[j];
        at[g][size[g]++] = j;
    }
    int got[kFncLaneChunk];
    for (int g = 0; g < 2; ++g) {
        if (size[g] == 0)
            continue;
        if (g == 0)
            Run(group[0], size[0], got, plain);
        else
            Run(group[1], size[1], got, gathering);
        for (int j = 0; j < size[g]; ++j)
            firsts[at[g][j]] = got[j];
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
    for (int done = 0; done < count; done += kFncLaneChunk) {
        const int k = std::min(kFncLaneChunk, count - done);
        if (calls[0]->functionId == FNC_MA)
            RunGroups<SumLane>(calls + done, k, firsts + done, StartSum<false>, StartSum<true>);
        else
            RunGroups<RecurrenceLane>(calls + done, k, firsts + done, StartRecurrence<false>, StartRecurrence<true>);
    }
}

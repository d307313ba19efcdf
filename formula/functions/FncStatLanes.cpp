#include "formula/functions/FncStatLanes.h"

#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncMovingSums.h"

#include <algorithm>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace fnc;

namespace {

// One call's window: bars [from, to) are still to be stepped.
struct SStatLane {
    const float* x = nullptr;
    float* out = nullptr;
    int n = 0, from = 0, to = 0;
    double invN = 0.0, invN1 = 0.0;
    CMovingSums sums;
};

template <uint32_t kId> inline void Step(SStatLane& l, int i)
{
    l.sums.Replace(l.x, i, l.n);
    l.out[i] = SumsValue<kId>(l.sums, l.invN, l.invN1);
}

// The checks of the routine of one call (FncStatistics.cpp's WindowConst),
// the first window and its value. Returns the first valid index or -1; a
// lane is left in lane only when *stepped is set.
template <uint32_t kId> int Start(const SFmlCalcContext& ctx, SStatLane& lane, bool* stepped)
{
    *stepped = false;
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const int n = IntParam(Number(ctx, 1));
    if (n < 1 || (kId == FNC_DEVSQ ? n > count - f : n >= count - f))
        return -1;
    if (n == 1 && (kId == FNC_STD || kId == FNC_VAR)) {
        // A single value has no sample deviation.
        for (int i = f; i < count; ++i)
            ctx.result[i] = 0.0f;
        return f;
    }
    lane.x = x;
    lane.out = ctx.result;
    lane.n = n;
    lane.invN = 1.0 / double(n);
    lane.invN1 = n > 1 ? 1.0 / double(n - 1) : 0.0;
    lane.sums.Rebuild(x, f + n - 1, n);
    lane.out[f + n - 1] = SumsValue<kId>(lane.sums, lane.invN, lane.invN1);
    lane.from = f + n;
    lane.to = count;
    *stepped = true;
    return f + n - 1;
}

#if defined(__SSE2__)

// Two lanes' sums in one double vector each.
struct SPairSums {
    __m128d shift, sum, squares;
};

inline void LoadPair(const SStatLane& p, const SStatLane& q, SPairSums& h)
{
    h.shift = _mm_setr_pd(p.sums.shift, q.sums.shift);
    h.sum = _mm_setr_pd(p.sums.sum, q.sums.sum);
    h.squares = _mm_setr_pd(p.sums.squares, q.sums.squares);
}

inline void StorePair(const SPairSums& h, SStatLane& p, SStatLane& q)
{
    p.sums.shift = _mm_cvtsd_f64(h.shift);
    q.sums.shift = _mm_cvtsd_f64(_mm_unpackhi_pd(h.shift, h.shift));
    p.sums.sum = _mm_cvtsd_f64(h.sum);
    q.sums.sum = _mm_cvtsd_f64(_mm_unpackhi_pd(h.sum, h.sum));
    p.sums.squares = _mm_cvtsd_f64(h.squares);
    q.sums.squares = _mm_cvtsd_f64(_mm_unpackhi_pd(h.squares, h.squares));
}

inline __m128i LoadCounts(const SStatLane* l, int CMovingSums::*count)
{
    return _mm_setr_epi32(l[0].sums.*count, l[1].sums.*count, l[2].sums.*count, l[3].sums.*count);
}

inline void StoreCounts(__m128i v, SStatLane* l, int CMovingSums::*count)
{
    alignas(16) int c[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(c), v);
    l[0].sums.*count = c[0];
    l[1].sums.*count = c[1];
    l[2].sums.*count = c[2];
    l[3].sums.*count = c[3];
}

// The four lanes' float masks (all ones where true) of two double masks.
inline __m128 Narrow(__m128d lo, __m128d hi)
{
    return _mm_shuffle_ps(_mm_castpd_ps(lo), _mm_castpd_ps(hi), _MM_SHUFFLE(2, 0, 2, 0));
}

inline __m128 ToFloats(__m128d lo, __m128d hi)
{
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}

// Deviation (FncMovingSums.h) of four variances.
inline __m128 Deviations(__m128d lo, __m128d hi)
{
    const __m128d lowest = _mm_set1_pd(double(FLT_MIN)), highest = _mm_set1_pd(double(FLT_MAX));
    const __m128 normal = Narrow(_mm_and_pd(_mm_cmpge_pd(lo, lowest), _mm_cmple_pd(lo, highest)),
                                 _mm_and_pd(_mm_cmpge_pd(hi, lowest), _mm_cmple_pd(hi, highest)));
    const __m128 root = _mm_sqrt_ps(ToFloats(lo, hi));
    if (_mm_movemask_ps(normal) == 0xF)
        return root;
    const __m128 wide = ToFloats(_mm_sqrt_pd(lo), _mm_sqrt_pd(hi));
    return _mm_or_ps(_mm_and_ps(normal, root), _mm_andnot_ps(normal, wide));
}

// SumsValue of two lanes' sums, as doubles still (DEVSQ, VAR, VARP) or
// the variance a deviation is the root of.
template <uint32_t kId> inline __m128d PairValue(__m128d sum, __m128d squares, __m128d invN, __m128d invN1)
{
    const __m128d d = _mm_sub_pd(squares, _mm_mul_pd(_mm_mul_pd(sum, sum), invN));
    // sq > 0 ? sq : 0, as MAXPD gives it (its second operand unless the first is greater).
    const __m128d sq = _mm_max_pd(d, _mm_setzero_pd());
    if constexpr (kId == FNC_DEVSQ)
        return sq;
    else if constexpr (kId == FNC_STD || kId == FNC_VAR)
        return _mm_mul_pd(sq, invN1);
    else
        return _mm_mul_pd(sq, invN);
}

template <uint32_t kId> inline __m128 Values(__m128d loSum, __m128d loSquares, __m128d hiSum, __m128d hiSquares,
                                             const __m128d invN[2], const __m128d invN1[2])
{
    const __m128d lo = PairValue<kId>(loSum, loSquares, invN[0], invN1[0]);
    const __m128d hi = PairValue<kId>(hiSum, hiSquares, invN[1], invN1[1]);
    if constexpr (kId == FNC_STD || kId == FNC_STDP)
        return Deviations(lo, hi);
    else
        return ToFloats(lo, hi);
}

// v enters and w leaves two lanes' windows (CMovingSums::Replace, the
// rebuild left to the caller): a value that is not finite (its mask lane
// clear) counts as 0. Returns where the step cancelled most of the squares.
template <bool kAllFinite>
inline __m128d ReplacePair(SPairSums& h, __m128d v, __m128d w, __m128d finiteIn, __m128d finiteOut)
{
    __m128d a = _mm_sub_pd(v, h.shift), b = _mm_sub_pd(w, h.shift);
    if constexpr (!kAllFinite) {
        a = _mm_and_pd(finiteIn, a);
        b = _mm_and_pd(finiteOut, b);
    }
    const __m128d before = h.squares;
    h.sum = _mm_add_pd(h.sum, _mm_sub_pd(a, b));
    h.squares = _mm_add_pd(h.squares, _mm_sub_pd(_mm_mul_pd(a, a), _mm_mul_pd(b, b)));
    return _mm_cmplt_pd(h.squares, _mm_mul_pd(before, _mm_set1_pd(CMovingSums::kCancelShare)));
}

// All ones in the lanes of v that hold a finite float.
inline __m128i FiniteMask(__m128 v)
{
    return _mm_cmplt_epi32(_mm_and_si128(_mm_castps_si128(v), _mm_set1_epi32(0x7fffffff)),
                           _mm_set1_epi32(0x7f800000));
}

// Bars [start, end) of four lanes, four bars at a time: each lane's bars
// (entering and leaving) are loaded four at once and turned across, so one
// vector holds the same bar of the four lanes; the four bars' sums are
// stepped first, then their values found. A block whose values are all
// finite, in windows without any other, skips the masks. Returns the first
// bar not done, the lanes' sums brought up to it.
template <uint32_t kId> int RunFour(SStatLane* l, int start, int end)
{
    SPairSums lo, hi;
    LoadPair(l[0], l[1], lo);
    LoadPair(l[2], l[3], hi);
    __m128i nonFinite = LoadCounts(l, &CMovingSums::nonFinite);
    __m128i untilRebuild = LoadCounts(l, &CMovingSums::untilRebuild);
    const __m128d invN[2] = {_mm_setr_pd(l[0].invN, l[1].invN), _mm_setr_pd(l[2].invN, l[3].invN)};
    const __m128d invN1[2] = {_mm_setr_pd(l[0].invN1, l[1].invN1), _mm_setr_pd(l[2].invN1, l[3].invN1)};
    const float* x[4] = {l[0].x, l[1].x, l[2].x, l[3].x};
    const int n[4] = {l[0].n, l[1].n, l[2].n, l[3].n};
    int i = start;
    for (; i + 4 <= end; i += 4) {
        __m128 X[4], W[4];
        #pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            X[j] = _mm_loadu_ps(x[j] + i);
            W[j] = _mm_loadu_ps(x[j] + (i - n[j]));
        }
        _MM_TRANSPOSE4_PS(X[0], X[1], X[2], X[3]);
        _MM_TRANSPOSE4_PS(W[0], W[1], W[2], W[3]);
        __m128i finite = _mm_cmpeq_epi32(nonFinite, _mm_setzero_si128());
        #pragma GCC unroll 4
        for (int t = 0; t < 4; ++t)
            finite = _mm_and_si128(finite, _mm_and_si128(FiniteMask(X[t]), FiniteMask(W[t])));
        const bool allFinite = _mm_movemask_ps(_mm_castsi128_ps(finite)) == 0xF;
        __m128d sums[4][4]; // by bar: lanes 0-1 sum, squares, lanes 2-3 sum, squares
        __m128i counts[4];
        #pragma GCC unroll 4
        for (int t = 0; t < 4; ++t) {
            const __m128d v[2] = {_mm_cvtps_pd(X[t]), _mm_cvtps_pd(_mm_movehl_ps(X[t], X[t]))};
            const __m128d w[2] = {_mm_cvtps_pd(W[t]), _mm_cvtps_pd(_mm_movehl_ps(W[t], W[t]))};
            __m128d cancelLo, cancelHi;
            if (allFinite) {
                const __m128d none = _mm_setzero_pd();
                cancelLo = ReplacePair<true>(lo, v[0], w[0], none, none);
                cancelHi = ReplacePair<true>(hi, v[1], w[1], none, none);
            } else {
                const __m128i in = FiniteMask(X[t]), out = FiniteMask(W[t]);
                nonFinite = _mm_sub_epi32(_mm_add_epi32(nonFinite, in), out);
                cancelLo = ReplacePair<false>(lo, v[0], w[0], _mm_castsi128_pd(_mm_unpacklo_epi32(in, in)),
                                              _mm_castsi128_pd(_mm_unpacklo_epi32(out, out)));
                cancelHi = ReplacePair<false>(hi, v[1], w[1], _mm_castsi128_pd(_mm_unpackhi_epi32(in, in)),
                                              _mm_castsi128_pd(_mm_unpackhi_epi32(out, out)));
            }
            untilRebuild = _mm_sub_epi32(untilRebuild, _mm_set1_epi32(1));
            const __m128 rebuild = _mm_or_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(untilRebuild, _mm_setzero_si128())),
                                             Narrow(cancelLo, cancelHi));
            if (const int which = _mm_movemask_ps(rebuild)) [[unlikely]] {
                StorePair(lo, l[0], l[1]);
                StorePair(hi, l[2], l[3]);
                StoreCounts(nonFinite, l, &CMovingSums::nonFinite);
                StoreCounts(untilRebuild, l, &CMovingSums::untilRebuild);
                for (int j = 0; j < 4; ++j)
                    if (which & (1 << j))
                        l[j].sums.Rebuild(x[j], i + t, n[j]);
                LoadPair(l[0], l[1], lo);
                LoadPair(l[2], l[3], hi);
                nonFinite = LoadCounts(l, &CMovingSums::nonFinite);
                untilRebuild = LoadCounts(l, &CMovingSums::untilRebuild);
            }
            sums[t][0] = lo.sum;
            sums[t][1] = lo.squares;
            sums[t][2] = hi.sum;
            sums[t][3] = hi.squares;
            counts[t] = nonFinite;
        }
        __m128 R[4];
        #pragma GCC unroll 4
        for (int t = 0; t < 4; ++t) {
            R[t] = Values<kId>(sums[t][0], sums[t][1], sums[t][2], sums[t][3], invN, invN1);
            if (!allFinite) {
                const __m128 ok = _mm_castsi128_ps(_mm_cmpeq_epi32(counts[t], _mm_setzero_si128()));
                const __m128 nan = _mm_set1_ps(std::numeric_limits<float>::quiet_NaN());
                R[t] = _mm_or_ps(_mm_and_ps(ok, R[t]), _mm_andnot_ps(ok, nan));
            }
        }
        _MM_TRANSPOSE4_PS(R[0], R[1], R[2], R[3]);
        #pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            _mm_storeu_ps(l[j].out + i, R[j]);
    }
    StorePair(lo, l[0], l[1]);
    StorePair(hi, l[2], l[3]);
    StoreCounts(nonFinite, l, &CMovingSums::nonFinite);
    StoreCounts(untilRebuild, l, &CMovingSums::untilRebuild);
    return i;
}

// Each lane alone up to the latest start, the four together while every
// one has bars, then each alone to its own end.
template <uint32_t kId> void RunFourLanes(SStatLane* l)
{
    int start = l[0].from, end = l[0].to;
    for (int j = 1; j < 4; ++j) {
        start = std::max(start, l[j].from);
        end = std::min(end, l[j].to);
    }
    for (int j = 0; j < 4; ++j)
        for (int i = l[j].from; i < std::min(start, l[j].to); ++i)
            Step<kId>(l[j], i);
    const int rest = start < end ? RunFour<kId>(l, start, end) : start;
    for (int j = 0; j < 4; ++j)
        for (int i = std::max(rest, l[j].from); i < l[j].to; ++i)
            Step<kId>(l[j], i);
}

// Lanes l[0 .. k-1], k at most 4; two or three go as four, the others
// copies of the first writing where nothing reads.
template <uint32_t kId> void RunLanes(SStatLane* l, int k)
{
    if (k == 4) {
        RunFourLanes<kId>(l);
        return;
    }
    if (k == 1) {
        for (int i = l[0].from; i < l[0].to; ++i)
            Step<kId>(l[0], i);
        return;
    }
    thread_local std::vector<float> unread;
    if (unread.size() < size_t(l[0].to))
        unread.resize(size_t(l[0].to));
    SStatLane four[4];
    for (int j = 0; j < 4; ++j) {
        four[j] = l[j < k ? j : 0];
        if (j >= k)
            four[j].out = unread.data();
    }
    RunFourLanes<kId>(four);
}

#else

template <uint32_t kId> void RunLanes(SStatLane* l, int k)
{
    for (int j = 0; j < k; ++j)
        for (int i = l[j].from; i < l[j].to; ++i)
            Step<kId>(l[j], i);
}

#endif

template <uint32_t kId> void Run(const SFmlCalcContext* const* calls, int count, int* firsts)
{
    SStatLane lanes[4];
    int k = 0;
    for (int j = 0; j < count; ++j) {
        bool stepped = false;
        firsts[j] = Start<kId>(*calls[j], lanes[k], &stepped);
        if (stepped && ++k == 4) {
            RunLanes<kId>(lanes, 4);
            k = 0;
        }
    }
    if (k > 0)
        RunLanes<kId>(lanes, k);
}

} // namespace

bool IsLaneStatistic(FncShape shape, uint32_t id)
{
    return shape == FNC_SHAPE_SERIES_CONST &&
           (id == FNC_STD || id == FNC_STDP || id == FNC_VAR || id == FNC_VARP || id == FNC_DEVSQ);
}

void RunStatisticLanes(const SFmlCalcContext* const* calls, int count, int* firsts)
{
    if (count <= 0)
        return;
    switch (calls[0]->functionId) {
    case FNC_STD: Run<FNC_STD>(calls, count, firsts); break;
    case FNC_STDP: Run<FNC_STDP>(calls, count, firsts); break;
    case FNC_VAR: Run<FNC_VAR>(calls, count, firsts); break;
    case FNC_VARP: Run<FNC_VARP>(calls, count, firsts); break;
    case FNC_DEVSQ: Run<FNC_DEVSQ>(calls, count, firsts); break;
    default:
        for (int j = 0; j < count; ++j)
            firsts[j] = -1;
        break;
    }
}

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

// Four lanes' state: doubles two lanes to a vector ([0] lanes 0-1, [1]
// lanes 2-3), the counts four to a vector.
struct SFourSums {
    __m128d shift[2], sum[2], squares[2], invN[2], invN1[2];
    __m128i nonFinite, untilRebuild;

    void Load(const SStatLane* l)
    {
        for (int h = 0; h < 2; ++h) {
            const SStatLane& p = l[2 * h];
            const SStatLane& q = l[2 * h + 1];
            shift[h] = _mm_setr_pd(p.sums.shift, q.sums.shift);
            sum[h] = _mm_setr_pd(p.sums.sum, q.sums.sum);
            squares[h] = _mm_setr_pd(p.sums.squares, q.sums.squares);
            invN[h] = _mm_setr_pd(p.invN, q.invN);
            invN1[h] = _mm_setr_pd(p.invN1, q.invN1);
        }
        nonFinite = _mm_setr_epi32(l[0].sums.nonFinite, l[1].sums.nonFinite, l[2].sums.nonFinite,
                                   l[3].sums.nonFinite);
        untilRebuild = _mm_setr_epi32(l[0].sums.untilRebuild, l[1].sums.untilRebuild, l[2].sums.untilRebuild,
                                      l[3].sums.untilRebuild);
    }
    void Store(SStatLane* l) const
    {
        alignas(16) double v[3][2];
        alignas(16) int c[2][4];
        for (int h = 0; h < 2; ++h) {
            _mm_store_pd(v[0], shift[h]);
            _mm_store_pd(v[1], sum[h]);
            _mm_store_pd(v[2], squares[h]);
            for (int j = 0; j < 2; ++j) {
                CMovingSums& s = l[2 * h + j].sums;
                s.shift = v[0][j];
                s.sum = v[1][j];
                s.squares = v[2][j];
            }
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(c[0]), nonFinite);
        _mm_store_si128(reinterpret_cast<__m128i*>(c[1]), untilRebuild);
        for (int j = 0; j < 4; ++j) {
            l[j].sums.nonFinite = c[0][j];
            l[j].sums.untilRebuild = c[1][j];
        }
    }
};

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
inline __m128 Deviations(const __m128d v[2])
{
    const __m128d lowest = _mm_set1_pd(double(FLT_MIN)), highest = _mm_set1_pd(double(FLT_MAX));
    const __m128 normal = Narrow(_mm_and_pd(_mm_cmpge_pd(v[0], lowest), _mm_cmple_pd(v[0], highest)),
                                 _mm_and_pd(_mm_cmpge_pd(v[1], lowest), _mm_cmple_pd(v[1], highest)));
    const __m128 root = _mm_sqrt_ps(ToFloats(v[0], v[1]));
    if (_mm_movemask_ps(normal) == 0xF)
        return root;
    const __m128 wide = ToFloats(_mm_sqrt_pd(v[0]), _mm_sqrt_pd(v[1]));
    return _mm_or_ps(_mm_and_ps(normal, root), _mm_andnot_ps(normal, wide));
}

// Four lanes' values from their sums (SumsValue).
template <uint32_t kId> inline __m128 Values(const SFourSums& s)
{
    __m128d sq[2];
    for (int h = 0; h < 2; ++h) {
        const __m128d d = _mm_sub_pd(s.squares[h], _mm_mul_pd(_mm_mul_pd(s.sum[h], s.sum[h]), s.invN[h]));
        // sq > 0 ? sq : 0, as MAXPD gives it (its second operand unless the first is greater).
        sq[h] = _mm_max_pd(d, _mm_setzero_pd());
    }
    __m128 r;
    if constexpr (kId == FNC_DEVSQ) {
        r = ToFloats(sq[0], sq[1]);
    } else {
        const __m128d v[2] = {_mm_mul_pd(sq[0], kId == FNC_STD || kId == FNC_VAR ? s.invN1[0] : s.invN[0]),
                              _mm_mul_pd(sq[1], kId == FNC_STD || kId == FNC_VAR ? s.invN1[1] : s.invN[1])};
        if constexpr (kId == FNC_STD || kId == FNC_STDP)
            r = Deviations(v);
        else
            r = ToFloats(v[0], v[1]);
    }
    const __m128 finite = _mm_castsi128_ps(_mm_cmpeq_epi32(s.nonFinite, _mm_setzero_si128()));
    const __m128 nan = _mm_set1_ps(std::numeric_limits<float>::quiet_NaN());
    return _mm_or_ps(_mm_and_ps(finite, r), _mm_andnot_ps(finite, nan));
}

// Bars [start, end) of four lanes, four bars at a time: each lane's bars
// (entering and leaving) are loaded four at once and turned across, so one
// vector holds the same bar of the four lanes; returns the first bar not
// done, the lanes' sums brought up to it.
template <uint32_t kId> int RunFour(SStatLane* l, int start, int end)
{
    SFourSums s;
    s.Load(l);
    const __m128i magnitude = _mm_set1_epi32(0x7fffffff), infinity = _mm_set1_epi32(0x7f800000);
    const __m128d cancel = _mm_set1_pd(CMovingSums::kCancelShare);
    int i = start;
    for (; i + 4 <= end; i += 4) {
        __m128 X[4], W[4], R[4];
        for (int j = 0; j < 4; ++j) {
            X[j] = _mm_loadu_ps(l[j].x + i);
            W[j] = _mm_loadu_ps(l[j].x + (i - l[j].n));
        }
        _MM_TRANSPOSE4_PS(X[0], X[1], X[2], X[3]);
        _MM_TRANSPOSE4_PS(W[0], W[1], W[2], W[3]);
        for (int t = 0; t < 4; ++t) {
            // Replace: a finite value enters, a finite value leaves, each
            // taken relative to the shift; others count.
            const __m128i in = _mm_cmplt_epi32(_mm_and_si128(_mm_castps_si128(X[t]), magnitude), infinity);
            const __m128i out = _mm_cmplt_epi32(_mm_and_si128(_mm_castps_si128(W[t]), magnitude), infinity);
            s.nonFinite = _mm_sub_epi32(_mm_add_epi32(s.nonFinite, in), out);
            const __m128d xin[2] = {_mm_cvtps_pd(X[t]), _mm_cvtps_pd(_mm_movehl_ps(X[t], X[t]))};
            const __m128d xout[2] = {_mm_cvtps_pd(W[t]), _mm_cvtps_pd(_mm_movehl_ps(W[t], W[t]))};
            const __m128d maskIn[2] = {_mm_castsi128_pd(_mm_unpacklo_epi32(in, in)),
                                    _mm_castsi128_pd(_mm_unpackhi_epi32(in, in))};
            const __m128d maskOut[2] = {_mm_castsi128_pd(_mm_unpacklo_epi32(out, out)),
                                     _mm_castsi128_pd(_mm_unpackhi_epi32(out, out))};
            __m128d cancelled[2];
            for (int h = 0; h < 2; ++h) {
                const __m128d a = _mm_and_pd(maskIn[h], _mm_sub_pd(xin[h], s.shift[h]));
                const __m128d b = _mm_and_pd(maskOut[h], _mm_sub_pd(xout[h], s.shift[h]));
                const __m128d before = s.squares[h];
                s.sum[h] = _mm_add_pd(s.sum[h], _mm_sub_pd(a, b));
                s.squares[h] = _mm_add_pd(s.squares[h], _mm_sub_pd(_mm_mul_pd(a, a), _mm_mul_pd(b, b)));
                cancelled[h] = _mm_cmplt_pd(s.squares[h], _mm_mul_pd(before, cancel));
            }
            s.untilRebuild = _mm_sub_epi32(s.untilRebuild, _mm_set1_epi32(1));
            const __m128 rebuild = _mm_or_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(s.untilRebuild, _mm_setzero_si128())),
                                             Narrow(cancelled[0], cancelled[1]));
            if (const int which = _mm_movemask_ps(rebuild)) {
                s.Store(l);
                for (int j = 0; j < 4; ++j)
                    if (which & (1 << j))
                        l[j].sums.Rebuild(l[j].x, i + t, l[j].n);
                s.Load(l);
            }
            R[t] = Values<kId>(s);
        }
        _MM_TRANSPOSE4_PS(R[0], R[1], R[2], R[3]);
        for (int j = 0; j < 4; ++j)
            _mm_storeu_ps(l[j].out + i, R[j]);
    }
    s.Store(l);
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

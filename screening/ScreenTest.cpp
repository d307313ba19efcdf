/*
 * Follows price through the bars after each signal time and tallies how far it moved in the
 * signal's favour, per security and per bucket of time. CScreenTestObjArr runs the condition
 * through its base class, then hands the hit times and the test period's bars to
 * TestSignalsOnBars. For securities tested together, bars that no condition reads are loaded
 * beforehand, during the lane snapshot. The histogram accumulates over securities, so its buckets
 * must be set before the first test, while each statistics record starts afresh. Chart marking is
 * a separate path that reuses the last run's hit times.
 */
#include "screening/ScreenTest.h"

#include "formula/core/BarPrice.h"
#include "foundation/util/BarHelpers.h"

#include <algorithm>

namespace {

std::vector<SHisData*> BarPointers(const SDataList& bars)
{
    std::vector<SHisData*> out;
    out.reserve(bars.m_arrRecords.size());
    for (void* r : bars.m_arrRecords)
        out.push_back(static_cast<SHisData*>(r));
    return out;
}

} // namespace

void SScreenTestHistogram::Reset(uint32_t startTime, uint32_t endTime)
{
    std::fill(std::begin(success), std::end(success), 0u);
    std::fill(std::begin(failure), std::end(failure), 0u);
    base = startTime;
    const int64_t length = endTime > startTime ? int64_t(endTime) - startTime : 0;
    // Rounds up so that 80 buckets cover the range: 1000 seconds give (1000 + 79) / 80 = 13, and
    // 80 x 13 = 1040. An end at or before the start gives length 0 and width 1.
    width = int32_t(std::max<int64_t>(1, (length + kScreenTestBuckets - 1) / kScreenTestBuckets));
    for (int k = 0; k < kScreenTestBuckets; ++k)
        start[k] = uint32_t(base + int64_t(k) * width);
}

int SScreenTestHistogram::BucketOf(uint32_t time) const
{
    // Times before the base fall into bucket 0, which also keeps the unsigned difference from
    // going negative and the width from dividing by zero.
    if (time <= base || width <= 0)
        return 0;
    return int(std::min<int64_t>(kScreenTestBuckets - 1, (int64_t(time) - base) / width));
}

// Adds by index alone, so both histograms must have the same base and width, as a tester and its
// CloneTester copies do until one is reset to other times.
void SScreenTestHistogram::AddCounts(const SScreenTestHistogram& other)
{
    for (int k = 0; k < kScreenTestBuckets; ++k) {
        success[k] += other.success[k];
        failure[k] += other.failure[k];
    }
}

void TestSignalsOnBars(const SDataList& bars, const std::vector<uint32_t>& hitTimes, uint32_t endTime,
                       const SScreenTestSettings& settings, SScreenTestStat& stat, SScreenTestHistogram* histogram)
{
    CSecurities* security = stat.security;
    stat = SScreenTestStat{};
    stat.security = security;
    const int count = bars.GetCount();
    if (count == 0 || hitTimes.empty())
        return;
    const std::vector<SHisData*> pointers = BarPointers(bars);
    int last = endTime ? bars.FindTime(endTime, false, 1) : count - 1;
    if (last < 0)
        last = count - 1;
    const bool longSide = settings.direction == 0;
    const float target = settings.targetGain;
    double sum1 = 0, sum2 = 0;
    bool seeded = false;
    for (uint32_t hit : hitTimes) {
        const int signalBar = bars.FindTime(hit, true, 0);
        if (signalBar < 0)
            continue;
        const double entry = GetBarPriceOfKind(pointers, signalBar, settings.priceKind);
        // Written as a negation so that a NaN price is skipped too.
        if (!(entry > 0))
            continue; // no price to measure a move from
        const bool first = !seeded;
        seeded = true;
        int start = signalBar + 1;
        // These price kinds start the window one bar later: a signal at bar 10 starts at 12
        // instead of 11. An entry delay of 3 then adds two more bars.
        if (settings.priceKind >= 5 && settings.priceKind <= 9)
            ++start;
        if (settings.entryDelay > 0)
            start += settings.entryDelay - 1;
        if (start > last) {
            ++stat.uncompleted;
        } else {
            // Both ends are inclusive: start 11 with 20 hold bars ends at bar 30. A hold below 1
            // counts as one bar.
            const int fullEnd = start + std::max(settings.holdBars, 1) - 1;
            const int end = std::min(fullEnd, last);
            float high = 0, low = 0;
            GetHighLowRange(&pointers, high, low, start, end);
            const double close = pointers[size_t(end)]->close;
            const float profit1 = float(longSide ? (high - entry) / entry * 100 : (entry - low) / entry * 100);
            const float profit2 = float(longSide ? (close - entry) / entry * 100 : (entry - close) / entry * 100);
            const int bucket = histogram ? histogram->BucketOf(hit) : 0;
            bool completed = true;
            // The target is checked before the window's completeness. With bars ending at 25 of a
            // window to 30 and a target of 10, a best move of 12% is already a success, while 6%
            // stays uncompleted because the missing bars could still reach it.
            if (profit1 >= target) {
                ++stat.successes;
                if (histogram)
                    ++histogram->success[bucket];
                if (profit1 > 2 * target)
                    ++stat.twofold;
                if (profit1 > 3 * target)
                    ++stat.threefold;
            } else if (end == fullEnd) {
                ++stat.failures;
                if (histogram)
                    ++histogram->failure[bucket];
            } else {
                ++stat.uncompleted;
                completed = false;
            }
            // The first signal sets the maximum outright, so a negative best move is not hidden by
            // the initial 0. Windows cut short count here, though not in the sums below unless
            // they reached the target.
            stat.maxProfit1 = first ? profit1 : std::max(stat.maxProfit1, profit1);
            if (completed) {
                sum1 += profit1;
                sum2 += profit2;
                if (profit2 < 0)
                    ++stat.losing;
            }
        }
        stat.signalCount = stat.uncompleted + stat.successes + stat.failures;
        const uint32_t done = stat.successes + stat.failures;
        // Uncompleted signals stay out of the rate: 3 successes, 1 failure and 2 uncompleted give
        // 75.
        if (done > 0)
            stat.successRate = float(stat.successes) / float(done) * 100.0f;
        if (stat.signalCount > 0) {
            stat.avgProfit1 = float(sum1 / stat.signalCount);
            stat.avgProfit2 = float(sum2 / stat.signalCount);
        }
    }
}

void MarkSignalsOnBars(const SDataList& bars, const std::vector<uint32_t>& hitTimes,
                       const SScreenTestSettings& settings, float* marks)
{
    const int count = bars.GetCount();
    if (!marks || count == 0)
        return;
    std::fill(marks, marks + count, 0.0f);
    const bool longSide = settings.direction == 0;
    for (uint32_t hit : hitTimes) {
        // Not an exact lookup, unlike the one in TestSignalsOnBars: a hit between two chart bars
        // marks the earlier one.
        const int i = bars.FindTime(hit, false, 1);
        if (i < 0 || i >= count)
            continue;
        const auto* bar = static_cast<const SHisData*>(bars.GetAt(i));
        const double p = bar->close;
        double best = 0;
        const int to = std::min(count - 1, i + settings.holdBars);
        // Starts after the marked bar and ignores entry delay and price kind. A close that is not
        // above 0 skips the loop, which avoids the division and leaves the best move at 0.
        for (int k = i + 1; p > 0 && k <= to; ++k) {
            const auto* later = static_cast<const SHisData*>(bars.GetAt(k));
            best = std::max(best, longSide ? (later->high - p) / p : (p - later->low) / p);
        }
        marks[i] = float(best) < settings.targetGain / 100.0f ? 2.0f : 1.0f;
    }
}

CScreenTestObjArr::CScreenTestObjArr()
{
    m_bLatestBar = 0;
    // Keeps the bars after TestSecurity so that BarsRead can still find them; TestCurrentSecurity
    // clears them afterwards.
    m_bKeepBars = true;
}

CScreenTestObjArr::~CScreenTestObjArr() = default;

SScreenTestSettings CScreenTestObjArr::Settings() const
{
    SScreenTestSettings s;
    s.holdBars = m_nHoldBars;
    s.targetGain = m_fTargetGain;
    s.period = m_wTestPeriod;
    s.direction = m_wDirection;
    s.entryDelay = m_wEntryDelay;
    s.priceKind = m_wPriceKind;
    return s;
}

void CScreenTestObjArr::ResetHistogram() { m_histogram.Reset(m_dwStartTime, m_dwEndTime); }

void CScreenTestObjArr::TestCurrentSecurity()
{
    if (!m_pCurStat)
        return;
    CSecurities* security = m_pCurStat->security;
    *m_pCurStat = SScreenTestStat{};
    m_pCurStat->security = security;
    // Clears the kept bars on every return path, but only after the statistics have been computed
    // from them.
    struct SClear {
        SSharedBarList& bars;
        ~SClear() { bars.Clear(); }
    } clear{m_bars};
    if (!m_pSecurity)
        return;
    TestSecurity();
    if (HitTimes().empty())
        return;
    if (const SDataList* read = BarsRead(m_wTestPeriod)) {
        TestSignalsOnBars(*read, HitTimes(), m_dwEndTime, Settings(), *m_pCurStat, &m_histogram);
        return;
    }
    const int lane = CurrentLane();
    // A taken slot is final even when empty: the security then keeps zero statistics, and its bars
    // are not loaded again outside the snapshot.
    if (lane >= 0 && size_t(lane) < m_laneTestBars.size() && m_laneTestBars[size_t(lane)].taken) {
        const SHisDataList& taken = m_laneTestBars[size_t(lane)].bars;
        if (taken.GetCount() > 0)
            TestSignalsOnBars(taken, HitTimes(), m_dwEndTime, Settings(), *m_pCurStat, &m_histogram);
        return;
    }
    SHisDataList own;
    if (!BarSource().LoadBars(*m_pSecurity, m_wTestPeriod, own) || own.GetCount() == 0)
        return;
    if (own.GetCycle() == 0)
        own.SetCycle(m_wTestPeriod);
    TestSignalsOnBars(own, HitTimes(), m_dwEndTime, Settings(), *m_pCurStat, &m_histogram);
}

void CScreenTestObjArr::SnapshotLaneExtras()
{
    const int lane = CurrentLane();
    if (lane < 0 || !m_pSecurity)
        return;
    if (m_laneTestBars.size() <= size_t(lane))
        m_laneTestBars.resize(size_t(lane) + 1);
    SLaneTestBars& own = m_laneTestBars[size_t(lane)];
    // Slots are reused by later groups of securities, so the bars and the taken flag are both
    // renewed for each one.
    own.bars.Clear();
    // Where a condition read the test period, its bars are the test's.
    own.taken = BarsRead(m_wTestPeriod) == nullptr;
    if (!own.taken)
        return;
    // A failed load may leave part of a list, so it is emptied; the slot still counts as taken.
    if (!BarSource().LoadBars(*m_pSecurity, m_wTestPeriod, own.bars))
        own.bars.Clear();
    else if (own.bars.GetCycle() == 0)
        own.bars.SetCycle(m_wTestPeriod);
}

void CScreenTestObjArr::TestCurrentSecurities(std::span<SScreenTestStat* const> stats, uint32_t* errors)
{
    std::vector<CSecurities*> securities;
    securities.reserve(stats.size());
    for (SScreenTestStat* stat : stats)
        securities.push_back(stat->security);
    TestTogether(securities, [&](size_t k) {
        m_pCurStat = stats[k];
        // Reset for each security so that an earlier one's error is not reported again. The errors
        // array needs a slot per statistics record.
        m_dwLastError = 0;
        TestCurrentSecurity();
        errors[k] = m_dwLastError;
    });
    m_pCurStat = nullptr;
}

void CScreenTestObjArr::MarkSignalsOnChart()
{
    if (!m_pSecurity || !m_pChartBars || m_pChartBars->GetCount() == 0 || !m_pChartMarks)
        return;
    MarkSignalsOnBars(*m_pChartBars, HitTimes(), Settings(), m_pChartMarks);
}

std::unique_ptr<CScreenTestObjArr> CScreenTestObjArr::CloneTester() const
{
    auto copy = std::make_unique<CScreenTestObjArr>();
    CopyRunInto(*copy);
    copy->m_bLatestBar = 0;
    copy->m_nHoldBars = m_nHoldBars;
    copy->m_fTargetGain = m_fTargetGain;
    copy->m_wTestPeriod = m_wTestPeriod;
    copy->m_wDirection = m_wDirection;
    copy->m_wEntryDelay = m_wEntryDelay;
    copy->m_wPriceKind = m_wPriceKind;
    // Equal start and end zero the counts and set the base but give width 1, so the real width and
    // bucket starts must be copied after this call.
    copy->m_histogram.Reset(m_histogram.base, m_histogram.base);
    copy->m_histogram.width = m_histogram.width;
    std::copy(std::begin(m_histogram.start), std::end(m_histogram.start), std::begin(copy->m_histogram.start));
    return copy;
}

#pragma once
// How well a screening condition would have worked in the past: every bar of
// a test range at which the condition holds is a buy (or sell) signal; the
// price is followed for a number of bars after it, and the signal is a
// success when it moved far enough in the signal's favour within them. Per
// security the counts and profits are kept in an SScreenTestStat; over the
// whole test successes and failures are counted in 80 buckets of time for
// the distribution chart.
//
// Profit 1 is the best move within the window, profit 2 the move at its end,
// both in percent of the entry price.

#include "marketdata/BarList.h"
#include "screening/ScreenRun.h"

#include <cstdint>
#include <vector>

class CSecurities;

inline constexpr int kScreenTestBuckets = 80;

struct SScreenTestStat {
    CSecurities* security = nullptr;
    uint32_t signalCount = 0;  // successes + failures + uncompleted
    uint32_t successes = 0;
    uint32_t failures = 0;
    uint32_t uncompleted = 0;
    float maxProfit1 = 0;
    float successRate = 0;     // successes / (successes + failures) x 100
    float avgProfit1 = 0;      // over the signals counted
    float avgProfit2 = 0;
    uint32_t twofold = 0;      // profit 1 above twice the target
    uint32_t threefold = 0;    // profit 1 above three times the target
    uint32_t losing = 0;       // completed signals whose profit 2 is below 0
};

// Successes and failures over the test range in 80 buckets of equal width.
struct SScreenTestHistogram {
    uint32_t success[kScreenTestBuckets] = {};
    uint32_t failure[kScreenTestBuckets] = {};
    uint32_t start[kScreenTestBuckets] = {};
    int32_t width = 1;  // seconds; at least 1, so that a range of no length still has buckets
    uint32_t base = 0;

    // Zeroes the counts; width = ceiling((end - start) / 80).
    void Reset(uint32_t startTime, uint32_t endTime);
    // The bucket of a time, kept inside 0..79 (a hit at the very end of a
    // range that is a whole multiple of 80 seconds would be bucket 80).
    int BucketOf(uint32_t time) const;
    void AddCounts(const SScreenTestHistogram& other);
};

// What a test looks for in the bars after a signal.
struct SScreenTestSettings {
    int32_t holdBars = 20;
    float targetGain = 10.0f; // percent
    uint16_t period = 8;      // day
    uint16_t direction = 0;   // 0 long, else short
    uint16_t entryDelay = 1;  // 0 and 1: the window starts at the next bar
    uint16_t priceKind = 0;   // GetBarPriceOfKind's kinds
};

// The signals at hitTimes over bars (the test period's): fills stat (all
// but its security) and counts successes and failures in histogram when
// one is given. endTime: the last usable bar is the last at or before it.
// A hit with no bar of exactly its time, or whose entry price is not above
// 0, is no signal.
void TestSignalsOnBars(const SDataList& bars, const std::vector<uint32_t>& hitTimes, uint32_t endTime,
                       const SScreenTestSettings& settings, SScreenTestStat& stat, SScreenTestHistogram* histogram);

// Marks for a chart's bars after the condition ran on its security: 0 no
// signal, 1.0 a signal whose best move from the bar's close within the hold
// bars reached the target, 2.0 one that did not. marks has a slot per bar.
void MarkSignalsOnBars(const SDataList& bars, const std::vector<uint32_t>& hitTimes,
                       const SScreenTestSettings& settings, float* marks);

class CScreenTestObjArr : public CPerformScreenFml {
public:
    CScreenTestObjArr();
    ~CScreenTestObjArr() override;

    // Zeroes the histogram and derives its buckets from the start and end time.
    void ResetHistogram();
    // Fills the current statistics for the security in m_pSecurity; nothing
    // without current statistics.
    void TestCurrentSecurity();
    // TestCurrentSecurity of each of the statistics (and its security),
    // their formula runs together in the interpreter's lanes; errors[k]
    // gets the last error after stats[k]. m_pCurStat is left null.
    void TestCurrentSecurities(std::span<SScreenTestStat* const> stats, uint32_t* errors);
    // After the caller ran the condition on m_pSecurity: the chart marks.
    void MarkSignalsOnChart();

    // A copy that tests on another thread: the same condition, times and
    // settings, a histogram of its own (zero, with the same buckets).
    std::unique_ptr<CScreenTestObjArr> CloneTester() const;

    SScreenTestSettings Settings() const;

    float* m_pChartMarks = nullptr;
    const SDataList* m_pChartBars = nullptr;
    int32_t m_nHoldBars = 20;
    float m_fTargetGain = 10.0f;
    uint16_t m_wTestPeriod = 8;
    uint16_t m_wDirection = 0;
    uint16_t m_wEntryDelay = 1;
    uint16_t m_wPriceKind = 0;
    std::vector<SScreenTestStat>* m_pStatList = nullptr;
    SScreenTestStat* m_pCurStat = nullptr;
    SScreenTestHistogram m_histogram;

protected:
    // The test period's bars where no condition reads that period, taken
    // with the rest of the lane's snapshot.
    void SnapshotLaneExtras() override;

private:
    struct SLaneTestBars {
        bool taken = false;
        SHisDataList bars;
    };
    std::vector<SLaneTestBars> m_laneTestBars; // by lane
};

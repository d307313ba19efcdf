// The signal success-rate test: over a 20-security fixture market against
// an independent pandas computation (data/screen_test_expected.txt from
// screen_test_expected.py): each security's figures, the 80 buckets and the
// report, on one thread and on every core; the buckets of short and odd
// ranges; single signals at the edges of the bars; the chart marks; the
// report of an empty test; and the worker's end when stopped or busy.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/ActionPerformer.h"
#include "screening/ScreenTest.h"
#include "screening/ScreenTestReport.h"
#include "screening/ScreenTestWorker.h"
#include "securities/Securities.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

// The expected data rests on these values too: changing one here makes the stored figures wrong.
// Bars fall on consecutive calendar days, weekends included, so bar i lies at kFirstTime + i *
// kDay and the last one, bar 299, at 1603695600.
constexpr int kSecurities = 20;
constexpr int kTestBars = 300;
constexpr uint32_t kFirstTime = 1577862000; // 2020-01-01 15:00 China time
constexpr uint32_t kDay = 86400;

// The same generator and bars as the script.
struct SLcg {
    uint64_t x;
    // The state wraps modulo 2 to the 64th by unsigned overflow, which the language defines. The
    // result comes from the upper 31 bits, since the low bits of such a generator repeat quickly,
    // and lies in 0 to n - 1; n must not be 0.
    uint64_t Next(uint64_t n)
    {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return (x >> 33) % n;
    }
};

// Walks the price in whole hundredths and divides only when storing, so no rounding error builds
// up from bar to bar. The draws must keep their order, one for the starting close and then open,
// close, high and low for each bar; an added or swapped draw shifts the later prices away from the
// expected data.
std::vector<SHisData> FixtureBars(int security)
{
    SLcg r{uint64_t(1000 + security)};
    int64_t close = 900 + int64_t(r.Next(200));
    std::vector<SHisData> bars;
    for (int i = 0; i < kTestBars; ++i) {
        // close still holds the previous bar's value here, so the open lies within 5 hundredths of
        // it; the next line then moves it by -30 to +30. From 1000, draws of 0 and 60 give an open
        // of 995 and a close of 1030.
        const int64_t open = std::max<int64_t>(50, close + int64_t(r.Next(11)) - 5);
        close = std::max<int64_t>(50, close + int64_t(r.Next(61)) - 30);
        const int64_t high = std::max(open, close) + int64_t(r.Next(20));
        // Open and close are at least 50 and the draw is at most 19, so low cannot fall under 31
        // and the floor of 10 does not come into play.
        const int64_t low = std::max<int64_t>(10, std::min(open, close) - int64_t(r.Next(20)));
        SHisData b;
        b.time = kFirstTime + uint32_t(i) * kDay;
        b.open = float(open) / 100.0f;
        b.high = float(high) / 100.0f;
        b.low = float(low) / 100.0f;
        b.close = float(close) / 100.0f;
        b.volume = 1000;
        bars.push_back(b);
    }
    return bars;
}

class CFixtureMarket : public IScreenBarSource {
public:
    CFixtureMarket()
    {
        for (int s = 0; s < kSecurities; ++s) {
            char name[8];
            std::snprintf(name, sizeof name, "S%02d", s);
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), name));
            history[securities.back().get()] = FixtureBars(s);
        }
    }
    // Several worker threads may call this at once. It looks up history without changing it and
    // needs no lock as long as the market is not altered during a run. The address used as key
    // stays fixed because the vector holds pointers.
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        auto it = history.find(&security);
        if (it == history.end())
            return false;
        out.SetCycle(period);
        out.Assign(it->second);
        return true;
    }
    std::vector<std::unique_ptr<CSecurities>> securities;
    std::map<const CSecurities*, std::vector<SHisData>> history;
};

// The checks are EXPECT because the ASSERT macros return without a value, which a function with a
// result does not allow.
std::unique_ptr<CFormulaTree> CloseFormula()
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText("=== PRICE\nkind: indicator\nsource:\nP:CLOSE;\n", "test", &sources, &error))
        << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0);
    return tree;
}

// The condition refers to a formula held by the tree, so the tree must outlive it. The bound of 10
// lies inside the 9.00 to 10.99 where the fixture closes start, which leaves room for closes on
// either side.
std::unique_ptr<CComposeCondition> CloseAbove10(const CFormulaTree& tree)
{
    auto composite = std::make_unique<CComposeCondition>();
    auto condition = std::make_unique<CCondition>();
    condition->SetFormula(tree.FindFormula("PRICE", 0), 8);
    condition->m_test.m_wOperator = COND_OP_GREATER;
    condition->m_test.m_fValue1 = 10;
    composite->AddCondition(condition.release(), 0);
    return composite;
}

// stats has one row for each security in market order. The test reads a row by position: the four
// signal counts, maxProfit1, successRate, the two average profits, then twofold, threefold and
// losing.
struct SExpectedSetting {
    int hold = 0;
    float target = 0;
    int shortSide = 0, delay = 0, kind = 0;
    std::vector<std::vector<double>> stats;
    int32_t width = 0;
    std::vector<uint32_t> success, failure;
    std::string report;
};

struct SExpectedSpan {
    uint32_t start = 0, end = 0;
    std::vector<SExpectedSetting> settings;
};

// Each line starts with a tag. Lines after a setting line fill the setting added last, so a stat,
// width, bucket or report line must not come before the first setting. A missing file gives no
// settings, which the tests catch.
SExpectedSpan ReadExpected()
{
    SExpectedSpan e;
    std::ifstream file(std::string(MORAINE_SOURCE_DIR) + "/tests/screening/data/screen_test_expected.txt");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "range") {
            in >> e.start >> e.end;
        } else if (tag == "setting") {
            SExpectedSetting s;
            in >> s.hold >> s.target >> s.shortSide >> s.delay >> s.kind;
            e.settings.push_back(s);
        } else if (tag == "stat") {
            std::vector<double> v;
            for (double d; in >> d;)
                v.push_back(d);
            e.settings.back().stats.push_back(v);
        } else if (tag == "width") {
            in >> e.settings.back().width;
        } else if (tag == "success" || tag == "failure") {
            auto& to = tag == "success" ? e.settings.back().success : e.settings.back().failure;
            for (uint32_t u; in >> u;)
                to.push_back(u);
        } else if (tag == "report") {
            // The report is stored on one line, with | for a line end and ~ for a tab: a|b~c
            // becomes a, CR LF, b, tab, c. The 7 characters cut off are the tag and its blank.
            std::string text = line.substr(7);
            std::string out;
            for (char c : text)
                out += c == '|' ? std::string("\r\n") : c == '~' ? std::string("\t") : std::string(1, c);
            e.settings.back().report = out;
        }
    }
    return e;
}

class CDoneRecord : public IScreenTestReport {
public:
    void ScreenTestDone(const SScreenTestDone& d) override { done.push_back(d); }
    std::vector<SScreenTestDone> done;
};

// param and test hold pointers to other members, so an object of this type must stay where it was
// built. Members are destroyed in reverse order, which keeps market and tree alive until test is
// gone.
struct STestRun {
    CFixtureMarket market;
    std::unique_ptr<CFormulaTree> tree = CloseFormula();
    CScreenTestObjArr test;
    std::vector<SScreenTestStat> stats;
    CActionPerformer claim;
    std::atomic<bool> running{true};
    CDoneRecord report;
    SScreenTestThreadParam param;

    STestRun(const SExpectedSpan& e, const SExpectedSetting& s, int threads)
    {
        test.SetBarSource(&market);
        test.SetCondition(CloseAbove10(*tree).get(), tree.get());
        test.m_bPeriodMode = 1;
        test.m_dwStartTime = e.start;
        test.m_dwEndTime = e.end;
        test.m_nHoldBars = s.hold;
        test.m_fTargetGain = s.target;
        test.m_wDirection = uint16_t(s.shortSide);
        test.m_wEntryDelay = uint16_t(s.delay);
        test.m_wPriceKind = uint16_t(s.kind);
        for (const auto& sec : market.securities)
            stats.push_back(SScreenTestStat{sec.get()});
        test.m_pStatList = &stats;
        // Must follow the start and end times, from which the bucket width is derived.
        test.ResetHistogram();
        param.test = &test;
        param.running = &running;
        param.report = &report;
        param.claim = &claim;
        param.runId = 9;
        param.threads = threads;
    }
};

} // namespace

// ScreenTestThreadProc is called directly, so the results can be read as soon as it returns. Both
// thread settings, 1 and 0 for every core, are held against the same expected data: splitting the
// work must change no figure.
TEST(ScreenTest, TheFixtureMarketGivesThePandasFiguresBucketsAndReport)
{
    const SExpectedSpan e = ReadExpected();
    ASSERT_EQ(e.settings.size(), 4u) << "tests/screening/data/screen_test_expected.txt is missing or short";
    for (const SExpectedSetting& s : e.settings)
        for (int threads : {1, 0}) {
            SCOPED_TRACE("hold " + std::to_string(s.hold) + " kind " + std::to_string(s.kind) + " threads " +
                         std::to_string(threads));
            STestRun run(e, s, threads);
            ScreenTestThreadProc(&run.param);
            ASSERT_EQ(run.report.done.size(), 1u);
            EXPECT_EQ(run.report.done[0].status, ScreenTestStatus::completed);
            EXPECT_EQ(run.report.done[0].runId, 9u);
            EXPECT_FALSE(run.claim.IsBusy());
            ASSERT_EQ(s.stats.size(), size_t(kSecurities));
            for (int i = 0; i < kSecurities; ++i) {
                const SScreenTestStat& got = run.stats[size_t(i)];
                const std::vector<double>& want = s.stats[size_t(i)];
                SCOPED_TRACE(i);
                EXPECT_EQ(got.signalCount, want[0]);
                EXPECT_EQ(got.successes, want[1]);
                EXPECT_EQ(got.failures, want[2]);
                EXPECT_EQ(got.uncompleted, want[3]);
                EXPECT_NEAR(got.maxProfit1, want[4], 1e-3);
                EXPECT_NEAR(got.successRate, want[5], 1e-3);
                EXPECT_NEAR(got.avgProfit1, want[6], 1e-3);
                EXPECT_NEAR(got.avgProfit2, want[7], 1e-3);
                EXPECT_EQ(got.twofold, want[8]);
                EXPECT_EQ(got.threefold, want[9]);
                EXPECT_EQ(got.losing, want[10]);
            }
            EXPECT_EQ(run.test.m_histogram.width, s.width);
            EXPECT_EQ(std::vector<uint32_t>(std::begin(run.test.m_histogram.success), std::end(run.test.m_histogram.success)),
                      s.success);
            EXPECT_EQ(std::vector<uint32_t>(std::begin(run.test.m_histogram.failure), std::end(run.test.m_histogram.failure)),
                      s.failure);
            EXPECT_EQ(BuildScreenTestReport(run.stats), s.report);
        }
}

// The expected widths are the range divided by 80 and rounded up, at least 1: 86399 / 80 gives
// 1080 and 100 / 80 gives 2. A hit's bucket is its distance from the start divided by the width,
// held within 0 to 79; 8000 / 100 would be 80 and becomes 79.
TEST(ScreenTest, BucketsOfShortAndOddRanges)
{
    struct Case {
        uint32_t start, end;
        int32_t width;
        uint32_t hit;
        int bucket;
    };
    const uint32_t day0 = 1577808000; // 2020-01-01 00:00 China time
    const Case cases[] = {
        {day0, day0 + 80 * 86400 + 1, 86401, day0 + 80 * 86400 + 1, 79},  // 80 days and a second
        {day0, day0 + 86399, 1080, day0 + 86399, 79},                      // one whole day
        {day0, day0 + 86399, 1080, day0 + 1079, 0},
        {day0, day0 + 86399, 1080, day0 + 1080, 1},
        {day0, day0 + 8000, 100, day0 + 8000, 79},                         // a multiple of 80 s: clamped
        {day0, day0, 1, day0, 0},                                          // no length
        {day0, day0 + 100, 2, day0 - 50, 0},                               // before the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end - c.start);
        SScreenTestHistogram h;
        h.Reset(c.start, c.end);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.start[79], c.start + 79u * uint32_t(c.width));
        EXPECT_EQ(h.BucketOf(c.hit), c.bucket);
    }
}

TEST(ScreenTest, SignalsAtTheEdgesOfTheBars)
{
    // 40 flat bars at 10 with one move placed by each case.
    auto bars = [](int at, float high, float low) {
        std::vector<SHisData> v(40);
        for (int i = 0; i < 40; ++i) {
            v[size_t(i)].time = kFirstTime + uint32_t(i) * kDay;
            v[size_t(i)].open = v[size_t(i)].high = v[size_t(i)].low = v[size_t(i)].close = 10;
        }
        if (at >= 0) {
            v[size_t(at)].high = high;
            v[size_t(at)].low = low;
        }
        return v;
    };
    struct Case {
        const char* what;
        int signalBar, moveBar;
        float high, low;
        uint16_t direction, priceKind;
        uint32_t successes, failures, uncompleted, twofold;
    };
    // A signal that reaches its target is a success even when the bars end inside its window;
    // otherwise it is a failure if the window is complete and uncompleted if not. After bar 34
    // five bars remain: the high of 11.5 on bar 37, 15 % up, succeeds, while flat bars leave it
    // uncompleted. A short signal gains from the low: 7.9 is 21 % down, over twice the 10 %
    // target, and counts in twofold as well; 8.8 does not.
    const Case cases[] = {
        {"on the last bar", 39, -1, 0, 0, 0, 4, 0, 0, 1, 0},
        {"5 bars before the end, target reached", 34, 37, 11.5f, 10, 0, 4, 1, 0, 0, 0},
        {"5 bars before the end, not reached", 34, -1, 0, 0, 0, 4, 0, 0, 1, 0},
        {"short, 12 % fall", 5, 10, 10, 8.8f, 1, 4, 1, 0, 0, 0},
        {"short, 21 % fall", 5, 10, 10, 7.9f, 1, 4, 1, 0, 0, 1},
        {"a full window short of the target", 5, 10, 10.5f, 10, 0, 4, 0, 1, 0, 0},
        {"next bar's open moves the window on", 5, 6, 12, 10, 0, 6, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SHisDataList list;
        list.SetCycle(8);
        list.Assign(bars(c.moveBar, c.high, c.low));
        SScreenTestSettings settings;
        settings.direction = c.direction;
        settings.priceKind = c.priceKind;
        if (c.priceKind == 6)
            settings.holdBars = 1; // the window is bar 7 alone; the move on bar 6 is before it
        SScreenTestStat stat;
        TestSignalsOnBars(list, {kFirstTime + uint32_t(c.signalBar) * kDay}, 0, settings, stat, nullptr);
        EXPECT_EQ(stat.successes, c.successes);
        EXPECT_EQ(stat.failures, c.failures);
        EXPECT_EQ(stat.uncompleted, c.uncompleted);
        EXPECT_EQ(stat.signalCount, c.successes + c.failures + c.uncompleted);
        EXPECT_EQ(stat.twofold, c.twofold);
    }
}

// The first signal's time is 60 seconds past bar 1 and is still marked on that bar. Its window,
// bars 2 to 4, contains bar 3, and 8.8 / 8 is a gain of 10 %, so just meeting the target gives
// mark 1. Bar 5 is followed by flat bars and gets mark 2.
TEST(ScreenTest, ChartMarksTellSignalsThatReachedTheTarget)
{
    std::vector<SHisData> v(10);
    for (int i = 0; i < 10; ++i) {
        v[size_t(i)].time = kFirstTime + uint32_t(i) * kDay;
        v[size_t(i)].close = v[size_t(i)].high = v[size_t(i)].low = 8;
    }
    v[3].high = 8.8f; // exactly 10 % above bar 1's close
    SHisDataList list;
    list.SetCycle(8);
    list.Assign(v);
    SScreenTestSettings settings;
    settings.holdBars = 3;
    // The array starts with indeterminate values, so the zeros expected below require
    // MarkSignalsOnBars to write the entries without a signal too.
    float marks[10];
    MarkSignalsOnBars(list, {kFirstTime + 1 * kDay + 60, kFirstTime + 5 * kDay}, settings, marks);
    EXPECT_EQ(std::vector<float>(marks, marks + 10), (std::vector<float>{0, 1, 0, 0, 0, 2, 0, 0, 0, 0}));
}

TEST(ScreenTest, AnEmptyTestReportsZeros)
{
    EXPECT_EQ(BuildScreenTestReport({}), "\t\t\t测试结果 \r\n测试证券数:0\r\n"
                                         "共发出指示:0 成功指示:0 失败指示:0 未完成指示:0\r\n"
                                         "平均成功率:0.00%, 成功率达到50%的证券有:0.00%\r\n"
                                         "利润1总平均:0.00% 最大平均利润1: 0.00% 最小平均利润1: 0.00%\r\n"
                                         "利润2总平均:0.00% 最大平均利润2: 0.00% 最小平均利润2: 0.00%\r\n");
}

TEST(ScreenTest, TheWorkerAlwaysReportsItsEnd)
{
    const SExpectedSpan e = ReadExpected();
    ASSERT_FALSE(e.settings.empty());
    {
        STestRun run(e, e.settings[0], 0);
        // The claim is taken before the worker starts, so the worker cannot get it and must end as
        // busy, clearing running and still reporting once.
        ASSERT_TRUE(run.claim.TryClaim()); // another run holds the interpreter
        ScreenTestThreadProc(&run.param);
        ASSERT_EQ(run.report.done.size(), 1u);
        EXPECT_EQ(run.report.done[0].status, ScreenTestStatus::busy);
        EXPECT_FALSE(run.running.load()) << "the owner is not left running";
    }
    {
        STestRun run(e, e.settings[0], 1);
        // running is also the stop request: with it false from the start no security is tested,
        // yet the end must be reported and the claim given back.
        run.running = false; // stopped before the first security
        ScreenTestThreadProc(&run.param);
        ASSERT_EQ(run.report.done.size(), 1u);
        EXPECT_EQ(run.report.done[0].status, ScreenTestStatus::stopped);
        EXPECT_EQ(run.report.done[0].tested, 0);
        EXPECT_FALSE(run.claim.IsBusy());
        // The first 40 bytes cover the title and the number of securities, which must match a
        // report over 20 untouched entries.
        EXPECT_EQ(BuildScreenTestReport(run.stats).substr(0, 40), BuildScreenTestReport(
            std::vector<SScreenTestStat>(size_t(kSecurities))).substr(0, 40));
    }
}

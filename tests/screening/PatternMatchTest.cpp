// Matching a pattern: the edge cases of a drawn trend and of a method, the
// price-only, price-volume and five-measure methods window by window
// against numpy, indicator items that pair with their own template series,
// the template's correlation against CalcCorrelation, the points of a drawn
// trend, and one template matched by many threads at once.

#include "formula/functions/FncStatistics.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "screening/Condition.h"
#include "screening/PatternMatch.h"
#include "securities/Securities.h"
#include "tests/screening/PatternFixtures.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using namespace pattern_test;

// The two vectors are indexed differently: degrees[k] belongs to the window ending at bar n - 1 +
// k, while hits has one entry per bar. With n = 50, degrees[0] goes with hits[49].
struct SMatchRun {
    std::vector<float> degrees; // per window end from n - 1
    std::vector<int> hits;
    uint32_t length = 0;
    float result = 0;
};

// Every window end of the bars, one Match call per end (as a screening over
// a period asks for each bar), and the one call over all of them.
SMatchRun MatchEveryEnd(CPatternMatch& p, float minDegree, const SHisDataList& bars, int n)
{
    SMatchRun run;
    run.hits.assign(size_t(bars.GetCount()), 0);
    for (int e = n - 1; e < bars.GetCount(); ++e) {
        // A new array for each end, thrown away afterwards: from the single calls only the degree
        // is kept, and run.hits comes from the one call over all bars.
        std::vector<int> one(size_t(bars.GetCount()), 0);
        uint32_t len = 0;
        run.degrees.push_back(p.Match(minDegree, one.data(), &bars, e, e, len));
    }
    // Starts at 0 although the first full window ends at n - 1; the ends before that have no
    // window, and Match has to leave their hits at 0.
    run.result = p.Match(minDegree, run.hits.data(), &bars, 0, bars.GetCount() - 1, run.length);
    return run;
}

// Enables exactly the measures listed, as pairs of measure and weight. All items present are
// switched off first, so indicator items have to be added after this call. An empty list leaves a
// method in which nothing counts.
void SetMethod(CPMCondition& method, std::initializer_list<std::pair<int, int>> weights)
{
    for (int i = 0; i < method.GetCount(); ++i)
        method.GetItem(i)->m_bEnabled = 0;
    for (auto [measure, weight] : weights) {
        method.GetItem(measure)->m_bEnabled = 1;
        method.GetItem(measure)->m_nWeight = weight;
    }
    method.NormaliseRatios();
}

TEST(PatternMatch, EdgeCasesOfTrendsAndMethods)
{
    const std::unique_ptr<SHisDataList> walk = ListOf(RandomBars(80, 3));
    std::vector<SHisData> flatBars = RandomBars(80, 4);
    // Only the closes are made equal; the opens, highs and lows still vary. A degree of 0
    // therefore shows that a trend is compared with the closes alone.
    for (SHisData& b : flatBars)
        b.close = 12.0f;
    const std::unique_ptr<SHisDataList> flat = ListOf(flatBars);

    // Each case changes a new pattern through make and then tells what Match gives over the ends 0
    // to lastEnd. The minimum and the degree are on different scales: a minimum of 80 is met by a
    // degree of 1.
    struct SCase {
        const char* what;
        std::function<void(CPatternMatch&)> make;
        const SHisDataList* bars;
        float minDegree;
        int lastEnd;
        float degree;  // of every window; FLT_MIN with none
        bool everyHit; // false: none
    } cases[] = {
        {"the new flat trend matches every window fully", [](CPatternMatch&) {}, walk.get(), 80, 79, 1.0f, true},
        {"equal closes against a sloped trend give 0",
         [](CPatternMatch& p) { p.MovePoint(1, 49, 9.0f); }, flat.get(), 50, 79, 0.0f, false},
        {"fewer bars than the length: nothing", [](CPatternMatch&) {}, walk.get(), 80, 48, FLT_MIN, false},
        {"all items disabled, a negative minimum: every window",
         [&](CPatternMatch& p) {
             p.m_wKind = PATTERN_KIND_BARS;
             p.m_pBars = ListOf(RandomBars(30, 5));
             // With no item enabled nothing is added to the starting value FLT_MIN. That tiny
             // positive number passes a minimum of -10 and fails a minimum of 1, which is what
             // this case and the next one show.
             SetMethod(*p.m_pMethod, {});
         },
         walk.get(), -10, 79, FLT_MIN, true},
        {"all items disabled, a minimum above 0: none",
         [&](CPatternMatch& p) {
             p.m_wKind = PATTERN_KIND_BARS;
             p.m_pBars = ListOf(RandomBars(30, 5));
             SetMethod(*p.m_pMethod, {});
         },
         walk.get(), 1, 79, FLT_MIN, false},
        {"bars without any: nothing",
         [&](CPatternMatch& p) { p.m_wKind = PATTERN_KIND_BARS; }, walk.get(), -10, 79, FLT_MIN, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPatternMatch p;
        c.make(p);
        // The length of a window comes from the bars of a bars pattern and from m_dwLength for a
        // trend. It is 0 for the pattern without bars.
        const int n = p.m_wKind == PATTERN_KIND_BARS ? p.BarCount() : int(p.m_dwLength);
        std::vector<int> hits(size_t(c.bars->GetCount()), 0);
        uint32_t length = 0;
        const float result = p.Match(c.minDegree, hits.data(), c.bars, 0, c.lastEnd, length);
        EXPECT_EQ(result, c.degree);
        // The first end with a full window; max keeps it at 0 when the pattern has no bars and n -
        // 1 would be -1.
        const int first = std::max(n - 1, 0);
        int hitCount = 0;
        for (int e = 0; e < c.bars->GetCount(); ++e)
            hitCount += hits[size_t(e)];
        if (c.everyHit) {
            // For the flat trend of length 50 and a last end of 79 this is 79 - 49 + 1 = 31
            // windows.
            EXPECT_EQ(hitCount, c.lastEnd - first + 1);
            EXPECT_EQ(length, uint32_t(n));
            for (int e = first; e <= c.lastEnd; ++e)
                EXPECT_EQ(hits[size_t(e)], 1) << e;
        } else {
            EXPECT_EQ(hitCount, 0);
            EXPECT_EQ(length, 0u);
        }
        // Every window, one at a time, has the same degree.
        for (int e = first; e <= c.lastEnd && n > 0 && c.lastEnd + 1 >= n; e += 7) {
            uint32_t len = 0;
            EXPECT_EQ(p.Match(c.minDegree, hits.data(), c.bars, e, e, len), c.degree) << e;
        }
    }
}

// The same bars go to the Python script as a binary file and the degrees and hits as JSON, so the
// script can work out each window from the raw bars without using any result of Match.
TEST(PatternMatch, MethodsAgreeWithNumpyWindowByWindow)
{
    struct SCase {
        const char* what;
        std::initializer_list<std::pair<int, int>> weights;
        float minDegree;
    } cases[] = {
        {"price only", {{0, 100}}, 30},
        {"price and volume", {{0, 100}, {1, 100}}, 20},
        {"all five, uneven weights", {{0, 40}, {1, 100}, {2, 70}, {3, 10}, {4, 25}}, 10},
    };
    const std::vector<SHisData> patternBars = RandomBars(50, 11);
    const std::vector<SHisData> candidate = RandomBars(400, 12);
    // 400 bars and a pattern of 50 give 351 windows, with ends from 49 to 399.
    const std::unique_ptr<SHisDataList> bars = ListOf(candidate);
    TempDir dir;
    std::string file;
    // The file starts with the two bar counts, then come the pattern's bars and the candidate's,
    // 12 bytes each: 8 + 450 * 12 = 5408 bytes. The order of the lists in the loop below has to
    // match the order of the counts.
    const uint32_t header[2] = {uint32_t(patternBars.size()), uint32_t(candidate.size())};
    file.append(reinterpret_cast<const char*>(header), sizeof header);
    for (const auto* list : {&patternBars, &candidate})
        for (const SHisData& b : *list) {
            // Open, close and volume are all the script gets, so the five measures have to follow
            // from these three alone.
            const float v[3] = {b.open, b.close, b.volume};
            file.append(reinterpret_cast<const char*>(v), sizeof v);
        }
    const std::string path = dir.File("bars.bin");
    ASSERT_TRUE(WriteFileAtomically(path, file));

    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPatternMatch p;
        p.m_wKind = PATTERN_KIND_BARS;
        p.m_pBars = ListOf(patternBars);
        SetMethod(*p.m_pMethod, c.weights);
        const SMatchRun run = MatchEveryEnd(p, c.minDegree, *bars, 50);
        std::string json = Format("{\"min_degree\": %.9g, \"ratios\": [", double(c.minDegree));
        for (int m = 0; m < kBuiltInMeasureCount; ++m)
            json += Format("%s%.9g", m ? ", " : "", double(p.m_pMethod->GetItem(m)->m_fRatio));
        json += "], \"windows\": [";
        int hitCount = 0;
        for (size_t k = 0; k < run.degrees.size(); ++k) {
            // Turns the index of a window into its last bar, 0 into 49, because the hits are
            // stored by bar.
            const int e = int(k) + 49;
            json += Format("%s[%d, %.9g, %d]", k ? ", " : "", e, double(run.degrees[k]), run.hits[size_t(e)]);
            hitCount += run.hits[size_t(e)];
        }
        json += "]}";
        // Some windows are hits, some are not: the threshold is tested both ways.
        EXPECT_GT(hitCount, 0);
        EXPECT_LT(hitCount, int(run.degrees.size()));
        // A call over many ends returns the degree of the last window, not the best one.
        EXPECT_EQ(run.result, run.degrees.back());
        const pycheck::Result check =
            pycheck::Run(std::string(MORAINE_SOURCE_DIR) + "/tests/screening/pattern_match_check.py", path, json);
        EXPECT_EQ(check.exitCode, 0) << check.output;
    }
}

TEST(PatternMatch, IndicatorItemsPairWithTheirOwnTemplateSeries)
{
    std::unique_ptr<CFormulaTree> tree = BuildFormulas();
    marketgen::CTestMarket market;
    CSecurities* security = market.Add("SH600000", "浦发银行");
    const std::unique_ptr<SHisDataList> bars = ListOf(RandomBars(120, 21));

    // Twice the volume through a formula, after an item whose line does not exist.
    CPatternMatch withFormulas;
    withFormulas.m_wKind = PATTERN_KIND_BARS;
    withFormulas.m_pSecurity = security;
    withFormulas.m_pMethod->m_pTree = tree.get();
    withFormulas.m_pBars = ListOf(RandomBars(30, 22));
    SetMethod(*withFormulas.m_pMethod, {});
    for (int line : {5, 0}) {
        auto* item = new CPMConditionObj;
        item->m_pCondition = std::make_unique<CCondition>();
        item->m_pCondition->SetFormula(tree->FindFormula("VOLX", 0), 8);
        item->m_pCondition->m_test.m_wLineIndex = uint16_t(line);
        item->m_bBuiltIn = 0;
        item->m_bEnabled = 1;
        withFormulas.m_pMethod->Add(item);
    }
    withFormulas.m_pMethod->NormaliseRatios();
    // The five built-in items are 0 to 4 and the added ones 5 and 6. The item without a line still
    // takes its share, so the working one has a ratio of 0.5 and not 1.
    ASSERT_EQ(withFormulas.m_pMethod->GetItem(6)->m_fRatio, 0.5f);

    CPatternMatch byVolume;
    byVolume.m_wKind = PATTERN_KIND_BARS;
    // The same seed as above gives the same template bars, so the two patterns differ in their
    // method only.
    byVolume.m_pBars = ListOf(RandomBars(30, 22));
    SetMethod(*byVolume.m_pMethod, {{PM_MEASURE_VOLUME, 100}});

    const SMatchRun a = MatchEveryEnd(withFormulas, 0, *bars, 30);
    const SMatchRun b = MatchEveryEnd(byVolume, 0, *bars, 30);
    ASSERT_EQ(a.degrees.size(), b.degrees.size());
    for (size_t k = 0; k < a.degrees.size(); ++k)
        EXPECT_NEAR(a.degrees[k], (b.degrees[k] - FLT_MIN) * 0.5f, 1e-6f) << k;

    // Without a security of its own the formulas do not run: nothing counts.
    withFormulas.m_pSecurity = nullptr;
    uint32_t length = 0;
    // Only the returned degree matters here, so no array for the hits is passed.
    EXPECT_EQ(withFormulas.Match(0, nullptr, bars.get(), 119, 119, length), FLT_MIN);
}

TEST(PatternMatch, TheTemplateCorrelatesExactlyAsCalcCorrelation)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-50, 50);
    // The lengths include 1, where a series has no spread at all, and with flat set the template
    // has none at any length. EXPECT_EQ would fail on a NaN, so both have to give a number.
    for (int n : {1, 2, 3, 50, 257}) {
        for (bool flat : {false, true}) {
            std::vector<float> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k) {
                a[size_t(k)] = flat ? 3.25f : value(random);
                b[size_t(k)] = value(random);
            }
            const CCorrelationTemplate t(a.data(), n);
            // Exact equality, with no tolerance: changing the order of the arithmetic in the
            // template or in CalcCorrelation alone can break it.
            EXPECT_EQ(t.Correlate(b.data()), CalcCorrelation(a.data(), b.data(), n)) << n << flat;
            EXPECT_EQ(t.Correlate(a.data()), CalcCorrelation(a.data(), a.data(), n)) << n << flat;
            // From the window's sums: the same within single precision.
            double sum = 0, squares = 0;
            // Both sums are kept in double, as single precision would lose digits over 257
            // squares. The result may still round differently from the two passes, hence the
            // tolerance below.
            for (float v : b) {
                sum += v;
                squares += double(v) * v;
            }
            EXPECT_NEAR(t.CorrelateWithSums(b.data(), sum, squares), CalcCorrelation(a.data(), b.data(), n), 1e-5)
                << n << flat;
        }
    }
    // A flat window, and one holding no number, take the two passes: exactly
    // what CalcCorrelation gives.
    std::vector<float> a(50), level(50, 1e5f), broken(50, 1.0f);
    for (int k = 0; k < 50; ++k)
        a[size_t(k)] = float(k % 7);
    broken[10] = NAN;
    const CCorrelationTemplate t(a.data(), 50);
    for (const std::vector<float>* w : {&level, &broken}) {
        // For the flat window the sums are 5e6 and 5e11, and 50 * 5e11 - 5e6 * 5e6 is exactly 0,
        // so there is no spread to divide by. For the other window the one NaN makes both sums
        // NaN.
        double sum = 0, squares = 0;
        for (float v : *w) {
            sum += v;
            squares += double(v) * v;
        }
        const float expected = CalcCorrelation(a.data(), w->data(), 50);
        const float got = t.CorrelateWithSums(w->data(), sum, squares);
        // A NaN is not equal to itself, so two NaN results need a test of their own to count as
        // agreement.
        EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << got << " " << expected;
    }
}

TEST(PatternMatch, TrendEndsTheLineMissesTakeTheNearestPointsValue)
{
    CPatternMatch p;
    // Drops the two end points of a new pattern, so that the line covers only bars 10 to 30 and
    // both sides of it are left open.
    p.m_wPointCount = 0;
    ASSERT_TRUE(p.AddPoint(10, 6));
    ASSERT_TRUE(p.AddPoint(30, 8));
    const auto templ = p.BuildTemplate();
    const std::vector<float>& v = templ->trend.Values();
    ASSERT_EQ(v.size(), 50u);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(v[size_t(j)], 6.0f) << j;
    // Between the points the line is interpolated: 6 + (8 - 6) * (20 - 10) / (30 - 10) = 7. This
    // value is computed, so it gets a small tolerance, while the ends are copies and have to be
    // exact.
    EXPECT_FLOAT_EQ(v[20], 7.0f);
    for (int j = 30; j < 50; ++j)
        EXPECT_EQ(v[size_t(j)], 8.0f) << j;
}

TEST(PatternMatch, PointsOfADrawnTrend)
{
    CPatternMatch p;
    ASSERT_EQ(p.m_wPointCount, 2);
    // At an existing x the point takes the new value.
    ASSERT_TRUE(p.AddPoint(49, 9));
    EXPECT_EQ(p.m_wPointCount, 2);
    EXPECT_EQ(p.m_points[1].y, 9.0f);
    // Inserted in order.
    ASSERT_TRUE(p.AddPoint(20, 6));
    ASSERT_TRUE(p.AddPoint(10, 8));
    ASSERT_EQ(p.m_wPointCount, 4);
    EXPECT_EQ(p.m_points[1].x, 10.0f);
    EXPECT_EQ(p.m_points[2].x, 20.0f);
    // The first point moved stays at 0.
    ASSERT_TRUE(p.MovePoint(0, 12.0f, 5.5f));
    EXPECT_EQ(p.m_points[0].x, 0.0f);
    EXPECT_EQ(p.m_points[0].y, 5.5f);
    // With four points, both 500 and -1 are no valid index, and MovePoint refuses them.
    EXPECT_FALSE(p.MovePoint(500, 1, 1));
    EXPECT_FALSE(p.MovePoint(-1, 1, 1));

    // The points are now at 0, 10, 20 and 49. With an index of 0 or more the neighbour is counted
    // from that point and x is not used; an end point is its own neighbour on the open side. With
    // -1 the place is given by x: 15 lies between 10 and 20, and 60, past the last point, gives
    // the two ends.
    struct SNeighbour {
        int index;
        bool right;
        float x;
        float expectX;
    } neighbours[] = {{1, false, 0, 0}, {1, true, 0, 20}, {0, false, 0, 0}, {3, true, 0, 49},
                      {-1, false, 15, 10}, {-1, true, 15, 20}, {-1, false, 60, 0}, {-1, true, 60, 49}};
    for (const SNeighbour& n : neighbours) {
        SPatternPoint out;
        p.GetNeighbourPoint(out, n.index, 1, n.right, n.x);
        EXPECT_EQ(out.x, n.expectX) << n.index << " " << n.right << " " << n.x;
    }

    // Each x has to be new, since AddPoint at an existing x replaces the value and the count would
    // not grow. Steps of 0.05 with an offset of 0.01 (0.21, 0.26 and so on) miss the points at 0,
    // 10, 20 and 49.
    while (p.m_wPointCount < kPatternMaxPoints)
        ASSERT_TRUE(p.AddPoint(float(p.m_wPointCount) * 0.05f + 0.01f, 7));
    // 30.5 is not among the positions used, so the refusal comes from the full array.
    EXPECT_FALSE(p.AddPoint(30.5f, 7));
    EXPECT_EQ(p.m_wPointCount, kPatternMaxPoints);
}

TEST(PatternMatch, OneTemplateMatchedByManyThreadsAtOnce)
{
    CPatternMatch p;
    p.m_wKind = PATTERN_KIND_BARS;
    p.m_pBars = ListOf(RandomBars(50, 31));
    SetMethod(*p.m_pMethod, {{0, 100}, {1, 100}});
    const std::shared_ptr<const SPatternTemplate> templ = p.BuildTemplate();
    std::vector<std::unique_ptr<SHisDataList>> lists;
    for (unsigned s = 0; s < 16; ++s)
        lists.push_back(ListOf(RandomBars(300, 100 + s)));
    auto degreesOf = [&](const SHisDataList& bars) {
        // The working memory belongs to one call, and so to one thread; the template is const and
        // is the only matching state the threads share.
        SPatternWork work;
        std::vector<int> hits(size_t(bars.GetCount()), 0);
        uint32_t length = 0;
        std::vector<float> out;
        for (int e = 49; e < bars.GetCount(); ++e)
            out.push_back(MatchPatternTemplate(*templ, work, 50, hits.data(), &bars, e, e, length));
        return out;
    };
    std::vector<std::vector<float>> alone;
    for (const auto& l : lists)
        alone.push_back(degreesOf(*l));
    // Sized before the threads start, so that they write to separate elements and the vector is
    // not moved under them. No lock is needed.
    std::vector<std::vector<float>> together(lists.size());
    std::vector<std::thread> threads;
    // Thread t takes the lists t and t + 8, so thread 3 has 3 and 11. The index is captured by
    // value because the loop changes t while the threads run.
    for (size_t t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (size_t k = t; k < lists.size(); k += 8)
                together[k] = degreesOf(*lists[k]);
        });
    // The threads use local variables by reference, so all of them have to end before the results
    // are compared and before the test returns.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(together, alone);
}

} // namespace

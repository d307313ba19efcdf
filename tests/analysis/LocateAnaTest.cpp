// The locate analysis: located points over a small market of chosen closes
// and flags, the price, indicator and condition statistics against an
// independent numpy/pandas computation, the edge cases of the row tables,
// stopping, and the stored definition (bytes, damage, names).

#include "analysis/LocateAnaObj.h"
#include "analysis/LocateDefinitionCheck.h"
#include "analysis/LocateRows.h"
#include "analysis/LocateStatBlock.h"

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/core/DataObjArr.h"
#include "marketdata/BarList.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/formula/ArchiveBytes.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace locate_ana_test {

// Synthetic daily and minute bars are run through CLocateAnaObj, and the located points and
// statistics are compared with hand-worked rows or with a Python script that reads the same bars
// from a CSV. The LocateAna fixture supplies the formulas and a bar loader backed by a map; a test
// adds securities, sets the dates and conditions, then calls Run. The row and block helpers are
// also tested alone. LocateFile extends the fixture with a securities list to test storing and
// loading, and the last test covers the check of a definition before it is run.
constexpr uint32_t kDay = 86400;
// Day bars are stamped 15:00 China time, so kFirstDay - 15 * 3600 is midnight of the first day and
// kFirstDay - 3600 is one hour before its bar.
const uint32_t kFirstDay = uint32_t(FromChinaTime(2020, 3, 2, 15));

// Parses the formula text and builds a tree the caller owns. Problems are reported through EXPECT,
// so a tree is returned even then and the test carries on as failed. IND gives twice the close of
// two bars earlier and so lacks a value on the first two bars; CONST reads no quotes at all.
std::unique_ptr<CFormulaTree> Formulas()
{
    const char* text = "=== LOC\nkind: screening\nsource:\nCLOSE>OPEN;\n"
                       "=== SECOND\nkind: screening\nsource:\nVOL>100;\n"
                       "=== IND\nkind: indicator\nsource:\nX:REF(CLOSE,2)*2;\n"
                       "=== CONST\nkind: screening\nsource:\n1;\n";
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText(text, "test", &sources, &error)) << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0) << (failures.empty() ? "" : failures[0]);
    return tree;
}

// One day bar: the locate condition (close above open) and the second one
// (volume above 100) hold where the flags say.
SHisData Bar(uint32_t time, float close, bool locate, bool second)
{
    SHisData b;
    b.time = time;
    b.close = close;
    // The open sits half a unit on either side of the close: with close 10, a flagged bar opens at
    // 9.5 and CLOSE>OPEN holds, an unflagged one opens at 10.5 and it fails. The flag therefore
    // decides the outcome at whatever price the test picks.
    b.open = locate ? close - 0.5f : close + 0.5f;
    b.high = std::max(b.open, b.close);
    b.low = std::min(b.open, b.close);
    // 200 and 50 lie on either side of the VOL>100 threshold of the SECOND formula.
    b.volume = second ? 200 : 50;
    return b;
}

SHisDataList ListOf(std::vector<SHisData> bars, uint16_t cycle)
{
    SHisDataList list;
    list.Assign(std::move(bars));
    list.SetCycle(cycle);
    return list;
}

class LocateAna : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = Formulas();
        obj.SetFormulaTree(tree.get());
        obj.SetThreadCount(2);
        // Bars are looked up by security and period together, and an unknown pair returns false as
        // missing data. The loader only reads the map and hands out a fresh copy, so a calculation
        // can't alter the fixture's bars for a later run.
        obj.SetBarLoader([this](CSecurities& security, uint16_t period, SHisDataList& out) {
            auto it = bars.find({&security, period});
            if (it == bars.end())
                return false;
            std::vector<SHisData> copy;
            for (int i = 0; i < it->second.GetCount(); ++i)
                copy.push_back(*it->second.GetBar(i));
            out.Assign(std::move(copy));
            out.SetCycle(period);
            return true;
        });
    }
    // Puts the security into the analysed range and its bars into the loader's map. The securities
    // are held through unique_ptr, so the raw pointers used in the range and as map keys stay
    // valid while the vector grows.
    CSecurities* AddSecurity(std::vector<SHisData> days, uint16_t period = 8)
    {
        securities.push_back(std::make_unique<CSecurities>(nullptr, "60000" + std::to_string(securities.size()), "样本"));
        CSecurities* s = securities.back().get();
        bars[{s, period}] = ListOf(std::move(days), period);
        obj.m_arrRange.push_back(s);
        return s;
    }
    void Use(CCondition& condition, const char* name)
    {
        // FindFormula needs the kind as well as the name: IND is the only indicator and is looked
        // up under 0, the screening formulas under 1. Period 8 is the one AddSecurity files the
        // day bars under by default.
        condition.SetFormula(tree->FindFormula(name, std::string(name) == "IND" ? 0 : 1), 8);
    }
    // Calculate treats a zero m_nRunning as a request to stop and returns 0, so the flag has to be
    // raised before the call.
    int Run()
    {
        obj.m_nRunning = 1;
        const int result = obj.Calculate();
        obj.m_nRunning = 0;
        return result;
    }

    // The tree is declared ahead of obj and so destroyed after it, because obj is given only a raw
    // pointer to it.
    std::unique_ptr<CFormulaTree> tree;
    CLocateAnaObj obj;
    std::vector<std::unique_ptr<CSecurities>> securities;
    std::map<std::pair<CSecurities*, uint16_t>, SHisDataList> bars;
};

// Builds consecutive day bars from kFirstDay on. A flag list shorter than the closes leaves the
// remaining days unflagged, and the SECOND condition is false on each bar.
std::vector<SHisData> Days(const std::vector<float>& closes, const std::vector<int>& locate)
{
    std::vector<SHisData> out;
    for (size_t i = 0; i < closes.size(); ++i)
        out.push_back(Bar(kFirstDay + uint32_t(i) * kDay, closes[i], i < locate.size() && locate[i], false));
    return out;
}

TEST_F(LocateAna, StartsEmptyWithTwentyDays)
{
    EXPECT_EQ(obj.m_nDays, 20);
    EXPECT_EQ(obj.m_priceBlock.m_fMax, kLocateNoValue);
    EXPECT_EQ(obj.m_fMaxRatio, kLocateNoValue);
    EXPECT_EQ(obj.m_bPriceDone + obj.m_bIndicatorDone + obj.m_bConditionDone + obj.m_bCalculated, 0);
}

TEST_F(LocateAna, TheNewestBarIsNeverLocatedAndAnIntradayPeriodLocatesOnlyEachDaysLastBar)
{
    obj.m_nDays = 5;
    Use(obj.m_locateCondition, "LOC");
    const std::vector<float> closes = {10, 11, 12, 13, 14, 15};
    CSecurities* s = AddSecurity(Days(closes, {1, 1, 1, 1, 1, 1}));
    obj.m_dwStartDate = kFirstDay - 15 * 3600;
    obj.m_dwEndDate = kFirstDay + 10 * kDay;
    ASSERT_EQ(Run(), 1);
    // All six bars are flagged and inside the dates, yet only bars 0 to 4 become points, since bar
    // 5 is the newest.
    ASSERT_EQ(obj.m_arrPoints.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(obj.m_arrPoints[i].m_dwTime, kFirstDay + uint32_t(i) * kDay);

    // Three minute bars a day over three days, every one flagged: the last
    // bar of the first two days only (the third day's is the newest bar).
    std::vector<SHisData> minutes;
    // The bars are stamped 10:00, 13:00 and 14:59, counted from midnight of each day. Indices 2, 5
    // and 8 are the 14:59 bars, and 8 is the newest bar of the list.
    for (int d = 0; d < 3; ++d)
        for (int m : {10 * 60, 13 * 60, 14 * 60 + 59})
            minutes.push_back(Bar(kFirstDay - 15 * 3600 + uint32_t(d) * kDay + uint32_t(m) * 60, 10.f + float(d), true,
                                  false));
    // The minute bars are filed under period 3 beside the same security's day bars under 8, so
    // both periods can be loaded in the second run.
    bars[{s, 3}] = ListOf(minutes, 3);
    obj.m_locateCondition.m_wPeriod = 3;
    ASSERT_EQ(Run(), 1);
    ASSERT_EQ(obj.m_arrPoints.size(), 2u);
    EXPECT_EQ(obj.m_arrPoints[0].m_dwTime, minutes[2].time);
    EXPECT_EQ(obj.m_arrPoints[1].m_dwTime, minutes[5].time);
    // Each maps to its own day: the day's change against the next day is 1/10, 1/11.
    EXPECT_FLOAT_EQ(obj.m_priceBlock.m_fColumnStats[6][LOCATE_STAT_MAX], 10.f);
}

TEST(LocateRows, PointsNearTheHistorysEdgesGetMarkersAndCloseZeroGivesNoRow)
{
    std::vector<SHisData> days;
    for (float c : {10.f, 20.f, 0.f, 40.f})
        days.push_back(SHisData{uint32_t(days.size()) * kDay + 1000u, c, c, c, c});
    SHisDataList list = ListOf(days, 8);
    float row[7];
    // A row holds 2 * 3 + 1 changes in percent, from three bars before the located one to three
    // after, measured against the located close. From bar 0 with close 10, the later closes 20, 0
    // and 40 give 100, -100 and 300, and the three places before the history begins hold the
    // marker.
    ASSERT_TRUE(LocatePriceRow(list, 0, 3, row));
    const float m = kLocateNoValue;
    const std::vector<float> near0(row, row + 7);
    EXPECT_EQ(near0, (std::vector<float>{m, m, m, 0.f, 100.f, -100.f, 300.f}));
    // Seen from bar 3 with close 40, the earlier closes 10, 20 and 0 give -75, -50 and -100. The
    // missing days are now on the right.
    ASSERT_TRUE(LocatePriceRow(list, 3, 3, row));
    EXPECT_EQ(std::vector<float>(row, row + 7), (std::vector<float>{-75.f, -50.f, -100.f, 0.f, m, m, m}));
    EXPECT_FALSE(LocatePriceRow(list, 2, 3, row)); // the located day's close is 0
    // Index 4 is one past the last of the four bars and is refused too.
    EXPECT_FALSE(LocatePriceRow(list, 4, 3, row));

    const int flags[] = {1, 0, 1, 1, 0};
    uint32_t totals[7] = {}, hits[7] = {};
    // Located bar 1 with three days each side covers bars -2 to 4. The two bars before the history
    // count in neither array; the other five each add one to the totals, and bars 0, 2 and 3 add
    // one to the hits.
    CountLocateCondition(flags, 5, 1, 3, totals, hits);
    EXPECT_EQ(std::vector<uint32_t>(totals, totals + 7), (std::vector<uint32_t>{0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(std::vector<uint32_t>(hits, hits + 7), (std::vector<uint32_t>{0, 0, 1, 0, 1, 1, 0}));
}

TEST(LocateStatBlock, ValuesNearTheFloatLimitsGiveFiniteStepsAndModes)
{
    auto block = std::make_unique<LocateStatBlock>();
    block->Reset();
    // With one day each side these are two rows of three columns. The span from -3e38 to 3e38 is
    // 6e38, more than a float can hold, so a range computed in float would become infinite. The
    // marker in the last place leaves its column a single valid value.
    const std::vector<float> rows = {3e38f, -3e38f, 1.f, -3e38f, 3e38f, kLocateNoValue};
    FillLocateStatBlock(*block, rows, 1, LocateStatKind::Indicator);
    EXPECT_TRUE(std::isfinite(block->m_fStep));
    for (int c = 0; c < 3; ++c)
        for (float v : block->m_fColumnStats[c])
            EXPECT_FALSE(std::isnan(v)) << c;
    EXPECT_EQ(block->m_nValidCounts[2], 1u);
}

TEST(LocateStatBlock, EqualValuesWidenTheRangeByOneEachSideAndEqualCountsGetTheTopShade)
{
    auto block = std::make_unique<LocateStatBlock>();
    block->Reset();
    // Nine fives leave no range to divide, so it becomes 4 to 6 and the step 2 / 100 = 0.02. The
    // value 5 then falls into bucket (5 - 4) / 0.02 = 50, and the mode value read back from that
    // bucket is 5 again.
    const std::vector<float> rows(3 * 3, 5.f);
    FillLocateStatBlock(*block, rows, 1, LocateStatKind::Indicator);
    EXPECT_FLOAT_EQ(block->m_fMax, 6.f);
    EXPECT_FLOAT_EQ(block->m_fMin, 4.f);
    EXPECT_FLOAT_EQ(block->m_fStep, 0.02f);
    for (int c = 0; c < 3; ++c) {
        // Buckets are stored row by row with one entry per column, so bucket 50 of column c is at
        // 50 * 3 + c.
        EXPECT_EQ(block->m_nBucketCounts[50 * 3 + c], 3u);
        EXPECT_EQ(block->m_wBucketShades[50 * 3 + c], kLocateTopShade);
        EXPECT_EQ(block->m_wModeBuckets[c], 50);
        EXPECT_FLOAT_EQ(block->m_fColumnStats[c][LOCATE_STAT_MODE_VALUE], 5.f);
    }
}

// The fixture as the script reads it, and the script's results by name.
std::map<std::string, std::vector<double>> Expected(const std::string& csv, int n, int first, int last)
{
    // The script receives the days each side and the first and last bar index of the date range.
    const std::string command = pycheck::Interpreter() + " " + std::string(MORAINE_SOURCE_DIR) +
                                "/tests/analysis/locate_expected.py " + csv + " " + std::to_string(n) + " " +
                                std::to_string(first) + " " + std::to_string(last);
    std::map<std::string, std::vector<double>> out;
    // If the pipe can't be opened the map stays empty. A later at() on a missing name throws,
    // which gtest reports as a failure, so missing results can't pass as agreement.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::string text;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    EXPECT_EQ(pclose(pipe), 0) << text;
    std::istringstream in(text);
    std::string name;
    size_t count = 0;
    // Each result is a name, a count and that many numbers, so arrays of different lengths share
    // one whitespace-separated stream.
    while (in >> name >> count) {
        std::vector<double>& values = out[name];
        values.resize(count);
        for (double& v : values)
            in >> v;
    }
    return out;
}

// Compares a whole block with the script's arrays stored under the given name prefix. Column n is
// the located day itself, with the n days before it on the left and the n days after it on the
// right.
void ExpectBlock(const LocateStatBlock& block, const std::map<std::string, std::vector<double>>& want,
                 const std::string& name, int n)
{
    SCOPED_TRACE(name);
    // The bucket arrays are packed for the current n, not for the largest allowed one, so the
    // stride is 2 * n + 1. With n = 5, bucket 2 of column 3 is at 2 * 11 + 3 = 25.
    const int columns = 2 * n + 1;
    const auto& valid = want.at(name + ".valid");
    // A size mismatch ends only this helper, before the loop could index beyond the script's
    // array; the calling test goes on.
    ASSERT_EQ(int(valid.size()), columns);
    for (int c = 0; c < columns; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(block.m_nValidCounts[c], uint32_t(valid[size_t(c)]));
        const float* s = block.m_fColumnStats[c];
        EXPECT_NEAR(s[LOCATE_STAT_MEAN], want.at(name + ".mean")[size_t(c)], 1e-4);
        EXPECT_NEAR(s[LOCATE_STAT_STDDEV], want.at(name + ".std")[size_t(c)], 1e-4);
        EXPECT_NEAR(s[LOCATE_STAT_MAX], want.at(name + ".max")[size_t(c)], 1e-5);
        EXPECT_NEAR(s[LOCATE_STAT_MIN], want.at(name + ".min")[size_t(c)], 1e-5);
        EXPECT_EQ(block.m_nBucketCounts[c], 0u) << "the lowest bucket is cleared";
        // In the price block, column n is the located day's change against itself and so is 0 for
        // each point. Its mode bucket is left out of the comparison, while its counts and shades
        // are still compared below.
        if (name != "price" || c != n) {
            EXPECT_EQ(block.m_wModeBuckets[c], int(want.at(name + ".modes")[size_t(c)]));
        }
        for (int b = 0; b < kLocateBuckets; ++b) {
            EXPECT_EQ(block.m_nBucketCounts[b * columns + c], uint32_t(want.at(name + ".counts")[size_t(b * columns + c)]))
                << "bucket " << b;
            EXPECT_EQ(block.m_wBucketShades[b * columns + c], int(want.at(name + ".shades")[size_t(b * columns + c)]))
                << "bucket " << b;
        }
    }
    // Maximum, minimum and step are single values for the whole block. The columns share one
    // scale, which makes their bucket numbers comparable.
    EXPECT_FLOAT_EQ(block.m_fMax, float(want.at(name + ".maxAll")[0]));
    EXPECT_FLOAT_EQ(block.m_fMin, float(want.at(name + ".minAll")[0]));
    EXPECT_FLOAT_EQ(block.m_fStep, float(want.at(name + ".step")[0]));
}

TEST_F(LocateAna, ThePriceIndicatorAndConditionStatisticsAgreeWithPandas)
{
    // The dates admit bars 3 to 79. With five days each side, points near either end reach beyond
    // the history, so the comparison includes marker cells as well as full rows.
    const int n = 5, count = 80, first = 3, last = count - 1;
    // The fixed seed repeats the same bars on each run of a build. Another standard library may
    // draw other values from the distributions, which does no harm because the script reads the
    // bars actually generated.
    std::mt19937 random(129);
    std::uniform_real_distribution<float> move(-0.6f, 0.6f);
    std::bernoulli_distribution locate(0.25), second(0.4);
    TempDir dir;
    const std::string csv = dir.File("bars.csv");
    std::ofstream out(csv);
    // Nine significant digits are enough to read a float back unchanged, so the script works from
    // the same closes as the C++ code.
    out.precision(9);
    out << "security,bar,close,locate,second\n";
    for (int s = 0; s < 3; ++s) {
        std::vector<SHisData> days;
        float close = 10.f + float(s);
        for (int i = 0; i < count; ++i) {
            // The floor of 1 keeps the random walk away from zero, which would make a located day
            // unusable as a divisor.
            close = std::max(1.f, close + move(random));
            const bool l = locate(random), k = second(random);
            days.push_back(Bar(kFirstDay + uint32_t(i) * kDay, close, l, k));
            out << s << ',' << i << ',' << close << ',' << int(l) << ',' << int(k) << '\n';
        }
        AddSecurity(std::move(days));
    }
    // The file has to be closed before Expected starts the script, or buffered rows could be
    // missing from it.
    out.close();
    obj.m_nDays = n;
    // The start lies one hour before bar 3, so that bar is included. The end is the time of bar
    // 79, the newest, which is not located, so bar 78 is the last candidate.
    obj.m_dwStartDate = kFirstDay + first * kDay - 3600;
    obj.m_dwEndDate = kFirstDay + uint32_t(last) * kDay;
    Use(obj.m_locateCondition, "LOC");
    Use(obj.m_indicatorCondition, "IND");
    Use(obj.m_secondCondition, "SECOND");
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(obj.m_bPriceDone + obj.m_bIndicatorDone + obj.m_bConditionDone, 3);

    const auto want = Expected(csv, n, first, last);
    const auto& points = want.at("points");
    // The script lists each point as two numbers, the security's index in the range and the bar's
    // index, hence the doubled size and the 2 * p below.
    ASSERT_EQ(obj.m_arrPoints.size() * 2, points.size());
    // Guards against a comparison of nearly empty results: three securities with 76 candidate bars
    // each and a chance of 0.25 should give about 57 points.
    ASSERT_GT(points.size(), 20u);
    for (size_t p = 0; p < obj.m_arrPoints.size(); ++p) {
        EXPECT_EQ(obj.m_arrPoints[p].m_pSecurity, obj.m_arrRange[size_t(points[2 * p])]);
        EXPECT_EQ(obj.m_arrPoints[p].m_dwTime, kFirstDay + uint32_t(points[2 * p + 1]) * kDay);
    }
    ExpectBlock(obj.m_priceBlock, want, "price", n);
    ExpectBlock(obj.m_indicatorBlock, want, "indicator", n);
    for (int c = 0; c < 2 * n + 1; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(obj.m_nCondTotals[c], uint32_t(want.at("totals")[size_t(c)]));
        EXPECT_EQ(obj.m_nCondHits[c], uint32_t(want.at("hits")[size_t(c)]));
        EXPECT_NEAR(obj.m_fCondRatios[c], want.at("ratios")[size_t(c)], 1e-6);
    }
    // The caches have one slot per security in range order, and the cached indicator has one value
    // for each of the 80 bars.
    ASSERT_EQ(obj.m_arrIndicatorCache.size(), 3u);
    ASSERT_TRUE(obj.m_arrIndicatorCache[1]);
    EXPECT_EQ(obj.m_arrIndicatorCache[1]->GetCount(), count);
    ASSERT_TRUE(obj.m_arrConditionCache[2]);
}

TEST_F(LocateAna, AFormulaReadingNoQuotesLocatesNothingAndAStopLeavesEveryDoneFlagClear)
{
    obj.m_nDays = 5;
    AddSecurity(Days({10, 11, 12, 13, 14, 15, 16}, {1, 1, 1, 1, 1, 1, 1}));
    obj.m_dwStartDate = kFirstDay - 3600;
    obj.m_dwEndDate = kFirstDay + 10 * kDay;
    Use(obj.m_locateCondition, "CONST");
    // Finding no points still counts as a completed run: Calculate returns 1, and column 5, the
    // located day for n = 5, has no valid values.
    ASSERT_EQ(Run(), 1);
    EXPECT_TRUE(obj.m_arrPoints.empty());
    EXPECT_EQ(obj.m_priceBlock.m_nValidCounts[5], 0u);

    Use(obj.m_locateCondition, "LOC");
    Use(obj.m_secondCondition, "SECOND");
    obj.m_nRunning = 0; // stopped before the first security
    // Calculate is called directly because Run would raise m_nRunning again and undo the stop.
    EXPECT_EQ(obj.Calculate(), 0);
    EXPECT_EQ(obj.m_bPriceDone + obj.m_bIndicatorDone + obj.m_bConditionDone, 0);

    // Prerequisites missing: nothing is calculated.
    obj.m_locateCondition = CCondition();
    Run();
    EXPECT_EQ(obj.m_bPriceDone, 0);
}

// A run works on copies of its formulas taken before it goes to a worker:
// the user deleting the formula from the tree meanwhile changes nothing.
TEST_F(LocateAna, ARunOnItsFormulaCopiesLocatesAsBeforeWhenTheTreeLosesTheFormula)
{
    obj.m_nDays = 5;
    // Bars 1, 3 and 6 are flagged and none of them is the newest, so the first run has points to
    // compare with.
    AddSecurity(Days({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {0, 1, 0, 1, 0, 0, 1}));
    obj.m_dwStartDate = kFirstDay - 3600;
    obj.m_dwEndDate = kFirstDay + 20 * kDay;
    Use(obj.m_locateCondition, "LOC");
    ASSERT_EQ(Run(), 1);
    const size_t before = obj.m_arrPoints.size();
    ASSERT_GT(before, 0u);

    CLocateAnaObj run;
    // The definition is copied first and the formulas after it, both while the tree still holds
    // LOC. No bar loader is set on run itself, so CopyDefinition must also carry over what the
    // calculation needs to reach the bars.
    run.CopyDefinition(obj);
    run.TakeFormulaCopies();
    CFormulaObject* original = tree->FindFormula("LOC", 1);
    ASSERT_NE(run.FormulaOf(run.m_locateCondition), original) << "the run's own copy";
    tree->RemoveFormula(original, 1);
    // obj still looks its formula up in the tree and now finds nothing, which shows that the
    // result below can only come from the copy.
    ASSERT_EQ(obj.FormulaOf(obj.m_locateCondition), nullptr) << "gone from the tree";
    run.m_nRunning = 1;
    EXPECT_EQ(run.Calculate(), 1);
    EXPECT_EQ(run.m_arrPoints.size(), before);
}

TEST_F(LocateAna, MoreThan65536PointsAreCountedWhole)
{
    obj.m_nDays = 5;
    obj.SetThreadCount(0);
    // Of 1502 flagged bars the newest is left out, so 50 securities give 50 * 1501 = 75050 points.
    // A 16-bit counter would wrap to 9514.
    std::vector<float> closes(1502);
    for (size_t i = 0; i < closes.size(); ++i)
        closes[i] = 10.f + float(i % 7);
    const std::vector<int> all(closes.size(), 1);
    for (int s = 0; s < 50; ++s)
        AddSecurity(Days(closes, all));
    obj.m_dwStartDate = kFirstDay - 3600;
    obj.m_dwEndDate = kFirstDay + 2000 * kDay;
    Use(obj.m_locateCondition, "LOC");
    // The second condition is the locate condition itself, so on the located day, column 5, each
    // point is a hit and the highest ratio is exactly 1.
    Use(obj.m_secondCondition, "LOC");
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(obj.m_arrPoints.size(), 50u * 1501u);
    EXPECT_EQ(obj.m_priceBlock.m_nValidCounts[5], 50u * 1501u);
    EXPECT_EQ(obj.m_nCondTotals[5], 50u * 1501u);
    EXPECT_EQ(obj.m_nCondHits[5], 50u * 1501u);
    EXPECT_FLOAT_EQ(obj.m_fMaxRatio, 1.f);
}

TEST_F(LocateAna, ALocatedDayWithCloseZeroGivesNeitherPointNorNaN)
{
    obj.m_nDays = 2;
    // Bar 1 closes at 0 and opens at -0.5, so LOC holds there, but a change against a zero close
    // can't be computed. Only bars 0 and 2 remain as points, and each sees bar 1 as a neighbour at
    // -100 percent.
    AddSecurity(Days({10, 0, 12, 13, 14, 15}, {1, 1, 1, 0, 0, 0}));
    obj.m_dwStartDate = kFirstDay - 3600;
    obj.m_dwEndDate = kFirstDay + 10 * kDay;
    Use(obj.m_locateCondition, "LOC");
    ASSERT_EQ(Run(), 1);
    ASSERT_EQ(obj.m_arrPoints.size(), 2u);
    for (int c = 0; c < 5; ++c)
        for (float v : obj.m_priceBlock.m_fColumnStats[c])
            EXPECT_TRUE(std::isfinite(v)) << c;
}

// The stored definition, byte for byte.
class LocateFile : public LocateAna {
protected:
    // Replaces the base fixture's empty range with securities registered in a list, since stored
    // codes are resolved through that list on loading. The four bytes of each date differ, so a
    // swapped byte order or field shows up in the comparison.
    void SetUp() override
    {
        LocateAna::SetUp();
        marketgen::AddDefaultMarkets(list);
        made = marketgen::PopulateSecurities(list, 7, 2);
        obj.SetSecuritiesList(&list);
        obj.m_arrRange = made;
        obj.m_dwStartDate = 0x01020304;
        obj.m_dwEndDate = 0x0A0B0C0D;
        obj.m_nDays = 30;
        Use(obj.m_locateCondition, "LOC");
        Use(obj.m_secondCondition, "SECOND");
    }
    static std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
    std::string ConditionBytes(CCondition condition) { return StoreToBytes(condition); }
    // A security is stored as one length byte followed by its full code.
    std::string CodeBytes(const CSecurities* s)
    {
        const std::string code = s->GetFullCode();
        return std::string(1, char(code.size())) + code;
    }

    CSecuritiesList list;
    std::vector<CSecurities*> made;
};

TEST_F(LocateFile, TheBytesFollowTheTableAndReadBack)
{
    const std::string bytes = StoreToBytes(obj);
    // The explicit length of 8 is needed because the header contains zero bytes, at which a plain
    // C string would end.
    std::string want("\x01\x00\x01\x00\x07\x02\x01\x00", 8);
    // The four bytes at offset 8 are taken from the output itself and so are not tested. The
    // fields after them are at fixed places: a zero at 12, the start date at 16, the end date at
    // 20 and the days at 24.
    want += bytes.substr(8, 4) + U32(0) + U32(0x01020304) + U32(0x0A0B0C0D) + U32(30);
    // Each of the three conditions is preceded by a 32-bit flag. The unset indicator condition is
    // just the 0, with no bytes after it.
    want += U32(1) + ConditionBytes(obj.m_locateCondition) + U32(0) + U32(1) + ConditionBytes(obj.m_secondCondition);
    want += U32(2) + CodeBytes(made[0]) + CodeBytes(made[1]);
    EXPECT_EQ(bytes, want);

    CLocateAnaObj back;
    // The tree and the list are set before loading, because the stream holds the securities as
    // codes and the formulas have to be found again in the tree.
    back.SetFormulaTree(tree.get());
    back.SetSecuritiesList(&list);
    LoadFromBytes(back, bytes);
    EXPECT_EQ(back.m_dwStartDate, 0x01020304u);
    EXPECT_EQ(back.m_dwEndDate, 0x0A0B0C0Du);
    EXPECT_EQ(back.m_nDays, 30);
    EXPECT_EQ(back.m_arrRange, made);
    EXPECT_EQ(back.m_locateCondition.m_strName, "LOC");
    EXPECT_EQ(back.m_indicatorCondition.m_nKind, COND_KIND_NONE);
    EXPECT_EQ(back.m_secondCondition.m_strName, "SECOND");

    // A formula no longer in the tree reads back as a condition without formula.
    auto other = Formulas();
    other->RemoveFormula(other->FindFormula("SECOND", 1), 1);
    CLocateAnaObj gone;
    gone.SetFormulaTree(other.get());
    gone.SetSecuritiesList(&list);
    LoadFromBytes(gone, bytes);
    // Losing one formula does not fail the load: the other condition and the rest of the
    // definition are still read.
    EXPECT_EQ(gone.m_locateCondition.m_strName, "LOC");
    EXPECT_EQ(gone.FormulaOf(gone.m_secondCondition), nullptr);
}

TEST_F(LocateFile, DaysTheTablesCannotHoldAreDamageAndTheDefinitionStays)
{
    // 4 and 201 lie just outside the accepted 5 to 200. The days are overwritten in otherwise
    // valid bytes at offset 24, so nothing else can cause the exception.
    for (uint32_t days : {4u, 201u, 300u}) {
        SCOPED_TRACE(days);
        std::string bytes = StoreToBytes(obj);
        bytes.replace(24, 4, U32(days));
        CLocateAnaObj back;
        back.SetFormulaTree(tree.get());
        // 77 marks the object before the load. The start date comes ahead of the days in the
        // stream, so a loader that assigned fields while reading would already have replaced it
        // when the exception is thrown.
        back.m_dwStartDate = 77;
        EXPECT_THROW(LoadFromBytes(back, bytes), CArchiveException);
        EXPECT_EQ(back.m_dwStartDate, 77u);
        EXPECT_EQ(back.m_nDays, 20);
    }
    // Through the locate folder: told once and set aside, the definition kept.
    TempDir dir;
    obj.SetLocateFolder(dir.Path());
    ASSERT_TRUE(obj.SaveToFile("a.lct"));
    std::string bytes;
    ReadWholeFile(dir.File("a.lct"), bytes);
    bytes.replace(24, 4, U32(300));
    WriteFileAtomically(dir.File("a.lct"), bytes);
    // 9 differs from both the 30 that was saved and the 300 in the damaged file, so a value taken
    // from either would be noticed. Unlike the direct load, LoadFromFile reports the damage by
    // returning false.
    obj.m_nDays = 9;
    EXPECT_FALSE(obj.LoadFromFile("a.lct"));
    EXPECT_EQ(obj.m_nDays, 9);
    EXPECT_EQ(obj.m_dwStartDate, 0x01020304u);
}

TEST_F(LocateFile, ANameOutsideTheLocateFolderIsRefused)
{
    TempDir dir;
    // The locate folder is a subfolder of the temporary one, so "../x.lct" would end up as x.lct
    // in dir. The read after the loop shows that no such file was written.
    obj.SetLocateFolder(dir.File("locate"));
    for (const char* name : {"../x.lct", "sub/x.lct", "..", "", "a\\b.lct", "/tmp/x.lct"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(obj.SaveToFile(name));
        EXPECT_FALSE(obj.LoadFromFile(name));
    }
    std::string none;
    EXPECT_FALSE(ReadWholeFile(dir.File("x.lct"), none));
}

} // namespace locate_ana_test

namespace locate_check_test {

// Each row breaks at most one rule, so the expected fault doesn't depend on the order of the
// checks. Both sides of the limits appear: 200 days pass and 201 fail, and for N = 20 a span of 20
// days passes and one of 19 fails.
TEST(LocateDefinitionCheck, RefusesDaysTheTablesCannotHoldNoConditionNoSecuritiesAndAShortSpan)
{
    const uint32_t start = uint32_t(FromChinaTime(2020, 3, 2));
    const uint32_t day = 86400;
    const struct {
        const char* what;
        bool formula;
        size_t securities;
        uint32_t end;
        int days;
        LocateDefinitionFault fault;
    } cases[] = {
        {"fine", true, 3, start + 30 * day, 20, LocateDefinitionFault::None},
        {"the shortest span", true, 3, start + 20 * day, 20, LocateDefinitionFault::None},
        {"N 4", true, 3, start + 300 * day, 4, LocateDefinitionFault::Days},
        {"N 201", true, 3, start + 300 * day, 201, LocateDefinitionFault::Days},
        {"N 200", true, 3, start + 300 * day, 200, LocateDefinitionFault::None},
        {"no formula", false, 3, start + 30 * day, 20, LocateDefinitionFault::Condition},
        {"no securities", true, 0, start + 30 * day, 20, LocateDefinitionFault::Range},
        {"a span shorter than N days", true, 3, start + 19 * day, 20, LocateDefinitionFault::Span},
        {"the end before the start", true, 3, start - day, 5, LocateDefinitionFault::Span},
    };
    for (const auto& c : cases) {
        // The last case has its end one day before the start. Subtracting the unsigned times would
        // wrap to a huge span and seem long enough, so the check has to recognise the reversed
        // order.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckLocateDefinition(c.formula, c.securities, start, c.end, c.days), c.fault);
    }
    // The range message uses neither dates nor days, so zeros will do. The span message prints
    // both dates: 2020/03/02 plus 19 days is 2020/03/21.
    EXPECT_EQ(LocateDefinitionMessage(LocateDefinitionFault::Range, 0, 0, 0), "没有选择合适的证券范围");
    EXPECT_EQ(LocateDefinitionMessage(LocateDefinitionFault::Span, start, start + 19 * day, 20),
              "所选时间范围2020/03/02-2020/03/21短于测试周期20天");
}

} // namespace locate_check_test

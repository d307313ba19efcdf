// The star field's block points: each axis a block analysis of its own (the
// program's standard items, a quote field, a finance field or a formula's
// chosen line, condensed by the axis statistic) run on the worker side and
// checked against pandas over the members; the blocks' rise texts; a run
// that finds the block-analysis lock held computes nothing and leaves the
// points; values for other blocks are not taken.

#include "analysis/BlkAnaObj.h"
#include "analysis/StarFieldCalc.h"
#include "formula/FormulaTree.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/core/File.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/formula/interp/CodeBuilder.h"
#include "tests/formula/interp/TestFormulaBinding.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An axis stores this index and not the field id. SetUp writes the values under id 458 and the
// script reads them from the "fin" column, so the index and the id have to change together.
constexpr uint16_t kFinanceIndex = 5; // finance field 458
// This has to select the same field that SetUp writes as REAL_LAST, because the expected values
// are computed from that column.
constexpr uint16_t kLastPriceQuoteIndex = 4; // DYNAINFO(7), the last price

class StarFieldBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Opened());
        // The standard items live in a global object. Axis kinds 0 and 1 are computed from them,
        // and TearDown drops them again so that no test inherits them.
        g_blkAnaObj.Create().BuildDefaultItems();
        uint32_t seed = 20261218;
        // A linear congruential generator with a fixed seed gives the same data in each run. The
        // 32-bit product wraps by design, and the shift leaves out the lowest bits, which vary
        // least in such a generator. Results lie in 0..65535.
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        for (int i = 0; i < 36; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "SH6%05d", i);
            CSecurities* s = market.Add(code, "样本" + std::to_string(i));
            ASSERT_NE(s, nullptr);
            // Prices run from 2.00 to 31.99, so they are positive and the sums built from them
            // cannot cancel out.
            s->SetRealFieldAt(REAL_LAST, 2.0f + float(next() % 3000) / 100.0f);
            // The cast to int comes before the subtraction because next() is unsigned: a remainder
            // of 0 has to become -1000, that is -10.00 percent, and not a huge positive number.
            // The finance value below needs the same cast.
            s->SetRealFieldAt(REAL_CHANGEPCT, float(int(next() % 2001) - 1000) / 100.0f);
            s->Capital()[1] = 1000.0f + float(next() % 9000); // total shares
            s->Capital()[2] = 100.0f + float(next() % 900);   // float shares
            s->Finance()[458 - kFirstFinanceFieldId] = float(int(next() % 4001) - 2000) / 10.0f;
            std::vector<SHisData> bars;
            // The reference stays valid while the bars are made, since closes grows again only in
            // the next round of the outer loop.
            std::vector<float>& c = closes.emplace_back();
            // Between 12 and 16 bars per security: unequal lengths, but enough for MA(C,5) to have
            // a value on the last bar of each.
            for (int d = 0; d < 12 + i % 5; ++d) {
                c.push_back(8.0f + float(next() % 500) / 50.0f);
                SHisData b;
                b.time = static_cast<uint32_t>(FromChinaTime(2026, 11, 2 + d, 15, 0, 0));
                // All four prices equal the close, so the close alone, which is also what the CSV
                // file carries, describes a bar.
                b.open = b.high = b.low = b.close = c.back();
                b.volume = 1000;
                bars.push_back(b);
            }
            // The bars are moved away here; closes keeps the prices for Expected(). Period 8 is
            // the one the conditions are set to later.
            binding.SetBars(s, 8, std::move(bars));
            securities.push_back(s);
        }
        binding.list = &market.list;
        binding.tree = &tree;
        // Two output lines are compiled so that the condition's line index has something to choose
        // between: index 0 is A, index 1 is B.
        averages = tree.AddFormula(CompileFormula("A:MA(C,5);B:MA(C,3);").release(), 0, false, false);
        ASSERT_NE(averages, nullptr);
        for (int b = 0; b < 6; ++b) {
            auto block = std::make_unique<CSecBlock>("板块" + std::to_string(b));
            // A security joins block b when i * (b + 3) mod 11 is below 3 + b. For block 0, i = 4
            // gives 12 mod 11 = 1 and joins, i = 1 gives 3 and does not. Blocks therefore differ
            // in size and overlap; security 0 is in each of these six.
            for (int i = 0; i < 36; ++i)
                if ((i * (b + 3)) % 11 < 3 + b)
                    block->AddSecurity(securities[size_t(i)], false);
            blocks.push_back(std::move(block));
        }
        // A block without members has nothing to average, so its expected values are "none" and
        // its point has to stay missing.
        blocks.push_back(std::make_unique<CSecBlock>("空板块"));
        definition.m_wPointKind = STAR_POINTS_BLOCKS;
        for (const auto& b : blocks) {
            SStarPoint p;
            // The point keeps a plain pointer. The blocks are held through unique_ptr, so their
            // addresses do not move when the vector grows.
            p.block = b.get();
            // A start text that a refused run has to leave as it is; the busy test looks for it.
            p.text = "0/0";
            definition.m_points.push_back(p);
        }
    }
    void TearDown() override { g_blkAnaObj.Reset(); }

    // "case block axis" -> value or "none", and "rise block" -> text, from pandas.
    std::map<std::string, std::string> Expected()
    {
        // The expected values come from outside the program: three files go to the script, and its
        // printed lines are parsed into the map.
        const std::string members = dir.File("members.csv"), bars = dir.File("closes.csv"),
                          names = dir.File("blocks.txt");
        std::ostringstream m, c, n;
        // Streams print floats with six significant digits. The values made in SetUp need at most
        // four, so nothing is lost on the way to the script.
        m << "block,code,price,change,float,total,fin\n";
        for (const auto& b : blocks) {
            for (CSecurities* s : b->Members())
                m << b->GetName() << ',' << s->GetFullCode() << ',' << s->GetRealFieldAt(REAL_LAST) << ','
                  << s->GetRealFieldAt(REAL_CHANGEPCT) << ',' << s->Capital()[2] << ',' << s->Capital()[1] << ','
                  << s->Finance()[458 - kFirstFinanceFieldId] << '\n';
            // The empty block has no row in members.csv, so its name reaches the script through
            // this list alone.
            n << b->GetName() << '\n';
        }
        for (size_t i = 0; i < securities.size(); ++i) {
            c << securities[i]->GetFullCode();
            for (float v : closes[i])
                c << ',' << v;
            c << '\n';
        }
        EXPECT_TRUE(WriteFileAtomically(members, m.str()));
        EXPECT_TRUE(WriteFileAtomically(bars, c.str()));
        EXPECT_TRUE(WriteFileAtomically(names, n.str()));
        const std::string command = pycheck::Interpreter() + " " + std::string(MORAINE_SOURCE_DIR) +
                                    "/tests/analysis/star_field_blocks_expected.py " + members + " " + bars + " " +
                                    names;
        FILE* pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        // A script that fails has to fail the test: pclose must report 0, and -1 stands in when
        // the pipe was not opened. What the script printed goes into the message.
        EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << output;
        std::map<std::string, std::string> expected;
        std::istringstream lines(output);
        std::string first, block, third, fourth;
        // Lines have two shapes: "rise block text" with three words, and "case block axis value"
        // with four. Three words are read first and the fourth only for the second shape. Reading
        // by words works because the block names contain no blanks.
        while (lines >> first >> block >> third) {
            if (first == "rise") {
                expected["rise " + block] = third;
                continue;
            }
            lines >> fourth;
            // The key is built as the test builds it, for example "0 板块2 1" for case 0, block 2, Y
            // axis.
            expected[first + " " + block + " " + third] = fourth;
        }
        return expected;
    }

    // The order of these members matters: market is initialized with dir.Path(), so dir has to be
    // constructed before it and is destroyed after it.
    TempDir dir;
    marketgen::CTestMarket market{{.dataFolder = dir.Path(), .open = true}};
    CFormulaTree tree;
    CTestFormulaBinding binding;
    CFormulaObject* averages = nullptr;
    std::vector<CSecurities*> securities;
    std::vector<std::vector<float>> closes;
    std::vector<std::unique_ptr<CSecBlock>> blocks;
    // Declared after blocks, so the points that refer to the blocks are gone before the blocks
    // are.
    CStarFieldObj definition;
};

TEST_F(StarFieldBlocksTest, AxesAgreeWithPandasOverTheMembers)
{
    struct SAxis {
        // Kinds 0 and 1 take a standard item and name no statistic here. The other kinds pair a
        // field or formula with the statistic that condenses the members into one value.
        uint16_t kind;
        uint16_t statistic = 0;
        bool secondLine = false; // the formula's line B
    };
    const struct {
        SAxis x, y;
    } cases[] = {
        {{0}, {1}},                                                          // 加权均价, 平均涨幅
        {{STAR_BLK_QUOTE_FIELD, BLKANA_MEDIAN}, {STAR_BLK_FINANCE, BLKANA_SUM}},
        {{STAR_BLK_FORMULA, BLKANA_MAX, true}, {STAR_BLK_QUOTE_FIELD, BLKANA_TOTAL_WEIGHTED}},
    };
    const std::map<std::string, std::string> expected = Expected();
    ASSERT_FALSE(expected.empty());
    for (size_t c = 0; c < std::size(cases); ++c) {
        CStarFieldObj d;
        // Copy takes the settings but leaves the points behind, so they are assigned separately. A
        // new object for each case starts from missing values, and a result of the previous case
        // cannot pass for this one.
        d.Copy(definition);
        d.m_points = definition.m_points;
        const SAxis* axes[2] = {&cases[c].x, &cases[c].y};
        // Indexes and condition are filled in on both axes in each case; the axis kind and the
        // statistic are what make the cases differ, apart from the formula line.
        for (int a = 0; a < 2; ++a) {
            (a == 0 ? d.m_wXAxisKind : d.m_wYAxisKind) = axes[a]->kind;
            (a == 0 ? d.m_wXStatistic : d.m_wYStatistic) = axes[a]->statistic;
            (a == 0 ? d.m_wXQuoteIndex : d.m_wYQuoteIndex) = kLastPriceQuoteIndex;
            (a == 0 ? d.m_wXFinanceIndex : d.m_wYFinanceIndex) = kFinanceIndex;
            CCondition& condition = a == 0 ? d.m_xCondition : d.m_yCondition;
            condition.SetFormula(averages, 8);
            condition.m_test.m_wLineIndex = axes[a]->secondLine ? 1 : 0;
        }
        // The job is run directly on the test's thread. The null second argument means there is no
        // stop flag to watch.
        SStarCalcResult result = RunStarCalcJob(MakeStarCalcJob(d, 1, &tree), nullptr);
        ASSERT_FALSE(result.busy);
        ASSERT_TRUE(ApplyStarCalcResult(d, result)) << "case " << c;
        // Points were added in the order of blocks, so index p means the same block in both.
        for (size_t p = 0; p < blocks.size(); ++p) {
            const std::string name = blocks[p]->GetName();
            for (int a = 0; a < 2; ++a) {
                const std::string key = std::to_string(c) + " " + name + " " + std::to_string(a);
                ASSERT_EQ(expected.count(key), 1u) << key;
                const float got = a == 0 ? d.m_points[p].x : d.m_points[p].y;
                const std::string& want = expected.at(key);
                if (want == "none") {
                    EXPECT_EQ(got, kStarMissing) << key;
                } else {
                    const double v = std::stod(want);
                    // The tolerance is relative for large values and absolute for small ones: 0.5
                    // for an expected 5000, but 1e-4 for an expected 0.3. Sums of floats would not
                    // hold a fixed small tolerance.
                    EXPECT_NEAR(got, v, 1e-4 * std::max(1.0, std::abs(v))) << key;
                }
            }
            EXPECT_EQ(d.m_points[p].text, expected.at("rise " + name)) << name;
        }
        EXPECT_NE(d.m_fXMax, kStarMissing) << "case " << c << ": the ranges are taken";
        EXPECT_NE(d.m_fYMax, kStarMissing) << "case " << c;
    }
}

TEST_F(StarFieldBlocksTest, AnAxisWithNothingToComputeKeepsItsValuesAndRange)
{
    definition.m_wXAxisKind = STAR_BLK_FORMULA; // no formula chosen
    definition.m_wYAxisKind = 0;
    // Maximum and minimum differ on both axes, so a range that was reset, swapped or copied from
    // the other axis would show.
    definition.m_fXMax = 7;
    definition.m_fXMin = 3;
    // Axis kind 0 needs a standard item, and the reset takes it away before the job is made.
    g_blkAnaObj.Reset(); // no standard items either
    definition.m_fYMax = 9;
    definition.m_fYMin = 4;
    SStarCalcResult result = RunStarCalcJob(MakeStarCalcJob(definition, 1, &tree), nullptr);
    // An axis that cannot be computed is no failure: the result is still taken, it just leaves
    // that axis alone.
    ASSERT_TRUE(ApplyStarCalcResult(definition, result));
    EXPECT_EQ(definition.m_fXMax, 7);
    EXPECT_EQ(definition.m_fXMin, 3);
    EXPECT_EQ(definition.m_fYMax, 9);
    EXPECT_EQ(definition.m_fYMin, 4);
    EXPECT_EQ(definition.m_points[0].x, kStarMissing);
    EXPECT_EQ(definition.m_points[0].y, kStarMissing);
}

TEST_F(StarFieldBlocksTest, ARunThatFindsTheLockHeldIsBusyAndChangesNothing)
{
    definition.m_wXAxisKind = STAR_BLK_QUOTE_FIELD;
    definition.m_wXQuoteIndex = kLastPriceQuoteIndex;
    SStarCalcJob job = MakeStarCalcJob(definition, 1, &tree);
    SStarCalcResult busy;
    {
        // The lock is released only after the call returns, so the run has to report busy at once;
        // waiting for the lock here would never end.
        std::lock_guard<std::mutex> held(BlkAnaCalcMutex());
        busy = RunStarCalcJob(job, nullptr);
    }
    EXPECT_TRUE(busy.busy);
    EXPECT_FALSE(ApplyStarCalcResult(definition, busy));
    // The three checks cover what a run may write: a point's value, its rise text and the axis
    // range.
    EXPECT_EQ(definition.m_points[0].x, kStarMissing);
    EXPECT_EQ(definition.m_points[0].text, "0/0");
    EXPECT_EQ(definition.m_fXMax, kStarMissing);

    // Once the lock is free the same definition computes.
    SStarCalcResult free = RunStarCalcJob(MakeStarCalcJob(definition, 2, &tree), nullptr);
    // A new job with the next generation is made for this run; the busy result is not used again.
    EXPECT_FALSE(free.busy);
    ASSERT_TRUE(ApplyStarCalcResult(definition, free));
    EXPECT_NE(definition.m_points[0].x, kStarMissing);
}

TEST_F(StarFieldBlocksTest, ValuesForOtherBlocksOrAStoppedRunAreNotTaken)
{
    SStarCalcJob job = MakeStarCalcJob(definition, 1, &tree);
    SStarCalcResult result = RunStarCalcJob(job, nullptr);
    // Swapping keeps the number of points the same, so the refusal shows that the result is
    // matched to the blocks themselves and not merely to their count.
    std::swap(definition.m_points[0], definition.m_points[1]);
    EXPECT_FALSE(ApplyStarCalcResult(definition, result)) << "the points are other blocks now";
    // Now the count differs as well, which has to be refused too.
    definition.m_points.pop_back();
    EXPECT_FALSE(ApplyStarCalcResult(definition, result));
    EXPECT_EQ(definition.m_points[0].x, kStarMissing);

    // The flag is already set when the run starts, so the outcome does not depend on timing. The
    // job is made from the current points, which leaves the stop as the reason for the refusal.
    std::atomic<bool> stop{true};
    SStarCalcResult stopped = RunStarCalcJob(MakeStarCalcJob(definition, 2, &tree), &stop);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(ApplyStarCalcResult(definition, stopped));
    EXPECT_EQ(definition.m_points[0].x, kStarMissing);
}

TEST_F(StarFieldBlocksTest, TheWorkerReadsSnapshotsOfTheBlocks)
{
    definition.m_wXAxisKind = STAR_BLK_QUOTE_FIELD;
    definition.m_wXQuoteIndex = kLastPriceQuoteIndex;
    definition.m_wXStatistic = BLKANA_SUM;
    // The job has to be made before the block is emptied, because making it is what takes the
    // snapshot of the members.
    SStarCalcJob job = MakeStarCalcJob(definition, 1, &tree);
    float sum = 0;
    for (CSecurities* s : blocks[0]->Members())
        sum += s->GetRealFieldAt(REAL_LAST);
    // The user empties the block after the job was made: the run computes
    // the members as they were.
    const std::vector<CSecurities*> members = blocks[0]->Members();
    // The loop walks a copy of the member list, since RemoveSecurity changes the block's own list.
    for (CSecurities* s : members)
        blocks[0]->RemoveSecurity(s);
    SStarCalcResult result = RunStarCalcJob(job, nullptr);
    // The point still refers to the same block, now empty, so the result matches and is taken.
    ASSERT_TRUE(ApplyStarCalcResult(definition, result));
    // Block 0 had ten members with prices of at least 2, so the sum is positive and can serve as
    // the base of a relative tolerance.
    EXPECT_NEAR(definition.m_points[0].x, sum, 1e-3f * sum);
}

} // namespace

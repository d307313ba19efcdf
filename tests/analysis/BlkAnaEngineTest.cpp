// The block analysis engine: the aggregation kinds with their no-value
// markers, block rows over a fixture market checked against pandas, the
// leaders and rise texts, sorting, value formats and the blkana.dat layout.

#include "analysis/BlkAnaObj.h"
#include "formula/FormulaKinds.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <atomic>
#include <cmath>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The no-value marker, short so that it can stand among the numbers of the tables below.
const float M = BlkAnaNoValue();

// Gives every member the weight 1, for kinds where the weight plays no part.
std::vector<SBlkAnaMemberValue> Values(std::initializer_list<float> values)
{
    std::vector<SBlkAnaMemberValue> out;
    for (float v : values)
        out.push_back({v, 1.0f});
    return out;
}

TEST(BlkAnaAggregation, EachKindOverMembersWithAndWithoutMarkers)
{
    // A top count of 0 takes all members; otherwise the sum runs over the smallest ones, so 5, 2,
    // 9 with a count of 1 gives 2. The variance divides by the number of members: 1 and 3 around
    // the mean 2 give (1 + 1) / 2 = 1. A median of an even number is the mean of the middle two,
    // (2 + 3) / 2 = 2.5.
    const struct {
        uint16_t kind;
        std::vector<float> members;
        int top;
        float expected;
    } cases[] = {
        // Two members 1 and 3.
        {BLKANA_AVERAGE, {1, 3}, 0, 2},
        {BLKANA_SUM, {1, 3}, 0, 4},
        {BLKANA_MAX, {1, 3}, 0, 3},
        {BLKANA_MIN, {1, 3}, 0, 1},
        {BLKANA_MEDIAN, {1, 3}, 0, 2},
        {BLKANA_VARIANCE, {1, 3}, 0, 1},
        {BLKANA_STDDEV, {1, 3}, 0, 1},
        // The smallest member of 5, 2, 9.
        {BLKANA_SUM, {5, 2, 9}, 1, 2},
        // A marker anywhere, the first member too, takes no part.
        {BLKANA_AVERAGE, {M, 1, 3}, 0, 2},
        {BLKANA_SUM, {1, M, 3}, 0, 4},
        {BLKANA_MIN, {M, 3, 1}, 0, 1},
        {BLKANA_MEDIAN, {M, 1, M, 3, 5}, 0, 3},
        {BLKANA_VARIANCE, {M, 1, 3}, 0, 1},
        {BLKANA_SUM, {M, 5, M, 2, 9}, 1, 2},
        // A top count not below the members with a value means all of them.
        {BLKANA_SUM, {M, 5, 2}, 2, 7},
        {BLKANA_MEDIAN, {4, 1, 3, 2}, 0, 2.5f},
    };
    for (const auto& c : cases) {
        std::vector<SBlkAnaMemberValue> members;
        for (float v : c.members)
            members.push_back({v, 1.0f});
        EXPECT_FLOAT_EQ(AggregateBlkAnaValues(c.kind, members, c.top), c.expected)
            << "kind " << c.kind << " top " << c.top << " of " << c.members.size();
    }
}

TEST(BlkAnaAggregation, NoValueWhenNothingCountsOrTheWeightsVanish)
{
    // Relies on the kinds being numbered without gaps from 0. Neither an empty list nor a list of
    // markers alone may yield a number such as 0.
    for (uint16_t kind = 0; kind < kBlkAnaAggregationCount; ++kind) {
        EXPECT_TRUE(IsBlkAnaNoValue(AggregateBlkAnaValues(kind, {}, 0))) << kind;
        EXPECT_TRUE(IsBlkAnaNoValue(AggregateBlkAnaValues(kind, Values({M, M}), 0))) << kind;
    }
    // Weights that add up to 0 leave nothing to divide by. With weights 1 and 2 the values 2 and 5
    // give (2 + 10) / 3 = 4.
    EXPECT_TRUE(IsBlkAnaNoValue(AggregateBlkAnaValues(BLKANA_FLOAT_WEIGHTED, {{2, 0}, {3, 0}}, 0)));
    EXPECT_FLOAT_EQ(AggregateBlkAnaValues(BLKANA_FLOAT_WEIGHTED, {{2, 1}, {5, 2}}, 0), 4);
    // The count itself is the first number that is no kind.
    EXPECT_TRUE(IsBlkAnaNoValue(AggregateBlkAnaValues(kBlkAnaAggregationCount, Values({1}), 0)));
}

// A market of securities with a last price, a change and share capital,
// and blocks over them (one holds an index, one nothing).
class BlkAnaMarketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Opened());
        // A small generator with a fixed seed gives the same market on each run and platform. The
        // unsigned product wraps by definition, and the lowest 8 bits are dropped because they
        // repeat after short periods in such a generator.
        uint32_t seed = 20240603;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        for (int i = 0; i < 40; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "SH6%05d", i);
            CSecurities* s = market.Add(code, "样本" + std::to_string(i));
            ASSERT_NE(s, nullptr);
            // Every seventh security has not traded: its formula gives no value.
            const float price = i % 7 == 3 ? 0.0f : 2.0f + float(next() % 3000) / 100.0f;
            // Changes run from -10.00 to 10.00. The cast to int comes before the subtraction; in
            // unsigned arithmetic a value below 1000 would wrap to a huge number.
            const float change = float(int(next() % 2001) - 1000) / 100.0f;
            s->SetRealFieldAt(REAL_LAST, price);
            s->SetRealFieldAt(REAL_CHANGEPCT, change);
            s->Capital()[1] = 1000.0f + float(next() % 9000); // total shares
            s->Capital()[2] = 100.0f + float(next() % 900);   // float shares
            securities.push_back(s);
        }
        index = market.Add("SH000001", "上证指数");
        ASSERT_NE(index, nullptr);
        index->SetRealFieldAt(REAL_LAST, 3000.0f);
        // Far above the 10.00 a stock can have here, so the index is sure to lead the block that
        // holds it.
        index->SetRealFieldAt(REAL_CHANGEPCT, 50.0f);
        // Six overlapping blocks that grow with b. Block 0 takes i where 3i mod 11 is below 3,
        // that is 0, 4, 8, 11 and so on. Security 0 is in all of them, so the blocks share
        // members.
        for (int b = 0; b < 6; ++b) {
            auto block = std::make_unique<CSecBlock>("板块" + std::to_string(b));
            for (int i = 0; i < 40; ++i)
                if ((i * (b + 3)) % 11 < 3 + b)
                    block->AddSecurity(securities[size_t(i)], false);
            blocks.push_back(std::move(block));
        }
        blocks[2]->AddSecurity(index, false);
        blocks.push_back(std::make_unique<CSecBlock>("空板块"));
    }

    // The blocks stay owned by the fixture; the list holds plain pointers and must not outlive
    // them.
    std::vector<CSecBlock*> BlockList() const
    {
        std::vector<CSecBlock*> out;
        for (const auto& b : blocks)
            out.push_back(b.get());
        return out;
    }

    static void AddItem(CBlkAnaObj& obj, const char* expression, uint16_t aggregation, int top = 0)
    {
        CBlkAnaItem* item = obj.AddItem();
        item->m_strCaption = expression;
        item->m_strExpression = expression;
        item->m_wAggregation = aggregation;
        item->m_nTopCount = top;
    }

    // Declared before the market, so the folder is removed after the market that uses it is gone.
    TempDir dir;
    marketgen::CTestMarket market{{.dataFolder = dir.Path(), .open = true}};
    std::vector<CSecurities*> securities;
    CSecurities* index = nullptr;
    std::vector<std::unique_ptr<CSecBlock>> blocks;
};

TEST_F(BlkAnaMarketTest, BlockRowsAgreeWithPandasOverTheMembers)
{
    CBlkAnaObj obj;
    // The script's output names items by number and the CSV does not carry the expressions, so the
    // order of these nine items has to match the order the script assumes.
    AddItem(obj, "DYNAINFO(7)", BLKANA_FLOAT_WEIGHTED);
    AddItem(obj, "DYNAINFO(14) * 100", BLKANA_AVERAGE);
    AddItem(obj, "DYNAINFO(7)", BLKANA_MEDIAN);
    AddItem(obj, "DYNAINFO(14) * 100", BLKANA_VARIANCE);
    AddItem(obj, "DYNAINFO(14) * 100", BLKANA_STDDEV);
    AddItem(obj, "DYNAINFO(7)", BLKANA_MAX);
    AddItem(obj, "DYNAINFO(7)", BLKANA_SUM, 3);
    AddItem(obj, "DYNAINFO(7)", BLKANA_TOTAL_WEIGHTED);
    AddItem(obj, "DYNAINFO(14) * 100", BLKANA_MIN);
    ASSERT_TRUE(obj.CompileItems());
    obj.SetBlocks(BlockList());
    // The two nulls mean no running flag and no progress. The item range includes both ends, and
    // false leaves out the leaders and rise texts.
    ASSERT_TRUE(obj.CalculateLocked(nullptr, nullptr, 0, obj.GetCount() - 1, false));

    const std::string csv = dir.File("members.csv"), names = dir.File("blocks.txt");
    {
        std::ofstream out(csv);
        out << "block,code,price,change,float,total,has\n";
        for (const auto& b : blocks)
            for (CSecurities* s : b->Members()) {
                // Indexes take no part in the values, so the script must not see them either.
                if (s->IsIndex())
                    continue;
                out << b->GetName() << ',' << s->GetFullCode() << ',' << s->GetRealFieldAt(REAL_LAST) << ','
                    << s->GetRealFieldAt(REAL_CHANGEPCT) << ',' << s->Capital()[2] << ',' << s->Capital()[1] << ','
                    << (s->GetRealFieldAt(REAL_LAST) > 0 ? 1 : 0) << '\n';
            }
        // The empty block has no line in the CSV, so the names go in a file of their own; the
        // script can then still report it, with no value for each item.
        std::ofstream list(names);
        for (const auto& b : blocks)
            list << b->GetName() << '\n';
    }
    const std::string command = "/usr/bin/python3 " + std::string(MORAINE_SOURCE_DIR) +
                                "/tests/analysis/sector_rows_expected.py " + csv + " " + names;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ASSERT_EQ(pclose(pipe), 0) << output;

    std::map<std::string, const SBlkAnaRow*> rows;
    // Rows are looked up by name, so the comparison does not depend on the order in which the
    // script prints the blocks.
    for (const auto& row : obj.Rows())
        rows[row->block->GetName()] = row.get();
    std::istringstream lines(output);
    std::string block, value;
    int item = 0, checked = 0;
    while (lines >> block >> item >> value) {
        ASSERT_TRUE(rows.count(block)) << block;
        const float got = rows[block]->values[size_t(item)];
        if (value == "none") {
            EXPECT_TRUE(IsBlkAnaNoValue(got)) << block << " item " << item << " gives " << got;
        } else {
            const double want = std::stod(value);
            // The tolerance is relative but never below 1e-4: 0.025 for an expected 250, and
            // 0.0001 for an expected 0.2.
            EXPECT_NEAR(got, want, 1e-4 * std::max(1.0, std::abs(want))) << block << " item " << item;
        }
        ++checked;
    }
    // Seven blocks by nine items make 63 values; a script that stopped early would otherwise pass
    // with the few it printed.
    EXPECT_EQ(checked, int(blocks.size()) * obj.GetCount());
}

TEST_F(BlkAnaMarketTest, EachSecurityIsEvaluatedOnceAndIndexesOnlyCountInTheRiseText)
{
    CBlkAnaObj obj;
    AddItem(obj, "DYNAINFO(14) * 100", BLKANA_MAX);
    ASSERT_TRUE(obj.CompileItems());
    obj.SetBlocks(BlockList());
    // The blocks overlap, so a set counts each security once. The object's records must come to
    // the same number.
    std::set<const CSecurities*> distinct;
    for (const auto& b : blocks)
        for (CSecurities* s : b->Members())
            if (!s->IsIndex())
                distinct.insert(s);
    EXPECT_EQ(obj.Records().size(), distinct.size());
    ASSERT_TRUE(obj.Calculate(nullptr, nullptr, 0, 0, true));

    const SBlkAnaRow* withIndex = obj.Rows()[2].get();
    int rising = 0;
    float largest = -1e9f;
    for (CSecurities* s : blocks[2]->Members())
        if (!s->IsIndex()) {
            rising += s->GetRealFieldAt(REAL_CHANGEPCT) > 0;
            largest = std::max(largest, s->GetRealFieldAt(REAL_CHANGEPCT));
        }
    // The index rose most: it leads and counts, but its change is not the block's largest value.
    EXPECT_EQ(withIndex->leader, index);
    // One more than the rising stocks, for the index; the total after the slash counts it as well.
    EXPECT_EQ(withIndex->riseText,
              std::to_string(rising + 1) + "/" + std::to_string(blocks[2]->Members().size()));
    EXPECT_FLOAT_EQ(withIndex->values[0], largest);

    const SBlkAnaRow* empty = obj.Rows().back().get();
    EXPECT_EQ(empty->leader, nullptr);
    EXPECT_EQ(empty->riseText, "0/0");
    EXPECT_TRUE(IsBlkAnaNoValue(empty->values[0]));
}

TEST_F(BlkAnaMarketTest, AClearedRunningFlagStopsAndAnUncompiledItemFails)
{
    CBlkAnaObj obj;
    AddItem(obj, "DYNAINFO(7)", BLKANA_SUM);
    obj.SetBlocks(BlockList());
    EXPECT_FALSE(obj.Calculate(nullptr, nullptr, 0, 0, false)) << "not compiled";
    ASSERT_TRUE(obj.CompileItems());
    // The flag is already false when the calculation begins, so it returns false and the row keeps
    // its marker.
    std::atomic<bool> running{false};
    EXPECT_FALSE(obj.Calculate(&running, nullptr, 0, 0, false));
    EXPECT_TRUE(IsBlkAnaNoValue(obj.Rows()[0]->values[0]));
    // With one item, 0 is the last valid index: a range that ends at 1 and one that starts at 1
    // are both refused.
    EXPECT_FALSE(obj.Calculate(nullptr, nullptr, 0, 1, false)) << "item range past the items";
    EXPECT_FALSE(obj.Calculate(nullptr, nullptr, 1, 0, false));
}

TEST_F(BlkAnaMarketTest, AGuiCallerSkipsWhileAnotherCalculationHoldsTheMutex)
{
    CBlkAnaObj obj;
    AddItem(obj, "DYNAINFO(7)", BLKANA_SUM);
    ASSERT_TRUE(obj.CompileItems());
    obj.SetBlocks(BlockList());
    // Tells a skipped calculation from a failed one, as the call returns false for both.
    bool skipped = false;
    {
        std::lock_guard<std::mutex> held(BlkAnaCalcMutex());
        EXPECT_FALSE(obj.TryCalculateLocked(nullptr, nullptr, 0, 0, false, &skipped));
        EXPECT_TRUE(skipped);
        EXPECT_TRUE(IsBlkAnaNoValue(obj.Rows()[0]->values[0]));
    }
    EXPECT_TRUE(obj.TryCalculateLocked(nullptr, nullptr, 0, 0, false, &skipped));
    EXPECT_FALSE(skipped);
    EXPECT_FALSE(IsBlkAnaNoValue(obj.Rows()[0]->values[0]));
}

TEST_F(BlkAnaMarketTest, ProgressCountsItemsOrSecurities)
{
    CBlkAnaObj obj;
    AddItem(obj, "DYNAINFO(7)", BLKANA_SUM);
    AddItem(obj, "DYNAINFO(7)", BLKANA_MAX);
    ASSERT_TRUE(obj.CompileItems());
    obj.SetBlocks(BlockList());
    int high = -1, steps = 0;
    SBlkAnaProgress progress;
    progress.setRange = [&](int, int h) { high = h; };
    progress.step = [&](int d) { steps += d; };
    ASSERT_TRUE(obj.Calculate(nullptr, &progress, 0, 1, false));
    // Without leaders the progress counts items: a range of 2 and two steps.
    EXPECT_EQ(high, 2);
    EXPECT_EQ(steps, 2);
    steps = 0;
    ASSERT_TRUE(obj.Calculate(nullptr, &progress, 0, 1, true));
    EXPECT_EQ(high, int(obj.Records().size()));
    // With leaders the range is the number of securities, and the steps of the two items together
    // come to twice that.
    EXPECT_EQ(steps, 2 * int(obj.Records().size()));
}

TEST(BlkAnaObj, SortsByRiseRatioNameAndValue)
{
    CBlkAnaObj obj;
    obj.AddItem();
    CSecBlock a("乙"), b("甲");
    std::vector<CSecBlock*> list = {&a, &b};
    obj.SetBlocks(list);
    // Rows is read-only from outside. The cast lets the test plant results directly, so sorting
    // can be checked without a market or a calculation.
    auto& rows = const_cast<std::vector<std::unique_ptr<SBlkAnaRow>>&>(obj.Rows());
    // As text "1/2" comes before "1/4", but as a ratio 0.5 is larger than 0.25. The ascending sort
    // below therefore tells a comparison of ratios from one of strings.
    rows[0]->riseText = "1/2";
    rows[1]->riseText = "1/4";
    rows[0]->values[0] = 5;
    rows[1]->values[0] = 7;
    obj.m_bAscending = true;
    obj.Sort(1 + 4); // n + 4 with one item
    EXPECT_EQ(obj.Rows()[0]->riseText, "1/4");
    obj.m_bAscending = false;
    // Column 3 is the value of the first item, and descending order puts 7 before 5.
    obj.Sort(3);
    EXPECT_EQ(obj.Rows()[0]->values[0], 7);
    obj.m_bAscending = true;
    obj.Sort(1);
    // UTF-8 byte order would put 乙 first, so the check fails if the names are compared without
    // conversion.
    EXPECT_EQ(obj.Rows()[0]->block, &b) << "甲 (jia) before 乙 (yi) in GBK order";
    // 99 is no column, and the order must stay as it was.
    obj.Sort(99);
    EXPECT_EQ(obj.Rows()[0]->block, &b);
}

TEST(BlkAnaObj, FormatsValuesByTheItemsDisplayFormat)
{
    CBlkAnaObj obj;
    // Format 2 rounds the tie 2.5 to the even 2, while 3.7 in format 3 goes up to 4. Numbers
    // outside 0 to 4 give a dash, as do bad item indexes below.
    const struct {
        int format;
        float value;
        const char* text;
    } cases[] = {{0, 1234.5678f, "1234.57"}, {1, 2.5f, "2.500"}, {2, 2.5f, "2"},
                 {3, 3.7f, "4"},            {4, 1234567.f, "1,234,567.00"}, {5, 1.0f, "-"}, {-1, 1.0f, "-"}};
    for (const auto& c : cases) {
        // Emptied each time so that index 0 is the item with the format under test.
        obj.DeleteAll();
        obj.AddItem()->m_nFormat = c.format;
        EXPECT_EQ(obj.FormatValue(0, c.value), c.text) << c.format;
    }
    EXPECT_EQ(obj.FormatValue(1, 1.0f), "-") << "index equal to the item count";
    EXPECT_EQ(obj.FormatValue(-1, 1.0f), "-");
}

TEST(BlkAnaObj, TheDefaultObjectCompilesItsEightItemsAndIsWrittenAsAnArchive)
{
    CBlkAnaObj obj;
    ASSERT_TRUE(obj.Initialize());
    ASSERT_EQ(obj.GetCount(), 8);
    EXPECT_TRUE(obj.IsModified());
    const char* captions[] = {"加权均价", "平均涨幅", "加权涨幅", "平均换手", "平均市盈率", "总流通市值", "总成交额", "总成交量"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(obj.GetItem(i)->m_strCaption, captions[i]);
        ASSERT_NE(obj.GetItem(i)->GetFormula(), nullptr);
        // A formula object alone does not show that the expression compiled; its operand must hold
        // something too.
        EXPECT_FALSE(obj.GetItem(i)->GetFormula()->DecryptOperand().empty()) << obj.GetItem(i)->m_strExpression;
    }
    TempDir dir;
    ASSERT_EQ(obj.SaveToFile(dir.Path()), 1);
    std::ifstream in(dir.File("blkana.dat"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Joins two bytes with the low one first. The cast to uint8_t keeps a byte of 0x80 or more
    // from being sign-extended. The kind 520 is 0x0208, stored as 08 02.
    auto u16 = [&](size_t at) { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(u16(0), 1u);   // version
    EXPECT_EQ(u16(2), 1u);   // subversion
    EXPECT_EQ(u16(8), 520u); // file kind
    // The item count is 32 bits wide, put together from two words with the low one first.
    EXPECT_EQ(u16(16) | u16(18) << 16, 8u);
    // The first item: version words, cycle 8, aggregation 1, then its caption.
    EXPECT_EQ(u16(20), 1u);
    EXPECT_EQ(u16(24), 8u);
    EXPECT_EQ(u16(26), 1u);

    CBlkAnaObj back;
    ASSERT_EQ(back.LoadFile(dir.File("blkana.dat")), 1);
    ASSERT_EQ(back.GetCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(back.GetItem(i)->m_strExpression, obj.GetItem(i)->m_strExpression);
        EXPECT_EQ(back.GetItem(i)->m_wAggregation, obj.GetItem(i)->m_wAggregation);
        // The owner has to be the object that loaded the items, not the one that saved them.
        EXPECT_EQ(back.GetItem(i)->m_pOwner, &back);
    }
}

TEST(BlkAnaObj, CopyTakesEverythingButTheCompiledFormula)
{
    CBlkAnaObj obj;
    obj.Initialize();
    CBlkAnaItem copy;
    copy.CopyFrom(*obj.GetItem(5));
    EXPECT_EQ(copy.m_strExpression, obj.GetItem(5)->m_strExpression);
    EXPECT_EQ(copy.m_wAggregation, BLKANA_SUM);
    // The owner is copied like the other fields, so the copy points to obj although it is not in
    // its list.
    EXPECT_EQ(copy.m_pOwner, &obj);
    EXPECT_EQ(copy.GetFormula(), nullptr);
}

} // namespace

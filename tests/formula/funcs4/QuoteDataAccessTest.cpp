// Quote data of formulas: another security's bars aligned to the bound bars
// (listed later than the index, suspended days, bars past the index's end),
// the index bars of the INDEX functions through a run of the interpreter,
// the batch cache of index bars, and the errors for missing data.

#include "IndexMarket.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaResultObj.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/QuoteDataAccess.h"
#include "marketdata/BarList.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/formula/interp/CodeBuilder.h"
#include "tests/formula/interp/TestFormulaBinding.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Day 0 is 1 May 2012 in China time, and each day gets the same eight hours on top. Negative days
// work: uint32_t(-2) * 86400 wraps, and adding it modulo 2^32 gives the time two days earlier.
uint32_t Day(int d) { return marketgen::ChinaDay(2012, 5, 1) + uint32_t(d) * 86400u + 8 * 3600; }

SHisData BarAt(int d, float close)
{
    SHisData b;
    b.time = Day(d);
    b.open = b.high = b.low = b.close = close;
    return b;
}

// Owns the bars and the pointer list AlignBarsTo reads. The pointers lead into this object's own
// vector, so a copy of it would still point at the original's bars.
struct Bound {
    std::vector<SHisData> bars;
    std::vector<void*> pointers;
    explicit Bound(const std::vector<int>& days)
    {
        for (int d : days)
            bars.push_back(BarAt(d, float(d)));
        // A second pass, because push_back may move the bars while the vector grows and earlier
        // addresses would dangle.
        for (SHisData& b : bars)
            pointers.push_back(&b);
    }
};

std::vector<float> ClosesOf(const SHisDataList& list)
{
    std::vector<float> v;
    for (const SHisData& b : list.Bars())
        v.push_back(b.close);
    return v;
}

TEST(AlignBars, LaterListingGapsAndTheIndexEnd)
{
    std::vector<SHisData> index;
    for (int d : {0, 1, 2, 3, 4, 7, 8})
        index.push_back(BarAt(d, 100.0f + float(d)));

    // How a day without an index bar is filled depends on the step before. Day 5 comes right after
    // day 4 with no index bar between, so 104 repeats. Day 6 after day 1 passes the index days 2
    // to 4 and takes the next bar, day 7's 107. The field leading counts the bound bars ahead of
    // the index's first one; their closes come out as 0.
    struct Case {
        const char* what;
        std::vector<int> bound;
        std::vector<float> closes;
        int leading;
    } cases[] = {
        {"listed after the index's first bar", {2, 3, 4}, {102, 103, 104}, 0},
        {"bars before the index's first bar are not valid", {-2, -1, 0, 1}, {0, 0, 100, 101}, 2},
        {"a stock bar on a day without an index bar repeats the previous one", {3, 4, 5, 7}, {103, 104, 104, 107}, 0},
        {"a suspended stock takes the later index bar after skipped ones", {1, 6, 8}, {101, 107, 108}, 0},
        {"bars past the index's last bar repeat it", {7, 8, 9, 10}, {107, 108, 108, 108}, 0},
        {"every bar after the index's end", {20, 21}, {108, 108}, 0},
    };
    for (const Case& c : cases) {
        Bound b(c.bound);
        SHisDataList out;
        int leading = 0;
        ASSERT_EQ(AlignBarsTo(b.pointers, index, 8, leading, out), 1) << c.what;
        EXPECT_EQ(out.GetCount(), int(c.bound.size())) << c.what;
        EXPECT_EQ(ClosesOf(out), c.closes) << c.what;
        EXPECT_EQ(leading, c.leading) << c.what;
    }
    // An empty series on either side gives 0 instead of 1, so a caller can tell that nothing was
    // aligned.
    Bound b({1});
    SHisDataList out;
    int leading = 0;
    EXPECT_EQ(AlignBarsTo(b.pointers, {}, 8, leading, out), 0);
    EXPECT_EQ(AlignBarsTo({}, index, 8, leading, out), 0);
}

// GoogleTest builds a new fixture per test, so bars replaced in one test do not reach the next.
// Compile fills the shared formula and Run executes it; a test that calls only Run gets the
// X:INDEXC; of SetUp.
class IndexRun : public testing::Test {
protected:
    void SetUp() override
    {
        m_index = m_market.Add("SH000001", "上证指数");
        m_stock = m_market.Add("SH600205", "测试");
        ASSERT_TRUE(m_index && m_stock);
        m_binding.list = &m_list;
        std::vector<SHisData> index;
        for (int d = 0; d < 10; ++d)
            index.push_back(BarAt(d, 1000.0f + float(d)));
        m_binding.SetBars(m_index, 8, index);
        for (const SHisData& b : index)
            m_indexList.Append(b);
        m_indexList.SetCycle(8);
        // Days 0 to 2 and day 5 are left out, so the index closes must come from matching days:
        // 1003, 1004, 1006, 1007 rather than the first or last four of the ten.
        for (int d : {3, 4, 6, 7})
            m_stockList.Append(BarAt(d, float(d)));
        m_stockList.SetCycle(8);
        Compile("X:INDEXC;");
    }

    // Replaces the source of the shared formula and compiles it anew; the analyzer is gone
    // afterwards, so Run works from what the formula keeps. A failed compile ends only this
    // helper, not the calling test.
    void Compile(const char* source)
    {
        m_formula.m_strName = "T";
        m_formula.m_strSource = source;
        CActionAnalyzer a;
        a.SetFormula(&m_formula);
        ASSERT_EQ(a.Compile(), 0) << source;
    }

    // Runs the formula on a security; the error and output line 0.
    int Run(CSecurities* security, SDataList* list, std::vector<float>* values, int* first)
    {
        CActionPerformer p;
        p.SetSecurity(security, 8, 0, 0);
        p.SetDataList(list);
        p.SetFormula(&m_formula);
        const int error = p.Run();
        // On an error, or without an output line, values and first keep what the caller put in.
        // Tests start first at -2, which differs from the -1 of a result without values.
        if (error == 0 && p.GetOutputLine(0)) {
            const CDataObjArr* v = p.GetOutputLine(0)->Values();
            *first = v->GetFirstValid();
            values->assign(v->GetData(), v->GetData() + v->GetCount());
        }
        return error;
    }

    marketgen::CTestMarket m_market;
    // Refers into m_market, which therefore has to be declared ahead of it.
    CSecuritiesList& m_list = m_market.list;
    CTestFormulaBinding m_binding;
    CSecurities* m_index = nullptr;
    CSecurities* m_stock = nullptr;
    SHisDataList m_indexList, m_stockList;
    CIndiAnaysisFormula m_formula;
};

TEST_F(IndexRun, IndexCloseAlignedToTheStockAndOnTheIndexItself)
{
    std::vector<float> v;
    int first = -2;
    ASSERT_EQ(Run(m_stock, &m_stockList, &v, &first), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(v, (std::vector<float>{1003, 1004, 1006, 1007}));

    // On the index itself INDEXC is its CLOSE, valid from bar 0, without a load.
    m_binding.loads = 0;
    ASSERT_EQ(Run(m_index, &m_indexList, &v, &first), 0);
    EXPECT_EQ(first, 0);
    EXPECT_FLOAT_EQ(v[9], 1009);
    EXPECT_EQ(m_binding.loads, 0);
}

TEST_F(IndexRun, MissingDataGivesNoValuesOrTheNoDataError)
{
    std::vector<float> v;
    int first = -2;
    // No bars attached: the quote-data function fails the run with 75.
    EXPECT_EQ(Run(m_stock, nullptr, &v, &first), FML_RUN_NO_DATA);
    // An index without bars: the result has no values, the run succeeds.
    m_binding.SetBars(m_index, 8, {});
    ASSERT_EQ(Run(m_stock, &m_stockList, &v, &first), 0);
    EXPECT_EQ(first, -1);
    // A stock listed after the index's last bar repeats that bar from its first bar.
    m_binding.SetBars(m_index, 8, {BarAt(0, 1000.0f), BarAt(1, 1001.0f)});
    ASSERT_EQ(Run(m_stock, &m_stockList, &v, &first), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(v, (std::vector<float>{1001, 1001, 1001, 1001}));
}

TEST_F(IndexRun, BarPositionsAndSecurityNumbers)
{
    // The four stock bars are counted from both ends: BARPOS rises from 1, CURRBARSCOUNT falls to
    // 1. BARSTATUS marks the first bar with 1 and the last with 2.
    struct { const char* source; std::vector<float> want; } cases[] = {
        {"X:BARSTATUS;", {1, 0, 0, 2}},
        {"X:CURRBARSCOUNT;", {4, 3, 2, 1}},
        {"X:BARPOS;", {1, 2, 3, 4}},
        {"X:ISLASTBAR;", {0, 0, 0, 1}},
        {"X:ZQDMSUM;", {13, 13, 13, 13}},
        {"X:TOTALBARSCOUNT;", {4, 4, 4, 4}},
    };
    for (const auto& c : cases) {
        Compile(c.source);
        std::vector<float> v;
        int first = -2;
        ASSERT_EQ(Run(m_stock, &m_stockList, &v, &first), 0) << c.source;
        EXPECT_EQ(v, c.want) << c.source;
    }
    Compile("X:ZQDMSUM;");
    std::vector<float> v;
    int first = -2;
    ASSERT_EQ(Run(m_index, &m_indexList, &v, &first), 0);
    EXPECT_FLOAT_EQ(v[0], 3);
    // A single bar is both first and last; the mark of the last, 2, wins.
    SHisDataList one;
    one.Append(BarAt(0, 1));
    one.SetCycle(8);
    Compile("X:BARSTATUS;");
    ASSERT_EQ(Run(m_stock, &one, &v, &first), 0);
    EXPECT_EQ(v, std::vector<float>{2});
}

TEST_F(IndexRun, ABatchLoadsTheIndexOnce)
{
    std::vector<float> v;
    int first = -2;
    {
        // Shares the loaded index bars between runs for as long as it lives, hence the inner
        // block: ending it brings back one load per run.
        CIndexBarBatch batch;
        for (int k = 0; k < 5; ++k)
            ASSERT_EQ(Run(m_stock, &m_stockList, &v, &first), 0);
        EXPECT_EQ(batch.GetLoadCount(), 1);
        EXPECT_EQ(m_binding.loads, 1);
    }
    // Outside a batch every run loads again.
    Run(m_stock, &m_stockList, &v, &first);
    Run(m_stock, &m_stockList, &v, &first);
    EXPECT_EQ(m_binding.loads, 3);
    EXPECT_EQ(v, (std::vector<float>{1003, 1004, 1006, 1007}));
}

TEST_F(IndexRun, SecurityDataIsAlignedAndAdjustedAsTheIndexFunctions)
{
    // The index has no bar on day 5 or 6; the stock trades on day 1, is
    // suspended until day 6 and trades on day 8. The adjusted index closes
    // differ from the stored ones.
    std::vector<SHisData> stored, adjusted;
    for (int d : {0, 1, 2, 3, 4, 7, 8}) {
        stored.push_back(BarAt(d, 100.0f + float(d)));
        adjusted.push_back(BarAt(d, 50.0f + float(d)));
    }
    m_binding.SetBars(m_index, 8, stored);
    m_binding.SetAdjustedBars(m_index, 8, adjusted);
    SHisDataList stock;
    stock.SetCycle(8);
    for (int d : {1, 6, 8})
        stock.Append(BarAt(d, float(d)));
    // The same index three ways: by the index function, by its code with the market prefix, and by
    // the bare code. The three outputs must agree.
    Compile("I:INDEXC; S:\"SH000001$CLOSE\"; K:\"000001$CLOSE\";");
    CActionPerformer p;
    p.SetSecurity(m_stock, 8, 0, 0);
    p.SetDataList(&stock);
    p.SetFormula(&m_formula);
    ASSERT_EQ(p.Run(), 0);
    for (int k = 0; k < 3; ++k) {
        const CDataObjArr& v = *p.GetOutputLine(k)->Values();
        ASSERT_EQ(v.GetFirstValid(), 0) << k;
        // Closes of 50 plus the day show that the adjusted bars were used; the stored ones would
        // give 101, 107, 108. Day 6 takes day 7's bar, as in the AlignBars test.
        EXPECT_EQ(std::vector<float>(v.GetData(), v.GetData() + 3), (std::vector<float>{51, 57, 58})) << k;
    }
}

TEST_F(IndexRun, SecurityDataBeforeTheOtherSecuritysFirstBarHasNoValue)
{
    // Roles are swapped: the index is bound, on days 0 to 9, and the stock is the other security.
    // Bars 0 to 5 come before its first bar, so the first valid index is 6, and days 8 and 9
    // repeat the close of day 7.
    m_binding.SetBars(m_stock, 8, {BarAt(6, 6.0f), BarAt(7, 7.0f)});
    Compile("S:\"SH600205$CLOSE\";");
    std::vector<float> v;
    int first = -2;
    ASSERT_EQ(Run(m_index, &m_indexList, &v, &first), 0);
    EXPECT_EQ(first, 6);
    EXPECT_FLOAT_EQ(v[6], 6.0f);
    EXPECT_FLOAT_EQ(v[9], 7.0f);
}

// Without the program's binding, or without a service of it, a formula that
// needs them fails instead of silently giving no values.
TEST(MissingBinding, IsARunError)
{
    IndexMarket m;
    CSecurities* index = m.index;
    CSecurities* stock = m.stock;
    ASSERT_TRUE(index && stock);
    SHisDataList bars;
    bars.SetCycle(8);
    for (int d = 0; d < 30; ++d)
        bars.Append(BarAt(d, 10.0f + float(d)));

    struct {
        const char* source;
        CSecurities* security;
        bool bound;
        int error;
    } cases[] = {
        {"X:INDEXC;", stock, false, FML_RUN_NO_BINDING},
        {"X:BETA(5);", stock, false, FML_RUN_NO_BINDING},
        {"X:\"SH000001$CLOSE\";", stock, false, FML_RUN_NO_BINDING},
        {"X:COST(10);", stock, false, FML_RUN_NO_BINDING},
        {"X:STKINDI('SH000001','MACD.DIF',0,6);", stock, false, FML_RUN_NO_BINDING},
        // A binding whose program has no cost distribution yet.
        {"X:COST(10);", stock, true, FML_RUN_NO_BINDING},
        {"X:WINNER(C);", stock, true, FML_RUN_NO_BINDING},
        // What needs nothing from the program runs without it.
        {"X:INDEXC;", index, false, 0},
        {"X:MA(C,5);", stock, false, 0},
    };
    for (const auto& c : cases) {
        auto f = CompileFormula(c.source);
        // The performer is not told of a binding; one being alive during Run is what counts.
        // Declared in the loop body, it ends with its case, so a case with bound false runs
        // without one.
        std::unique_ptr<CTestFormulaBinding> binding;
        if (c.bound) {
            binding = std::make_unique<CTestFormulaBinding>();
            binding->list = &m.list;
        }
        CActionPerformer p;
        p.SetSecurity(c.security, 8, 0, 0);
        p.SetDataList(&bars);
        p.SetFormula(f.get());
        EXPECT_EQ(p.Run(), c.error) << c.source;
    }
}

TEST(BoundPeriod, AListWithoutItsPeriodTakesTheBoundOne)
{
    IndexMarket m;
    ASSERT_NE(m.stock, nullptr);
    SHisDataList bars; // period 0: not given
    bars.Append(BarAt(0, 1.0f));
    CActionPerformer p;
    // SetSecurity comes first: its period 9 is what a list of period 0 falls back on, while a list
    // with its own period 8 overrides it.
    p.SetSecurity(m.stock, 9, 0, 0);
    p.SetDataList(&bars);
    EXPECT_EQ(p.Context().period, 9);
    bars.SetCycle(8);
    p.SetDataList(&bars);
    EXPECT_EQ(p.Context().period, 8);
}

} // namespace

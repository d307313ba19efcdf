// The operators, bound forms and windows of the condition tests, and the
// range statistics, against data/condition_expected.txt, which
// condition_expected.py computes with pandas from the rules alone.

#include "formula/FormulaResultObj.h"
#include "formula/core/DataObjArr.h"
#include "marketdata/BarList.h"
#include "screening/BarSeriesCalc.h"
#include "screening/ConditionEvaluation.h"
#include "securities/Securities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// One row of numbers from the data file: the index of the first valid value, then the values from
// index 0 on, including those ahead of the first valid one.
struct SLine {
    int first = -1;
    std::vector<float> values;
};

// The parsed data file, shared by the tests below. Cases, marks and ranges stay as text because
// each has its own layout, which the test that uses it reads. The order of lines matters, since a
// condition names a line by its index.
struct SExpected {
    SLine series, truth;
    std::vector<SLine> lines;
    std::vector<std::string> cases, marks, ranges;
    std::vector<SHisData> bars;
    float shares = 0;
};

// The values are read as words and converted by strtof, because reading floats straight from the
// stream would stop at a word such as nan and silently drop the rest of the row.
SLine ReadLine(std::istringstream& in)
{
    SLine line;
    in >> line.first;
    std::string v;
    while (in >> v)
        line.values.push_back(std::strtof(v.c_str(), nullptr));
    return line;
}

// The file is parsed once, on the first call, and the same object serves each later one. A file
// that cannot be opened gives empty data and no error here, so the tests check the number of
// entries before they loop over them.
const SExpected& Expected()
{
    static const SExpected data = [] {
        SExpected d;
        std::ifstream file(std::string(MORAINE_SOURCE_DIR) + "/tests/screening/data/condition_expected.txt");
        std::string text;
        while (std::getline(file, text)) {
            std::istringstream in(text);
            std::string tag;
            in >> tag;
            // The tag decides where the rest of the row goes; rows with an unknown tag are
            // skipped. For the rows kept as text the cut is the tag plus one blank, 5 characters
            // for "case " and 6 for "range ".
            if (tag == "series")
                d.series = ReadLine(in);
            else if (tag == "line")
                d.lines.push_back(ReadLine(in));
            else if (tag == "truth")
                d.truth = ReadLine(in);
            else if (tag == "case")
                d.cases.push_back(text.substr(5));
            else if (tag == "mark")
                d.marks.push_back(text.substr(5));
            else if (tag == "range")
                d.ranges.push_back(text.substr(6));
            else if (tag == "shares")
                in >> d.shares;
            else if (tag == "bar") {
                SHisData b;
                in >> b.open >> b.high >> b.low >> b.close >> b.volume >> b.amount;
                // The file has no times, so each bar is dated by its position: the third one gets
                // the start plus 2 * 86400.
                b.time = 1700000000u + uint32_t(d.bars.size()) * 86400u;
                d.bars.push_back(b);
            }
        }
        return d;
    }();
    return data;
}

std::unique_ptr<CDataObjArr> MakeSeries(const SLine& line)
{
    auto s = std::make_unique<CDataObjArr>(int(line.values.size()), line.first);
    for (size_t i = 0; i < line.values.size(); ++i)
        (*s)[int(i)] = line.values[i];
    s->SetFirstValid(line.first);
    return s;
}

// Stops at the end of the text or at the first word that is no integer, so the separator must have
// been taken off the stream before the call.
std::vector<int> ReadInts(std::istringstream& in)
{
    std::vector<int> out;
    int v;
    while (in >> v)
        out.push_back(v);
    return out;
}

} // namespace

TEST(ConditionEvaluation, OperatorsBoundsAndWindowsAgreeWithPandas)
{
    const SExpected& d = Expected();
    // Without this check a missing file would leave the loop below with nothing to do and the test
    // would pass.
    ASSERT_EQ(d.cases.size(), 72u) << "tests/screening/data/condition_expected.txt is missing or short";
    auto series = MakeSeries(d.series);
    std::vector<std::unique_ptr<CFormulaResultObj>> owned;
    // Plain pointers in the form the evaluator takes; the objects belong to owned, which has to
    // live as long as they are used.
    std::vector<CFormulaResultObj*> lines;
    for (const SLine& l : d.lines) {
        owned.push_back(std::make_unique<CFormulaResultObj>());
        owned.back()->m_pValues = MakeSeries(l);
        lines.push_back(owned.back().get());
    }
    for (const std::string& c : d.cases) {
        std::istringstream in(c);
        CConditionParam test;
        int op, flag1, flag2, nearBack, farBack, from, to;
        // Takes up the separator between the parameters and the expected results, which is needed
        // before ReadInts can read numbers.
        std::string colon;
        in >> op >> test.m_fValue1 >> test.m_fValue2 >> flag1 >> flag2 >> nearBack >> farBack >> from >> to >> colon;
        test.m_wOperator = uint16_t(op);
        test.m_bValue1IsLine = uint32_t(flag1);
        test.m_bValue2IsLine = uint32_t(flag2);
        const std::vector<int> expected = ReadInts(in);
        // Sized by the expected row and filled with -1, so a bar that the evaluator does not write
        // differs from an expected 0 or 1.
        std::vector<int> results(expected.size(), -1);
        EvaluateConditionSeries(test, results.data(), series.get(), from, to, int(lines.size()), lines.data(),
                                nearBack, farBack);
        EXPECT_EQ(results, expected) << "case " << c.substr(0, 30);
    }
}

TEST(ConditionEvaluation, TrueFalseLinesAgreeWithPandas)
{
    const SExpected& d = Expected();
    ASSERT_EQ(d.marks.size(), 4u);
    auto truth = MakeSeries(d.truth);
    for (const std::string& c : d.marks) {
        std::istringstream in(c);
        int nearBack, farBack, from, to;
        std::string colon;
        in >> nearBack >> farBack >> from >> to >> colon;
        const std::vector<int> expected = ReadInts(in);
        std::vector<int> results(expected.size(), -1);
        // There is no operator or bound here: the truth series itself says where the condition
        // holds, and only the bar range and the back window are applied.
        MarkConditionBars(results.data(), truth.get(), from, to, nearBack, farBack);
        EXPECT_EQ(results, expected) << "window " << nearBack << ".." << farBack;
    }
}

// In the first four cases the range 0 to 9 fits the ten values and only the bound is unusable, as
// value1 is then a line index. In the last two the bound is the plain number 3 and only the range
// is at fault.
TEST(ConditionEvaluation, UnusableBoundsAndRangesWriteNothing)
{
    CDataObjArr series(10, 0);
    for (int i = 0; i < 10; ++i)
        series[i] = float(i);
    CFormulaResultObj drawing;
    drawing.m_wKind = FML_LINE_DRAWING;
    // The drawing line gets a full copy of the series, so that its kind alone can be the reason
    // for refusing it.
    drawing.m_pValues = std::make_unique<CDataObjArr>(series);
    CFormulaResultObj empty;
    CFormulaResultObj* lines[] = {&drawing, &empty};
    struct Case {
        const char* what;
        float value1;
        uint32_t isLine;
        int from, to;
    } cases[] = {
        {"a line past the run's lines", 2, 1, 0, 9},
        {"a drawing line", 0, 1, 0, 9},
        {"a line without values", 1, 1, 0, 9},
        {"a negative line index", -5, 1, 0, 9},
        {"an empty range", 3, 0, 6, 5},
        {"a range past the series", 3, 0, 12, 20},
    };
    for (const Case& c : cases) {
        CConditionParam test;
        test.m_wOperator = COND_OP_GREATER;
        test.m_fValue1 = c.value1;
        test.m_bValue1IsLine = c.isLine;
        // Thirty slots reach past the highest index asked for, 20, so a wrong write would land
        // inside the vector and be seen by the comparison.
        std::vector<int> results(30, -1);
        EvaluateConditionSeries(test, results.data(), &series, c.from, c.to, 2, lines, 0, 0);
        EXPECT_EQ(results, std::vector<int>(30, -1)) << c.what;
    }
}

// Tests of one value with no bars behind it. Both ends of BETWEEN count as inside, NaN satisfies
// no comparison tried here, and CROSS_UP gives 0 even for 5 against 1, since a crossing needs an
// earlier value.
TEST(ConditionEvaluation, QuoteFieldTests)
{
    struct Case {
        uint16_t op;
        float v1, v2, value;
        int holds;
    } cases[] = {
        {COND_OP_EQUAL, 10, 0, 10.0f, 1},     {COND_OP_EQUAL, 10, 0, 9.5f, 0},
        {COND_OP_EQUAL, 10, 0, 10.0001f, 0},  {COND_OP_EQUAL, 0.3f, 0, 0.1f + 0.2f, 1},
        {COND_OP_BETWEEN, 2, 4, 2.0f, 1},     {COND_OP_BETWEEN, 2, 4, 4.0f, 1},
        {COND_OP_BETWEEN, 2, 4, 4.01f, 0},    {COND_OP_GREATER, 1, 0, NAN, 0},
        {COND_OP_CROSS_UP, 1, 0, 5.0f, 0},    {COND_OP_LESS, 1, 0, 0.5f, 1},
    };
    for (const Case& c : cases) {
        CConditionParam test;
        test.m_wOperator = c.op;
        test.m_fValue1 = c.v1;
        test.m_fValue2 = c.v2;
        EXPECT_EQ(TestConditionValue(test, c.value), c.holds) << c.op << " " << c.value;
    }
}

TEST(RangeStatistics, AgreeWithPandasAndStayFinite)
{
    const SExpected& d = Expected();
    ASSERT_EQ(d.ranges.size(), 5u);
    SHisDataList list;
    list.SetCycle(8);
    list.Assign(d.bars);
    CSecurities security(nullptr, "600000", "测试");
    security.Capital()[CAPITAL_FLOAT] = d.shares;
    // Three of the statistics depend on the float share count. If the security does not report
    // one, they are expected to be 0 instead of the figure in the file.
    const bool sharesKnown = security.GetFloatShares() > 0;
    for (const std::string& c : d.ranges) {
        std::istringstream in(c);
        int first, last;
        std::string colon;
        in >> first >> last >> colon;
        SRangeStatInfo info;
        ASSERT_EQ(CalcRangeStatistics(&security, &list, &info, first, last), 0);
        // The result is read as 27 floats in a row, so the order of the members of SRangeStatInfo
        // must match the order of the columns in the data file. A member put in between shifts the
        // comparisons after it.
        const float* got = reinterpret_cast<const float*>(&info);
        for (int k = 0; k < 27; ++k) {
            double expected;
            in >> expected;
            // The column is read before it is overridden, which keeps the stream in step for the
            // fields that follow.
            if (!sharesKnown && (k == 13 || k == 22 || k == 23))
                expected = 0;
            EXPECT_TRUE(std::isfinite(got[k])) << "range " << first << ".." << last << " field " << k;
            // The tolerance is relative for large figures and absolute for small ones: 0.5 for an
            // expected 5000, but 0.0001 for an expected 0.2.
            EXPECT_NEAR(got[k], expected, 1e-4 * std::max(1.0, std::fabs(expected)))
                << "range " << first << ".." << last << " field " << k;
        }
    }
    // A first bar after the last, and a last bar one past the end, are both refused with -1, and
    // the 7 shows that the caller's structure is not cleared on the way.
    SRangeStatInfo untouched;
    untouched.highest = 7;
    EXPECT_EQ(CalcRangeStatistics(&security, &list, &untouched, 5, 4), -1);
    EXPECT_EQ(CalcRangeStatistics(&security, &list, &untouched, 0, list.GetCount()), -1);
    EXPECT_EQ(untouched.highest, 7);
}

// Functions of one to six arguments that the interpreter computes itself,
// and the hand-over of series work to the library by argument kinds.

#include "Funcs5Fixture.h"

#include "formula/core/SymbolWord.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using funcs5::Arg;
using funcs5::Id;

// The tests hand arguments to Call with a function id and read the result from the top of the
// performer's stack. Bars are numbered 0 to 19.
class ArgCountDispatch : public funcs5::BoundPerformer {};

TEST_F(ArgCountDispatch, FunctionsOfNumbersGiveNumbers)
{
    // Out-of-domain and overflowing arguments give finite results: LN(0) is -100, SQRT(-4) is 0,
    // and EXP(100), too big for a float, is FLT_MAX. T0TOTIME writes seconds as HHMMSS: 3723 s is
    // 1 h 2 min 3 s, so 10203. NUMBERSUM adds digits, here 1+2+3+4 = 10. COLORRGB keeps red in the
    // lowest byte, so full blue is 255 * 65536 = 16711680.
    struct Case {
        const char* name;
        std::vector<Arg> args;
        float expected;
    } cases[] = {
        {"ABS", {-2.0f}, 2.0f},
        {"LN", {0.0f}, -100.0f},
        {"LOG", {100.0f}, 2.0f},
        {"EXP", {100.0f}, FLT_MAX},
        {"SGN", {-0.5f}, -1.0f},
        {"ROUND", {-2.5f}, -3.0f},
        {"FRACPART", {-2.25f}, -0.25f},
        {"SQRT", {-4.0f}, 0.0f},
        {"ASIN", {2.0f}, float(M_PI / 2)},
        {"NOT", {0.5f}, 1.0f},
        {"T0TOTIME", {3723.0f}, 10203.0f},
        {"TIMETOT0", {10203.0f}, 3723.0f},
        {"MOD", {7.0f, 0.0f}, 0.0f},
        {"MOD", {7.0f, 3.0f}, 1.0f},
        {"MOD", {-7.0f, 3.0f}, 0.0f},
        {"POW", {2.0f, -2.0f}, 0.25f},
        {"POW", {2.0f, 20000.0f}, FLT_MAX},
        {"MAX", {2.0f, 3.0f}, 3.0f},
        {"DATEDIFF", {1200101.0f, 1200201.0f}, 31.0f},
        {"NUMBERSUM", {12.34f, 2.0f}, 10.0f},
        {"RANGE", {5.0f, 1.0f, 10.0f}, 1.0f},
        {"RANGE", {10.0f, 1.0f, 10.0f}, 0.0f},
        {"BETWEEN", {5.0f, 10.0f, 1.0f}, 1.0f},
        {"COLORRGB", {255.0f, 0.0f, 0.0f}, 255.0f},
        {"COLORRGB", {0.0f, 0.0f, 255.0f}, 16711680.0f},
        {"IF", {1.0f, 4.0f, 5.0f}, 4.0f},
        {"SYSPARAM", {3.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Measured before the arguments go on, so depth + 1 afterwards means the call consumed all
        // of them and left one result.
        const int depth = performer.GetStackDepth();
        ASSERT_TRUE(Call(Id(c.name), c.args));
        EXPECT_EQ(performer.GetStackDepth(), depth + 1);
        EXPECT_FLOAT_EQ(TopNumber(), c.expected);
        performer.Pop(1);
    }
}

TEST_F(ArgCountDispatch, IfWithTextBranchesChoosesByTheLastBar)
{
    // A vector shorter than the data is aligned to its end: these three values stand at bars 17 to
    // 19, so the final 1 is the last bar's condition.
    ASSERT_TRUE(Call(Id("IF"), {std::vector<float>{0, 0, 1}, std::string("涨"), std::string("跌")}));
    EXPECT_EQ(TopText(), "涨");
    performer.Pop(1);
    ASSERT_TRUE(Call(Id("IF"), {std::vector<float>{1, 1, 0}, std::string("涨"), std::string("跌")}));
    EXPECT_EQ(TopText(), "跌");
    EXPECT_EQ(performer.GetStackDepth(), 1);
}

TEST_F(ArgCountDispatch, MovingAverageOfTwoNumbersIsASeries)
{
    ASSERT_TRUE(Call(Id("MA"), {5.0f, 3.0f}));
    ASSERT_TRUE(Top().IsSeries());
    const CDataObjArr& s = *Top().series;
    // The number 5 acts as a constant series, and a window of 3 is first full at index 2.
    ASSERT_EQ(s.GetFirstValid(), 2);
    EXPECT_FLOAT_EQ(s[19], 5.0f);
}

TEST_F(ArgCountDispatch, SortOrdersAnArraySymbolInPlace)
{
    // Symbol 0 is an array of numbers: 3 1 2 4.
    formula->m_arrSymbolMap = {0x10000};
    performer.SetFormula(formula.get());
    CBaseSymbolWord* sym = performer.GetSymbol(0);
    sym->m_bArray = 1;
    sym->m_dwValueKind = FML_VALUE_NUMBER;
    sym->m_arrNumbers = {3, 1, 2, 4};
    sym->m_dwElementCount = 4;

    // The arguments are symbol number, order (0 descending, 1 ascending) and the first and last
    // element, counted from 1. The result is how many elements the range holds.
    ASSERT_TRUE(Call(Id("SORT"), {0.0f, 0.0f, 1.0f, 4.0f}));
    EXPECT_FLOAT_EQ(TopNumber(), 4.0f);
    EXPECT_EQ(sym->m_arrNumbers, (std::vector<float>{4, 3, 2, 1}));

    // The first call sorted the symbol's own array, so the starting order has to be put back.
    sym->m_arrNumbers = {3, 1, 2, 4};
    ASSERT_TRUE(Call(Id("SORTPOS"), {0.0f, 1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(TopNumber(), 2.0f);
    // Elements 2..3 (1 and 2) ascending keep their positions 2, 3; the rest count 1..4.
    EXPECT_EQ(sym->m_arrNumbers, (std::vector<float>{1, 2, 3, 4}));

    ASSERT_TRUE(Call(Id("SORT"), {9.0f, 0.0f, 1.0f, 4.0f}));
    EXPECT_FLOAT_EQ(TopNumber(), 0.0f); // no such symbol
}

TEST_F(ArgCountDispatch, LineValueJoinsTwoPointsAndRefusesOneBar)
{
    // The conditions mark bars 4 and 9, so the line climbs (20 - 10) / 5 = 2 a bar. It runs on
    // past the second point: bar 14 is 10 + 10 * 2 = 30.
    std::vector<float> c1(20, 0), c2(20, 0);
    c1[4] = 1;
    c2[9] = 1;
    ASSERT_TRUE(Call(Id("LINEVALUE"), {c1, 10.0f, c2, 20.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(Top().IsSeries());
    const CDataObjArr& s = *Top().series;
    EXPECT_EQ(s.GetFirstValid(), 4);
    EXPECT_FLOAT_EQ(s[4], 10.0f);
    EXPECT_FLOAT_EQ(s[9], 20.0f);
    EXPECT_FLOAT_EQ(s[14], 30.0f);

    // With c1 as both conditions the two points share bar 4, which leaves no slope to draw a line
    // by.
    ASSERT_TRUE(Call(Id("LINEVALUE"), {c1, 10.0f, c1, 20.0f, 1.0f, 0.0f}));
    EXPECT_EQ(Top().series->GetFirstValid(), -1);
}

TEST_F(ArgCountDispatch, SetLBoundMovesTheFirstValidIndexOfASymbol)
{
    formula->m_arrSymbolMap = {0x10000};
    performer.SetFormula(formula.get());
    CBaseSymbolWord* sym = performer.GetSymbol(0);
    sym->m_dwValueKind = FML_VALUE_SERIES;
    sym->Series()->SetSize(20, -1);
    sym->Series()->Fill(1.0f, 0);
    ASSERT_TRUE(Call(Id("SETLBOUND"), {0.0f, 5.0f}));
    EXPECT_FLOAT_EQ(TopNumber(), 5.0f);
    // SETLBOUND counts bars from 1, so 5 means index 4, while its result repeats the 5 it was
    // given.
    EXPECT_EQ(sym->m_pSeries->GetFirstValid(), 4);
    // There is no symbol 40; the answer is -1 here, where SORT answers 0.
    ASSERT_TRUE(Call(Id("SETLBOUND"), {40.0f, 5.0f}));
    EXPECT_FLOAT_EQ(TopNumber(), -1.0f);
}

TEST_F(ArgCountDispatch, FindIndexByTimeReadsDigitsFromTheRight)
{
    // 2020-01-08 15:00:00 is the third bar.
    ASSERT_TRUE(Call(Id("FINDINDEXBYTIME"), {std::string("20200108150000")}));
    // The result counts bars from 1, so the bar at index 2 gives 3.
    EXPECT_FLOAT_EQ(TopNumber(), 3.0f);
}

TEST_F(ArgCountDispatch, AbsurdNumbersGiveCheckedResults)
{
    // Huge inputs must not wrap around: 2.0e9 s is 555555 h and 2000 s over, or 33 min 20 s,
    // giving 5555553320, more than 32 bits hold. Dates carry the year less 1900 and stop at
    // 80991231, the last day of year 9999.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        const char* name;
        std::vector<Arg> args;
        float expected;
    } cases[] = {
        {"T0TOTIME", {2.0e9f}, 5555553320.0f},
        {"T0TOTIME", {-2.0e9f}, -5555553320.0f},
        {"TIMETOT0", {2.0e9f}, 720000000.0f},
        {"D1970TODATE", {2.0e9f}, 80991231.0f},
        {"D1970TODATE", {-3.0e38f}, 700102.0f},
        {"DAYTODATE", {2.0e9f}, 80991231.0f},
        {"NUMBERSUM", {nan, 2.0f}, 0.0f},
        {"NUMBERSUM", {0.0f, 2.0e9f}, 0.0f},  // 0 times an infinite scale
        {"NUMBERSUM", {1.0e30f, 2.0f}, 9.0f}, // the digits stop at 9e18
        {"NUMBERSUM", {12.34f, 2.0f}, 10.0f},
    };
    // Results are not popped here, so the stack grows by one a case and TopNumber reads the
    // newest.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Call(Id(c.name), c.args));
        EXPECT_FLOAT_EQ(TopNumber(), c.expected);
    }
}

TEST_F(ArgCountDispatch, FunctionsWithoutTheirDataGiveNoValues)
{
    // Missing data is not a failed call: Call still succeeds and pushes a series whose first valid
    // index is -1.
    for (const char* name : {"COST", "EXTDATA", "ASKPRICE"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Call(Id(name), {5.0f}));
        ASSERT_TRUE(Top().IsSeries());
        EXPECT_EQ(Top().series->GetFirstValid(), -1);
    }
    ASSERT_TRUE(Call(Id("CORRTPL"), {std::vector<float>(20, 1.0f), std::string("无此模板"), 5.0f, 3.0f}));
    EXPECT_EQ(Top().series->GetFirstValid(), -1);
}

} // namespace

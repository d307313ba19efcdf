// The edge cases of the element-wise, statistical and turning-point
// functions: exact values, refusals and degenerate inputs.

#include "CallHelper.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

float One(FncShape shape, uint32_t id, std::vector<FncArg> args, int count = 1)
{
    FncResult r = CallFnc(shape, id, args, count);
    EXPECT_GE(r.first, 0);
    return r.first >= 0 ? r.values[size_t(count - 1)] : NAN;
}

float Unary(uint32_t id, float x) { return One(FNC_SHAPE_UNARY, id, {FncArg::Series({x})}); }
float WithConst(uint32_t id, float x, float c) { return One(FNC_SHAPE_SERIES_CONST, id, {FncArg::Series({x}), FncArg::Number(c)}); }

TEST(FncArithmetic, ValuesOfTheDefinition)
{
    struct { uint32_t id; float x; float want; } unary[] = {
        {0x10019, 0.0f, 1}, {0x10019, FLT_MIN, 1}, {0x10019, -2.0f, 0},      // NOT
        {0x40812, -2.5f, -3}, {0x40812, 2.5f, 3}, {0x40812, 2.49f, 2},        // ROUND
        {0x40815, 0.81f, 0.9f}, {0x40815, -4.0f, 0},                          // SQRT
        {0x40803, 2.0f, float(std::asin(1.0))}, {0x40802, -3.0f, float(std::acos(-1.0))},
        {0x4080B, 0.0f, -100}, {0x4080C, 1000.0f, 3}, {0x40807, 81.0f, FLT_MAX},
        {0x4080A, -2.7f, -2}, {0x40809, -2.75f, -0.75f}, {0x40813, -0.5f, -1}, {0x40811, 3.0f, -3},
    };
    for (const auto& c : unary)
        EXPECT_FLOAT_EQ(Unary(c.id, c.x), c.want) << std::hex << c.id << " of " << c.x;

    EXPECT_FLOAT_EQ(WithConst(0x4080F, 2, -3), 0.25f);       // POW: -3 + 0.1 truncates to -2
    EXPECT_FLOAT_EQ(WithConst(0x4080F, 7, 0), 1.0f);
    EXPECT_FLOAT_EQ(WithConst(0x4080F, 10, 50), FLT_MAX);
    EXPECT_FLOAT_EQ(WithConst(0x4080F, 0, -2), FLT_MAX);     // 1/0 is capped, not infinite
    EXPECT_FLOAT_EQ(WithConst(0x10018, 18, 10), 8.0f);       // MOD
    EXPECT_FLOAT_EQ(WithConst(0x10018, -18, 10), -7.0f);
    EXPECT_FLOAT_EQ(WithConst(0x41701, 1234, 0), 10.0f);     // NUMBERSUM
    EXPECT_FLOAT_EQ(WithConst(0x4080D, 3, 5), 5.0f);         // MAX
    EXPECT_FLOAT_EQ(WithConst(0x4080E, 3, 5), 3.0f);         // MIN
}

TEST(FncArithmetic, ModByZeroClearsEveryBar)
{
    FncResult r = CallFnc(FNC_SHAPE_SERIES_CONST, 0x10018, {FncArg::Series({5, 6, 7}, 2), FncArg::Number(0)}, 3);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.values, (std::vector<float>{0, 0, 0}));
    FncResult s = CallFnc(FNC_SHAPE_SERIES_SERIES, 0x10018, {FncArg::Series({7, 7}), FncArg::Series({0, 4})}, 2);
    EXPECT_EQ(s.values, (std::vector<float>{0, 3}));
}

TEST(FncArithmetic, DateDiffCountsCalendarDays)
{
    auto diff = [](float a, float b) {
        return CallFnc(FNC_SHAPE_SERIES_SERIES, 0x40505, {FncArg::Series({a}), FncArg::Series({b})}, 1).values[0];
    };
    EXPECT_FLOAT_EQ(diff(1120501, 1120505), 4);
    EXPECT_FLOAT_EQ(diff(1120505, 1120501), -4);
    EXPECT_FLOAT_EQ(diff(1111231, 1120101), 1);
    EXPECT_FLOAT_EQ(diff(1120228, 1120301), 2); // 2012 is a leap year
}

TEST(FncLogical, CrossFilterIfAndSetVal)
{
    // CROSS with a constant: 0 on the first bar whatever the values.
    FncResult c = CallFnc(FNC_SHAPE_SERIES_CONST, 0x40702, {FncArg::Series({0, 5, 1, 6}, 1), FncArg::Number(3)}, 4);
    EXPECT_EQ(c.first, 1);
    EXPECT_EQ(std::vector<float>(c.values.begin() + 1, c.values.end()), (std::vector<float>{0, 0, 1}));

    // FILTER(X,3): the three bars after a signal are 0.
    FncResult f = CallFnc(FNC_SHAPE_SERIES_CONST, 0x40609, {FncArg::Series({1, 1, 1, 1, 1, 0, 1}), FncArg::Number(3)}, 7);
    EXPECT_EQ(f.values, (std::vector<float>{1, 0, 0, 0, 1, 0, 0}));
    // A negative length cannot stall the scan.
    FncResult fn = CallFnc(FNC_SHAPE_SERIES_CONST, 0x40609, {FncArg::Series({1, 1, 0}), FncArg::Number(-5)}, 3);
    EXPECT_EQ(fn.values, (std::vector<float>{1, 1, 0}));

    // IF never true takes B, first valid index B's.
    FncResult i = CallFnc(FNC_SHAPE_TERNARY, 0x20025,
                          {FncArg::Series({0, 0, 0, 0}), FncArg::Series({1, 1, 1, 1}), FncArg::Series({0, 0, 7, 8}, 2)}, 4);
    EXPECT_EQ(i.first, 2);
    EXPECT_FLOAT_EQ(i.values[3], 8);

    // SETVAL(C>O, C, 2, C-O): the rising bar keeps C, the next two get its C-O.
    FncResult s = CallFnc(FNC_SHAPE_SET_VAL, 0x4061A,
                          {FncArg::Series({0, 1, 0, 0, 0}), FncArg::Series({10, 11, 12, 13, 14}),
                           FncArg::Series({2, 2, 2, 2, 2}), FncArg::Series({0, 0.5f, 0, 0, 0})}, 5);
    EXPECT_EQ(s.values, (std::vector<float>{10, 11, 0.5f, 0.5f, 14}));

    // BETWEEN is strict in both orders; RANGE only from below.
    FncResult b = CallFnc(FNC_SHAPE_TERNARY, 0x40701,
                          {FncArg::Series({2, 2, 1}), FncArg::Series({3, 1, 1}), FncArg::Series({1, 3, 3})}, 3);
    EXPECT_EQ(b.values, (std::vector<float>{1, 1, 0}));
    FncResult g = CallFnc(FNC_SHAPE_TERNARY, 0x4070B,
                          {FncArg::Series({2, 2}), FncArg::Series({3, 1}), FncArg::Series({1, 3})}, 2);
    EXPECT_EQ(g.values, (std::vector<float>{0, 1}));
}

TEST(FncLogical, LongCrossAndLast)
{
    const FncArg a = FncArg::Series({1, 1, 1, 5});
    const FncArg b = FncArg::Series({2, 2, 2, 2});
    auto longCross = [&](float n) {
        return CallFnc(FNC_SHAPE_TERNARY, 0x4070A, {a, b, FncArg::Series({n, n, n, n})}, 4);
    };
    EXPECT_EQ(longCross(-2).first, -1);                     // a negative window refuses
    EXPECT_FLOAT_EQ(longCross(-1).values[3], 1);            // -1 + 0.1 truncates to 0: a plain cross
    EXPECT_FLOAT_EQ(longCross(3).values[3], 1);
    // LAST with a window reaching past the last bar is 0, not a read past the data.
    FncResult l = CallFnc(FNC_SHAPE_TERNARY, 0x40709,
                          {FncArg::Series({1, 1, 1}), FncArg::Series({2, 2, -5}), FncArg::Series({0, 0, 0})}, 3);
    EXPECT_EQ(l.values, (std::vector<float>{0, 0, 0}));
    FncResult l2 = CallFnc(FNC_SHAPE_TERNARY, 0x40709,
                           {FncArg::Series({1, 1, 1}), FncArg::Series({2, 2, 2}), FncArg::Series({0, 0, 0})}, 3);
    EXPECT_FLOAT_EQ(l2.values[2], 1);
}

TEST(FncStatistics, ExactValuesAndRefusals)
{
    const FncArg x = FncArg::Series({1, 2, 3, 4, 5});
    struct { uint32_t id; float n; float want; } cases[] = {
        {0x40905, 5, 1.5811388f}, {0x40907, 4, 1.118034f}, {0x40908, 4, 1.6666666f}, {0x40909, 4, 1.25f},
        {0x40902, 5, 10}, {0x40901, 5, 1.2f}, {0x40904, 5, 1}, {0x40903, 5, 5}, {0x40904, 1, 0}, {0x40905, 1, 0},
    };
    // A bar ahead of 1..5, since STD, STDP, VAR and VARP need N below the bars after the first.
    const FncArg x6 = FncArg::Series({9, 1, 2, 3, 4, 5});
    for (const auto& c : cases) {
        FncResult r = CallFnc(FNC_SHAPE_SERIES_CONST, c.id, {x6, FncArg::Number(c.n)}, 6);
        ASSERT_GE(r.first, 0) << std::hex << c.id << " N=" << c.n;
        EXPECT_FLOAT_EQ(r.values[5], c.want) << std::hex << c.id << " N=" << c.n;
    }
    EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST, 0x40905, {x, FncArg::Number(5)}, 5).first, -1) << "STD(X, count-f)";
    EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST, 0x40901, {x, FncArg::Number(5)}, 5).first, 4) << "AVEDEV(X, count-f)";
    EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST, 0x40905, {x, FncArg::Number(0)}, 5).first, -1);

    const FncArg flat = FncArg::Series({3, 3, 3, 3});
    const FncArg y = FncArg::Series({1, 2, 1, 2});
    EXPECT_FLOAT_EQ(CallFnc(FNC_SHAPE_PAIR_STATS, 0x41105, {flat, y, FncArg::Number(4)}, 4).values[3], 1.0f);
    EXPECT_FLOAT_EQ(CallFnc(FNC_SHAPE_PAIR_STATS, 0x41105, {y, y, FncArg::Number(3)}, 4).values[3], 1.0f);
    EXPECT_EQ(CallFnc(FNC_SHAPE_PAIR_STATS, 0x41101, {y, y, FncArg::Number(1)}, 4).first, -1) << "BETA2(X,Y,1)";
    EXPECT_FLOAT_EQ(CallFnc(FNC_SHAPE_PAIR_STATS, 0x41104, {y, FncArg::Series({-1, -2, -1, 0}), FncArg::Number(3)}, 4)
                        .values[3], 0.0f) << "BETAUP without a rising bar";
    // A flat Y has no variance: beta 0, not a division by zero.
    EXPECT_FLOAT_EQ(CallFnc(FNC_SHAPE_PAIR_STATS, 0x41101, {y, flat, FncArg::Number(3)}, 4).values[3], 0.0f);
}

TEST(FncStatistics, DegenerateWindowsGiveNoValues)
{
    // Volatility with N = 1 has no sample deviation: refused.
    EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST_CONST, 0x40D07,
                      {FncArg::Series({1, 2, 3, 4}), FncArg::Number(1), FncArg::Number(1)}, 4).first, -1);
    EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST_CONST, 0x40D07,
                      {FncArg::Series({1, 2, 4, 8, 16}), FncArg::Number(2), FncArg::Number(1)}, 5).first, 2);
    // CORRTPL with M + N beyond the bars: M is limited, nothing is read before bar 0.
    std::vector<float> tpl = {1, 2, 3};
    FncResult c = CallFnc(FNC_SHAPE_SERIES_CONST_CONST, 0x41106,
                          {FncArg::Series({5, 6, 7, 8}), FncArg::Number(3), FncArg::Number(10)}, 4, nullptr, &tpl);
    EXPECT_EQ(c.first, 2);
    EXPECT_FLOAT_EQ(c.values[3], 1.0f);
    EXPECT_FLOAT_EQ(c.values[2], 1.0f);
}

TEST(FncTurningPoints, ZigPeakBackSetAndSar)
{
    std::vector<SHisData> bars(3);
    EXPECT_EQ(CallFnc(FNC_SHAPE_ON_BARS3, 0x40A0E, {FncArg::Number(1), FncArg::Number(2), FncArg::Number(20)}, 3, &bars)
                  .first, -1) << "SAR needs N above 1";
    // N = count - 1: the start bar only, no write past the end.
    EXPECT_EQ(CallFnc(FNC_SHAPE_ON_BARS3, 0x40A0E, {FncArg::Number(2), FncArg::Number(2), FncArg::Number(20)}, 3, &bars)
                  .first, 2);

    // A series containing 0 is scanned as 0.001.
    FncResult z = CallFnc(FNC_SHAPE_SERIES_CONST, 0x40A16, {FncArg::Series({0, 1, 1}), FncArg::Number(10)}, 3);
    EXPECT_FLOAT_EQ(z.values[0], 0.001f);
    // Never moving by T: one leg to the last extreme.
    FncResult flat = CallFnc(FNC_SHAPE_SERIES_CONST, 0x40A16, {FncArg::Series({10, 10.1f, 10.2f, 10.1f}), FncArg::Number(10)}, 4);
    EXPECT_FLOAT_EQ(flat.values[2], 10.2f);
    EXPECT_FLOAT_EQ(flat.values[3], 10.1f);

    // PEAK with fewer peaks than M is refused.
    const FncArg wave = FncArg::Series({10, 20, 10, 20, 10, 20, 10});
    EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST_CONST, 0x40A07, {wave, FncArg::Number(10), FncArg::Number(4)}, 7).first, -1);
    FncResult pb = CallFnc(FNC_SHAPE_SERIES_CONST_CONST, 0x40A09, {wave, FncArg::Number(10), FncArg::Number(1)}, 7);
    EXPECT_EQ(pb.first, 1);
    EXPECT_EQ(std::vector<float>(pb.values.begin() + 1, pb.values.end()), (std::vector<float>{0, 1, 0, 1, 0, 1}));

    // BACKSET(X,3) with X true only at f + 1 sets nothing.
    FncResult b = CallFnc(FNC_SHAPE_SERIES_CONST, 0x40601, {FncArg::Series({0, 1, 0, 0, 0}), FncArg::Number(3)}, 5);
    EXPECT_EQ(b.values, (std::vector<float>{0, 0, 0, 0, 0}));
    EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST, 0x40601, {FncArg::Series({0, 1}), FncArg::Number(3)}, 2).first, -1);
}

} // namespace

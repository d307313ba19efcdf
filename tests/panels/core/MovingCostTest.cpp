/*
 * Checks a calculator that spreads the turnover of price bars over price bins, against hand-worked
 * numbers and against a Python script that computes the same figures. Region drives the calculator
 * directly: it hands over bars and float figure, and its Run has to come before the distribution
 * is queried. FormulaRun reaches the same calculator through a formula context and collects one
 * output value per bar. Both can send their bars and a request to Oracle, which trades text files
 * with the script and returns the numbers line by line. The later tests also cover free functions
 * for chip colours, bold text, band gradients and the first bar of a long history.
 */
#include "panels/MovingCostCalc.h"

#include "formula/functions/FmlCalcContext.h"
#include "foundation/ini/ParamSections.h"
#include "securities/FieldText.h"
#include "securities/Securities.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both period lists get the same days, so a test can switch the display kind without changing its
// expected periods. SetDefault runs first because it would otherwise overwrite the chosen values.
CMovingCostParam Settings(int shape = 0, float decay = 1.0f, int mode = 0, std::vector<int> periods = {5, 30, 60, 120})
{
    CMovingCostParam p;
    p.SetDefault();
    p.m_nCalcMethod = shape;
    p.m_fDecay = decay;
    p.m_nDisplayKind = mode;
    p.m_arrFlameDays = periods;
    p.m_arrActivityDays = periods;
    return p;
}

// Without a positive amount, one is derived that puts the average trade price at the middle of the
// bar: volume 500 between 9 and 11 gives 5 x 20 / 2 = 50, and 50 / 5 is 10. A NaN volume therefore
// gives a NaN amount as well.
SHisData Bar(float open, float high, float low, float close, float volume, float amount = 0)
{
    SHisData b;
    b.open = open;
    b.high = high;
    b.low = low;
    b.close = close;
    b.volume = volume;
    b.amount = amount > 0 ? amount : volume / 100.0f * (high + low) / 2;
    return b;
}

// 40 day bars wandering around 10 with an uneven volume.
std::vector<SHisData> Fixture(int count = 40)
{
    std::vector<SHisData> bars;
    double close = 10;
    for (int i = 0; i < count; ++i) {
        const double open = close;
        close = open * (1 + 0.03 * std::sin(i * 1.7) + 0.01 * std::cos(i * 0.3));
        // The added factor 1 + sin is never negative, so the high stays at or above open and
        // close; the low mirrors this below them.
        const double high = std::max(open, close) * (1 + 0.01 * (1 + std::sin(i * 2.3)));
        const double low = std::min(open, close) * (1 - 0.01 * (1 + std::cos(i * 1.1)));
        // Volumes run from 20000 to 35000. With the float figure 2000 used by most callers that is
        // a turnover of 0.1 to 0.175 a bar, well below the 0.99 cap.
        const double volume = 20000 + 15000 * std::sin(i * 0.9) * std::sin(i * 0.9);
        // The average price lies 30 to 70 % of the way from low to high, so the triangular shape
        // is tested with peaks away from the middle too.
        const double average = low + (high - low) * (0.3 + 0.4 * std::fabs(std::sin(i * 0.5)));
        bars.push_back(Bar(float(open), float(high), float(low), float(close), float(volume),
                           float(volume / 100 * average)));
    }
    return bars;
}

// The pointers refer to the elements of the caller's vector: it must outlive them and must not
// grow or be reassigned meanwhile.
std::vector<const SHisData*> Pointers(const std::vector<SHisData>& bars)
{
    std::vector<const SHisData*> p;
    for (const SHisData& b : bars)
        p.push_back(&b);
    return p;
}

// The numpy oracle's answers to the request lines, one list of numbers per line.
std::vector<std::vector<double>> Oracle(const std::vector<SHisData>& bars, const std::string& request)
{
    TempDir dir;
    {
        // The inner block closes this stream, which flushes the bars to disk before the script is
        // started.
        std::ofstream out(dir.File("bars.txt"));
        // Nine significant digits are enough to restore a float exactly, so the script works on
        // the same bars as the calculator.
        out.precision(9);
        for (const SHisData& b : bars)
            out << b.open << " " << b.high << " " << b.low << " " << b.close << " " << b.volume << " " << b.amount
                << "\n";
        std::ofstream(dir.File("request.txt")) << request;
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/panels/core/moving_cost.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + dir.File("bars.txt") + "' '" +
                                dir.File("request.txt") + "' '" + dir.File("answer.txt") + "'";
    // A fatal assertion can't be used in a function that returns a value. After a failed script
    // the missing answer file gives an empty list, and the callers' ASSERT on the number of lines
    // stops them before they index it.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::vector<double>> lines;
    std::ifstream in(dir.File("answer.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string word, value;
        // The first word of an answer line is its label and is dropped; the callers find an answer
        // by its position.
        row >> word;
        std::vector<double> values;
        // Values are read as words and converted by stod, which accepts "nan" and "inf" where
        // stream extraction into a double may not.
        while (row >> value)
            values.push_back(std::stod(value));
        lines.push_back(values);
    }
    return lines;
}

// Keeps the bars, the pointers to them and the calculator together. A copy's pointers would still
// refer to the bars of the source object.
struct Region {
    Region(std::vector<SHisData> b, const CMovingCostParam& s, float figure = 1000, bool known = true)
        : bars(std::move(b)), pointers(Pointers(bars)), calc(s)
    {
        calc.SetBars(&pointers);
        calc.SetFloatFigure(figure, known);
    }
    // The cursor and the range are set before the distribution is computed from them; last serves
    // as both the cursor bar and the end of the range.
    void Run(int first, int last)
    {
        calc.SetCursorBar(last);
        calc.PrepareRange(first, last);
        calc.CalcDistribution();
    }
    // Members are initialised in this order: the pointers are taken from the member bars, after
    // the parameter has been moved into it.
    std::vector<SHisData> bars;
    std::vector<const SHisData*> pointers;
    CCaclMovingCost calc;
};

TEST(MovingCostRange, BinCountsFollowThePriceRange)
{
    // Each expected count is span / step + 2. The span 9.98 at a step of 0.02 gives 499 + 2 = 501,
    // the span 2 at 0.01 gives 200 + 2 = 202, and a span of zero still has 2 bins.
    struct Case {
        float low, high;
        int bins;
        double step;
    } cases[] = {{10.0f, 19.98f, 501, 0.02}, {10.0f, 12.0f, 202, 0.01}, {10.0f, 10.0f, 2, 0.01}};
    for (const Case& c : cases) {
        Region r({Bar(c.low, c.high, c.low, c.high, 100)}, Settings());
        r.Run(0, 0);
        EXPECT_EQ(r.calc.BinCount(), c.bins) << c.high - c.low;
        EXPECT_NEAR(r.calc.Step(), c.step, 1e-6);
    }
    // A bar of one price lays its turnover into one bin: 100 / (1000 x 100).
    Region one({Bar(10, 10, 10, 10, 100)}, Settings());
    one.Run(0, 0);
    int filled = 0;
    for (int j = 0; j < one.calc.BinCount(); ++j)
        filled += one.calc.Bin(j) > 0;
    EXPECT_EQ(filled, 1);
    EXPECT_FLOAT_EQ(one.calc.ChipTotal(), 0.001f);
}

TEST(MovingCostDistribution, DecayCapAndShapes)
{
    // Turnover 0.05 (5000 / (1000 x 100)) per bar; the older bar's bin after the second bar.
    struct Case {
        // The second bar removes decay x turnover of what was there: 1 - 1 x 0.05 = 0.95, and 1 -
        // 0.5 x 0.05 = 0.975.
        float decay;
        double kept;
    } cases[] = {{1.0f, 0.95}, {0.5f, 0.975}};
    for (const Case& c : cases) {
        Region r({Bar(10, 10, 10, 10, 5000), Bar(12, 12, 12, 12, 5000)}, Settings(0, c.decay));
        r.Run(0, 1);
        // Bin 0 is the price 10. The second bar trades at 12 alone, so bin 0 holds just the
        // decayed remainder of the first: 0.0475 with full decay, for a total of 0.0975.
        EXPECT_NEAR(r.calc.Bin(0), 0.05 * c.kept, 1e-7) << c.decay;
        EXPECT_NEAR(r.calc.ChipTotal(), 0.05 * c.kept + 0.05, 1e-7);
    }
    // A volume above the float figure x 100 gives 0.99, not 1 or more.
    Region capped({Bar(10, 10, 10, 10, 5e6f)}, Settings());
    capped.Run(0, 0);
    EXPECT_FLOAT_EQ(capped.calc.ChipTotal(), 0.99f);

    // Triangular shape: a span of 4 bins falls back to the average shape.
    Region narrow({Bar(10, 10, 10, 10, 100), Bar(10, 10.03f, 10, 10.03f, 4000), Bar(14, 14, 14, 14, 100)},
                  Settings(1));
    // The range ends at bar 1, so the bar at 14 is outside it. Bar 1 has a turnover of 4000 /
    // 100000 = 0.04, shared evenly as 0.01 for each of its 4 bins.
    narrow.Run(0, 1);
    const int low = narrow.calc.LastLowBin();
    ASSERT_EQ(narrow.calc.LastHighBin() - low + 1, 4);
    for (int j = low; j <= narrow.calc.LastHighBin(); ++j)
        EXPECT_NEAR(narrow.calc.LastBarShape(j), 0.04 / 4, 1e-7);
    // A peak price above the high sits in the two top bins of the span.
    Region peak({Bar(10, 10, 10, 10, 100), Bar(10, 10.2f, 10, 10.2f, 4000, 4000 / 100.0f * 11), Bar(14, 14, 14, 14, 100)},
                Settings(1));
    peak.Run(0, 1);
    const int top = peak.calc.LastHighBin();
    // The height of a triangle whose area is the turnover: over 21 bins, for example, 2 x 0.04 /
    // 21 = 0.0038.
    const double h = 2 * 0.04 / (top - peak.calc.LastLowBin() + 1);
    EXPECT_NEAR(peak.calc.LastBarShape(top), h, 1e-7);
    EXPECT_NEAR(peak.calc.LastBarShape(top - 1), h, 1e-7);
    EXPECT_LT(peak.calc.LastBarShape(top - 2), h);
}

TEST(MovingCostDistribution, MatchesNumpyWithQueries)
{
    const std::vector<SHisData> bars = Fixture();
    struct Case {
        int shape;
        float decay;
        bool known;
    } cases[] = {{0, 1.0f, true}, {1, 1.0f, true}, {0, 0.5f, true}, {0, 1.0f, false}};
    for (const Case& c : cases) {
        Region r(bars, Settings(c.shape, c.decay), 2000, c.known);
        r.Run(0, 39);
        std::ostringstream request;
        // The region line gives first bar, last bar, float figure, whether it is known, decay,
        // shape and display kind. The queries after it must keep the order of the percents and
        // prices arrays below.
        request << "region 0 39 2000 " << (c.known ? 1 : 0) << " " << c.decay << " " << c.shape << " 0\n"
                << "cost 50\ncost 50.01\ncost 0\ncost 100\ncost 70\nprofit 1\nprofit " << bars[39].close
                << "\nprofit 1000\nprofit " << bars[20].close << "\n";
        const auto answer = Oracle(bars, request.str());
        // The region line is answered by three lines (bins, chip total, penetration), followed by
        // five costs from index 3 and four profit ratios from index 8: 3 + 5 + 4 = 12.
        ASSERT_EQ(answer.size(), 12u);
        const std::vector<double>& bins = answer[0];
        ASSERT_EQ(static_cast<int>(bins.size()), r.calc.BinCount());
        // The tolerance is absolute for bins up to 1 and relative above that, so large bins aren't
        // held to a precision that a float lacks.
        for (int j = 0; j < r.calc.BinCount(); ++j)
            ASSERT_NEAR(r.calc.Bin(j), bins[size_t(j)], 1e-6 * std::max(1.0, bins[size_t(j)])) << "bin " << j;
        EXPECT_NEAR(r.calc.ChipTotal(), answer[1][0], 1e-6);
        EXPECT_NEAR(r.calc.Penetration(), answer[2][0], 1e-4 * std::max(1.0, std::fabs(answer[2][0])));
        const double percents[] = {50, 50.01, 0, 100, 70};
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(r.calc.CostAtRatio(percents[k]), answer[size_t(3 + k)][0], 2e-4) << percents[k];
        const double prices[] = {1, bars[39].close, 1000, bars[20].close};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(r.calc.ProfitRatio(prices[k]), answer[size_t(8 + k)][0], 1e-5) << prices[k];
    }
    // The bounds of the profit ratio.
    Region r(bars, Settings(), 2000);
    r.Run(0, 39);
    // Below the first bin the ratio is exactly 0 and above the highest high exactly 1. Just under
    // the top it must stay at 0.99999 or less, so that a rounded sum can't pass for a full profit.
    EXPECT_EQ(r.calc.ProfitRatio(r.calc.Origin() - 0.01), 0.0);
    EXPECT_EQ(r.calc.ProfitRatio(r.calc.HighestHigh() + 1), 1.0);
    EXPECT_LE(r.calc.ProfitRatio(r.calc.HighestHigh() - 0.05), 0.99999);
}

TEST(MovingCostBands, OnlyPeriodsInsideTheRangeAreTaken)
{
    const std::vector<SHisData> bars = Fixture();
    // One request serves both display kinds because Settings fills both period lists alike.
    for (int mode : {1, 2}) {
        Region r(bars, Settings(0, 1.0f, mode), 2000);
        r.Run(0, 39);
        ASSERT_EQ(r.calc.PeriodCount(), 4);
        std::ostringstream request;
        request << "region 0 39 2000 1 1 0 " << mode << " 5 30 60 120\nband 0\nband 1\nband 2\nband 3\n";
        const auto answer = Oracle(bars, request.str());
        // Three lines for the region and one for each of the four bands.
        ASSERT_EQ(answer.size(), 7u);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(r.calc.BandRatio(k), answer[size_t(3 + k)][0], 1e-5) << "mode " << mode << " period " << k;
        // Of the 40 bars, periods 5 and 30 find enough; 60 and 120 reach back before the range and
        // must give exactly 0, not a part of a band.
        EXPECT_GT(r.calc.BandRatio(1), 0);
        EXPECT_EQ(r.calc.BandRatio(2), 0);
        EXPECT_EQ(r.calc.BandRatio(3), 0);
    }
}

TEST(MovingCostFaults, LongListsOneBarAndMissingVolumes)
{
    // Nine periods: the calculator keeps the first eight.
    Region nine(Fixture(), Settings(0, 1.0f, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 2000);
    EXPECT_EQ(nine.calc.PeriodCount(), 8);
    nine.Run(0, 39);
    // Index 7 is the eighth period, the last one kept.
    EXPECT_GT(nine.calc.BandRatio(7), 0);

    // One bar: no chips before it, so no penetration.
    Region one({Bar(10, 11, 9, 10.5f, 500)}, Settings(), 2000);
    one.Run(0, 0);
    EXPECT_EQ(one.calc.Penetration(), 0.0f);
    EXPECT_TRUE(std::isfinite(one.calc.CostAtRatio(50)));

    // A last bar with volume 0 or NaN: no turnover, no penetration, and the
    // triangular shape (no average trade price) falls back to the average.
    for (float volume : {0.0f, NAN}) {
        std::vector<SHisData> bars = Fixture(10);
        // The amount of 0 makes Bar derive it from the volume, so the NaN case has a NaN amount
        // too. Neither volume gives a usable average price.
        bars.back() = Bar(10, 10.5f, 9.5f, 9.6f, volume, 0);
        Region r(bars, Settings(1), 2000);
        r.Run(0, 9);
        EXPECT_EQ(r.calc.Penetration(), 0.0f) << volume;
        EXPECT_TRUE(std::isfinite(r.calc.ChipTotal()));
        // Each bin is checked because a single NaN in the last bar would otherwise stay in the
        // distribution and spread to every sum over it.
        for (int j = 0; j < r.calc.BinCount(); ++j)
            ASSERT_TRUE(std::isfinite(r.calc.Bin(j)));
        EXPECT_TRUE(std::isfinite(r.calc.CostAtRatio(50)));
    }
}

// ---- formula functions ---------------------------------------------------------

struct FormulaRun {
    explicit FormulaRun(std::vector<SHisData> b) : bars(std::move(b)), security(nullptr, "600000", "浦发银行")
    {
        for (SHisData& x : bars)
            pointers.push_back(&x);
        for (const SHisData& x : bars)
            closes.push_back(x.close);
        ctx.bars = &pointers;
        ctx.barCount = static_cast<int>(bars.size());
        ctx.security = &security;
        security.Capital()[2] = 2000; // float shares
    }
    // Fills the argument slots by function: COST and PPART take one number, WINNER takes the
    // closes, and the functions with two arguments take the number and then the closes.
    std::vector<float> Run(uint32_t id, float n, bool two, int* first)
    {
        // The filler -7 is no possible ratio or price, so it shows which bars the calculator did
        // not write.
        std::vector<float> out(bars.size(), -7.0f);
        // Kept in a member because the context still holds its address after this method returns.
        number = n;
        ctx.functionId = id;
        ctx.result = out.data();
        // Without this, the second argument of an earlier two-argument call would still be set for
        // a one-argument function.
        ctx.ClearArguments();
        if (id == CCaclMovingCost::kCost) {
            ctx.argValues[0] = &number;
            ctx.argFirstValid[0] = 0;
        } else if (!two && id != CCaclMovingCost::kPpart) {
            ctx.argValues[0] = closes.data();
            ctx.argFirstValid[0] = 0;
        } else if (two) {
            ctx.argValues[0] = &number;
            ctx.argValues[1] = closes.data();
            ctx.argFirstValid[0] = 0;
        } else {
            ctx.argValues[0] = &number;
            ctx.argFirstValid[0] = 0;
        }
        // True for the three functions that are given a price for each bar.
        const bool series = id != CCaclMovingCost::kCost && id != CCaclMovingCost::kPpart;
        *first = calc.CalcFormulaFunction(&security, &ctx, series);
        return out;
    }
    std::vector<SHisData> bars;
    std::vector<void*> pointers;
    std::vector<float> closes;
    CSecurities security;
    SFmlCalcContext ctx;
    CCaclMovingCost calc{Settings()};
    float number = 0;
};

TEST(MovingCostFormula, FunctionsMatchNumpy)
{
    FormulaRun run(Fixture());
    ASSERT_FLOAT_EQ(run.security.GetFloatShares(), 2000);
    struct Case {
        const char* name;
        uint32_t id;
        // With n = 5 the first result is at bar 5, since five earlier bars are needed. COST
        // returns a price and has a wider tolerance than the ratios.
        float n;
        bool two;
        int first;
        double tolerance;
    } cases[] = {
        {"COST", CCaclMovingCost::kCost, 50, false, 0, 2e-4},     {"COST", CCaclMovingCost::kCost, 90, false, 0, 2e-4},
        {"WINNER", CCaclMovingCost::kWinner, 0, false, 0, 1e-5}, {"LWINNER", CCaclMovingCost::kLwinner, 5, true, 5, 1e-5},
        {"PWINNER", CCaclMovingCost::kPwinner, 5, true, 5, 1e-5}, {"PPART", CCaclMovingCost::kPpart, 5, false, 5, 1e-5},
    };
    for (const Case& c : cases) {
        int first = -2;
        const std::vector<float> out = run.Run(c.id, c.n, c.two, &first);
        EXPECT_EQ(first, c.first) << c.name;
        const auto answer =
            Oracle(run.bars, std::string("formula ") + c.name + " " + std::to_string(int(c.n)) + " 2000 1\n");
        ASSERT_EQ(answer.size(), 1u);
        ASSERT_EQ(answer[0].size(), out.size());
        // Bars before the first valid one hold no result and are not compared. A first of -1 turns
        // into a huge index, so the loop is skipped.
        for (size_t i = size_t(first); i < out.size(); ++i)
            ASSERT_NEAR(out[i], answer[0][i], c.tolerance) << c.name << "(" << c.n << ") bar " << i;
    }
}

TEST(MovingCostFormula, TooFewBarsLeaveTheOutputUntouched)
{
    FormulaRun run(Fixture(9));
    // Nine bars can't satisfy n = 10: the functions report -1 and every slot keeps the filler.
    // WINNER has no period, so it starts at bar 0 even here.
    for (uint32_t id : {CCaclMovingCost::kPwinner, CCaclMovingCost::kLwinner, CCaclMovingCost::kPpart}) {
        int first = 0;
        const std::vector<float> out = run.Run(id, 10, id != CCaclMovingCost::kPpart, &first);
        EXPECT_EQ(first, -1) << std::hex << id;
        for (float v : out)
            ASSERT_EQ(v, -7.0f);
    }
    int first = 0;
    run.Run(CCaclMovingCost::kWinner, 0, false, &first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(run.calc.CalcFormulaFunction(nullptr, &run.ctx, true), -1);
    EXPECT_EQ(run.calc.CalcFormulaFunction(&run.security, nullptr, true), -1);
}

} // namespace

namespace {

TEST(MovingCostDrawing, ProfitColourBoldnessAndGradient)
{
    // A close on a bin's price is a profit chip; a cent above it is trapped.
    Region r(Fixture(), Settings(), 2000);
    r.Run(0, 39);
    for (int j : {0, 17, 250}) {
        const double price = j * r.calc.Step() + r.calc.Origin();
        EXPECT_EQ(ChipColourEntry(price, static_cast<float>(price)), 20) << j;
        EXPECT_EQ(ChipColourEntry(price + r.calc.Step(), static_cast<float>(price)), 21) << j;
    }
    // A 90 % concentration of exactly the threshold is not bold; one just below is.
    struct Case {
        // The concentration is (c95 - c5) / (c95 + c5) in percent: 11 and 9 give 2 / 20 = 10 %,
        // while 11 and 9.001 give just under it. Two zero costs have no quotient and must not be
        // bold.
        double c95, c5;
        int threshold;
        bool bold;
    } cases[] = {{11, 9, 10, false}, {11, 9.001, 10, true}, {11, 9, 11, true}, {0, 0, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsBoldConcentration(c.c95, c.c5, c.threshold), c.bold) << c.c95 << " " << c.c5;
    // The default far colours over four periods: red to yellow.
    const uint32_t expected[] = {0x0000FF, 0x0055FF, 0x00AAFF, 0x00FFFF}; // RGB(255,0,0) .. RGB(255,255,0)
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(BandGradientColour(255, 65535, 4, p), expected[p]) << p;
}

} // namespace

namespace {

TEST(MovingCostRange, LongHistoriesStartAtBar500OrTheCursor)
{
    struct Case {
        // Up to 1000 bars the range starts at 0. From 1001 bars it starts at 500, or at the cursor
        // where that is earlier.
        int count, cursor, first;
    } cases[] = {{1000, 999, 0}, {1001, 1000, 500}, {2500, 2499, 500}, {2500, 300, 300}, {2500, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CostRegionFirstBar(c.count, c.cursor), c.first) << c.count << " " << c.cursor;
    // The cursor before bar 500: its range is the cursor bar alone, priced by it.
    std::vector<SHisData> bars = Fixture(1200);
    // Set before Region copies the bars. Its prices are far from those around it, so any other bar
    // taken into the range would show in the low or the high.
    bars[300] = Bar(50, 52, 49, 51, 4000);
    Region r(bars, Settings(), 2000);
    r.Run(CostRegionFirstBar(1200, 300), 300);
    EXPECT_EQ(r.calc.FirstBar(), 300);
    EXPECT_EQ(r.calc.LastBar(), 300);
    EXPECT_FLOAT_EQ(r.calc.LowestLow(), 49);
    EXPECT_FLOAT_EQ(r.calc.HighestHigh(), 52);
    // The one bar's turnover: 4000 / (2000 x 100) = 0.02.
    EXPECT_NEAR(r.calc.ChipTotal(), 0.02, 1e-6);
}

} // namespace

// The box line's figures against pandas (tests/drawings/data/box_line_oracle.py)
// over a fixture of uneven bars, placed left to right and right to left, and
// the box snapping to the range's highest high and lowest low.

#include "drawings/BoxLineStatistics.h"
#include "drawings/PaintObjectKinds.h"
#include "tests/drawings/DrawingOnChart.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using drawtest::SChartDrawing;

// A fixed series of 20 bars goes both to the box line under test and, through a CSV file, to a
// pandas script, and the two sets of results are compared. The script's first output line is the
// expected text, its second the range's high and low. Further tests work on the drawing alone:
// working out a missing text during painting, holding ends to the existing bars, and refusing an
// empty list.
std::vector<charttest::SBar> UnevenBars()
{
    std::vector<charttest::SBar> bars;
    for (int i = 0; i < 20; ++i) {
        const float close = 50 + (i * 7 % 11) - 5 + i * 0.5f;
        // Open minus close cycles through -1.5, -0.5 and 0.5, so every third bar falls. Bar 2
        // closes at 49 and opens at 49.5.
        const float open = close - 1.5f + (i % 3);
        bars.push_back({open, std::max(open, close) + 1 + (i % 4) * 0.5f, std::min(open, close) - 1 - (i % 5) * 0.3f,
                        close, 1000.0f + i * 137});
    }
    return bars;
}

// Passes a and b on in the caller's order, so the script also sees reversed ranges. If the command
// cannot be started the result is empty.
std::string Oracle(const std::vector<charttest::SBar>& bars, float shares, int a, int b)
{
    TempDir dir;
    const std::string csv = dir.File("bars.csv");
    {
        // The inner scope closes the stream, which flushes the rows to disk before the script
        // reads them.
        std::ofstream out(csv);
        char line[160];
        for (const auto& bar : bars) {
            std::snprintf(line, sizeof line, "%.6f,%.6f,%.6f,%.6f,%.6f\n", bar.open, bar.high, bar.low, bar.close,
                          bar.volume);
            out << line;
        }
    }
    const std::string command = "/usr/bin/python3 '" + std::string(MORAINE_SOURCE_DIR) +
                                "/tests/drawings/data/box_line_oracle.py' '" + csv + "' " + std::to_string(shares) +
                                " " + std::to_string(a) + " " + std::to_string(b);
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        // Waits for the script to finish; a non-zero exit status fails the test.
        EXPECT_EQ(pclose(p), 0);
    }
    return out;
}

using drawtest::X;

TEST(BoxLineStatistics, FiguresMatchPandasInEitherDirection)
{
    const std::vector<charttest::SBar> bars = UnevenBars();
    constexpr float kShares = 250000;
    struct {
        const char* name;
        int from, to;
    } cases[] = {
        {"left to right", 3, 12},
        {"right to left", 12, 3},
        {"from the first bar", 0, 6},
        {"a single bar", 9, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SChartDrawing d(PAINT_BOX_LINE, {{X(c.from), 30}, {X(c.to), 70}}, bars);
        CSecurities* security = d.market.Add("SZ000001", "平安银行");
        security->Capital()[CAPITAL_FLOAT] = kShares;
        d.object->m_pSecurity = security;
        // pressed at the first, let go at the second
        d.object->SetPlacedPoint(0, X(c.from), 30);
        // The second point starts on the first, as when a drag begins, and then moves to the far
        // end. The release is 2 pixels off the bar, so the exact x checked below proves the
        // snapping.
        d.object->SetPlacedPoint(1, X(c.from), 30);
        d.object->SetPlacedPoint(1, X(c.to) + 2, 70);
        ASSERT_TRUE(d.object->SettleDrawing());
        std::istringstream expected(Oracle(bars, kShares, c.from, c.to));
        std::string text, extremes;
        std::getline(expected, text);
        std::getline(expected, extremes);
        EXPECT_EQ(d.object->m_strText, text);
        // Both remain 0 if the script's second line is missing, and the comparisons then fail.
        float high = 0, low = 0;
        std::sscanf(extremes.c_str(), "%f %f", &high, &low);
        EXPECT_NEAR(d.object->m_fValue[0], high, 0.005);
        EXPECT_NEAR(d.object->m_fValue[1], low, 0.005);
        // The ends stand on the range's first and last bar, the box on its extremes.
        EXPECT_EQ(d.object->m_pt[0], CPoint(X(std::min(c.from, c.to)), 100 - static_cast<int>(std::lround(high))));
        EXPECT_EQ(d.object->m_pt[1].x, X(std::max(c.from, c.to)));
    }
}

TEST(BoxLineStatistics, ABoxLineReadBackWithoutItsTextWorksItOutWhenPainted)
{
    SChartDrawing d(PAINT_BOX_LINE, {{X(4), 30}, {X(8), 70}});
    d.object->m_pSecurity = d.market.Add("SZ000003", "深圳三号");
    ASSERT_TRUE(d.object->SettleDrawing());
    const std::string text = d.object->m_strText;
    d.object->m_strText.clear(); // as line.dat gives it back
    // With the text emptied, painting has to produce the same string that settling did.
    d.Paint();
    EXPECT_EQ(d.object->m_strText, text);
    EXPECT_TRUE(d.HasText(text, X(4) + 3, 100 - 60 + 3)) << text; // below the box's top at the high
}

TEST(BoxLineStatistics, EndsBeyondTheBarsAreHeldToThemAndNoBarsGiveNoFigures)
{
    SChartDrawing d(PAINT_BOX_LINE, {{X(15), 30}, {X(40), 70}});
    d.object->m_pSecurity = d.market.Add("SZ000002", "万科A");
    ASSERT_TRUE(d.object->BoxLineStatistics());
    // Bar 40 does not exist, so the end is held to 19, the last of 20 bars. Counting both ends, 15
    // to 19 gives the 5 at the start of the text.
    EXPECT_EQ(d.object->m_fBarPos[0], 15);
    EXPECT_EQ(d.object->m_fBarPos[1], 19);
    EXPECT_EQ(d.object->m_strText.rfind("周期:5 换:0%", 0), 0u) << d.object->m_strText; // no float shares
    EXPECT_TRUE(d.object->SettleDrawing());

    SChartDataList empty;
    // Points the drawing at a list without bars; both calls below must then report failure.
    d.object->SetPaneLinks(&d.chart.time, &d.chart.value, &empty);
    EXPECT_FALSE(d.object->BoxLineStatistics());
    EXPECT_FALSE(d.object->SettleDrawing());
    SBoxLineStatistics s;
    // Calls the computation directly, so the refusal is also checked without a drawing around it.
    EXPECT_FALSE(ComputeBoxLineStatistics(empty, 0, 0, 3, &s));
}

} // namespace

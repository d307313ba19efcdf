// The main chart's hover tip titles, the cursor kind under the mouse and the
// crosshair bar published to the formulas.

#include "chartwindows/ChartCursorKind.h"
#include "chartwindows/CursorLabels.h"
#include "chartwindows/FormulaChartState.h"
#include "chartwindows/HoverTipText.h"

#include <gtest/gtest.h>

namespace {

// The long or short flag matters for screening signals, whose title leaves the formula name out. A
// trading signal gets the suffix 交易系统 unless its name already contains it, at the end or at the
// start, so the words don't appear twice.
TEST(HoverTipText, SeriesTitlesByKind)
{
    struct Case {
        HoverSeriesKind kind;
        const char* name;
        bool longSignal;
        const char* want;
    };
    const Case cases[] = {
        {HOVER_INDICATOR_LINE, "MACD", true, "MACD 指标"},
        {HOVER_SCREENING_SIGNAL, "KDJ买入", true, "条件选股多头指示信号"},
        {HOVER_SCREENING_SIGNAL, "KDJ买入", false, "条件选股空头指示信号"},
        {HOVER_TRADING_SIGNAL, "MACD", true, "MACD交易系统"},
        {HOVER_TRADING_SIGNAL, "MACD交易系统", true, "MACD交易系统"},
        {HOVER_TRADING_SIGNAL, "交易系统A", true, "交易系统A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeriesTipTitle(c.kind, c.name, c.longSignal), c.want) << c.name;
}

TEST(HoverTipText, GroupTitleShowsParametersOnlyBeyondIndicators)
{
    // Kind 0 drops the parameters even though they are passed in; kind 2 puts them straight after
    // the name. The last argument decides whether the double-click hint is added.
    EXPECT_EQ(GroupTitleTipTitle("MACD", 0, "技术指标", "(12,26,9)", true), "MACD-技术指标 (双击修改指标或参数)");
    EXPECT_EQ(GroupTitleTipTitle("MACD", 2, "交易系统", "(12,26,9)", true),
              "MACD(12,26,9)-交易系统 (双击修改指标或参数)");
    EXPECT_EQ(GroupTitleTipTitle("VOL", 1, "条件选股", "", false), "VOL-条件选股");
    EXPECT_EQ(GroupTitleTipText("趋势型", "用法:金叉买入"), "所属公式组:趋势型\r\n用法:金叉买入");
    // Empty input still gives the label and the line break, so the text keeps its two-line form.
    EXPECT_EQ(GroupTitleTipText("", ""), "所属公式组:\r\n");
}

// Several cases set more than one condition at once, and the expected value shows which is tested
// first. Reordering the checks in ChartCursorKindAt would change those results.
TEST(ChartCursorKind, FirstMatchWins)
{
    struct Case {
        const char* name;
        SChartCursorHit hit;
        // The cursor in force before the call, which matters where the function may leave it as it
        // is.
        int32_t current;
        int32_t want;
    };
    // Starts from a default hit and lets the case set just the fields it is about, so the rest
    // keep their defaults.
    const auto hit = [](auto set) {
        SChartCursorHit h;
        set(h);
        return h;
    };
    // The first case passes 9 as the current cursor and expects the normal one, so a plain pane
    // resets it. The intraday case near the end passes 2 and gets 2 back, because there an
    // unmatched position keeps the cursor. A picked symbol beats the pane border, but off the
    // panes it gives way to the time axis.
    const Case cases[] = {
        {"plain pane", hit([](auto& h) { h.overPane = true; }), 9, CHART_CURSOR_NORMAL},
        {"symbol picked", hit([](auto& h) { h.overPane = h.symbolPicked = h.onPaneBorder = true; }), 0, 12},
        {"symbol off the panes", hit([](auto& h) { h.symbolPicked = h.inTimeAxis = true; }), 0, 9},
        {"text tool", hit([](auto& h) { h.overPane = true; h.drawingTool = 2; }), 0, 14},
        {"up arrow tool", hit([](auto& h) { h.overPane = true; h.drawingTool = 27; }), 0, 5},
        {"down arrow tool", hit([](auto& h) { h.overPane = true; h.drawingTool = 28; }), 0, 6},
        {"line tool", hit([](auto& h) { h.overPane = true; h.drawingTool = 3; }), 0, 12},
        {"border", hit([](auto& h) { h.overPane = h.onPaneBorder = h.panMode = true; }), 0, 2},
        {"border of a maximised pane", hit([](auto& h) { h.onPaneBorder = h.paneMaximised = true; }), 0, 0},
        {"pan", hit([](auto& h) { h.overPane = h.panMode = h.measuring = true; }), 0, 7},
        {"pan off the panes", hit([](auto& h) { h.panMode = h.inTimeAxis = true; }), 0, 9},
        {"price axis", hit([](auto& h) { h.inPriceAxis = true; }), 0, 8},
        {"time axis", hit([](auto& h) { h.inTimeAxis = true; }), 0, 9},
        {"measuring", hit([](auto& h) { h.overPane = h.measuring = true; }), 0, 11},
        {"slider over the axis", hit([](auto& h) { h.inPriceAxis = h.inSlider = true; }), 0, 21},
        {"intraday border", hit([](auto& h) { h.intraday = h.onPaneBorder = true; }), 0, 2},
        {"intraday elsewhere keeps", hit([](auto& h) { h.intraday = h.inTimeAxis = true; }), 2, 2},
        {"intraday tool", hit([](auto& h) { h.intraday = h.overPane = true; h.drawingTool = 27; }), 0, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartCursorKindAt(c.hit, c.current), c.want) << c.name;
}

TEST(FormulaChartState, PublishesOneBasedBarsOncePerBar)
{
    // The last published bar outlives a single call, so it is cleared first; otherwise an earlier
    // publication of bar 41 would make this one return false.
    ForgetPublishedCursorBar();
    SCursorBarState s;
    s.cursorBar = 41;
    s.firstVisible = 10;
    s.lastVisible = 109;
    s.visibleHigh = 15.5f;
    s.visibleLow = 9.25f;
    s.cursorValue = 12.0f;
    s.highBar = 50;
    s.lowBar = 12;
    ASSERT_TRUE(PublishFormulaChartState(s));
    // The bar indices go out one higher, since formulas count from 1: cursor 41 becomes 42, and
    // the high at 50 becomes 51. The prices and the cursor value are passed unchanged.
    const float want[8] = {42, 11, 110, 15.5f, 9.25f, 12.0f, 51, 13};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(FormulaChartState().values[i], want[i]) << i;
    EXPECT_EQ(LastPublishedCursorBar(), 41);
    // The same bar again stores nothing, even with another value.
    s.cursorValue = 13.0f;
    EXPECT_FALSE(PublishFormulaChartState(s));
    // Still the 12 from the first call, since the repeat is judged by the bar index alone.
    EXPECT_EQ(FormulaChartState().values[5], 12.0f);
    // Bar 0 is a real bar and goes out as 1; the value for no bar is -1, as the last check shows.
    s.cursorBar = 0;
    EXPECT_TRUE(PublishFormulaChartState(s));
    EXPECT_EQ(FormulaChartState().values[0], 1.0f);
    ForgetPublishedCursorBar();
    EXPECT_EQ(LastPublishedCursorBar(), -1);
}

TEST(CursorLabels, ValueBoxPlaces)
{
    // A 900-pixel price pane over x 0..836 with its value axis at 836..900,
    // the region's top at 0, boxes 64 x 36.
    SValueBoxPlace base;
    // The box size isn't set here, so the expected boxes rest on the defaults of SValueBoxPlace.
    base.axisLeft = 836;
    base.axisRight = 900;
    base.paneLeft = 0;
    base.paneRight = 836;
    base.timeLeft = 0;
    base.timeRight = 836;
    struct Case {
        const char* name;
        int x, y;
        bool inside, rightAxis;
        SLabelBox want;
    };
    // A box normally ends at y: 300 - 36 gives a top of 264. Inside the pane it sits at the edge
    // away from the axis unless it would cover the crosshair. At x = 40 the box 0..64 would, so it
    // starts at 41; at x = 800 the box 772..836 would, so it ends at 800.
    const Case cases[] = {
        {"on the axis, ending at y", 400, 300, false, true, {836, 264, 900, 300}},
        {"on the axis near the top, starting at y", 400, 60, false, true, {836, 60, 900, 96}},
        {"inside, axis right: at the pane's left", 400, 300, true, true, {0, 264, 64, 300}},
        {"inside, axis right, crosshair at the left: beside it", 40, 300, true, true, {41, 264, 105, 300}},
        {"inside near the top: just below y", 400, 60, true, true, {0, 61, 64, 97}},
        {"inside, axis left: at the pane's right", 400, 300, true, false, {772, 264, 836, 300}},
        {"inside, axis left, crosshair at the right: before it", 800, 300, true, false, {736, 264, 800, 300}},
    };
    for (const Case& c : cases) {
        // Works on a copy, so one case's settings don't carry over into the next.
        SValueBoxPlace p = base;
        p.x = c.x;
        p.y = c.y;
        p.insidePrice = c.inside;
        p.rightAxis = c.rightAxis;
        const SLabelBox b = PlaceValueLabelBox(p);
        EXPECT_EQ(b.left, c.want.left) << c.name;
        EXPECT_EQ(b.top, c.want.top) << c.name;
        EXPECT_EQ(b.right, c.want.right) << c.name;
        EXPECT_EQ(b.bottom, c.want.bottom) << c.name;
    }
}

} // namespace

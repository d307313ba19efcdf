// The candle series' painters: candles (hollow, solid, coloured per bar), OHLC
// bars, the close line, ticks, the tower chart, the intraday price line with
// its average, and the swing and extreme price labels.

#include "chartcore/ui/SeriesPainter.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartSeriesOwner.h"
#include "chartcore/ui/BarsInClip.h"
#include "chartcore/ui/PriceMarksPainter.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cmath>

namespace {

// An empty bar is one whose time is zero, or negative once read as a signed 32-bit number, so a
// value with the top bit set counts as empty too.
bool Placeholder(const SHisData& bar)
{
    return static_cast<int32_t>(bar.time) <= 0;
}

// The series keeps a bar's colour as a float in its value array; a 24-bit colour such as 16777215
// fits a float exactly. No value array, an index past its end, NaN, infinity and negative values
// give 0. FollowBarColour and FollowedColour take 0 as "no colour", while DrawColorCandles draws
// with it as black.
COLORREF BarColour(const CCandleLineObjArr& s, int i)
{
    if (i >= s.GetCount() || !s.HasValues())
        return 0;
    const float v = s.ValueAt(i);
    return std::isfinite(v) && v >= 0 ? static_cast<COLORREF>(v) : 0;
}

// The visible bars that can show in the clip box, each reaching `reach`
// pixels either side of its x.
SBarRange VisibleBarsInClip(CDC* dc, const CCandleLineObjArr& s, int reach)
{
    return BarsInClip(dc, s.m_nFirstVisible, s.m_nLastVisible, reach, [&s](int i) { return s.LinearX(i); });
}

// What a candle of the series draws on either side of its x with a pen this wide.
int CandleReach(const CCandleLineObjArr& s, int penWidth)
{
    // With a half body of 4 and a pen of 1 the reach is 4 + 1 + 2 = 7 pixels. If the reach were
    // smaller than what is drawn, a candle centred just outside the clip box would lose the part
    // of its body that lies inside.
    return std::max(s.m_nHalfBody, 2) + penWidth + 2;
}

// The pens and brushes of rising and falling candles; the value axis upside
// down swaps the colours (a rise then goes down the screen).
struct SCandleTools {
    CPen risingPen, fallingPen;
    CBrush risingBrush, fallingBrush;

    SCandleTools(const CCandleLineObjArr& s, const SChartPaintContext& pc, int width, bool solid)
    {
        const bool flipped = s.GetValueAxis()->m_bUpsideDown;
        const COLORREF up = pc.Colour(flipped ? CHART_CLR_FALLING : CHART_CLR_RISING);
        const COLORREF down = pc.Colour(flipped ? CHART_CLR_RISING : CHART_CLR_FALLING);
        const COLORREF hollow = pc.Colour(CHART_CLR_BACKGROUND);
        risingPen.CreatePen(PS_SOLID, width, up);
        fallingPen.CreatePen(PS_SOLID, width, down);
        // The candle drawn in the falling colour is filled in either case; the one drawn in the
        // rising colour is filled only when solid is set. On a flipped axis the rising bar carries
        // the falling colour, so the choice between solid and hollow moves to the falling brush.
        if (!flipped) {
            risingBrush.CreateSolidBrush(solid ? up : hollow);
            fallingBrush.CreateSolidBrush(down);
        } else {
            risingBrush.CreateSolidBrush(up);
            fallingBrush.CreateSolidBrush(solid ? down : hollow);
        }
    }
};

// Draws with whatever pen and brush the caller has selected. The high-low line goes first so that
// the body then covers its middle; in the other order the line would show through a hollow candle.
void DrawCandleShape(CDC* dc, const CCandleLineObjArr& s, const SHisData& bar, int x)
{
    const int hb = s.m_nHalfBody;
    const int yH = s.FullY(bar.high), yL = s.FullY(bar.low);
    const int yO = s.FullY(bar.open), yC = s.FullY(bar.close);
    DrawSegment(dc, x, yH, x, yL);
    // A bar with equal open and close, or a wide one whose two prices round to the same pixel,
    // would give a rectangle without height, so it gets a line instead. A narrow bar gets a
    // one-pixel step at the close, which leaves a segment with length even where high and low
    // share a pixel.
    if (bar.open == bar.close || (s.WideBody() && yO == yC)) {
        if (s.WideBody())
            DrawSegment(dc, x - hb, yC, x + hb, yC);
        else
            DrawSegment(dc, x, yC, x, yC - 1);
        return;
    }
    // A narrow candle is finished with its high-low line. For a wide one, yO may lie above or
    // below yC, so the rectangle's corners come in either order.
    if (s.WideBody())
        dc->Rectangle(x - hb, yO, x + hb, yC);
}

void DrawColorCandles(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    const int width = DefaultLineWidth();
    CPen pen(PS_SOLID, width, pc.Colour(CHART_CLR_FALLING));
    CBrush fill(pc.Colour(CHART_CLR_FALLING));
    CBrush hollow(pc.Colour(CHART_CLR_BACKGROUND));
    dc->SelectObject(&pen);
    dc->SelectObject(&hollow);
    // Black is 0, the same as the starting value of current, so the flag is needed to make the
    // first bar set its own pen and brush even when its colour is 0.
    bool started = false;
    COLORREF current = 0;
    const SBarRange bars = VisibleBarsInClip(dc, s, CandleReach(s, width));
    for (int i = bars.first; i <= bars.last; ++i) {
        const SHisData& bar = s.Bar(i);
        // This test does not depend on m_bSkipEmpty and is narrower than Placeholder: only a time
        // of exactly zero is passed over.
        if (bar.time == 0)
            continue;
        const COLORREF c = BarColour(s, i);
        // Pen and fill brush are remade only when the colour differs from that of the last bar
        // drawn. The pen has to be selected here, while the brush is selected for each bar below.
        if (!started || c != current) {
            pen.CreatePen(PS_SOLID, width, c);
            fill.CreateSolidBrush(c);
            dc->SelectObject(&pen);
            current = c;
            started = true;
        }
        // Only a wide rising body is hollow; falling and unchanged bars take the fill. The axis
        // direction plays no part, since the colour comes from the bar itself.
        dc->SelectObject(s.WideBody() && bar.open < bar.close ? &hollow : &fill);
        DrawCandleShape(dc, s, bar, s.LinearX(i));
    }
}

void DrawCandles(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    if (s.m_bColourCandles) {
        DrawColorCandles(dc, s, pc);
        return;
    }
    SCandleTools tools(s, pc, DefaultLineWidth(), s.m_nChartType == CANDLE_SOLID);
    dc->SelectObject(&tools.risingPen);
    dc->SelectObject(&tools.risingBrush);
    // Must agree with the rising pen and brush selected just above, because the loop selects tools
    // only when the direction changes. Starting with a different value would draw the first run of
    // bars in the wrong colour.
    bool rising = true;
    const SBarRange bars = VisibleBarsInClip(dc, s, CandleReach(s, DefaultLineWidth()));
    for (int i = bars.first; i <= bars.last; ++i) {
        const SHisData& bar = s.Bar(i);
        if (s.m_bSkipEmpty && Placeholder(bar))
            continue;
        const bool up = s.Rises(i);
        if (up != rising) {
            rising = up;
            dc->SelectObject(up ? &tools.risingPen : &tools.fallingPen);
            // DrawCandleShape uses the brush only for wide bodies, so narrow candles can do
            // without the switch.
            if (s.WideBody())
                dc->SelectObject(up ? &tools.risingBrush : &tools.fallingBrush);
        }
        DrawCandleShape(dc, s, bar, s.LinearX(i));
    }
}

// Wide bars get one pixel more: a default width of 1 becomes 2. DrawBars and DrawCloseLine also
// add this width to their clip reach.
int BarPenWidth(const CCandleLineObjArr& s)
{
    return DefaultLineWidth() + (s.WideBody() ? 1 : 0);
}

// A colour candle's own colour replaces the pen when it is set and differs.
void FollowBarColour(CDC* dc, const CCandleLineObjArr& s, int i, CPen& pen, COLORREF& current, int width)
{
    if (!s.m_bColourCandles)
        return;
    // A bar without a colour keeps the pen of the last coloured bar before it. The pen at a given
    // bar therefore depends on earlier bars, and a partial paint must first work it out with
    // FollowedColour.
    const COLORREF c = BarColour(s, i);
    if (c != 0 && c != current) {
        pen.CreatePen(PS_SOLID, width, c);
        dc->SelectObject(&pen);
        current = c;
    }
}

// The pen colour that following the bar colours from `from` leaves before bar `to`.
COLORREF FollowedColour(const CCandleLineObjArr& s, int from, int to, COLORREF colour)
{
    if (!s.m_bColourCandles)
        return colour;
    // Bar `to` itself is left out because the drawing loop handles it. With colours red, 0, 0 on
    // bars 10 to 12, a call from 10 to 13 returns red; an empty range returns the colour passed
    // in.
    for (int i = from; i < to; ++i)
        if (const COLORREF c = BarColour(s, i); c != 0)
            colour = c;
    return colour;
}

void DrawBars(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    const int width = BarPenWidth(s);
    const int tick = std::max(s.m_nHalfBody, 2);
    const SBarRange bars = VisibleBarsInClip(dc, s, tick + width + 2);
    // Replays the colours from the first visible bar, not from the clip, so that a narrow repaint
    // gives a bar the same colour as a full one.
    COLORREF current = FollowedColour(s, s.m_nFirstVisible, bars.first, pc.Colour(CHART_CLR_BARS));
    CPen pen(PS_SOLID, width, current);
    dc->SelectObject(&pen);
    for (int i = bars.first; i <= bars.last; ++i) {
        const SHisData& bar = s.Bar(i);
        // Runs before the empty-bar test on purpose: FollowedColour counts the colours of skipped
        // bars as well, and the two must agree or colours would change with the clip box.
        FollowBarColour(dc, s, i, pen, current, width);
        if (s.m_bSkipEmpty && Placeholder(bar))
            continue;
        // The close is the tick to the right of the high-low line, the open the tick to the left.
        const int x = s.LinearX(i);
        const int yC = s.FullY(bar.close), yO = s.FullY(bar.open);
        DrawSegment(dc, x, s.FullY(bar.high), x, s.FullY(bar.low));
        DrawSegment(dc, x, yC, x + tick, yC);
        DrawSegment(dc, x - tick, yO, x, yO);
    }
}

void DrawCloseLine(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    const int width = BarPenWidth(s);
    SBarRange bars = VisibleBarsInClip(dc, s, width + 2);
    // A skipped bar is no joint: the line runs on from the last bar drawn
    // before it (or the first in view) to the next one drawn after it.
    auto skipped = [&s](int i) { return s.m_bSkipEmpty && Placeholder(s.Bar(i)); };
    // If the clip yields bars 6 to 9 and bars 5 and 6 are skipped, the line has to start at bar 4.
    // Starting at 6 would give the segment entering the clip a different slope from the one in a
    // full paint.
    while (bars.first > s.m_nFirstVisible && skipped(bars.first))
        --bars.first;
    while (bars.last < s.m_nLastVisible && skipped(bars.last))
        ++bars.last;
    // The colour of the first visible bar is left out because the loop below starts one bar later,
    // so a full paint does not apply it either. The end is bars.first + 1 because a full paint
    // would already have followed bars.first before drawing the next segment.
    COLORREF current = FollowedColour(s, s.m_nFirstVisible + 1, bars.first + 1, pc.Colour(CHART_CLR_BARS));
    CPen pen(PS_SOLID, width, current);
    dc->SelectObject(&pen);
    dc->MoveTo(s.LinearX(bars.first), s.FullY(s.Bar(bars.first).close));
    for (int i = bars.first + 1; i <= bars.last; ++i) {
        const SHisData& bar = s.Bar(i);
        // The pen changes before LineTo, so the segment that ends at a bar has that bar's colour.
        FollowBarColour(dc, s, i, pen, current, width);
        if (s.m_bSkipEmpty && Placeholder(bar))
            continue;
        dc->LineTo(s.LinearX(i), s.FullY(bar.close));
    }
}

void DrawTicks(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    // With this setting on, ticks are joined into a close line, which brings the bar colours and
    // the empty-bar rule of DrawCloseLine with it.
    if (GetMirrorSetting(SET_TICK_PRICE_LINE) != 0) {
        DrawCloseLine(dc, s, pc);
        return;
    }
    const int width = DefaultLineWidth();
    CPen rising(PS_SOLID, width, pc.Colour(CHART_CLR_RISING));
    CPen falling(PS_SOLID, width, pc.Colour(CHART_CLR_FALLING));
    dc->SelectObject(&rising);
    const int h = std::max(s.m_nHalfBody, 1);
    const SBarRange bars = VisibleBarsInClip(dc, s, h + width + 2);
    // A tick's colour follows the last change of price, however far back.
    float previous = s.Bar(s.m_nFirstVisible).close;
    bool up = true;
    // Starts at the first visible bar and not at the clip, only to carry the direction along. For
    // closes 10, 9, 9, 9 the last bar is falling, which a loop starting there could not tell.
    // Unchanged prices at the very start count as rising.
    for (int i = s.m_nFirstVisible; i <= s.m_nLastVisible; ++i) {
        const float price = s.Bar(i).close;
        if (price > previous)
            up = true;
        else if (price < previous)
            up = false;
        previous = price;
        if (i < bars.first)
            continue;
        if (i > bars.last)
            break;
        dc->SelectObject(up ? &rising : &falling);
        const int x = s.LinearX(i), y = s.FullY(price);
        // Four strokes meet at the price point and form an X reaching h pixels each way.
        DrawSegment(dc, x - h, y - h, x, y);
        DrawSegment(dc, x + h, y - h, x, y);
        DrawSegment(dc, x - h, y + h, x, y);
        DrawSegment(dc, x + h, y + h, x, y);
    }
}

void DrawTower(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    if (s.BarCount() < 2)
        return;
    const bool flipped = s.GetValueAxis()->m_bUpsideDown;
    const bool solid = s.m_nChartType == CANDLE_SOLID || GetMirrorSetting(SET_SOLID_CANDLES) != 0;
    COLORREF upPen, upBrush, downPen, downBrush;
    // Here m_bSkipEmpty selects a single-colour tower: both directions use the series' own colour,
    // and rising boxes are told apart by their background fill. The other two branches follow the
    // fill rule of SCandleTools.
    if (s.m_bSkipEmpty) {
        upPen = downPen = downBrush = s.m_crColour;
        upBrush = pc.Colour(CHART_CLR_BACKGROUND);
    } else if (!flipped) {
        upPen = pc.Colour(CHART_CLR_RISING);
        upBrush = solid ? upPen : pc.Colour(CHART_CLR_BACKGROUND);
        downPen = downBrush = pc.Colour(CHART_CLR_FALLING);
    } else {
        upPen = upBrush = pc.Colour(CHART_CLR_FALLING);
        downPen = pc.Colour(CHART_CLR_RISING);
        downBrush = solid ? downPen : pc.Colour(CHART_CLR_BACKGROUND);
    }
    CPen risingPen(PS_SOLID, 1, upPen), fallingPen(PS_SOLID, 1, downPen);
    CBrush risingBrush(upBrush), fallingBrush(downBrush);
    const int w = std::max(s.m_nHalfBody, 1);
    // With a half body of 0, w is raised to 1 and the right edge pulled in by one, so a box at x
    // 100 runs from 99 to 100. A half body of 3 gives 97 to 103.
    const int adjust = s.m_nHalfBody < 1 ? 1 : 0;
    const SBarRange bars = VisibleBarsInClip(dc, s, w + 3);
    s.ForEachTowerBox([&](const STowerBox& box) {
        if (box.index < bars.first || box.index > bars.last)
            return;
        dc->SelectObject(box.rising ? &risingPen : &fallingPen);
        dc->SelectObject(box.rising ? &risingBrush : &fallingBrush);
        const int x = s.LinearX(box.index);
        const int yTop = s.FullY(box.top), yBottom = s.FullY(box.bottom);
        // A box whose two prices fall on one pixel row is drawn as a line, since a rectangle would
        // have no height.
        if (yTop == yBottom)
            DrawSegment(dc, x - w, yTop, x + w - adjust, yTop);
        else
            dc->Rectangle(x - w, yTop, x + w - adjust, yBottom);
    });
}

void DrawIntradayLine(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    const int base = DefaultLineWidth();
    const int width = base + s.m_nExtraWidth;
    // The width is stored in the series before the checks below, so it is updated even when there
    // is nothing to draw.
    s.m_nWidth = width;
    CPen rising(PS_SOLID, width, pc.Colour(CHART_CLR_RISING));
    CPen falling(PS_SOLID, width, pc.Colour(CHART_CLR_FALLING));
    CPen price(PS_SOLID, width, pc.Colour(CHART_CLR_LINE1));
    CPen average(PS_SOLID, base, pc.Colour(CHART_CLR_LINE2));
    dc->SelectObject(&price);
    if (!s.HasMinuteItems() || !s.GetOwner())
        return;
    const float open = s.GetOwner()->GetQuoteField(13, s.GetSecurity());
    const bool trend = GetMirrorSetting(SET_INTRADAY_TREND_COLORED) != 0;
    float lastPrice = open;
    const SBarRange bars = BarsInClip(dc, s.m_nFirstVisible, s.m_nLastVisible, width + 2,
                                      [&s](int i) { return s.OwnX(i); });
    int i = bars.first;
    // When the first visible bar is in range, the line starts at the left edge of the time axis at
    // the height of `open`. Otherwise it starts at the first bar in the clip, whose close also
    // becomes the price that the next bar is compared with for the trend colour.
    if (i == s.m_nFirstVisible) {
        dc->MoveTo(s.GetTimeAxis()->m_rcAxis.left, s.OwnY(open));
    } else {
        lastPrice = s.Bar(i).close;
        dc->MoveTo(s.OwnX(i), s.OwnY(lastPrice));
        ++i;
    }
    for (; i <= bars.last; ++i) {
        const float p = s.Bar(i).close;
        if (trend) {
            // Each segment is coloured by comparing its end price with the bar before; an
            // unchanged price takes the plain price pen and not the previous colour.
            dc->SelectObject(p > lastPrice ? &rising : (p < lastPrice ? &falling : &price));
            lastPrice = p;
        }
        dc->LineTo(s.OwnX(i), s.OwnY(p));
    }
    dc->SelectObject(&average);
    // The search begins at the first visible bar, not at the clip, so the average line has the
    // same starting bar in each partial paint.
    i = s.m_nFirstVisible;
    while (i <= s.m_nLastVisible && s.MinuteAverage(i) <= 0)
        ++i;
    if (i > s.m_nLastVisible)
        return;
    // The average line starts at its first positive value and then joins every bar.
    i = std::max(i, bars.first);
    // If the first positive average lies beyond the clip, this only moves the position and the
    // loop draws nothing.
    dc->MoveTo(s.OwnX(i), s.OwnY(s.MinuteAverage(i)));
    for (++i; i <= bars.last; ++i)
        dc->LineTo(s.OwnX(i), s.OwnY(s.MinuteAverage(i)));
}

void DrawTurningLabels(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    CSecurities* security = s.GetSecurity();
    if (s.BarCount() == 0 || !s.GetOwner() || !s.GetOwner()->ShowsSwingPrices() || !security)
        return;
    dc->SetBkMode(TRANSPARENT);
    const int decimals = PriceDecimals(security);
    const bool flipped = s.GetValueAxis()->m_bUpsideDown;
    for (const SChartLabel& label : s.m_arrLabels) {
        // The test against BarCount protects the s.Bar access below from a label index past the
        // end of the data.
        if (label.index < s.m_nFirstVisible || label.index > s.m_nLastVisible || label.index >= s.BarCount())
            continue;
        // DrawExtremeLabels prints the visible high and low itself, so labels with exactly these
        // values are left out to avoid writing the price twice.
        if ((label.high && label.value == s.m_fVisibleHigh) || (!label.high && label.value == s.m_fVisibleLow))
            continue;
        const std::string text = Format("%.*f", decimals, label.value);
        const CSize size = dc->GetTextExtent(text);
        const int x = s.LinearX(label.index);
        const SHisData& bar = s.Bar(label.index);
        int top;
        if (label.high) {
            dc->SetTextColor(pc.Colour(CHART_CLR_RISING));
            const int y = s.FullY(bar.high);
            // The text stays on the outer side of the candle. For a high at y 200 and text 12
            // pixels tall the top is 188; on a flipped axis the high is the candle's lower end, so
            // the text starts at 200 and runs down.
            top = flipped ? y : y - size.cy;
        } else {
            dc->SetTextColor(pc.Colour(CHART_CLR_FALLING));
            const int y = s.FullY(bar.low);
            top = flipped ? y - size.cy : y;
        }
        dc->TextOut(x - size.cx / 2, top, text);
    }
}

} // namespace

void DrawCandleSeries(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    const int n = s.BarCount();
    if (n == 0 || !s.GetOwner())
        return;
    if (!s.m_pSecurity && !s.GetOwner()->GetChartSecurity())
        return;
    // Must come before the painters, which take body widths and clip reach from m_nHalfBody.
    s.ComputeHalfBody();
    // The painters index bars from the first to the last visible one without further checks, so
    // both ends have to lie inside the data.
    if (s.m_nFirstVisible < 0 || s.m_nFirstVisible >= n || s.m_nLastVisible >= n)
        return;
    // The painters select their own local pens and brushes and do not put the previous ones back,
    // so the guard has to be set up before the first of them runs.
    CChartDcGuard guard(dc);
    // The intraday line ends the paint here: no turning labels and no selection marks are drawn on
    // this path.
    if (s.m_bIntraday) {
        DrawIntradayLine(dc, s, pc);
        return;
    }
    // The labels go first, so candles drawn afterwards cover them where they overlap.
    DrawTurningLabels(dc, s, pc);
    const bool tick = s.GetCycle() == CYCLE_TICK;
    switch (s.m_nChartType) {
    case CANDLE_HOLLOW:
    case CANDLE_SOLID:
        tick ? DrawTicks(dc, s, pc) : DrawCandles(dc, s, pc);
        break;
    case CANDLE_OHLC:
        tick ? DrawTicks(dc, s, pc) : DrawBars(dc, s, pc);
        break;
    case CANDLE_CLOSE:
        DrawCloseLine(dc, s, pc);
        break;
    case CANDLE_TOWER:
        DrawTower(dc, s, pc);
        break;
    // This type draws something only for the tick cycle; in other cycles just the labels and any
    // selection marks appear.
    case CANDLE_TYPE6:
        if (tick)
            DrawTicks(dc, s, pc);
        break;
    default:
        break;
    }
    if (s.m_bSelected)
        DrawCandleSelection(dc, s);
}

void DrawCandleSelection(CDC* dc, CCandleLineObjArr& s)
{
    const int n = s.BarCount();
    // Outside intraday, marks need wide bodies.
    if (n == 0 || (!s.m_bIntraday && !s.WideBody()))
        return;
    const int first = s.m_nFirstVisible, last = std::min(s.m_nLastVisible, n - 1);
    if (first < 0 || first >= last)
        return;
    const int step = s.SelectionStep();
    const SBarRange bars =
        BarsInClip(dc, first, last, kSelectionSquareReach, [&s](int i) { return s.LinearX(i); });
    // The first visible bar is passed as well as the clip's first bar, because the marks must fall
    // on the same bars whatever part is painted. XOR marks drawn on other bars in a partial paint
    // would not match those already on screen.
    for (int i = SelectionStart(first, bars.first, step); i <= bars.last; i += step)
        if (!Placeholder(s.Bar(i)))
            DrawXorSquareMark(dc, CPoint(s.LinearX(i), s.FullY(s.Bar(i).close)));
}

void DrawExtremeLabels(CDC* dc, CCandleLineObjArr& s, const SChartPaintContext& pc)
{
    const int n = s.BarCount();
    CSecurities* security = s.GetSecurity();
    // The chart type test is a numeric range, so it depends on the order of the CANDLE_ constants.
    // The two indices are checked here because the label positions are computed from them.
    if (!dc || !security || s.m_nChartType < CANDLE_HOLLOW || s.m_nChartType > CANDLE_OHLC || n == 0 ||
        s.m_nLowestIndex < 0 || s.m_nLowestIndex >= n || s.m_nHighestIndex < 0 || s.m_nHighestIndex >= n ||
        !s.HasAxes())
        return;
    CChartDcGuard guard(dc);
    // With swing prices shown, the extremes take the chart font and a colour of their own, in
    // keeping with the turning labels; otherwise both are written in the text colour.
    const bool swing = s.GetOwner() && s.GetOwner()->ShowsSwingPrices();
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_TEXT), swing ? CHART_FONT_CHART : CHART_FONT_INDICATOR,
                          pc.Colour(CHART_CLR_TEXT));
    const int decimals = PriceDecimals(security);
    const CCoordinateAxis* axis = s.GetValueAxis();
    const int timeEnd = s.GetTimeAxis()->GetEndPixel();
    auto label = [&](int index, float price, int colourEntry) {
        if (swing)
            dc->SetTextColor(pc.Colour(colourEntry));
        const std::string text = Format("%.*f", decimals, price);
        const CSize size = dc->GetTextExtent(text);
        const int x = s.LinearX(index), y = s.FullY(price);
        int ty = y;
        // Only the text is shifted near the ends of the axis: with a start pixel of 20, a price at
        // y 15 has its text at 10. The connecting line still begins at the price's own y.
        if (ty <= axis->GetStartPixel())
            ty = axis->GetStartPixel() - 10;
        if (ty + size.cy >= axis->GetEndPixel())
            ty = axis->GetEndPixel() - 5;
        // The text goes to the right of the bar if it ends before the time axis does, else to the
        // left. With x 500, text 40 wide and an axis end of 550, 560 is too far, so the text
        // covers 440 to 480 and the line runs from 499 to 482, two pixels short of it.
        if (x + size.cx + 20 < timeEnd) {
            dc->TextOut(x + 20, ty, text);
            DrawSegment(dc, x + 1, y, x + 18, ty + size.cy / 2);
        } else {
            dc->TextOut(x - size.cx - 20, ty, text);
            DrawSegment(dc, x - 1, y, x - 18, ty + size.cy / 2);
        }
    };
    label(s.m_nLowestIndex, s.m_fVisibleLow, CHART_CLR_FALLING);
    label(s.m_nHighestIndex, s.m_fVisibleHigh, CHART_CLR_RISING);
}

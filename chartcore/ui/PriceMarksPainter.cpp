/*
 * Paints the layers of a price pane that lie below and above its candles.
 * DrawPriceLayersUnderCandles and DrawPriceMarksOverSeries call the layer functions in a fixed
 * order, and a later layer covers an earlier one where they meet. The layers turn a bar index into
 * x and a price into y through a candle series, and each decides from settings, marks and data
 * whether it has anything to draw. pane.m_marks carries the highlights and forecast in, and takes
 * the volume profile and gap rectangles out.
 */
#include "chartcore/ui/PriceMarksPainter.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/series/ChartObject.h"
#include "chartcore/ui/SeriesPainter.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

int PriceDecimals(const CSecurities* security)
{
    return security && security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
}

namespace {

int X(const CCandleLineObjArr& c, float index)
{
    return c.LinearX(index);
}

int Y(const CCandleLineObjArr& c, float value)
{
    return c.FullY(value);
}

bool HasBars(CCandleChartRegion& pane)
{
    // The layers that get true here go on to use the candles, the data list and the last bar, at
    // BarCount() - 1, with no check of their own.
    const CCandleLineObjArr* c = pane.GetCandles();
    return c && pane.GetDataList() && c->BarCount() > 0 && c->HasAxes();
}

// An overlay of candles under a pixel wide in one colour: the bars that share
// a pixel column and whose ranges meet are one vertical line. Ten overlays of
// 5,000 bars put nearly three bars in each column; drawn one by one they cost
// more than the rest of the pane. False (nothing drawn) for other styles.
bool DrawNarrowOverlay(CDC* dc, CCandleLineObjArr& s)
{
    // Nothing has been drawn when this returns false, so DrawOverlaySeries can hand the same
    // series to the full painter.
    if (s.WideBody() || (s.m_nChartType != CANDLE_HOLLOW && s.m_nChartType != CANDLE_SOLID) ||
        s.m_nFirstVisible < 0)
        return false;
    CChartDcGuard guard(dc);
    CPen pen(PS_SOLID, DefaultLineWidth(), s.m_crColour);
    dc->SelectObject(&pen);
    int column = 0, top = 0, bottom = 0;
    bool open = false;
    // LineTo leaves out its end pixel, so the line runs to bottom + 1; a bar whose high and low
    // share a row still shows as one pixel.
    auto flush = [&] {
        if (open) {
            dc->MoveTo(column, top);
            dc->LineTo(column, bottom + 1);
        }
    };
    const int last = std::min(s.m_nLastVisible, s.BarCount() - 1);
    for (int i = s.m_nFirstVisible; i <= last; ++i) {
        const SHisData& bar = s.Bar(i);
        // A time of zero, or one that is negative as a signed number, marks a bar to pass over.
        // The open line is kept, so the bars on either side of it can still join.
        if (static_cast<int32_t>(bar.time) <= 0)
            continue;
        const int x = s.LinearX(static_cast<float>(i));
        const int y1 = s.FullY(bar.high), y2 = s.FullY(bar.low);
        // The high is not always the smaller y, since an axis can be upside down; sorting the two
        // keeps the merge test valid either way.
        const int lo = std::min(y1, y2), hi = std::max(y1, y2);
        // Ranges that overlap or touch are joined. With an open line on rows 10 to 20, a bar on 21
        // to 30 in the same column extends it to 10 to 30, while one on 22 to 30 starts a new line
        // because row 21 would be covered by neither.
        if (open && x == column && lo <= bottom + 1 && hi >= top - 1) {
            top = std::min(top, lo);
            bottom = std::max(bottom, hi);
            continue;
        }
        flush();
        open = true;
        column = x;
        top = lo;
        bottom = hi;
    }
    // The loop draws a line only when the next one starts, so the last is still waiting here.
    flush();
    return true;
}

} // namespace

void DrawPriceLayersUnderCandles(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    if (!HasBars(pane))
        return;
    // The range highlight takes its side margins from m_nHalfBody, so the body width has to be
    // worked out before the first layer.
    pane.GetCandles()->ComputeHalfBody();
    DrawRangeHighlight(dc, pane, pc);
    DrawBarHighlight(dc, pane, pc);
    DrawOverlaySeries(dc, pane, pc);
    DrawLastCloseLine(dc, pane, pc);
    DrawVolumeProfile(dc, pane, pc);
    DrawGaps(dc, pane, pc);
    DrawForecastBand(dc, pane, pc);
}

void DrawPriceMarksOverSeries(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    DrawSplitMarks(dc, pane, pc);
    // Cleared even when no memo painter exists or the setting is off, so notes from an earlier
    // paint do not stay in the list.
    pane.m_marks.memos.clear();
    if (IPriceMemoPainter* memo = GetPriceMemoPainter(); memo && GetMirrorSetting(SET_SHOW_MEMO) != 0)
        memo->Draw(dc, &pane);
    DrawInfoMineMarks(dc, pane, pc);
}

void DrawRangeHighlight(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    const SPriceMarks& m = pane.m_marks;
    if (!m.highlightOwner || !HasBars(pane))
        return;
    const CCandleLineObjArr& c = *pane.GetCandles();
    // The two marks may come in either order. If either is negative there is no range and nothing
    // is drawn, while an end past the data is cut back to the last bar.
    int from = std::min(m.firstMarked, m.lastMarked), to = std::max(m.firstMarked, m.lastMarked);
    if (from < 0)
        return;
    to = std::min(to, c.BarCount() - 1);
    if (from > to)
        return;
    // The box spans the highest high and the lowest low of the marked bars, both ends included.
    float high = c.Bar(from).high, low = c.Bar(from).low;
    for (int i = from + 1; i <= to; ++i) {
        high = std::max(high, c.Bar(i).high);
        low = std::min(low, c.Bar(i).low);
    }
    CChartDcGuard guard(dc);
    CBrush brush(pc.Colour(CHART_CLR_HIGHLIGHT));
    CPen pen(PS_SOLID, 1, pc.Colour(CHART_CLR_AXIS));
    dc->SelectObject(&brush);
    dc->SelectObject(&pen);
    const int h = c.m_nHalfBody;
    // The sides go one pixel beyond the bodies of the end bars: a half body of 3 puts each side 4
    // pixels from its bar's x.
    dc->Rectangle(X(c, float(from)) - h - 1, Y(c, high), X(c, float(to)) + h + 1, Y(c, low));
}

void DrawBarHighlight(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    const SPriceMarks& m = pane.m_marks;
    if (!m.located || !HasBars(pane))
        return;
    const CCandleLineObjArr& c = *pane.GetCandles();
    // Unlike the range highlight, an index outside the data is moved to the nearest bar: -1 marks
    // the first bar, and one past the end marks the last.
    const int i = std::clamp(m.firstMarked, 0, c.BarCount() - 1);
    const int x = X(c, float(i));
    const int yH = Y(c, c.Bar(i).high), yL = Y(c, c.Bar(i).low);
    const int centre = (yH + yL) / 2;
    // The circle is as tall as the bar but has a radius of at least 35: a bar 100 pixels tall gets
    // 50, one of 40 pixels gets 35 instead of 20.
    const int r = std::max(std::abs(yH - yL) / 2, 35);
    CChartDcGuard guard(dc);
    CBrush brush(pc.Colour(CHART_CLR_HIGHLIGHT));
    CPen pen(PS_SOLID, 1, pc.Colour(CHART_CLR_HIGHLIGHT));
    dc->SelectObject(&brush);
    dc->SelectObject(&pen);
    dc->Ellipse(x - r, centre - r, x + r, centre + r);
    if (!m.locateNote.empty()) {
        CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
        const int w = dc->GetTextExtent(m.locateNote).cx;
        dc->TextOut(x - w / 2, yL + 16, m.locateNote);
    }
    DrawSharedImageOf(dc, 0, 18, x - 8, yL);
}

void DrawOverlaySeries(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    for (const auto& item : pane.Overlays()) {
        CCandleLineObjArr* s = item->m_pSeries.get();
        if (!s || !s->GetDataList() || s->m_nFirstValid < 0 || !item->m_pAxis)
            continue;
        // Each overlay keeps its own value axis but shares the pane's time axis, so its bars line
        // up with the main candles while its prices scale on their own.
        s->SetAxes(item->m_pAxis.get(), pane.GetTimeAxis());
        if (!s->CalcVisibleRangeSkipEmpty())
            continue;
        s->ComputeHalfBody();
        // Exactly one of the two painters draws the series, as the narrow one returns false before
        // it has drawn anything.
        if (!DrawNarrowOverlay(dc, *s))
            DrawChartSeries(dc, *s, pc);
    }
}

void DrawLastCloseLine(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    if (GetMirrorSetting(SET_INTRADAY_OVERLAY_LAST_LINE) == 0 || !HasBars(pane))
        return;
    const CCandleLineObjArr& c = *pane.GetCandles();
    // This is the last bar of the data, not the last visible one, so scrolling back does not
    // change the price that the line shows.
    const int y = Y(c, c.Bar(c.BarCount() - 1).close);
    const CCoordinateAxis& axis = *pane.GetValueAxis();
    // The axis may run up or down in pixels, so its ends are sorted before the test; a close
    // outside them gets no line.
    const int a = std::min(axis.GetStartPixel(), axis.GetEndPixel()), b = std::max(axis.GetStartPixel(), axis.GetEndPixel());
    if (y < a || y > b)
        return;
    CChartDcGuard guard(dc);
    CPen pen(PS_DASHDOTDOT, 1, pc.Colour(CHART_CLR_BARS));
    dc->SelectObject(&pen);
    dc->MoveTo(pane.m_rcArea.left, y);
    dc->LineTo(pane.m_rcArea.right, y);
}

void DrawVolumeProfile(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    IChartPaneOwner* owner = pane.GetPaneOwner();
    // A pane without an owner has no mode to ask for and counts as switched off.
    const int mode = owner ? owner->GetVolumeProfileMode() : 0;
    if (mode <= 0 || !HasBars(pane))
        return;
    const CCandleLineObjArr& c = *pane.GetCandles();
    if (c.m_nFirstVisible < 0 || c.m_nLastVisible < c.m_nFirstVisible)
        return;
    SVolumeProfile& profile = pane.m_marks.profile;
    // The height in pixels of the visible price range; abs() makes it hold for an upside-down axis
    // too.
    const int pixels = std::abs(Y(c, c.m_fVisibleLow) - Y(c, c.m_fVisibleHigh));
    // Written as a negated comparison, the rowMax test also turns away NaN. It must come before
    // the scale, which divides by rowMax.
    if (!CalcVolumeProfile(*pane.GetDataList(), c.m_nFirstVisible, c.m_nLastVisible, mode, pixels, profile) ||
        !(profile.rowMax > FLT_MIN))
        return;
    const CTimeCoordinateAxis& time = *pane.GetTimeAxis();
    const bool right = GetMirrorSetting(SET_RIGHT_AXIS) != 0;
    // The lines start at one edge of the time axis and grow inwards: leftwards from the right edge
    // when the setting is on, otherwise rightwards from the left edge.
    const int base = right ? time.m_rcAxis.right : time.m_rcAxis.left;
    const int dir = right ? -1 : 1;
    // The largest row takes a quarter of the time axis. With 800 pixels and a rowMax of 800 the
    // scale is 0.25, so a row of 400 is 100 pixels long.
    const float scale = static_cast<float>(std::abs(time.GetPixelSpan())) / 4.0f / profile.rowMax;
    CChartDcGuard guard(dc);
    CPen pen(PS_SOLID, 1, pc.Colour(CHART_CLR_AXIS));
    dc->SelectObject(&pen);
    auto line = [&](float price, float amount) {
        const int y = Y(c, price);
        dc->MoveTo(base, y);
        dc->LineTo(base + dir * static_cast<int>(amount * scale), y);
    };
    // Mode 1 draws a line for each visible bar with volume, at that bar's average price, instead
    // of the profile's rows. The profile is still calculated first, because its rowMax sets the
    // scale.
    if (mode == 1) {
        CSecurities* security = c.GetSecurity();
        const float lot = security && security->GetLotSize() > 0 ? security->GetLotSize() : 100.0f;
        for (int i = c.m_nFirstVisible; i <= c.m_nLastVisible; ++i) {
            const SHisData& bar = c.Bar(i);
            if (!(bar.volume >= FLT_MIN))
                continue;
            // Amount divided by shares gives the average price: 1,050,000 over 1,000 lots of 100
            // is 10.50. A result outside the bar's low and high, or NaN, cannot be its average, so
            // the middle of the range stands in.
            float price = bar.amount / (lot * bar.volume);
            if (!(price >= bar.low && price <= bar.high))
                price = (bar.high + bar.low) / 2;
            line(price, bar.volume);
        }
        return;
    }
    // Row r stands at lowest + r * step: from 10.00 with a step of 0.05, row 4 is drawn at 10.20.
    for (int r = 0; r < profile.rowCount; ++r)
        line(profile.lowest + static_cast<float>(r) * profile.step, profile.rows[size_t(r)]);
}

void DrawGaps(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    std::vector<SGapRecord>& gaps = pane.m_marks.gaps;
    // Emptied before the early returns, so no gap from an earlier paint is left once the layer is
    // off or has no bars.
    gaps.clear();
    const int setting = static_cast<int>(GetMirrorSetting(SET_SHOW_GAPS));
    CSecurities* security = pane.GetChartSecurity();
    if (setting == 0 || !security || !HasBars(pane))
        return;
    const CCandleLineObjArr& c = *pane.GetCandles();
    if (c.m_nFirstVisible < 0)
        return;
    gaps = FindGaps(*pane.GetDataList(), c.m_nFirstVisible, c.m_nLastVisible);
    const int decimals = PriceDecimals(security);
    const CTimeCoordinateAxis& time = *pane.GetTimeAxis();
    const int lastPixel = std::max(time.GetStartPixel(), time.GetEndPixel());
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
    const COLORREF open = pc.Colour(CHART_CLR_HIGHLIGHT);
    const COLORREF filled = InterpolateColor(open, pc.Colour(CHART_CLR_BACKGROUND), 3, 5);
    for (SGapRecord& gap : gaps) {
        // With setting 1 a filled gap is not drawn but stays in the list, and no rectangle is
        // written for it here.
        if (setting == 1 && gap.filled)
            continue;
        CRect rc(X(c, float(gap.index)) + 1, Y(c, gap.upper), 0, Y(c, gap.lower));
        // The trim takes 3 pixels of height, so it is kept for bands that have more: 10 becomes 7
        // and 4 becomes 1, while a band of 3 stays whole rather than vanish.
        if (rc.bottom - rc.top > 3) {
            rc.top += 1;
            rc.bottom -= 2;
        }
        // A filled gap stops just before the x of the bar ahead of fillIndex; an open one runs on
        // to the right edge of the pane.
        rc.right = (gap.filled ? X(c, float(gap.fillIndex - 1)) : pane.m_rcArea.right) - 1;
        gap.rect[0] = rc.left;
        gap.rect[1] = rc.top;
        gap.rect[2] = rc.right;
        gap.rect[3] = rc.bottom;
        FillHatchRect(dc, 2, gap.filled ? filled : open, rc);
        const std::string label = GapRangeText(gap, decimals);
        const CSize size = dc->GetTextExtent(label);
        int x = X(c, float(gap.index + 1));
        // A label that would pass the end of the time axis is moved left until it ends there.
        if (x + size.cx > lastPixel)
            x = lastPixel - size.cx;
        const int y = gap.up ? rc.bottom + 2 : rc.top - size.cy;
        dc->TextOut(x, y, label);
    }
}

void DrawForecastBand(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    SPriceMarks& m = pane.m_marks;
    // The band takes its top from the upper forecast and its bottom from the lower one, which
    // would swap places on an upside-down axis, so none is drawn there.
    if (!m.forecastShown || !m.forecast || pane.GetValueAxis()->m_bUpsideDown || !HasBars(pane))
        return;
    const CCandleLineObjArr& c = *pane.GetCandles();
    const float half = pane.GetTimeAxis()->GetScale() / 2;
    // Index BarCount() is the slot after the last bar: with 100 bars, numbered 0 to 99, it is 100.
    // Taking off half the axis scale moves the band's left edge back from that slot's x.
    const CRect band(X(c, float(c.BarCount())) - static_cast<int>(half), Y(c, m.forecastUpper), pane.m_rcArea.right,
                     Y(c, m.forecastLower));
    m.forecast->Draw(dc, band);
}

void DrawSplitMarks(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    IChartPaneOwner* owner = pane.GetPaneOwner();
    // The owner's cycle decides when there is an owner; the pane's own value serves only without
    // one.
    const int cycle = owner ? owner->GetDataCycle() : pane.m_wDataCycle;
    if (!((cycle >= CYCLE_DAY && cycle <= 13) || cycle == CYCLE_MULTI_DAY))
        return;
    CSplitObjArr& marks = pane.SplitMarks();
    if (!marks.HasValues() || !marks.m_pReference || !marks.m_pSecurity || marks.m_pSecurity->GetExRightsList().empty())
        return;
    const CCandleLineObjArr& c = *marks.m_pReference;
    CChartDcGuard guard(dc);
    dc->SetBkMode(TRANSPARENT);
    CFont font;
    font.CreateFont(10, 5, 0, 0, 300, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
    dc->SelectObject(&font);
    const COLORREF colour = pc.Colour(GetMirrorSetting(SET_ADJUST_DEFAULT) == 0 ? CHART_CLR_AXIS : CHART_CLR_TEXT);
    dc->SetTextColor(colour);
    const int bottom = pane.GetValueAxis()->m_rcAxis.bottom;
    // The visible range comes from the candles, but the events are read from the marks, so the
    // loop ends at the shorter of the two. It starts at 0 at the earliest, as the first visible
    // index can be negative.
    const int last = std::min(c.m_nLastVisible, marks.GetCount() - 1);
    for (int i = std::max(c.m_nFirstVisible, 0); i <= last; ++i) {
        const SExRightsData* event = marks.EventAt(i);
        if (!event)
            continue;
        dc->TextOut(marks.LinearX(float(i)) - 5, bottom - 11, kSplitGlyphs[CSplitObjArr::GetGlyphKind(event)]);
    }
}

void DrawInfoMineMarks(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    CInfoMineObjArr& marks = pane.InfoMineMarks();
    if (!marks.HasValues() || !marks.m_pReference || marks.Marks().empty())
        return;
    const CCandleLineObjArr& c = *marks.m_pReference;
    CChartDcGuard guard(dc);
    CPen pen(PS_SOLID, 1, pc.Colour(25)); // 指标线3
    dc->SelectObject(&pen);
    auto line = [&](int x0, int y0, int x1, int y1) {
        dc->MoveTo(x0, y0);
        dc->LineTo(x1, y1);
    };
    const int t = pane.GetValueAxis()->m_rcAxis.top;
    const int last = std::min(c.m_nLastVisible, marks.GetCount() - 1);
    for (int i = std::max(c.m_nFirstVisible, 0); i <= last; ++i) {
        const float v = marks.ValueAt(i);
        // Zero, negative values and NaN all fail this test, so those bars get no mark.
        if (!(v > FLT_MIN))
            continue;
        const int x = marks.LinearX(float(i));
        // A value of 1.0 or less gets the small cross; a larger one, such as 2.0, gets a cross one
        // pixel bigger each way with an arc around its middle.
        if (v > 1.0f) {
            line(x - 2, t + 18, x + 3, t + 23);
            line(x + 2, t + 18, x - 3, t + 23);
            dc->Arc(x - 1, t + 19, x + 2, t + 22, x + 2, t + 20, x + 2, t + 20);
        } else {
            line(x - 1, t + 19, x + 2, t + 22);
            line(x + 1, t + 19, x - 2, t + 22);
        }
    }
}

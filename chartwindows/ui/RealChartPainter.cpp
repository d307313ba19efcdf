/*
 * Paints the minute chart of one trading day, and its title line, from a CRealChartRegion whose
 * rectangles and axes are already laid out. DrawRealChart works from back to front: frame,
 * previous close level, hour marks, price and volume scales, then volumes, price lines, overlays
 * and order book, and last an index's long/short bars and the cycle name. Prices and volumes
 * become pixels through Y and minutes through the time axis, so the layers line up. Painting also
 * writes to the chart: m_toggleRect is set on each full pass. DrawRealChartTitle stands alone and
 * fills its own background.
 */
#include "chartwindows/ui/RealChartPainter.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/series/VolumeObjArr.h"
#include "chartcore/ui/SeriesPainter.h"
#include "chartwindows/RealChartRegion.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Colour-table entries beyond the named ones.
enum : int {
    CLR_FLAT_TEXT = 10,    // 列表平盘字
    CLR_RISING_TEXT = 9,   // 列表上涨字
    CLR_FALLING_TEXT = 11, // 列表下跌字
};

// Quote fields of the order book: bid prices 19.., bid volumes 24.., ask
// prices 29.., ask volumes 34...
enum : int { FIELD_BID_PRICE = 19, FIELD_BID_VOLUME = 24, FIELD_ASK_PRICE = 29, FIELD_ASK_VOLUME = 34 };

// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX stops an ampersand from being
// taken as an underline mark.
constexpr UINT kRightCentred = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Rounds to the nearest pixel instead of cutting off, so a level at 100.6 lands on row 101. Lines,
// bars and labels share this rounding and meet on the same row.
int Y(const CCoordinateAxis& axis, float v)
{
    return static_cast<int>(std::lround(axis.ValueToPixel(v)));
}

// Rows of the price grid: half the price area in steps of two title lines,
// an even number from 2 to 10 (at least 1).
int GridRows(const CRealChartRegion& chart)
{
    // At least 1, since it is used as a divisor. With a title height of 16 and a price area of 480
    // the result is 240 / 32 = 7, made even as 8.
    const int t = std::max(chart.Metric(kMetricTitle), 1);
    int r = (chart.m_priceArea.Height() / 2) / (2 * t);
    // The cap comes before the rounding: 9 still becomes 10, and 10 is already even, so the result
    // cannot pass 10. A very low area gives 0, which the last line raises to 1.
    r = std::min(r, 10);
    if (r % 2)
        ++r;
    return std::max(r, 1);
}

// Values up to and including 10 get three decimals, or four when the security has more than three.
// Larger values are shortened by magnitude, and decimals plays no part.
std::string PriceText(float v, int decimals)
{
    if (v > 10)
        return FormatValueByMagnitude(v, 10000, 1000);
    return Format(decimals > 3 ? "%.4f" : "%.3f", v);
}

// Decimals are dropped as the number grows, which keeps the text short. Against a base of 10, a
// price of 10.5 gives 5.00%, 12.5 gives 25.0% and 25 gives 150%. A base of 0 gives empty text
// instead of a division by zero.
std::string PercentText(float v, float base)
{
    if (!(base != 0))
        return std::string();
    const float p = (v - base) / base * 100;
    if (p > -10 && p < 10)
        return Format("%.2f%%", p);
    if (p > -100 && p < 100)
        return Format("%.1f%%", p);
    return Format("%.0f%%", p);
}

// Writes the price left of the area and its change in percent on the axis at the right. Axis type
// 1 counts levels up from the axis minimum; the other types count outwards from the previous
// close.
void DrawPriceLevels(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc, int rows, int decimals)
{
    const CCoordinateAxis& axis = chart.PriceAxis();
    const float base = chart.BasePrice();
    // Half a row, because rows covers only one side of the previous close. An axis from 9 to 11
    // with 4 rows gives 2 / 4 * 0.5 = 0.25.
    const float step = (axis.GetMax() - axis.GetMin()) / float(rows) * 0.5f;
    // Written as a negated comparison so that a NaN range is refused together with an empty or
    // reversed one.
    if (!(step > 0))
        return;
    const COLORREF grid = pc.Colour(CHART_CLR_AXIS);
    const CRect& area = chart.m_priceArea;
    const CRect& paneRect = chart.GetPaneRect();
    const auto level = [&](float v, int entry) {
        const int y = Y(axis, v);
        // One pixel of tolerance keeps a level at the very edge that rounding has moved just
        // outside.
        if (y < area.top - 1 || y > area.bottom + 1)
            return;
        DrawDotLine(dc, area.left, y, area.right, 3, TRUE, grid);
        dc->SetTextColor(pc.Colour(entry));
        const int h = chart.Metric(kMetricTitle);
        dc->DrawText(PercentText(v, base), CRect(axis.m_rcAxis.left, y - h / 2, axis.m_rcAxis.right - 2, y + h / 2),
                     kRightCentred);
        dc->DrawText(PriceText(v, decimals), CRect(paneRect.left + 2, y - h / 2, area.left - 2, y + h / 2),
                     kRightCentred);
    };
    if (chart.m_wIntradayAxisType == 1) {
        // Starts at 1, so the axis minimum gets no line. From 9 to 11 with 4 rows the levels run
        // 9.25, 9.5 and so on up to 11. A level equal to the previous close takes the rising
        // colour.
        for (int i = 1; i <= 2 * rows; ++i) {
            const float v = axis.GetMin() + float(i) * step;
            level(v, v < base ? CLR_FALLING_TEXT : CLR_RISING_TEXT);
        }
        return;
    }
    // The level rows steps above the previous close is drawn, but not its counterpart below. With
    // a previous close of 10 and a step of 0.25 the top is 11 and the lowest is 9.25.
    for (int i = 0; i <= rows; ++i) {
        level(base + float(i) * step, i == 0 ? CLR_FLAT_TEXT : CLR_RISING_TEXT);
        if (i > 0 && i < rows)
            level(base - float(i) * step, CLR_FALLING_TEXT);
    }
}

// Divides the range from the axis maximum down to 0 into equal parts and leaves out the zero line.
// A maximum of 800 with 4 rows gives 800, 600, 400 and 200.
void DrawVolumeLevels(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc, int rows)
{
    const CCoordinateAxis& axis = *chart.GetVolumeAxis();
    const CRect& area = chart.m_volumeArea;
    const float high = axis.GetMax();
    const int h = chart.Metric(kMetricTitle);
    dc->SetTextColor(pc.Colour(CHART_CLR_LINE2));
    for (int i = 0; i < rows; ++i) {
        const float v = high - float(i) * (high / float(rows));
        const int y = Y(axis, v);
        if (y < area.top || y > area.bottom)
            continue;
        DrawDotLine(dc, area.left, y, area.right, 3, TRUE, pc.Colour(CHART_CLR_AXIS));
        dc->DrawText(Format("%.0f", v), CRect(chart.GetPaneRect().left + 2, y - h / 2, area.left - 2, y + h / 2),
                     kRightCentred);
    }
}

// The hours of the trading day along the strip: a label on every hour from
// the open and at the close, a dotted line through both areas every half hour.
void DrawHours(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc, const CSecMarket& market,
               int labelEnd)
{
    // labelEnd comes in as the right edge of the date text and then moves along with each label
    // drawn.
    const CRect& strip = chart.m_rcStrip;
    const CTimeCoordinateAxis& time = chart.Time();
    const int minutes = chart.DayMinutes();
    const COLORREF grid = pc.GridColour(false);
    const int bottom = chart.m_showVolume ? chart.m_volumeArea.bottom : chart.m_priceArea.bottom;
    dc->SetTextColor(pc.Colour(CHART_CLR_AXIS_TEXT));
    for (int k = 0; k <= minutes; k += 30) {
        // Minute k ends at the right of record k - 1.
        const int x = k == 0 ? strip.left : std::min(time.BarX(static_cast<float>(k - 1)), strip.right - 1);
        // Open and close get no dotted line here, because DrawRealChart draws solid edges there.
        if (k > 0 && k < minutes)
            DrawDotLine(dc, x, chart.m_priceArea.top, bottom, 3, FALSE, grid);
        // The second test lets through a close that is not on a full hour: in a day of 330 minutes
        // the last label is at minute 330.
        if (k % 60 != 0 && k != minutes)
            continue;
        const uint32_t t = market.GetMinuteTime(static_cast<uint32_t>(k));
        // A time of 0 stands for no known time, so this minute gets neither tick nor label.
        if (t == 0)
            continue;
        const ChinaDateTime c = ToChinaTime(t);
        const std::string text = Format("%02d:%02d", c.hour, c.minute);
        const int w = dc->GetTextExtent(text).cx;
        // Labels are centred on their minute but pushed inside the strip. With the strip starting
        // at 60 and a text 30 wide, the open's label moves from 45 to 62.
        const int left = std::clamp(x - w / 2, strip.left + 2, strip.right - w - 2);
        // A label that would touch the previous text is left out along with its tick, and labelEnd
        // stays where it was.
        if (left <= labelEnd + 2)
            continue;
        dc->MoveTo(x, strip.top);
        dc->LineTo(x, strip.top + 4);
        dc->TextOut(left, strip.top + 3, text);
        labelEnd = left + w;
    }
}

// A line through the values of the minutes; with prices, a minute without
// one (an average before the first trade) leaves a gap.
void DrawLine(CDC* dc, const CRealChartRegion& chart, const CCoordinateAxis& axis, const float* values, int n,
              COLORREF colour, bool prices)
{
    // values must hold at least n entries, and index i is taken as minute i of the day.
    CPen pen(PS_SOLID, 1, colour);
    dc->SelectObject(&pen);
    bool drawing = false;
    for (int i = 0; i < n; ++i) {
        // The negated test also treats NaN as a gap. After a gap the next value starts with
        // MoveTo, so no line bridges the empty minutes. Without prices, zeros are drawn as
        // ordinary values.
        if (prices && !(values[i] > 0)) {
            drawing = false;
            continue;
        }
        const int x = chart.Time().BarX(static_cast<float>(i));
        const int y = Y(axis, values[i]);
        if (drawing)
            dc->LineTo(x, y);
        else
            dc->MoveTo(x, y);
        drawing = true;
    }
}

void DrawVolumes(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc, const SChartDataList& list)
{
    const CVolumeObjArr* series = chart.GetVolumeSeries();
    const float* volumes = series ? series->Values() : nullptr;
    if (!volumes)
        return;
    const CCoordinateAxis& axis = *chart.GetVolumeAxis();
    CPen up(PS_SOLID, 1, pc.Colour(CHART_CLR_RISING));
    CPen down(PS_SOLID, 1, pc.Colour(CHART_CLR_FALLING));
    const int bottom = Y(axis, 0);
    // The shorter of the two counts, because each bar needs a volume and a close for its colour.
    const int n = std::min(list.GetCount(), series->GetCount());
    for (int i = 0; i < n; ++i) {
        // The first minute against the previous close, the others against the minute before.
        const float before = i > 0 ? list.BarAt(i - 1).close : chart.BasePrice();
        // An unchanged close counts as rising.
        dc->SelectObject(list.BarAt(i).close >= before ? &up : &down);
        const int x = chart.Time().BarX(static_cast<float>(i));
        dc->MoveTo(x, bottom);
        dc->LineTo(x, Y(axis, volumes[i]));
    }
}

// Draws one bar for each bid and ask level, placed at its price and growing leftwards from the
// right edge of the strip.
void DrawOrderBook(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc, CSecurities& security)
{
    const int levels = chart.OrderBookLevels();
    float most = 0;
    for (int j = 0; j < levels; ++j)
        most = std::max({most, chart.GetQuoteField(FIELD_BID_VOLUME + j, &security),
                         chart.GetQuoteField(FIELD_ASK_VOLUME + j, &security)});
    // Without any volume there is nothing to scale by, and the division below would be by zero.
    if (!(most > FLT_MIN))
        return;
    const CCoordinateAxis& axis = chart.PriceAxis();
    const CRect& strip = chart.m_rcStrip;
    // The largest volume takes a quarter of the strip's width. With a strip of 800 and a largest
    // volume of 5000, k is 0.04 and a volume of 2500 becomes 100 pixels.
    const float k = float(strip.Width()) / most * 0.25f;
    CPen bid(PS_SOLID, 2, pc.Colour(CHART_CLR_RISING));
    CPen ask(PS_SOLID, 2, pc.Colour(CHART_CLR_FALLING));
    const auto bar = [&](CPen& pen, int priceField, int volumeField) {
        const float price = chart.GetQuoteField(priceField, &security);
        // A level without a price has no place on the axis and is skipped, even if it has a
        // volume.
        if (!(price > 0))
            return;
        const int y = Y(axis, price);
        dc->SelectObject(&pen);
        dc->MoveTo(strip.right - 1 - static_cast<int>(k * chart.GetQuoteField(volumeField, &security)), y);
        dc->LineTo(strip.right - 1, y);
    };
    for (int j = 0; j < levels; ++j) {
        bar(bid, FIELD_BID_PRICE + j, FIELD_BID_VOLUME + j);
        bar(ask, FIELD_ASK_PRICE + j, FIELD_ASK_VOLUME + j);
    }
}

// The caller makes sure the list is not empty. Later drawing covers earlier: indicator groups,
// closes, averages, overlays, the line at the last close, then the order book.
void DrawSeriesAndOverlays(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc, const SChartDataList& list,
                           CSecurities& security)
{
    for (CObjArrGroup* group : chart.Groups())
        DrawObjArrGroup(dc, *group, pc);
    const int n = list.GetCount();
    std::vector<float> closes(static_cast<size_t>(n)), averages(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        closes[size_t(i)] = list.BarAt(i).close;
        averages[size_t(i)] = list.GetMinuteItem(i)->average;
    }
    DrawLine(dc, chart, chart.PriceAxis(), closes.data(), n, RGB(255, 255, 255), true);
    DrawLine(dc, chart, chart.PriceAxis(), averages.data(), n, RGB(255, 255, 0), true);
    // Overlaid securities of the same market, minute by minute, each moved to
    // the main previous close by its own: the lines compare the day's moves.
    for (size_t k = 0; k < chart.Overlays().size(); ++k) {
        const COverlapSecItem& item = *chart.Overlays()[k];
        if (!item.m_pDataList || !item.m_pSecurity || item.m_pDataList->GetCount() == 0)
            continue;
        const SChartDataList& minutes = *item.m_pDataList;
        // When the quote has no usable value, the overlay's first open takes its place. If that or
        // the main base is not positive either, the overlay is left out.
        float base = chart.GetQuoteField(12, item.m_pSecurity);
        if (!(base > 0))
            base = minutes.BarAt(0).open;
        if (!(base > 0) || !(chart.BasePrice() > 0))
            continue;
        // Overlays stop at the main chart's last minute, even if they have more data.
        const int m = std::min(n, minutes.GetCount());
        std::vector<float> moved(static_cast<size_t>(m));
        // An overlay at 21 with a base of 20, on a chart with a previous close of 10, is drawn at
        // 21 / 20 * 10 = 10.5: both stand for a rise of 5%.
        for (int i = 0; i < m; ++i)
            moved[size_t(i)] = minutes.BarAt(i).close / base * chart.BasePrice();
        // The colour follows the position in the overlay list, so a skipped overlay does not shift
        // the colours of the others.
        DrawLine(dc, chart, chart.PriceAxis(), moved.data(), m, pc.Colour(CHART_CLR_LINE1 + static_cast<int>(k)), true);
    }
    const CRect& strip = chart.m_rcStrip;
    if (chart.m_overlayLastLine && n > 0) {
        const int y = Y(chart.PriceAxis(), closes.back());
        if (y >= chart.m_priceArea.top && y <= chart.m_priceArea.bottom) {
            CPen pen(PS_DASHDOTDOT, 1, pc.Colour(CHART_CLR_BARS));
            dc->SelectObject(&pen);
            dc->MoveTo(strip.left, y);
            dc->LineTo(strip.right, y);
        }
    }
    if (chart.m_overlayBidAsk)
        DrawOrderBook(dc, chart, pc, security);
}

} // namespace

// Draws nothing when the pane is empty or when the security or its market is missing; m_toggleRect
// then keeps its old value.
void DrawRealChart(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc)
{
    CSecurities* security = chart.GetChartSecurity();
    CSecMarket* market = security ? security->GetMarket() : nullptr;
    if (chart.GetPaneRect().IsRectEmpty() || !security || !market)
        return;
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_CHART, pc.Colour(CHART_CLR_TEXT));
    // The helpers pass TextOut the top left corner of a text, so this alignment has to hold until
    // the last line puts the old one back.
    const UINT align = dc->SetTextAlign(TA_LEFT | TA_TOP);
    const CRect& pane = chart.GetPaneRect();
    const CRect& strip = chart.m_rcStrip;
    const CRect& price = chart.m_priceArea;
    const CRect& volume = chart.m_volumeArea;
    const CCoordinateAxis& priceAxis = chart.PriceAxis();
    const int rows = GridRows(chart);
    const int decimals = security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
    const int volumeBottom = chart.m_showVolume ? volume.bottom : price.bottom;

    // Frame: the bottom line across the pane, the left edge and the top.
    dc->MoveTo(pane.left, volumeBottom);
    dc->LineTo(pane.right, volumeBottom);
    dc->MoveTo(strip.left, volumeBottom);
    dc->LineTo(strip.left, price.top);
    dc->LineTo(strip.right, price.top);
    // The previous close's level.
    const float base = chart.BasePrice();
    const int y0 = Y(priceAxis, base);
    // On axis type 1 the previous close may lie outside the axis range, so its dotted line is
    // drawn only strictly inside it. Other types get a solid line two pixels thick.
    if (chart.m_wIntradayAxisType == 1) {
        if (priceAxis.GetMin() < base && base < priceAxis.GetMax())
            DrawDotLine(dc, strip.left, y0, strip.right, 3, TRUE, pc.Colour(CHART_CLR_AXIS));
    } else {
        for (int y : {y0 - 1, y0}) {
            dc->MoveTo(strip.left, y);
            dc->LineTo(strip.right, y);
        }
    }
    if (chart.m_showVolume)
        for (int y : {volume.top, volume.top + 1}) {
            dc->MoveTo(strip.left, y);
            dc->LineTo(strip.right, y);
        }
    // Today's date and open under the left column; the hour labels keep clear of it.
    int labelEnd = strip.left - 10;
    // Without an opening time no date is written, and labelEnd stays left of the strip, where it
    // blocks no hour label.
    if (const uint32_t open = market->GetMinuteTime(0)) {
        const ChinaDateTime c = ToChinaTime(open);
        const std::string today = Format("%02d/%02d %02d:%02d", c.month, c.day, c.hour, c.minute);
        dc->SetTextColor(pc.Colour(CHART_CLR_TEXT));
        dc->TextOut(pane.left + 2, strip.top + 3, today);
        labelEnd = pane.left + 2 + dc->GetTextExtent(today).cx;
    }
    DrawHours(dc, chart, pc, *market, labelEnd);
    // The day's right edge.
    dc->MoveTo(strip.right, volumeBottom);
    dc->LineTo(strip.right, pane.top);
    DrawPriceLevels(dc, chart, pc, rows, decimals);

    const SChartDataList* list = chart.GetDataList();
    const int n = list ? list->GetCount() : 0;
    // The ratio line is drawn before the volumes, so the volume bars lie over it.
    if (chart.m_showVolume) {
        DrawVolumeLevels(dc, chart, pc, rows);
        if (chart.m_showVolRatio && chart.VolRatioLine().HasValues())
            DrawLine(dc, chart, chart.VolRatioAxis(), chart.VolRatioLine().Values(),
                     std::min(n, chart.VolRatioLine().GetCount()), pc.Colour(CHART_CLR_LINE1), false);
        if (list)
            DrawVolumes(dc, chart, pc, *list);
        const CRect& va = chart.GetVolumeAxis()->m_rcAxis;
        // Stored in the chart as it is painted, so the rectangle it keeps matches the box on
        // screen. With the volume area hidden, the box moves to the lower right corner of the
        // price axis.
        chart.m_toggleRect = CRect(va.right - 12, va.top + 2, va.right - 2, va.top + 12);
    } else {
        const CRect& pa = priceAxis.m_rcAxis;
        chart.m_toggleRect = CRect(pa.right - 10, pa.bottom - 10, pa.right, pa.bottom);
    }
    {
        CPen box(PS_SOLID, 1, pc.Colour(CHART_CLR_AXIS));
        dc->SelectObject(&box);
        DrawRectDiagonals(dc, chart.m_toggleRect);
    }
    // n is above 0 only when list is not null, which makes the dereference valid.
    if (n > 0)
        DrawSeriesAndOverlays(dc, chart, pc, *list, *security);
    // An index's long/short bars about the previous close.
    const std::vector<float>& longShort = chart.LongShort();
    if (chart.IsIndex() && !longShort.empty()) {
        CPen up(PS_SOLID, 1, pc.Colour(CHART_CLR_RISING));
        CPen down(PS_SOLID, 1, pc.Colour(CHART_CLR_FALLING));
        // Bounded by the minutes loaded as well, so no bar runs past the price line.
        for (int i = 0; i < std::min<int>(n, int(longShort.size())); ++i) {
            const float v = longShort[size_t(i)];
            // A value equal to the previous close would give a bar without height.
            if (v == base)
                continue;
            dc->SelectObject(v > base ? &up : &down);
            const int x = chart.Time().BarX(static_cast<float>(i));
            dc->MoveTo(x, y0);
            dc->LineTo(x, Y(priceAxis, v));
        }
    }
    // The cycle's name in the strip's right cell.
    CFont font;
    // Without a font table, or if the font cannot be created, the name is written in the font
    // already selected.
    if (pc.fonts)
        font.CreateFontIndirect(&pc.fonts[CHART_FONT_INDICATOR]);
    if (font.IsCreated())
        dc->SelectObject(&font);
    dc->SetTextColor(pc.Colour(CHART_CLR_TEXT));
    // A copy, so the inset does not change the chart's own rectangle.
    CRect cell = chart.m_rcStripCell;
    cell.top += 1;
    cell.right -= 2;
    dc->DrawText(CycleName(1), cell, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetTextAlign(align);
}

// Fills only the title rectangle, so it can be called without repainting the chart below.
void DrawRealChartTitle(CDC* dc, CRealChartRegion& chart, const SChartPaintContext& pc)
{
    const CRect& rect = chart.m_rcTitle;
    if (rect.IsRectEmpty())
        return;
    dc->FillSolidRect(rect, pc.Colour(CHART_CLR_BACKGROUND));
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
    const UINT align = dc->SetTextAlign(TA_LEFT | TA_TOP);
    int x = rect.left + 2;
    // Each piece starts where the measured width of the one before ends. The loop stops at the
    // first piece that would start at or beyond the right edge.
    for (const SCaptionPiece& piece : chart.CaptionPieces()) {
        if (x >= rect.right)
            break;
        // A negative entry means the piece carries its own colour instead of an index into the
        // colour table.
        dc->SetTextColor(piece.entry >= 0 ? pc.Colour(piece.entry) : piece.colour);
        dc->TextOut(x, rect.top + 1, piece.text);
        x += dc->GetTextExtent(piece.text).cx;
    }
    dc->SetTextAlign(align);
}

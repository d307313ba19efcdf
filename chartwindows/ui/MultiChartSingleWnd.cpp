/*
 * Runs one price-and-volume chart cell with its own security, cycle and bars, and holds the
 * indicator formula that all such cells share. LoadCycle records the cycle and asks the base class
 * for bars; SetDataList takes them in, and SetVisibleBars then sets the time axis, the series
 * windows, the price and volume axes and the indicator lines, in that order. Draw recomputes the
 * layout and paints from that state, while quotes come through the holder. A security must be set
 * before LoadCycle, since without one loading, bars and indicator runs are all ignored.
 */
#include "chartwindows/ui/MultiChartSingleWnd.h"

#include "acquisition/DataRequest.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/series/VolumeObjArr.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/data/SecurityQuoteValue.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/PriceMarksPainter.h"
#include "chartcore/ui/SeriesPainter.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

// Indexes handed to pc.Colour. The first two colour the labels of the intraday levels above and
// below the base price, the third the volume text of the caption.
constexpr int kColourRising = 9, kColourFalling = 11, kColourVolume = 24;

} // namespace

// ---- the formula's view of the cell

float CMultiChartSingleWnd::CCellOwner::GetQuoteField(int field, CSecurities* security) const
{
    // A cell without a holder reads every field as 0 here, unlike Quote, which then falls back to
    // the security's own values.
    return m_cell.m_pHolder ? m_cell.m_pHolder->GetQuoteField(field, security) : 0;
}

bool CMultiChartSingleWnd::CCellOwner::LoadAuxDataList(uint16_t cycle, CSecurities* security, SChartDataList* out)
{
    return m_cell.m_pHolder && m_cell.m_pHolder->LoadAuxDataList(cycle, security, out);
}

// The range starts at the bar on the time axis's left edge and ends at the last record, not at the
// axis maximum, because a cell with few bars has empty slots on the right. With 50 bars on an axis
// from 0 to 79 it gives 0 to 49. Without records it returns false and leaves both outputs
// untouched.
bool CMultiChartSingleWnd::CCellOwner::GetVisibleBarRange(int* first, int* last) const
{
    const int n = m_cell.m_pDataList ? m_cell.m_pDataList->GetCount() : 0;
    if (n < 1)
        return false;
    *first = std::clamp(static_cast<int>(m_cell.m_pTimeAxis->GetMin()), 0, n - 1);
    *last = n - 1;
    return true;
}

// ---- life

CMultiChartSingleWnd::CMultiChartSingleWnd()
{
    // Draw picks its price ticks by this scale kind, so a new cell starts with evenly divided
    // ones.
    m_pValueAxis->SetScaleType(AXIS_SCALE_EQUAL, 0);
    m_bOpenBasedScale = FALSE;
}

CMultiChartSingleWnd::~CMultiChartSingleWnd() = default;

BOOL CMultiChartSingleWnd::SetRect(const CRect* rect, IChartPaneOwner* holder)
{
    m_pHolder = holder;
    // The base class gets the cell's own adapter as its owner, not the holder, so that formulas
    // see this cell's security, cycle and bars. The adapter passes quotes and auxiliary data on to
    // m_pHolder, which is therefore stored first.
    const BOOL done = CQuotePriceVolWnd::SetRect(rect, &m_cellOwner);
    // The cell's axis column is always on the right, whatever the chart's setting.
    m_pValueAxis->SetPlacement(AXIS_RIGHT);
    return done;
}

// Empties the cell but keeps m_wPaneCycle, so Reload can bring the same cycle back once a security
// is set again.
void CMultiChartSingleWnd::Reset()
{
    SetSecurity(nullptr);
    m_pOwnSecurity = nullptr;
    // A cell that has loaded nothing since the last reset skips the clearing.
    if (m_wLoadedCycle >= 1) {
        ClearAll();
        // Removing at index 0 shifts the rest down, so the loop ends only because each call
        // shrinks m_arrGroups.
        while (!m_arrGroups.empty())
            RemoveIndicator(0);
        OwnDataList().Clear();
        // The base version is named on purpose: the cell's own SetDataList returns early once
        // m_pOwnSecurity is null, and the old list pointer would stay in place.
        CQuotePriceVolWnd::SetDataList(nullptr);
        m_pValueAxis->SetValueRange(10.0f, 0, FALSE, FALSE);
        GetVolumeAxis()->SetValueRange(10.0f, 0, FALSE, FALSE);
        GetVolumeAxis()->m_nTickCount = 0;
        m_bIntraday = FALSE;
        m_pTimeAxis->m_bFixedMargins = FALSE;
        m_pCandles->m_nFirstVisible = 0;
    }
    m_wLoadedCycle = 0;
    m_nBarCount = 0;
}

// Without a security, or with cycle 0, the call changes nothing and the previous cycle stays
// loaded.
void CMultiChartSingleWnd::LoadCycle(uint16_t cycle)
{
    if (!m_pOwnSecurity || cycle == 0)
        return;
    // Both cycles are set before the load: the formula adapter reports m_wPaneCycle, and
    // SetDataList drops bars for as long as m_wLoadedCycle is 0.
    m_wPaneCycle = cycle;
    m_wLoadedCycle = cycle;
    SetSecurity(m_pOwnSecurity);
    LoadData(cycle);
}

void CMultiChartSingleWnd::Reload()
{
    if (!m_pOwnSecurity)
        return;
    // Uses the pane cycle, not the loaded one, so SetPaneCycle followed by Reload switches the
    // cell to another cycle.
    LoadCycle(m_wPaneCycle);
}

void CMultiChartSingleWnd::RequestQuoteData()
{
    const auto& send = ChartWindowServices().requestData;
    // Also does nothing when no request function is installed in the window services.
    if (!m_pOwnSecurity || !send)
        return;
    SDataRequest request;
    request.mode = DATAREQ_HISTORY;
    request.entries.push_back({m_pOwnSecurity->GetFullCode(), m_wPaneCycle, 0});
    send(request);
}

// ---- data

void CMultiChartSingleWnd::SetDataList(SChartDataList* list)
{
    // Bars that arrive after Reset, or before the first LoadCycle, are ignored.
    if (!m_pOwnSecurity || m_wLoadedCycle < 1)
        return;
    CQuotePriceVolWnd::SetDataList(list);
    // The visible range runs the indicator itself.
    if (m_bIntraday || !SetVisibleBars(m_nVisibleBars))
        CalcIndicator();
}

// Sets the whole K-line view in dependency order. With 200 bars and n = 80 the axis runs from 120
// to 199 and 80 bars show; with 50 bars it runs from 0 to 79, the bars fill slots 0 to 49 and the
// rest stays empty. A refused call leaves the previous view and m_nVisibleBars as they were.
BOOL CMultiChartSingleWnd::SetVisibleBars(int n)
{
    const int c = m_pDataList ? m_pDataList->GetCount() : 0;
    if (m_bIntraday || n < 1 || m_wPaneCycle < 2 || c < 1)
        return FALSE;
    m_nVisibleBars = n;
    int last = c - 1, first = c - n;
    if (c < n) {
        last = n - 1;
        first = 0;
    }
    m_pTimeAxis->SetValueRange(static_cast<float>(last), static_cast<float>(first), TRUE, FALSE);
    m_pOwnTime->RebuildTimes();
    for (CChartObjArr* series : {static_cast<CChartObjArr*>(GetCandles()), static_cast<CChartObjArr*>(GetVolumeSeries())}) {
        // The series end at the last record, c - 1, even when the axis goes further, so painting
        // never indexes past the data.
        series->m_nFirstVisible = first;
        series->m_nLastVisible = c - 1;
        series->m_nVisibleCount = c - first;
    }
    // Must follow the loop above, because the price range is taken from the candles and the volume
    // range below from the volume series.
    CalcPriceAxisRange(TRUE);
    float high = 0, low = 0;
    // With no volume at all the axis would run from 0 to 0, so a top of 10 gives it some height.
    if (!GetVolumeSeries()->GetValueRange(&high, &low) || high < FLT_MIN)
        high = 10.0f;
    GetVolumeAxis()->SetValueRange(high, 0, TRUE, FALSE);
    GetVolumeAxis()->RecalcPixelRange();
    // Comes last since the indicator lines are cut to the time axis minimum set above.
    CalcIndicator();
    return TRUE;
}

// Each line starts at the view's first bar or at its own first valid value, whichever is later.
// With 100 bars, a view from 60 and values valid from 70, it shows 70 to 99, a count of 30. A line
// whose first valid index lies beyond the data gets count 0 instead of a negative one.
void CMultiChartSingleWnd::ShowSeriesFrom(int first)
{
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    for (CObjArrGroup* group : m_arrGroups)
        for (CChartObjArr* series : group->m_arrObjArrs) {
            series->m_nFirstVisible = std::max(series->m_nFirstValid, first);
            series->m_nLastVisible = n - 1;
            series->m_nVisibleCount = std::max(n - series->m_nFirstVisible, 0);
        }
}

void CMultiChartSingleWnd::CalcIndicator()
{
    if (!m_pOwnSecurity || m_wLoadedCycle < 1)
        return;
    // The old lines go before any early return below, so repeated runs don't pile up groups and a
    // cell without bars keeps no stale ones.
    ClearAll();
    while (!m_arrGroups.empty())
        RemoveIndicator(0);
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    if (n < 1)
        return;
    // Without a grid indicator (and on intraday cells) the cell keeps its
    // default lines, after a zoom too.
    if (m_bIntraday || !g_multiChartFormula) {
        CalcDefaultMALines();
        return;
    }
    // The indicator runs as an indicator pane runs its formula: over the
    // cell's own security, cycle and bars, its drawing functions into the
    // pane's pooled series.
    AddIndicator(g_multiChartFormula, g_multiChartParams);
    // The qualified name is needed: the cell's own CalcIndicator without arguments hides the base
    // one. Index 0 is the indicator just added, as the list was emptied above.
    CIndicatorRegion::CalcIndicator(0);
    ShowSeriesFrom(std::max(static_cast<int>(m_pTimeAxis->GetMin()), 0));
}

// The holder's figure wins when there is a holder; otherwise the value is read from the security
// itself. Without an own security the result is 0.
float CMultiChartSingleWnd::Quote(int field) const
{
    if (!m_pOwnSecurity)
        return 0;
    return m_pHolder ? m_pHolder->GetQuoteField(field, m_pOwnSecurity) : GetSecurityQuoteValue(field, m_pOwnSecurity);
}

// Collects bars, quotes and settings into one input, lets MultiChartPriceRange decide, and stores
// the answer. The base price goes in and comes back out, so it carries over from one call to the
// next; Draw centres the intraday levels on it.
void CMultiChartSingleWnd::CalcPriceAxisRange(BOOL reloadBase)
{
    // The holder's security stands in only for the name and this check; Quote still gives 0 when
    // the cell has none of its own.
    CSecurities* security = m_pOwnSecurity ? m_pOwnSecurity : (m_pHolder ? m_pHolder->GetSecurity() : nullptr);
    if (!security)
        return;
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    SCellPriceInput in;
    in.reloadBase = reloadBase != 0;
    in.base = m_fBasePrice;
    in.previousClose = Quote(12);
    in.hasRecords = n > 0;
    in.firstOpen = n > 0 ? m_pDataList->BarAt(0).open : 0;
    // Candles that yield no value range count as no records, so the rules don't work with an unset
    // high and low.
    if (n > 0 && !GetCandles()->GetValueRange(&in.seriesHigh, &in.seriesLow))
        in.hasRecords = false;
    in.intraday = m_bIntraday != 0;
    in.dayHigh = Quote(14);
    in.dayLow = Quote(15);
    in.dayOpen = Quote(13);
    in.fiveDayVolume = Quote(55);
    in.market = m_pMarket ? m_pMarket->GetCode() : std::string();
    in.name = security->GetName();
    in.openCentred = m_openCentred != 0;
    in.minTickPercent = GetMirrorSetting(SET_INTRADAY_MIN_TICK);
    const SCellPriceRange r = MultiChartPriceRange(in);
    m_fBasePrice = r.base;
    // The automatic range is kept apart from the axis range set below, because Draw takes its
    // K-line ticks from it. When the rules store nothing, the former values remain.
    if (r.stored) {
        m_fPriceLow = r.autoLow;
        m_fPriceHigh = r.autoHigh;
        m_bPriceRangeValid = TRUE;
    }
    m_pValueAxis->SetValueRange(r.high, r.low, TRUE, FALSE);
    m_pValueAxis->RecalcPixelRange();
}

// ---- layout

void CMultiChartSingleWnd::RecalcLayout()
{
    // Without metrics or with an empty cell the earlier layout stays in force.
    if (!m_pMetrics || m_rcPane.IsRectEmpty())
        return;
    m_layout = MultiChartCellLayout(m_rcPane, m_bIntraday != 0, m_showLeftAxis != 0, m_showCaption != 0,
                                    Metric(kMetricTitle), Metric(kMetricTimeAxis), Metric(kMetricAxisWidth),
                                    Metric(kMetricAxisInset));
    for (CCoordinateAxis* axis : {m_pValueAxis, static_cast<CCoordinateAxis*>(m_pTimeAxis), GetVolumeAxis()})
        axis->m_rcPlot = m_rcPane;
    m_pTimeAxis->SetAxisRect(m_layout.timeAxis);
    m_pTimeAxis->m_rcGrid = CRect(m_layout.plotLeft, m_rcPane.top, m_layout.timeAxis.right, m_rcPane.bottom);
    GetVolumeAxis()->SetPlacement(AXIS_RIGHT);
    // Replaces the whole-cell plot area that the loop above gave to all three axes; volume is
    // confined to its own strip.
    GetVolumeAxis()->m_rcPlot = m_layout.volumeArea;
    GetVolumeAxis()->m_rcGrid = m_layout.volumeArea;
    GetVolumeAxis()->SetAxisRect(m_layout.volumeAxis);
    m_rcVolumeAxis = m_layout.volumeAxis;
    m_rcVolumeArea = m_layout.volumeArea;
    m_rcArea = m_layout.priceArea;
    m_pValueAxis->SetPlacement(AXIS_RIGHT);
    m_pValueAxis->SetAxisRect(m_layout.priceAxis);
    m_pValueAxis->m_rcGrid = m_layout.priceArea;
    m_rcTitle = CRect(m_rcPane.left, m_rcPane.top, m_rcPane.right, m_rcPane.top + Metric(kMetricTitle));
}

// ---- texts

std::string CMultiChartSingleWnd::ValueFormat() const
{
    // The doubled percent sign survives this first formatting as a single one, so three decimals
    // give "%.3f", itself a format for the next call.
    return Format("%%.%df", PriceDecimals(m_pOwnSecurity));
}

// Without bars only the name and cycle are filled, and the empty price text makes DrawCaption stop
// after those two.
CMultiChartSingleWnd::SCaption CMultiChartSingleWnd::CaptionTexts() const
{
    SCaption c;
    if (!m_pOwnSecurity)
        return c;
    c.name = m_pOwnSecurity->GetName();
    c.cycle = CycleName(m_wPaneCycle);
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    if (n < 1)
        return c;
    SCellCaptionInput in;
    in.intraday = m_bIntraday != 0;
    in.cycle = m_wPaneCycle;
    in.records = n;
    in.lastClose = m_pDataList->BarAt(n - 1).close;
    in.lastVolume = m_pDataList->BarAt(n - 1).volume;
    // With a single bar there is no earlier close, and 0 is passed to the caption rules instead.
    in.secondLastClose = n >= 2 ? m_pDataList->BarAt(n - 2).close : 0;
    in.previousClose = Quote(12);
    in.quoteChange = Quote(42);
    in.quotePrice = Quote(16);
    in.quoteVolume = Quote(17);
    const SCellCaptionFigures f = MultiChartCaptionFigures(in);
    const std::string format = ValueFormat();
    // Prices above 10 are formatted by magnitude, the rest with the security's decimals: 9.876
    // with two decimals shows as 9.88.
    c.price = "价:" + (f.price > 10 ? FormatValueByMagnitude(f.price, 10000, 1000) : Format(format.c_str(), f.price));
    c.volume = Format("量:%.0f", f.volume);
    c.change = Format("幅:%.2f%%", f.change);
    c.changeColour = f.colour;
    return c;
}

// ---- painting

void CMultiChartSingleWnd::DrawCaption(BOOL selected, CDC* dc, CWnd* wnd, const SChartPaintContext& pc)
{
    if (!m_pOwnSecurity || (!dc && !wnd))
        return;
    // Stays null when the caller supplied a DC, so the delete at the end frees only a DC made
    // here.
    CClientDC* own = nullptr;
    if (!dc) {
        if (!wnd->IsWindow())
            return;
        own = new CClientDC(wnd);
        dc = own;
    }
    {
        // The inner block makes the guard and text tools restore the DC before it is deleted
        // below.
        CChartDcGuard guard(dc);
        CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
        const UINT align = dc->SetTextAlign(TA_LEFT | TA_TOP);
        const int T = Metric(kMetricTitle), W = Metric(kMetricAxisWidth);
        CRect caption(m_rcPane.left, m_rcPane.top, m_rcPane.right, m_rcPane.top + T);
        caption.DeflateRect(1, 1);
        dc->FillSolidRect(caption, pc.Colour(selected ? CHART_CLR_HIGHLIGHT : CHART_CLR_BACKGROUND));
        const SCaption c = CaptionTexts();
        const int y = m_rcPane.top + 2;
        dc->SetTextColor(pc.Colour(CHART_CLR_TEXT));
        dc->TextOut(m_rcPane.left + 1, y, c.name);
        dc->TextOut(m_rcPane.right - W + 2, y, c.cycle);
        int x = m_rcPane.left + 1 + dc->GetTextExtent(c.name).cx + 5;
        // The texts are references into c, which outlives the loop.
        const struct {
            const std::string& text;
            int colour;
        } pieces[] = {{c.price, c.changeColour}, {c.volume, kColourVolume}, {c.change, c.changeColour}};
        // A text that would run into the cycle's name is left out.
        const int end = m_rcPane.right - W;
        for (const auto& piece : pieces) {
            // Stopping, not skipping, keeps the order: with the limit at 150, a price at x = 120
            // that is 40 wide is left out, and so are the volume and change after it, even if they
            // would fit.
            if (piece.text.empty() || x + dc->GetTextExtent(piece.text).cx > end)
                break;
            dc->SetTextColor(pc.Colour(piece.colour));
            dc->TextOut(x, y, piece.text);
            x += dc->GetTextExtent(piece.text).cx + 5;
        }
        dc->SetTextAlign(align);
    }
    delete own;
}

void CMultiChartSingleWnd::Draw(CDC* dc, const SChartPaintContext& pc)
{
    if (m_rcPane.IsRectEmpty())
        return;
    // Paired with RestoreDC at the end, which also lifts the clip to the cell.
    dc->SaveDC();
    dc->IntersectClipRect(m_rcPane);
    {
        CChartDcGuard guard(dc);
        dc->FillSolidRect(m_rcPane, pc.Colour(CHART_CLR_BACKGROUND));
        CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
        // Done on every paint, so changes to the left-axis and caption flags take effect without a
        // separate layout call.
        RecalcLayout();
        CBrush frame(pc.Colour(CHART_CLR_AXIS));
        dc->FrameRect(m_rcPane, &frame);
        const int n = m_pDataList ? m_pDataList->GetCount() : 0;
        if (m_pOwnSecurity && m_wLoadedCycle >= 1) {
            const UINT align = dc->SetTextAlign(TA_LEFT | TA_TOP);
            const int T = Metric(kMetricTitle);
            // The height reserved for one label row. It sets how many price levels fit, so that
            // their texts don't overlap.
            const int s = T > 5 ? T + 5 : dc->GetTextExtent("00.00").cy + 7;
            const std::string format = ValueFormat();
            auto valueText = [&](float v) {
                return std::fabs(v) > 10 ? FormatValueByMagnitude(v, 10000, 1000) : Format(format.c_str(), v);
            };
            const SMultiCellLayout& l = m_layout;
            const COLORREF axis = pc.Colour(CHART_CLR_AXIS);
            // Right-aligns by measuring, as the DC is set to left alignment, and centres the text
            // vertically on y.
            auto rightText = [&](int right, int y, const std::string& text, COLORREF colour) {
                dc->SetTextColor(colour);
                const CSize size = dc->GetTextExtent(text);
                dc->TextOut(right - size.cx, y - size.cy / 2, text);
            };
            if (m_bIntraday) {
                // The frame, the hour lines and the price levels about the previous close.
                DrawDotLine(dc, l.plotLeft, l.priceArea.top + T, l.priceArea.right, 2, TRUE, axis);
                DrawDotLine(dc, l.plotLeft, l.priceArea.top + T, m_rcPane.bottom, 2, FALSE, axis);
                DrawDotLine(dc, l.priceArea.right, l.priceArea.top + T, m_rcPane.bottom, 2, FALSE, axis);
                DrawDotLine(dc, l.plotLeft, l.priceArea.bottom, l.priceArea.right, 2, TRUE, axis);
                const int minutes = m_pMarket ? static_cast<int>(m_pMarket->GetTotalMinutes()) : 240;
                // Rounds up, and the loop leaves out the last hour because the frame closes it:
                // 240 minutes give 4 hours and lines at 60, 120 and 180.
                const int hours = (minutes + 59) / 60;
                for (int h = 1; h < hours; ++h) {
                    const int x = m_pTimeAxis->BarX(static_cast<float>(60 * h));
                    DrawDotLine(dc, x, l.priceArea.top + T, l.volumeArea.bottom, 5, FALSE, axis);
                }
                const int length = m_layout.priceAxis.Height();
                // Halved because each level is drawn once above and once below the base. A height
                // of 200 with rows of 20 gives 5 levels and a step of a tenth of the range; the
                // loop draws four on each side and leaves the outermost pair out.
                const int levels = s > 0 ? (length / s) / 2 : 0;
                const float base = m_fBasePrice;
                const float range = m_pValueAxis->GetMax() - m_pValueAxis->GetMin();
                const float step = levels > 0 ? range / levels * 0.5f : FLT_MIN;
                for (int i = 1; i < levels; ++i)
                    for (int sign : {1, -1}) {
                        const float v = base + sign * i * step;
                        const int y = static_cast<int>(m_pValueAxis->ValueToPixel(v));
                        DrawDotLine(dc, l.plotLeft, y, l.priceArea.right, 5, TRUE, axis);
                        const int colour = sign > 0 ? kColourRising : kColourFalling;
                        const float pct = base != 0 ? (v - base) / base * 100 : 0;
                        // Fewer decimals for larger figures keep the label narrow: 5.25%, 12.3%,
                        // 123%.
                        const char* pf = std::fabs(pct) < 10 ? "%.2f%%" : (std::fabs(pct) < 100 ? "%.1f%%" : "%.0f%%");
                        if (m_showLeftAxis) {
                            rightText(l.plotLeft - 2, y, valueText(v), pc.Colour(colour));
                            rightText(m_rcPane.right - 2, y, Format(pf, pct), pc.Colour(colour));
                        } else {
                            rightText(m_rcPane.right - 2, y, valueText(v), pc.Colour(colour));
                        }
                    }
                const int y0 = static_cast<int>(m_pValueAxis->ValueToPixel(base));
                dc->MoveTo(l.plotLeft, y0);
                dc->LineTo(l.priceArea.right, y0);
                if (m_showLeftAxis) {
                    rightText(l.plotLeft - 2, y0, valueText(base), pc.Colour(CHART_CLR_TEXT));
                    rightText(m_rcPane.right - 2, y0, "0", pc.Colour(CHART_CLR_TEXT));
                }
            } else if (n > 0) {
                dc->MoveTo(l.plotLeft, l.volumeArea.bottom - 1);
                dc->LineTo(l.priceArea.right, l.volumeArea.bottom - 1);
                dc->MoveTo(m_rcPane.left, l.priceArea.bottom);
                dc->LineTo(m_rcPane.right, l.priceArea.bottom);
                dc->MoveTo(l.priceArea.right, m_rcPane.top + T);
                dc->LineTo(l.priceArea.right, m_rcPane.bottom);
                // Ticks from the automatic range by the axis's scale kind.
                const float low = m_fPriceLow, high = m_fPriceHigh, R = high - low;
                std::vector<float> ticks;
                const int kind = m_pValueAxis->GetScaleKind();
                if (kind == AXIS_SCALE_EQUAL) {
                    // The 0.1 guards against a setting stored slightly below a whole number, such
                    // as 3.9999, being cut to 3. At least one part avoids a division by zero.
                    const int parts = std::max(static_cast<int>(GetMirrorSetting(SET_EQUAL_AXIS_DIVISIONS) + 0.1f), 1);
                    for (int i = 0; i <= parts; ++i)
                        ticks.push_back(high - i * R / parts);
                } else if (kind == AXIS_SCALE_GOLDEN) {
                    for (float r : {0.0f, 0.191f, 0.382f, 0.5f, 0.618f, 0.809f, 1.0f})
                        ticks.push_back(high - r * R);
                } else {
                    // One tick per row that fits: a height of 120 with rows of 20 gives 6 parts
                    // and 7 ticks, both ends included.
                    const int parts = std::max(m_layout.priceAxis.Height() / std::max(s, 1), 1);
                    for (int i = 0; i <= parts; ++i)
                        ticks.push_back(low + i * R / parts);
                }
                m_pValueAxis->SetTicks(ticks);
                for (float v : ticks) {
                    const int y = static_cast<int>(m_pValueAxis->ValueToPixel(v));
                    DrawDotLine(dc, l.plotLeft, y, l.priceArea.right, 3, TRUE, axis);
                    rightText(m_rcPane.right - 2, y, valueText(v), pc.Colour(CHART_CLR_AXIS_TEXT));
                }
                // The volume column's top value.
                const float top = GetVolumeAxis()->GetMax();
                const int e = GetDecimalExponent(std::fabs(top), 3);
                // Shows the top value divided by ten to the power e: 45600 with e = 2 prints as
                // 456.
                const std::string vol = Format("%.0f", top / std::pow(10.0f, static_cast<float>(e)));
                dc->SetTextColor(pc.Colour(CHART_CLR_TEXT));
                const CSize size = dc->GetTextExtent(vol);
                dc->TextOut(m_rcPane.right - 2 - size.cx, l.volumeArea.top + 1, vol);
            }
            dc->SetTextAlign(align);
            // Series are painted after the grid and labels, so they lie on top of the dotted
            // lines.
            if (n > 0) {
                if (m_showBars)
                    DrawChartSeries(dc, *GetCandles(), pc);
                DrawChartSeries(dc, *GetVolumeSeries(), pc);
                for (CChartObjArr* series : m_arrExtraObjArrs)
                    DrawChartSeries(dc, *series, pc);
                for (CObjArrGroup* group : m_arrGroups)
                    DrawObjArrGroup(dc, *group, pc);
            }
        }
    }
    // Painted last, with its own background fill, so it covers any line that reaches into the
    // title strip.
    if (m_showCaption)
        DrawCaption(m_selected, dc, nullptr, pc);
    dc->RestoreDC(-1);
}

namespace SharedMainPaneFormula {

// Copies the defaults into the 16 shared values and zeroes the rest: a formula with three
// parameters fills 0 to 2. It only changes the shared state; cells pick it up at their next
// CalcIndicator.
void Set(CFormulaObject* formula)
{
    g_multiChartFormula = formula;
    for (int i = 0; i < 16; ++i)
        g_multiChartParams[i] = formula && i < formula->m_nParamCount ? formula->m_params[i].m_fDefault : 0;
}

void InitialiseIfUnset(CFormulaObject* formula)
{
    // A formula already chosen is kept together with its values, and null is ignored.
    if (!g_multiChartFormula && formula)
        Set(formula);
}

CFormulaObject* Get()
{
    return g_multiChartFormula;
}

namespace {
// A local static is created on first use, so a listener can be registered even during static
// initialisation.
std::function<void()>& ForgottenListener()
{
    static std::function<void()> listener;
    return listener;
}
} // namespace

// A null tree counts as containing nothing, so it clears any formula that is set.
bool ForgetIfNotIn(const CFormulaTree* tree)
{
    // Only compared: a formula that left the tree may be freed already.
    if (!g_multiChartFormula || (tree && tree->Contains(g_multiChartFormula)))
        return false;
    // Cleared before the listener runs, so cells it recomputes fall back to the default lines
    // instead of using the removed formula.
    Set(nullptr);
    if (ForgottenListener())
        ForgottenListener()();
    return true;
}

// There is one listener at a time: a new one replaces the old, and an empty function switches the
// notice off.
void SetForgottenListener(std::function<void()> listener)
{
    ForgottenListener() = std::move(listener);
}

} // namespace SharedMainPaneFormula

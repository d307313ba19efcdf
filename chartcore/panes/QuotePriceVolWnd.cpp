/*
 * Runs a small price and volume chart on a bar list of its own. SetSecurity names the security,
 * then LoadData fills m_ownList and passes it to SetDataList, which sets the time range, ties both
 * series to the list and has the price and volume ranges computed. CalcDefaultMALines adds
 * averages over the list set last and therefore comes after it. RecalcLayout places the rectangles
 * from the pane's size and metrics, without looking at the bars.
 */
#include "chartcore/panes/QuotePriceVolWnd.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataLoaders.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/VolumeObjArr.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncImpl.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The simple moving average of the closes over n bars, by the formula
// library's MA; its first valid index, -1 when it gives none.
int MovingAverage(const SChartDataList& list, int n, std::vector<float>& out)
{
    const int count = list.GetCount();
    std::vector<float> closes(static_cast<size_t>(count));
    // The length goes in as a series too, so every bar carries the same n.
    std::vector<float> window(static_cast<size_t>(count), static_cast<float>(n));
    for (int i = 0; i < count; ++i)
        closes[size_t(i)] = list.BarAt(i).close;
    out.assign(size_t(count), 0.0f);
    SFmlCalcContext ctx;
    ctx.functionId = FNC_MA;
    ctx.barCount = count;
    ctx.argValues[0] = closes.data();
    ctx.argFirstValid[0] = 0;
    ctx.argValues[1] = window.data();
    ctx.argFirstValid[1] = 0;
    ctx.result = out.data();
    ctx.dataList = &list;
    ctx.bars = &list.m_arrRecords;
    ctx.period = list.m_wCycle;
    return GetFncImpl().CalcSeriesSeries(ctx);
}

} // namespace

CQuotePriceVolWnd::CQuotePriceVolWnd()
    : m_pVolumeAxis(std::make_unique<CCoordinateAxis>()), m_pVolume(std::make_unique<CVolumeObjArr>(this))
{
    m_bOwnSecurity = TRUE;
    m_pValueAxis->SetScaleType(AXIS_SCALE_EQUAL, 0);
    m_pVolumeAxis->SetScaleType(AXIS_SCALE_ARITHMETIC, 0);
    // Volumes and prices differ in scale, so the volume series gets a value axis of its own and
    // shares the pane's time axis.
    m_pVolume->SetAxes(m_pVolumeAxis.get(), m_pTimeAxis);
    m_wIntradayAxisType = static_cast<uint16_t>(GetMirrorSetting(SET_INTRADAY_AXIS_TYPE));
    for (CCoordinateAxis* axis : {m_pValueAxis, static_cast<CCoordinateAxis*>(m_pTimeAxis), m_pVolumeAxis.get()}) {
        axis->m_nStartMargin = 1;
        axis->m_nEndMargin = 1;
    }
}

CQuotePriceVolWnd::~CQuotePriceVolWnd()
{
    ClearObjArrs();
}

void CQuotePriceVolWnd::SetSecurity(CSecurities* security)
{
    m_pOwnSecurity = security;
    if (security)
        m_pMarket = security->GetMarket();
    // The intraday axis covers the whole trading day whatever bars exist: 240 minutes give the
    // range 0 to 239.
    if (m_wDataCycle == CYCLE_REALTIME && m_pMarket)
        m_pTimeAxis->SetValueRange(static_cast<float>(m_pMarket->GetTotalMinutes()) - 1, 0, FALSE, FALSE);
    for (CCandleLineObjArr* series : {m_pCandles.get(), static_cast<CCandleLineObjArr*>(m_pVolume.get())}) {
        series->m_pSecurity = security;
        series->m_nCycle = m_wDataCycle;
        series->m_bIntraday = m_wDataCycle == CYCLE_REALTIME;
    }
}

void CQuotePriceVolWnd::LoadData(uint16_t cycle)
{
    // Cycle 0 leaves the loaded list and the current cycle as they were.
    if (cycle == 0)
        return;
    m_bIntraday = cycle == CYCLE_REALTIME;
    m_wDataCycle = cycle;
    m_ownList.Clear();
    if (m_pOwner) {
        m_pOwner->LoadAuxDataList(cycle, m_pOwnSecurity, &m_ownList);
        m_ownList.RelinkRecords();
    } else {
        m_ownList.SetCycle(cycle, 0);
        if (cycle == CYCLE_REALTIME)
            LoadIntradayChartData(&m_ownList, m_pOwnSecurity);
        else
            LoadChartDataList(&m_ownList, m_pOwnSecurity, cycle);
    }
    // SetDataList returns early when the pane has no security, so the series get the new cycle
    // here already.
    for (CCandleLineObjArr* series : {m_pCandles.get(), static_cast<CCandleLineObjArr*>(m_pVolume.get())}) {
        series->m_nCycle = cycle;
        series->m_bIntraday = m_bIntraday;
    }
    SetDataList(&m_ownList);
}

void CQuotePriceVolWnd::SetDataList(SChartDataList* list)
{
    m_pDataList = list;
    ClearObjArrs();
    CSecurities* security = PaneSecurity();
    // The list pointer, null included, is already stored at this point, so the range methods have
    // to test it themselves.
    if (!security || !list)
        return;
    m_pMarket = security->GetMarket();
    CIndicatorRegion::SetDataList(list);
    m_wIntradayAxisType = static_cast<uint16_t>(GetMirrorSetting(SET_INTRADAY_AXIS_TYPE));
    m_bIntraday = list->m_wCycle == CYCLE_REALTIME;
    m_pTimeAxis->m_bFixedMargins = m_bIntraday;
    m_pVolumeAxis->m_bFixedMargins = m_bIntraday;
    m_fBasePrice = 10.0f;
    m_bPriceRangeValid = FALSE;
    const int n = list->GetCount();
    int lo = 0, hi = 0;
    if (m_bIntraday) {
        hi = m_pMarket ? static_cast<int>(m_pMarket->GetTotalMinutes()) - 1 : std::max(n - 1, 0);
    } else if (n >= m_nVisibleBars) {
        // Leaves one slot free after the last bar: 100 bars with 60 visible give the range 41 to
        // 100, while the last bar is 99. That makes 59 bars in view, which is the n - lo stored
        // below.
        lo = n - m_nVisibleBars + 1;
        hi = n;
    } else {
        // Too few bars to fill the view: 30 bars in 60 slots take 0 to 29 of the range 0 to 59.
        hi = m_nVisibleBars - 1;
    }
    m_pOwnTime->SetSource(list, security);
    m_pTimeAxis->SetValueRange(static_cast<float>(hi), static_cast<float>(lo), !m_bIntraday, FALSE);
    m_pOwnTime->RebuildTimes();
    m_nBarCount = n;
    for (CCandleLineObjArr* series : {m_pCandles.get(), static_cast<CCandleLineObjArr*>(m_pVolume.get())}) {
        // The qualified name runs CChartObject's own version and bypasses any override in the
        // series classes.
        series->CChartObject::SetDataList(list);
        series->m_nCycle = list->m_wCycle;
        series->m_bIntraday = m_bIntraday;
    }
    if (n > 0) {
        m_pCandles->SetValidRange(0, n - 1);
        m_pCandles->m_nFirstVisible = lo;
        m_pCandles->m_nLastVisible = n - 1;
        m_pCandles->m_nVisibleCount = n - lo;
    }
    // Comes after the candles have their valid and visible bars, because it asks them for their
    // high and low.
    CalcPriceAxisRange(TRUE);
    // At least one element, so an empty list still hands over an array; its first and last valid
    // index are then both -1.
    auto volumes = std::make_unique<float[]>(size_t(std::max(n, 1)));
    // Intraday volumes of an index are scaled to units of ten thousand: 25,000,000 becomes 2500.
    const bool scaled = security->IsIndex() && m_bIntraday;
    for (int i = 0; i < n; ++i)
        volumes[size_t(i)] = list->BarAt(i).volume * (scaled ? 0.0001f : 1.0f);
    m_pVolume->AttachValues(std::move(volumes), n, n > 0 ? 0 : -1, n - 1);
    if (n > 0) {
        m_pVolume->m_nFirstVisible = lo;
        m_pVolume->m_nLastVisible = n - 1;
        m_pVolume->m_nVisibleCount = n - lo;
    }
    // Reads the values attached above, so it cannot move ahead of AttachValues.
    CalcVolumeAxisRange();
}

// Settles the base price, takes the range from the candles, and for intraday widens it by the
// quote's low and high. Unless the axis type is 1, the intraday range is then made symmetrical
// about the base. With useQuote FALSE the base price kept from before is used again.
void CQuotePriceVolWnd::CalcPriceAxisRange(BOOL useQuote)
{
    CSecurities* security = PaneSecurity();
    if (!security)
        return;
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    const float firstOpen = n > 0 ? m_pDataList->BarAt(0).open : 0.0f;
    if (useQuote)
        m_fBasePrice = GetQuoteField(12, security);
    // After this the base is above 0, which the division by it further down relies on.
    if (!(m_fBasePrice > 0))
        m_fBasePrice = firstOpen > 0 ? firstOpen : 10.0f;
    // Stands when the candles give no range: base 10 gives 9 to 11.
    float low = m_fBasePrice * 0.9f, high = m_fBasePrice * 1.1f;
    if (!m_pDataList) {
        m_pValueAxis->SetValueRange(high, low, !m_bIntraday, FALSE);
        return;
    }
    float h = 0, l = 0;
    if (m_pCandles->GetValueRange(&h, &l)) {
        high = h;
        low = l;
    }
    if (m_bIntraday) {
        if (useQuote) {
            const float quoteLow = GetQuoteField(15, security), quoteHigh = GetQuoteField(14, security);
            // A low of 0 would stretch the scale down to zero, so it is ignored; a high of 0
            // cannot exceed a positive high.
            if (quoteLow > 0 && quoteLow < low)
                low = quoteLow;
            if (quoteHigh > high)
                high = quoteHigh;
        }
        if (m_wIntradayAxisType == 1) {
            // A flat range is opened by 1 each way to give the axis some height.
            if (high - low < FLT_MIN) {
                low -= 1;
                high += 1;
            }
        } else {
            float base = m_fBasePrice;
            // The larger distance counts on both sides: base 10 with 9.9 to 10.3 gives d 0.3 and a
            // scale of 9.7 to 10.3.
            float d = std::max(high - base, base - low);
            const float open = GetQuoteField(13, security);
            const std::string market = m_pMarket ? m_pMarket->GetCode() : std::string();
            bool openBased = false;
            if (m_bOpenBasedScale && (market == "SH" || market == "SZ")) {
                const std::string name = security->GetName();
                // Either condition is enough. The second takes an open more than 15% from the
                // base, such as 12 against 10.
                openBased = (!name.empty() && name[0] == 'N' && GetQuoteField(55, security) < 1.0f) ||
                            std::fabs(open - base) / base > 0.15f;
            }
            // Centring on the first open keeps such a day from being squeezed to one side: base
            // 10, first open 15 and bars from 14 to 16 give 14 to 16 instead of 4 to 16.
            // m_fBasePrice changes along with it.
            if (openBased && firstOpen > 0) {
                base = m_fBasePrice = firstOpen;
                d = std::max(high - firstOpen, firstOpen - low);
            }
            // The setting is a percentage of the base price: 1 with base 10 keeps d at 0.1 or
            // more, so a flat day still has height.
            d = std::max(d, GetMirrorSetting(SET_INTRADAY_MIN_TICK) * 0.01f * m_fBasePrice);
            high = base + d;
            low = base - d;
        }
    }
    // Stored before the margins are added, so these two hold the range without them.
    m_fPriceLow = low;
    m_fPriceHigh = high;
    if (!m_bIntraday) {
        high = high + (high - low) * 0.0666667f;
        // high is already widened here, so the lower margin comes out slightly larger: 10 to 11
        // becomes about 9.929 to 11.067.
        low = low - (high - low) * 0.0666667f;
    }
    m_bPriceRangeValid = TRUE;
    m_pValueAxis->SetValueRange(high, low, !m_bIntraday, FALSE);
    m_pValueAxis->RecalcPixelRange();
}

void CQuotePriceVolWnd::CalcVolumeAxisRange()
{
    if (!m_pDataList)
        return;
    float maximum = 10.0f, minimum = 0.0f;
    if (m_bIntraday) {
        const float* v = m_pVolume->Values();
        // The maximum starts at 10, so smaller volumes leave the axis at 0 to 10. The scan begins
        // at bar 0, not at the first visible bar.
        for (int i = 0; v && i <= m_pVolume->m_nLastVisible && i < m_pVolume->GetCount(); ++i)
            if (v[i] > FLT_MIN && v[i] > maximum)
                maximum = v[i];
    } else {
        float h = 0, l = 0;
        if (m_pVolume->GetValueRange(&h, &l)) {
            // Without any volume the high is 0, and 10 keeps the axis from collapsing.
            maximum = h < FLT_MIN ? 10.0f : h;
            minimum = l;
        }
    }
    m_pVolumeAxis->SetValueRange(maximum, minimum, !m_bIntraday, FALSE);
    m_pVolumeAxis->RecalcPixelRange();
}

void CQuotePriceVolWnd::CalcDefaultMALines()
{
    if (!m_pOwner)
        return;
    // Done before the intraday exit, so that switching to intraday, which shows no averages, also
    // drops the earlier ones.
    ClearObjArrs();
    if (m_bIntraday)
        return;
    if (!m_pDataList || m_pDataList->GetCount() == 0) {
        m_pVolumeAxis->SetValueRange(10.0f, 0, TRUE, FALSE);
        m_pValueAxis->SetValueRange(10.0f, 0, TRUE, FALSE);
        m_fBasePrice = 10.0f;
        return;
    }
    const int n = m_pDataList->GetCount();
    // The first visible bar is read back from the time axis, so the axis range has to be set
    // before this runs.
    const int f0 = static_cast<int>(m_pTimeAxis->GetMin());
    m_nPaletteIndex = 0;
    for (int length : {5, 10, 20}) {
        std::vector<float> values;
        const int first = MovingAverage(*m_pDataList, length, values);
        // A length that yields no valid value in this list is left out, and the others are still
        // tried.
        if (first < 0 || first >= n)
            continue;
        auto* series = new CChartObjArr(this);
        auto copy = std::make_unique<float[]>(size_t(n));
        std::copy(values.begin(), values.end(), copy.get());
        series->AttachValues(std::move(copy), n, first, n - 1);
        series->SetDataList(m_pDataList);
        series->m_crColour = 0;
        series->SetName("MA" + std::to_string(length));
        AttachObjArr(series, TRUE);
        m_arrExtraObjArrs.push_back(series);
        // The line starts at the later of the two: a view from bar 5 with a first valid value at
        // 19 starts at 19.
        series->m_nFirstVisible = std::max(f0, first);
        series->m_nLastVisible = n - 1;
        series->m_nVisibleCount = n - series->m_nFirstVisible;
    }
}

void CQuotePriceVolWnd::RecalcLayout()
{
    if (!m_pMetrics || m_rcPane.IsRectEmpty())
        return;
    const int L = m_rcPane.left, T = m_rcPane.top, R = m_rcPane.right, B = m_rcPane.bottom;
    const int m0 = Metric(kMetricTitle), m1 = Metric(kMetricTimeAxis), m2 = Metric(kMetricAxisWidth);
    m_pTimeAxis->m_rcPlot = m_rcPane;
    m_pValueAxis->m_rcPlot = m_rcPane;
    // Top and bottom are both B, so the time axis takes no height from the pane.
    m_pTimeAxis->SetAxisRect(L, B, R - m2, B);
    m_pTimeAxis->m_rcGrid = CRect(L, T, R - m2, B);
    // Intraday gives volume a third of what the title and time-axis metrics leave, other cycles a
    // quarter of the full height. A pane 400 high with both metrics at 20 gives 120 and 100.
    const int h = m_bIntraday ? (B - T - m0 - m1) / 3 : (B - T) / 4;
    m_rcVolumeAxis = CRect(R - m2, B - h, R, B);
    m_rcVolumeArea = CRect(L, B - h, R - m2, B);
    m_pVolumeAxis->SetPlacement(AXIS_RIGHT);
    m_pVolumeAxis->m_rcPlot = m_rcVolumeArea;
    m_pVolumeAxis->m_rcGrid = m_rcVolumeArea;
    m_pVolumeAxis->SetAxisRect(m_rcVolumeAxis);
    m_rcArea = CRect(L, T, R - m2, B - h - m0 - 1);
    m_pValueAxis->SetPlacement(AXIS_RIGHT);
    // As tall as m_rcArea but lower by the title's height: with T 0, B 400, h 100 and m0 20 the
    // axis runs from 20 to 299 and the area from 0 to 279. Change both together.
    m_pValueAxis->SetAxisRect(R - m2, T + m0, R, B - h - 1);
    m_pValueAxis->m_rcGrid = m_rcArea;
    m_rcTitle = CRect(L, T, R - m2, T + m0);
}

/*
 * Computes what the intraday pane shows: its rectangles, scales, derived lines and caption text.
 * RecalcLayout splits the pane and gives the axes their pixels. SetDataList passes the minutes to
 * the base pane and may then replace the price scale by a fixed percentage range. Calculate
 * derives the long/short values and volume ratios from the minutes. m_fBasePrice links the steps:
 * SetDataList can change it and the long/short values are scaled by it, so Calculate has to run
 * afterwards for them to agree.
 */
#include "chartwindows/RealChartRegion.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>

namespace {

// Quote fields the chart reads.
enum : int {
    FIELD_PREVCLOSE = 12,
    FIELD_LAST = 16,
    FIELD_CHANGE = 41,
    FIELD_5DAYAVGVOL = 55,
    FIELD_LIMIT_UP = 63,
    FIELD_LIMIT_DOWN = 64,
};

// Colour-table entries of the caption.
enum : int {
    CLR_TEXT = 1,
    CLR_RISING_BAR = 4,
    CLR_FALLING_BAR = 5,
    CLR_RISING = 9,
    CLR_FALLING = 11,
    CLR_LINE2 = 24,
};

constexpr int kMaxOrderBookLevels = 5;

} // namespace

// With avg5 2400 over 240 minutes an average minute is 10, so volumes 20, 0, 10 give 20/10 = 2,
// then 2 repeated, then 30/30 = 1. An empty minute still counts in i + 1, so it lowers the next
// ratio that is computed.
bool VolumeRatios(const float* volumes, int n, float avg5, uint32_t totalMinutes, float* out)
{
    // The negated comparison refuses a NaN average too, and the test as a whole rules out a
    // division by zero below.
    if (!(avg5 > FLT_MIN) || totalMinutes == 0 || n <= 0)
        return false;
    const float perMinute = avg5 / float(totalMinutes);
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += volumes[i];
        if (volumes[i] < FLT_MIN)
            out[i] = i > 0 ? out[i - 1] : 0.0f;
        else
            out[i] = sum / (float(i + 1) * perMinute);
    }
    // Damping runs after the whole loop because an empty minute copies the ratio before it, which
    // must still be undamped. More than ten values are needed for index 10 to exist; its divisor
    // is 3.0 - 2.0 = 1.
    if (n > 10)
        for (int i = 0; i < 11; ++i)
            out[i] /= 3.0f - 0.2f * float(i);
    return true;
}

std::vector<float> IndexLongShort(const float* closes, int n, float base)
{
    std::vector<float> values;
    if (n <= 0)
        return values;
    values.resize(size_t(n));
    // Both averages start at the first close, so the first value is 0 and ends as base itself.
    // Closes 100 then 106 give fast 103 and slow 606/6 = 101, a value of 2/101, and with base 100
    // a result of about 103.96.
    float fast = closes[0], slow = closes[0];
    values[0] = 0;
    for (int i = 1; i < n; ++i) {
        fast = (fast + closes[i]) * 0.5f;
        slow = (slow * 5 + closes[i]) * 0.16666667f;
        // A first close of 0 would make every value infinite.
        values[size_t(i)] = slow != 0 ? (fast - slow) / slow : 0.0f;
    }
    for (float& v : values)
        v = (2 * v + 1) * base;
    return values;
}

CRealChartRegion::CRealChartRegion()
    : m_pVolRatioAxis(std::make_unique<CCoordinateAxis>()), m_pVolRatioLine(std::make_unique<CChartObjArr>(this))
{
    // The chart window's security, and a base that stays the previous close
    // whatever the open (the percentages read against it).
    m_bOwnSecurity = FALSE;
    m_bOpenBasedScale = FALSE;
    m_bMainPane = TRUE;
    m_bIntraday = TRUE;
    m_bIntradayLayout = TRUE;
    m_wDataCycle = 1;
    m_pVolRatioAxis->SetScaleType(AXIS_SCALE_EQUAL, 0);
    m_pVolRatioLine->SetAxes(m_pVolRatioAxis.get(), m_pTimeAxis);
    // These settings are read here at construction; the axis type is read again at each
    // SetDataList, and the volume-ratio setting in Calculate.
    m_overlayPriceVol = GetMirrorSetting(SET_INTRADAY_OVERLAY_PRICE_VOLUME) != 0;
    m_overlayBidAsk = GetMirrorSetting(SET_INTRADAY_OVERLAY_BID_ASK) != 0;
    m_overlayLastLine = GetMirrorSetting(SET_INTRADAY_OVERLAY_LAST_LINE) != 0;
    m_showDynIndicator = GetMirrorSetting(SET_INTRADAY_SHOW_DYNAMIC_INDICATOR) != 0;
    for (CCoordinateAxis* axis : {m_pValueAxis, GetVolumeAxis(), m_pVolRatioAxis.get()}) {
        axis->SetScaleType(AXIS_SCALE_ARITHMETIC, 0);
        axis->m_nStartMargin = 4;
        axis->m_nEndMargin = 4;
    }
}

CRealChartRegion::~CRealChartRegion() = default;

int CRealChartRegion::DayMinutes() const
{
    // CalcVolumeRatio does not use this fallback: without market minutes it passes 0 and gets no
    // ratio.
    return m_pMarket && m_pMarket->GetTotalMinutes() > 0 ? static_cast<int>(m_pMarket->GetTotalMinutes()) : 240;
}

void CRealChartRegion::RecalcLayout()
{
    if (m_rcPane.IsRectEmpty())
        return;
    const int T = Metric(kMetricTitle), W = Metric(kMetricAxisWidth), H = Metric(kMetricTimeAxis);
    // The label strip is the pane's lowest band; the areas stand above it.
    const int bottom = m_rcPane.bottom - H;
    m_rcStrip = CRect(m_rcPane.left + W, bottom, m_rcPane.right - W, m_rcPane.bottom);
    m_rcStripCell = CRect(m_rcStrip.right, m_rcStrip.top, m_rcStrip.right + W, m_rcStrip.bottom);
    // A third of the height between title and strip: price gets two, volume the rest with the
    // rounding. With top 0, bottom 320 and a title of 20, u is 100, price runs from 22 to 221 and
    // volume from 221 to 320.
    const int u = (bottom - T - m_rcPane.top) / 3;
    m_rcTitle = CRect(m_rcStrip.left, m_rcPane.top + 1, m_rcStrip.right, m_rcPane.top + 1 + T);
    m_quoteBoxRect = CRect(m_rcPane.left + 1, m_rcTitle.bottom, m_rcTitle.left - 1, m_rcTitle.bottom + 414);
    // With volume hidden the price axis reaches down to the strip, which leaves the volume and
    // ratio axes rectangles of zero height.
    const CRect priceAxis(m_rcPane.right - W, m_rcTitle.bottom + 1, m_rcPane.right,
                          m_showVolume ? m_rcTitle.bottom + 2 * u : bottom);
    const CRect volumeAxis(m_rcPane.right - W, priceAxis.bottom, m_rcPane.right, bottom);
    m_volRatioAxisRect = CRect(m_rcPane.left, priceAxis.bottom, m_rcPane.left + W, bottom);
    m_priceArea = CRect(m_rcStrip.left, priceAxis.top, m_rcStrip.right, priceAxis.bottom);
    m_volumeArea = m_showVolume ? CRect(m_rcStrip.left, priceAxis.bottom, m_rcStrip.right, bottom) : CRect();
    m_rcArea = m_priceArea;
    m_rcVolumeArea = m_volumeArea;
    m_rcVolumeAxis = volumeAxis;
    const auto place = [](CCoordinateAxis& axis, const CRect& axisRect, const CRect& area, int placement) {
        axis.SetPlacement(placement);
        axis.m_rcPlot = area;
        axis.m_rcGrid = area;
        axis.SetAxisRect(axisRect);
        axis.RecalcPixelRange();
    };
    place(*m_pValueAxis, priceAxis, m_priceArea, AXIS_RIGHT);
    place(*GetVolumeAxis(), volumeAxis, m_volumeArea, AXIS_RIGHT);
    place(*m_pVolRatioAxis, m_volRatioAxisRect, m_volumeArea, AXIS_LEFT);
    m_pTimeAxis->SetPlacement(AXIS_BOTTOM);
    // The time axis spans the price and volume areas together, so one horizontal scale serves
    // both.
    m_pTimeAxis->m_rcPlot = CRect(m_rcStrip.left, m_priceArea.top, m_rcStrip.right, bottom);
    m_pTimeAxis->m_rcGrid = m_pTimeAxis->m_rcPlot;
    m_pTimeAxis->SetAxisRect(m_rcStrip);
}

void CRealChartRegion::ClearAll()
{
    CIndicatorRegion::ClearAll();
    m_pVolRatioLine->ClearValues();
    m_longShort.clear();
}

BOOL CRealChartRegion::AutoScale(BOOL)
{
    for (CObjArrGroup* group : m_arrGroups)
        for (CChartObjArr* series : group->m_arrObjArrs) {
            float high = 0, low = 0;
            if (series->GetValueRange(&high, &low))
                return TRUE;
        }
    return FALSE;
}

void CRealChartRegion::SetDataList(SChartDataList* list)
{
    m_wIntradayAxisType = static_cast<uint16_t>(GetMirrorSetting(SET_INTRADAY_AXIS_TYPE));
    m_fixedPercentAxis = m_wIntradayAxisType == 2;
    m_showVolRatio = 0;
    CQuotePriceVolWnd::SetDataList(list);
    CSecurities* security = PaneSecurity();
    if (!security || !list)
        return;
    if (m_fixedPercentAxis) {
        // A setting that is not above 0 counts as 10 percent: a previous close of 20 then gives a
        // scale of 18 to 22.
        float percent = GetMirrorSetting(SET_INTRADAY_PERCENT);
        if (!(percent > 0))
            percent = 10;
        const float p = percent * 0.01f;
        // Kept so that the base can be put back when the day's high lies above the fixed range,
        // for example 22.5 against 22; the value range is then left alone here.
        const float former = m_fBasePrice;
        const float previous = GetQuoteField(FIELD_PREVCLOSE, security);
        if (previous > 0) {
            m_fBasePrice = previous;
            const float high = (1 + p) * previous, low = (1 - p) * previous;
            // A day that went beyond the fixed range keeps the automatic one.
            if (m_bPriceRangeValid && m_fPriceHigh > high)
                m_fBasePrice = former;
            else
                m_pValueAxis->SetValueRange(high, low, FALSE, FALSE);
        }
    }
    m_pValueAxis->RecalcPixelRange();
}

void CRealChartRegion::Calculate()
{
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    if (n == 0) {
        // Before the first minute the scale stands about the previous close
        // when there is one, so the labels read right from the start.
        if (!m_bPriceRangeValid)
            m_pValueAxis->SetValueRange(10.0f, 0, FALSE, FALSE);
        m_pVolRatioLine->ClearValues();
        m_longShort.clear();
        m_showVolRatio = 0;
        return;
    }
    CIndicatorRegion::Calculate();
    CSecurities* security = PaneSecurity();
    if (!security || !m_pMarket)
        return;
    m_isIndex = security->IsIndex() ? 1 : 0;
    if (m_isIndex)
        CalcIndexLongShort();
    else
        m_longShort.clear();
    m_showVolRatio = GetMirrorSetting(SET_INTRADAY_VOLUME_RATIO_OVERLAY) != 0;
    if (m_showVolRatio && m_showVolume) {
        auto values = std::make_unique<float[]>(size_t(n));
        std::fill(values.get(), values.get() + n, 0.0f);
        // From here the flag says whether ratios exist, not just whether the setting asks for
        // them: it turns 0 when the 5-day average or the day's minutes are missing.
        m_showVolRatio = CalcVolumeRatio(values.get(), TRUE);
        if (m_showVolRatio) {
            // Ownership of the array moves to the line, so values must not be used after this;
            // indexes 0 to n - 1 match the minutes one to one.
            m_pVolRatioLine->AttachValues(std::move(values), n, 0, n - 1);
            m_pVolRatioLine->SetDataList(m_pDataList);
            m_pVolRatioLine->m_nFirstVisible = 0;
            m_pVolRatioLine->m_nLastVisible = n - 1;
            m_pVolRatioLine->m_nVisibleCount = n;
            float high = 0, low = 0;
            m_pVolRatioLine->GetValueRange(&high, &low);
            // A flat line has no height to scale, so the range is widened by 1 each way: ratios
            // all at 1.5 give an axis from 0.5 to 2.5.
            if (high - low < FLT_MIN) {
                high += 1.0f;
                low -= 1.0f;
            }
            m_pVolRatioAxis->SetValueRange(high, low, FALSE, FALSE);
            m_pVolRatioAxis->RecalcPixelRange();
        }
    }
}

BOOL CRealChartRegion::CalcVolumeRatio(float* out, BOOL asRatio)
{
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    CSecurities* security = PaneSecurity();
    if (!out || n == 0 || !security) {
        m_pVolRatioLine->ClearValues();
        return FALSE;
    }
    std::vector<float> volumes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        volumes[size_t(i)] = m_pDataList->BarAt(i).volume;
    if (!asRatio) {
        std::copy(volumes.begin(), volumes.end(), out);
        return TRUE;
    }
    const uint32_t minutes = m_pMarket ? m_pMarket->GetTotalMinutes() : 0;
    return VolumeRatios(volumes.data(), n, GetQuoteField(FIELD_5DAYAVGVOL, security), minutes, out) ? TRUE : FALSE;
}

void CRealChartRegion::CalcIndexLongShort()
{
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    std::vector<float> closes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        closes[size_t(i)] = m_pDataList->BarAt(i).close;
    // An empty list ends as an empty result, since IndexLongShort returns before it reads
    // closes[0].
    m_longShort = IndexLongShort(closes.data(), n, m_fBasePrice);
}

int CRealChartRegion::OrderBookLevels() const
{
    // A market with 10 levels gives 5, and no market gives 0.
    return m_pMarket ? std::min<int>(m_pMarket->m_wBidAskLevels, kMaxOrderBookLevels) : 0;
}

std::vector<SCaptionPiece> CRealChartRegion::CaptionPieces() const
{
    std::vector<SCaptionPiece> pieces;
    CSecurities* security = PaneSecurity();
    if (!m_pOwner || !security)
        return pieces;
    const auto add = [&](std::string text, int entry, COLORREF colour = 0) {
        pieces.push_back({std::move(text), entry, colour});
    };
    add(security->GetName() + "(", CLR_TEXT);
    add("分时走势", -1, RGB(255, 0, 255));
    add(") ", CLR_TEXT);
    const int n = m_pDataList ? m_pDataList->GetCount() : 0;
    // Without a minute the caption ends after the title; the average further down reads minute n -
    // 1 and needs at least one.
    if (n == 0)
        return pieces;
    // For an index, or with the dynamic indicator on, the line titles stay but the prices are
    // dropped.
    const bool quoteLine = !m_showDynIndicator && !security->IsIndex();
    const int d = security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
    // The formats are built in two steps: %% leaves a percent sign for the second, so 2 decimals
    // give %.2f and %+.2f, the latter showing a plus on gains.
    const std::string plain = Format("%%.%df", d), signedFormat = Format("%%+.%df", d);
    if (quoteLine) {
        const float change = GetQuoteField(FIELD_CHANGE, security);
        const int entry = change > 0 ? CLR_RISING : change < 0 ? CLR_FALLING : CLR_TEXT;
        add(Format("现:%s 涨:%s ", Format(plain.c_str(), GetQuoteField(FIELD_LAST, security)).c_str(),
                   Format(signedFormat.c_str(), change).c_str()),
            entry);
        add(Format("涨停:%s ", Format(plain.c_str(), GetQuoteField(FIELD_LIMIT_UP, security)).c_str()), CLR_RISING_BAR);
        add(Format("跌停:%s ", Format(plain.c_str(), GetQuoteField(FIELD_LIMIT_DOWN, security)).c_str()),
            CLR_FALLING_BAR);
    }
    add("均线 ", CLR_LINE2);
    if (quoteLine)
        add(Format(":%s ", Format(plain.c_str(), m_pDataList->GetMinuteItem(n - 1)->average).c_str()), CLR_LINE2);
    if (m_showVolume)
        add("成交量 ", CLR_LINE2);
    if (security->IsIndex())
        add("多空线  ", CLR_RISING_BAR);
    return pieces;
}

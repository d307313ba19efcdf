/*
 * Ties the candles, their marks and a time axis of its own to one bar list, and works out the
 * price scale, the layout and the texts for the cursor bar. Setting the list comes first, as it
 * hands the bars on and stores the count that scaling and the slider use. Scaling merges the
 * ranges of candles, indicators, forecast and overlays into one range for the value axis, and
 * stores the page size the slider position depends on. Layout starts from the base pane's
 * rectangles and then shifts or adds to them.
 */
#include "chartcore/panes/CandleChartRegion.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/FormulaKinds.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const char* const kCycleNames[17] = {"",     "实时", "分笔", "1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线",
                                     "周线", "月线", "年线", "季线",  "半年线", "多秒线", "多分钟线", "多日线"};

constexpr int kColourRising = 9;  // 列表上涨字
constexpr int kColourFalling = 11; // 列表下跌字

const char* Arrow(float now, float before, bool first)
{
    if (first || now == before)
        return "  ";
    return now > before ? "↑" : "↓";
}

} // namespace

const char* CycleName(int cycle)
{
    return cycle >= 0 && cycle < 17 ? kCycleNames[cycle] : "";
}

std::string CycleLabel(int cycle)
{
    if (cycle == 14)
        return std::string();
    if (cycle == 15)
        return Format("%d分钟", static_cast<int>(GetMirrorSetting(SET_MULTI_MINUTE_LENGTH)));
    if (cycle == 16)
        return Format("%d日线", static_cast<int>(GetMirrorSetting(SET_MULTI_DAY_LENGTH)));
    return CycleName(cycle);
}

CCandleChartRegion::CCandleChartRegion()
    : m_pOwnTime(std::make_unique<CTimeCoordinateAxis>()), m_pCandles(std::make_unique<CCandleLineObjArr>(this)),
      m_pSplitMarks(std::make_unique<CSplitObjArr>(this)), m_pInfoMarks(std::make_unique<CInfoMineObjArr>(this))
{
    // The shared axis pointer is aimed at the pane's own axis before the candles and marks are
    // given their axes below; they would otherwise get whatever it held before.
    m_pTimeAxis = m_pOwnTime.get();
    m_pTimeAxis->m_bShowGrid = GetMirrorSetting(SET_SHOW_VERT_GRID) != 0;
    m_bTimeAxisBottom = TRUE;
    m_bMainPane = TRUE;
    m_pCandles->SetAxes(m_pValueAxis, m_pTimeAxis);
    m_pValueAxis->m_pOwner = this;
    for (CChartObjArr* marks : {static_cast<CChartObjArr*>(m_pSplitMarks.get()), static_cast<CChartObjArr*>(m_pInfoMarks.get())})
        marks->SetAxes(m_pValueAxis, m_pTimeAxis);
    m_pSplitMarks->m_pReference = m_pCandles.get();
    m_pInfoMarks->m_pReference = m_pCandles.get();
    m_pValueAxis->SetScaleType(static_cast<int>(GetMirrorSetting(SET_AXIS_SCALE_TYPE)),
                               static_cast<int>(GetMirrorSetting(SET_AXIS_TYPE)));
}

CCandleChartRegion::~CCandleChartRegion()
{
    // Done in the body because the pane's members still exist here; they are destroyed once it
    // ends.
    RemoveSpecialGroups();
}

// Accepts null, which gives a bar count of 0 and leaves the candles' valid range unset. The time
// axis gets its new source before its times are rebuilt from it.
void CCandleChartRegion::SetDataList(SChartDataList* list)
{
    CIndicatorRegion::SetDataList(list);
    m_pCandles->SetDataList(list);
    m_pOwnTime->SetSource(list, PaneSecurity());
    m_pOwnTime->RebuildTimes();
    m_nBarCount = list ? list->GetCount() : 0;
    if (m_nBarCount > 0)
        m_pCandles->SetValidRange(0, m_nBarCount - 1);
    if (GetMirrorSetting(SET_KEEP_MAIN_OVERLAY) != 0)
        LoadOverlays();
    UpdateSplitMarks();
    UpdateInfoMineMarks();
}

void CCandleChartRegion::Calculate()
{
    CIndicatorRegion::Calculate();
    CalcTradeSignals();
    CalcColorCandles();
    CalcScreenMarks();
}

bool CCandleChartRegion::HidesCandles() const
{
    // An overlay brings the candles back even under a main chart formula. The emptiness test also
    // guards the front() call below.
    if (m_arrGroups.empty() || GetOverlayCount() > 0)
        return false;
    // The cast gives null for a formula of another kind, and the candles then stay.
    const auto* formula = dynamic_cast<const CIndiAnaysisFormula*>(m_arrGroups.front()->m_pFormula);
    return formula && formula->m_bMainChart != 0;
}

// Collects the candle range, lets the base pane scale the indicators, then widens the result step
// by step before setting the axis once at the end. With apply false it stops after the base call,
// but the valid range, scale type and page size have been updated by then.
BOOL CCandleChartRegion::AutoScale(BOOL apply)
{
    if (m_nBarCount > 0)
        m_pCandles->SetValidRange(0, m_nBarCount - 1);
    m_pCandles->CalcVisibleRangeSkipEmpty();
    float high = 0, low = 0;
    const bool haveBars = m_pCandles->GetValueRange(&high, &low) != 0;
    m_pValueAxis->SetScaleType(m_pValueAxis->GetScaleKind(), m_pValueAxis->IsLogarithmic() ? 1 : 0);
    m_nSliderPage = std::max(m_pOwner ? m_pOwner->GetShownBarCount() : 0, 0);
    const BOOL found = CIndicatorRegion::AutoScale(apply);
    if (!apply)
        return TRUE;
    // The base pane leaves the indicator range on the value axis, so it is read back from there.
    // Without bars, high and low are still 0 and merging them would drag the scale to zero, so the
    // axis values are taken alone.
    if (found) {
        const float axisHigh = m_pValueAxis->GetMax(), axisLow = m_pValueAxis->GetMin();
        high = haveBars ? std::max(high, axisHigh) : axisHigh;
        low = haveBars ? std::min(low, axisLow) : axisLow;
    }
    if (m_marks.forecastShown && m_marks.forecast) {
        high = std::max(high, m_marks.forecastUpper);
        low = std::min(low, m_marks.forecastLower);
    }
    ScaleOverlays(&high, &low);
    // A flat range would leave the axis without height: prices all at 10 become 5..15.
    if (high - low < FLT_MIN) {
        high += 5.0f;
        low -= 5.0f;
    }
    // Tick charts get a margin of 0.1% at each end, so 10..20 becomes 9.99..20.02. It comes last
    // so that it also covers the overlays and the flat case.
    if (m_pOwner && m_pOwner->GetDataCycle() == 2) {
        low *= 0.999f;
        high *= 1.001f;
    }
    m_pValueAxis->SetValueRange(high, low, TRUE, FALSE);
    m_pValueAxis->RecalcPixelRange();
    return TRUE;
}

void CCandleChartRegion::RecalcLayout()
{
    m_nExtraTopInset = Metric(kMetricAxisInset);
    CIndicatorRegion::RecalcLayout();
    const int m0 = Metric(kMetricTitle), m1 = Metric(kMetricTimeAxis), m3 = Metric(kMetricAxisInset);
    // In this mode the plot and the value axis start one title height lower, and the title grows
    // by the same amount to fill the gap. A title height of 18 gives a start margin of 38.
    if (m_pOwner && m_pOwner->GetQuoteDetailMode() == 1) {
        m_rcArea.top += m0;
        m_pValueAxis->m_rcGrid = m_rcArea;
        m_pValueAxis->m_nStartMargin = 2 * m0 + 2;
        m_pValueAxis->m_nEndMargin = m3;
        CRect axis = m_pValueAxis->m_rcAxis;
        axis.top += m0;
        m_pValueAxis->SetAxisRect(axis);
        m_pTimeAxis->m_rcGrid = m_rcArea;
        m_rcTitle.bottom += m0;
    }
    // Taken after the shift above, so that the cycle label and quote box follow the moved axis.
    const CRect& axis = m_pValueAxis->m_rcAxis;
    m_rcCycleLabel = CRect(axis.left, axis.bottom, axis.right, axis.bottom + m1);
    m_rcSlider = CRect(m_rcArea.left, m_rcArea.bottom - 6, m_rcArea.right, m_rcArea.bottom);
    // The height grows with the measured text: at 12 pixels a line it is 25 * 12 + 130 = 430.
    m_rcQuoteBox = CRect(axis.left + 1, axis.top + 16, axis.right - 1, axis.top + 16 + 25 * m_nQuoteTextHeight + 130);
    const int w = m_nQuoteTextWidth;
    // Text wider than the axis widens the box towards the plot, with its outer edge fixed. On a 50
    // pixel axis, text of 70 gives a box of 72.
    if (w > axis.Width()) {
        if (m_bAxisOnLeft)
            m_rcQuoteBox.right = m_rcQuoteBox.left + w + 2;
        else
            m_rcQuoteBox.left = m_rcQuoteBox.right - w - 2;
    }
}

int CCandleChartRegion::SliderPosition() const
{
    const int end = m_pOwner ? m_pOwner->GetEndBarIndex() : 0;
    // End bar 299 with a page of 100 gives 199. The inner max keeps the upper bound at 0 when
    // there are no bars, since std::clamp needs bounds in order.
    return std::clamp(end - m_nSliderPage, 0, std::max(m_nBarCount - 1, 0));
}

std::string CCandleChartRegion::TitleHead() const
{
    CSecurities* security = PaneSecurity();
    if (!security || !m_pDataList)
        return std::string();
    return security->GetName() + "(" + CycleName(m_pOwner ? m_pOwner->GetDataCycle() : m_wDataCycle) + ")";
}

std::vector<SDetailPiece> CCandleChartRegion::DetailLine() const
{
    std::vector<SDetailPiece> pieces;
    CSecurities* security = PaneSecurity();
    // The owner's main list takes precedence; the pane's own list serves only when there is no
    // owner.
    const SChartDataList* list = m_pOwner ? m_pOwner->GetMainDataList() : m_pDataList;
    if (!security || !list)
        return pieces;
    if (list->GetCount() == 0) {
        pieces.push_back({"无数据", 1, 2});
        return pieces;
    }
    const int i = TitleCursorIndex();
    if (i < 0 || i >= list->GetCount())
        return pieces;
    const SHisData& bar = list->BarAt(i);
    const bool first = i == 0;
    // The first bar has no predecessor, so it is compared with itself and its open serves as the
    // reference in place of the previous close.
    const SHisData& before = first ? bar : list->BarAt(i - 1);
    const float reference = first ? bar.open : before.close;
    const ChinaDateTime date = ToChinaTime(bar.time);
    pieces.push_back({security->GetCode(), 1, 2});
    pieces.push_back({Format("%04d/%02d/%02d", date.year, date.month, date.day), 1, 2});
    const int decimals = security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
    // Builds a format from the security's decimals: 3 gives "%.3f", and 2 is used when the kind is
    // unknown.
    const std::string priceFormat = Format("%%.%sf", std::to_string(decimals).c_str());
    // Colour and arrow answer different questions. The colour compares the value with the
    // reference, the arrow with the same price of the bar before. With a reference of 10, a high
    // of 10.5 after one of 10.8 is in the rising colour with a down arrow.
    auto price = [&](const char* label, float value, float previous) {
        pieces.push_back({Format("%s:%s", label, Format(priceFormat.c_str(), value).c_str()) +
                              Arrow(value, previous, first),
                          value > reference ? kColourRising : kColourFalling, 2});
    };
    price("开", bar.open, before.open);
    price("高", bar.high, before.high);
    price("低", bar.low, before.low);
    price("收", bar.close, before.close);
    pieces.push_back({Format("%s:%.0f", "量", bar.volume) + Arrow(bar.volume, before.volume, first), 1, 2});
    // For futures the amount is shown as a position count; for others it is money, divided by
    // 10000 to match the unit in the text.
    const bool futures = security->IsFutures();
    if (futures)
        pieces.push_back({Format("%s:%.0f", "仓", bar.amount) + Arrow(bar.amount, before.amount, first), 1, 2});
    else
        pieces.push_back(
            {Format("%s:%.0f万", "额", bar.amount / 10000.0f) + Arrow(bar.amount, before.amount, first), 1, 2});
    const float change = bar.close - reference;
    // A close of 10.5 against a reference of 10 gives 0.50 and 5.00%. A zero reference gives 0
    // rather than a division by zero.
    const float percent = reference != 0 ? change / reference * 100.0f : 0.0f;
    pieces.push_back({Format("%s:%.2f %s:%.2f%%", "涨", change, "幅", percent),
                      change >= 0 ? kColourRising : kColourFalling, 3});
    const float amplitude = reference != 0 ? (bar.high - bar.low) / reference * 100.0f : 0.0f;
    if (futures) {
        // Only growth counts: a fall from 500 to 450 shows 0, as does the first bar.
        const float increase = first ? 0.0f : std::max(bar.amount - before.amount, 0.0f);
        pieces.push_back({Format("%s:%.2f%% %s:%.0f", "振", amplitude, "增", increase), 1, 10});
    } else {
        const float lots = security->GetFloatLots();
        // Volume as a percentage of the floating lots, or 0 when that figure isn't positive.
        const float turnover = lots > 0 ? bar.volume / lots * 100.0f : 0.0f;
        pieces.push_back({Format("%s:%.2f%% %s:%.2f%%", "振", amplitude, "换", turnover), 1, 10});
    }
    if (security->m_dSlope > 0)
        pieces.push_back({Format("斜:%s", FormatNumberShortest(security->m_dSlope).c_str()), 1, 2});
    return pieces;
}

bool CCandleChartRegion::GetAxisBasePrices(float* lastClose, float* firstOpen) const
{
    const CCandleLineObjArr& c = *m_pCandles;
    const int n = c.BarCount();
    // With no bars, or a visible range that doesn't fit them, both outputs stay untouched, so
    // callers must check the result before using them.
    if (n == 0 || c.m_nFirstVisible < 0 || c.m_nLastVisible >= n || c.m_nLastVisible < c.m_nFirstVisible)
        return false;
    *lastClose = c.Bar(c.m_nLastVisible).close;
    *firstOpen = c.Bar(c.m_nFirstVisible).open;
    return true;
}

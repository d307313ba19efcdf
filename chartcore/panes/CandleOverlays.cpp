// The price pane's overlaid securities and its ex-rights and information marks.

#include "chartcore/panes/CandleChartRegion.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/panes/PaneColours.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>

namespace {

// The overlay axis follows the pane's axis: kind, insets, flip and rectangles.
void FollowAxis(CCoordinateAxis& axis, const CCoordinateAxis& main)
{
    // The value range is left out: ScaleOverlays sets it after this call, and an axis fresh from
    // AddOverlay has none from here.
    axis.SetPlacement(main.GetPlacement());
    axis.m_rcPlot = main.m_rcPlot;
    axis.m_rcGrid = main.m_rcGrid;
    axis.SetAxisRect(main.m_rcAxis);
    axis.m_nStartMargin = main.m_nStartMargin;
    axis.m_nEndMargin = main.m_nEndMargin;
    axis.m_bUpsideDown = main.m_bUpsideDown;
    axis.m_bReverse = main.m_bReverse;
    axis.SetScaleType(main.GetScaleKind(), main.IsLogarithmic() ? 1 : 0);
    // Comes after the placement, rectangles, margins and flips, so the pixel span is worked out
    // from the new ones.
    axis.RecalcPixelRange();
}

} // namespace

// FALSE means there was nothing to lay the overlay on: no security, no bars, or a window without a
// security. TRUE covers a repeated request and also an overlay whose load produced no series.
BOOL CCandleChartRegion::AddOverlay(CSecurities* security)
{
    CSecurities* current = m_pOwner ? m_pOwner->GetSecurity() : nullptr;
    if (!security || !m_pDataList || m_pDataList->GetCount() == 0 || !current)
        return FALSE;
    // A duplicate is the pair of overlay and main security, so the same overlay under another main
    // security gets an entry of its own.
    for (const auto& item : m_arrOverlays)
        if (item->m_pSecurity == security && item->m_pMainSecurity == current)
            return TRUE;
    auto item = std::make_unique<COverlapSecItem>(current, security);
    item->m_pAxis = std::make_unique<CCoordinateAxis>();
    // The reference is to the item, not to the unique_ptr, so it stays valid through the move and
    // any growth of the array.
    COverlapSecItem& added = *item;
    m_arrOverlays.push_back(std::move(item));
    // Loads the whole array, not just the new item, and gives the new item its colour by position.
    LoadOverlays();
    if (added.m_pSeries) {
        added.m_pSeries->m_nChartType = m_pCandles->m_nChartType;
        added.m_pSeries->SetAxes(added.m_pAxis.get(), m_pTimeAxis);
    }
    FollowAxis(*added.m_pAxis, *m_pValueAxis);
    return TRUE;
}

void CCandleChartRegion::RecolourOverlays()
{
    for (size_t k = 0; k < m_arrOverlays.size(); ++k)
        m_arrOverlays[k]->SetColor(PaneColour(kIndicatorPaletteFirst + static_cast<int>(k)));
}

// With byMain set, security names the main security and every overlay added under it goes.
// Otherwise it names the overlay, and just the first match is removed, whatever its main security.
void CCandleChartRegion::RemoveOverlay(CSecurities* security, BOOL byMain)
{
    if (byMain) {
        std::erase_if(m_arrOverlays, [&](const auto& item) { return item->m_pMainSecurity == security; });
    } else {
        auto it = std::find_if(m_arrOverlays.begin(), m_arrOverlays.end(),
                               [&](const auto& item) { return item->m_pSecurity == security; });
        if (it != m_arrOverlays.end())
            m_arrOverlays.erase(it);
    }
    // Colours follow the positions, so the next overlay added takes a colour
    // no other overlay shows.
    RecolourOverlays();
}

void CCandleChartRegion::RemoveOverlayBySeries(const CChartObjArr* series)
{
    // An overlay that has no series holds a null pointer, so without this test a null argument
    // would match and remove it.
    if (!series)
        return;
    auto it = std::find_if(m_arrOverlays.begin(), m_arrOverlays.end(),
                           [&](const auto& item) { return item->m_pSeries.get() == series; });
    if (it != m_arrOverlays.end())
        m_arrOverlays.erase(it);
    RecolourOverlays();
}

void CCandleChartRegion::RemoveAllOverlays()
{
    m_arrOverlays.clear();
    // Without this the next LoadOverlays would go on tracking the market index.
    m_bFollowIndex = FALSE;
}

// When the window moves to a security of another market, the overlaid index is exchanged for the
// new market's. The item is changed in place, so it keeps its position and therefore its colour.
void CCandleChartRegion::FollowMarketIndex()
{
    if (!m_bFollowIndex || !m_pOwner)
        return;
    CSecurities* current = m_pOwner->GetSecurity();
    CSecMarket* market = current ? current->GetMarket() : nullptr;
    CSecurities* index = market ? market->GetIndexSecurity() : nullptr;
    if (!index || !m_pFollowedIndex || index == m_pFollowedIndex)
        return;
    for (auto& item : m_arrOverlays) {
        if (item->m_pSecurity == m_pFollowedIndex) {
            item->m_pSecurity = index;
            item->m_pMainSecurity = current;
            break;
        }
    }
    m_pFollowedIndex = index;
}

void CCandleChartRegion::LoadOverlays()
{
    // Has to precede the loads, so that a retargeted item reads the bars of its new index.
    FollowMarketIndex();
    for (auto& item : m_arrOverlays)
        item->LoadData(m_pDataList, this);
    RecolourOverlays();
}

// Hands out borrowed pointers: the list stays owned by the overlay. The outputs are written only
// when the result is true.
bool CCandleChartRegion::GetOverlayData(int k, CSecurities** security, SChartDataList** list, int* firstValid) const
{
    if (k < 0 || k >= GetOverlayCount())
        return false;
    const COverlapSecItem& item = *m_arrOverlays[size_t(k)];
    if (!item.m_pDataList)
        return false;
    *security = item.m_pSecurity;
    *list = item.m_pDataList.get();
    *firstValid = item.FirstValid();
    return true;
}

// Takes the candles' range in high and low and widens it to take in the overlays. Percent example:
// base 10 with range 12 to 9 gives 1.2 and 0.9; an overlay opening at 50 with range 65 to 48 gives
// 1.3 and 0.96. The result is 1.3 and 0.9, so the pane gets 13 to 9 and the overlay's axis 65 to
// 45.
void CCandleChartRegion::ScaleOverlays(float* high, float* low)
{
    if (m_arrOverlays.empty())
        return;
    auto visible = [&](COverlapSecItem& item) {
        if (!item.m_pSeries || !item.m_pSeries->GetDataList())
            return false;
        // The axes are set before the visible bars are worked out, and firstOpen is read after
        // that, since it indexes by m_nFirstVisible.
        item.m_pSeries->SetAxes(item.m_pAxis.get(), m_pTimeAxis);
        return item.m_pSeries->CalcVisibleRangeSkipEmpty() != 0;
    };
    auto firstOpen = [](const CCandleLineObjArr& s) { return s.Bar(s.m_nFirstVisible).open; };
    const bool percent = m_pValueAxis->GetScaleKind() == AXIS_SCALE_PERCENT;
    // With no visible candle the base is 0, which sends even a percent axis to the plain price
    // branch below.
    const float base = m_pCandles->m_nFirstVisible >= 0 && m_pCandles->BarCount() > 0 ? firstOpen(*m_pCandles) : 0;
    if (percent && base > FLT_MIN) {
        // Every security on a scale relative to its own first visible open:
        // equal moves line up whatever the price levels.
        float relHigh = *high / base, relLow = *low / base;
        for (auto& item : m_arrOverlays) {
            if (!visible(*item))
                continue;
            const float own = firstOpen(*item->m_pSeries);
            float h = 0, l = 0;
            if (own > FLT_MIN && item->m_pSeries->GetValueRange(&h, &l)) {
                relHigh = std::max(relHigh, h / own);
                relLow = std::min(relLow, l / own);
            }
        }
        // A second pass, because relHigh and relLow are not final until the last overlay has been
        // seen.
        for (auto& item : m_arrOverlays) {
            FollowAxis(*item->m_pAxis, *m_pValueAxis);
            const float own = item->m_pSeries && item->m_pSeries->m_nFirstVisible >= 0
                                  ? firstOpen(*item->m_pSeries)
                                  : 0;
            if (own > FLT_MIN)
                item->m_pAxis->SetValueRange(relHigh * own, relLow * own, TRUE, TRUE);
        }
        *high = relHigh * base;
        *low = relLow * base;
        return;
    }
    for (auto& item : m_arrOverlays) {
        float h = 0, l = 0;
        if (visible(*item) && item->m_pSeries->GetValueRange(&h, &l)) {
            *high = std::max(*high, h);
            *low = std::min(*low, l);
        }
    }
    // Overlays without visible bars get the shared range too, so one price has one height on every
    // axis.
    for (auto& item : m_arrOverlays) {
        FollowAxis(*item->m_pAxis, *m_pValueAxis);
        item->m_pAxis->SetValueRange(*high, *low, TRUE, TRUE);
    }
}

// PaneSecurity may be the pane's own security rather than the window's. While the marks are off
// they are left as they were, not cleared.
void CCandleChartRegion::UpdateSplitMarks()
{
    CSecurities* security = PaneSecurity();
    if (!m_bSplitMarksOff && security)
        m_pSplitMarks->SetSecurity(security, m_pDataList);
}

void CCandleChartRegion::UpdateInfoMineMarks()
{
    CSecurities* security = PaneSecurity();
    if (m_bInfoMarksOn && security)
        m_pInfoMarks->SetSecurity(security, m_pDataList);
}

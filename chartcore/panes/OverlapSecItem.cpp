/*
 * Fits a second security's bars onto the main chart's bars so that both can be drawn along one
 * time axis. LoadData empties the item, fetches bars through the pane's owner and, on cycles other
 * than intraday, passes them to AlignOverlayBars, whose result becomes the series' data and valid
 * range. SetColor then fills the series with one colour per record. It has to follow LoadData,
 * which clears those values.
 */
#include "chartcore/panes/OverlapSecItem.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "foundation/util/PeriodMath.h"
#include "securities/Securities.h"

int AlignOverlayBars(const SDataList& main, const std::vector<SHisData>& overlay, uint16_t cycle, SChartDataList& out)
{
    const int n = main.GetCount();
    std::vector<SHisData> bars(static_cast<size_t>(n > 0 ? n : 0));
    const DataCycle period = static_cast<DataCycle>(cycle);
    int first = -1;
    // j only moves forward, so both lists are walked once and must be in time order. For main days
    // 1 to 4 and overlay days 2 and 4 closing at 10 and 12, record 0 is empty, record 2 is flat at
    // 10, and the result is 1.
    size_t j = 0;
    bool seen = false;
    float lastClose = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t time = main.GetTimeAt(i);
        while (j < overlay.size() && CompareTimeByPeriod(overlay[j].time, time, period, false) < 0) {
            lastClose = overlay[j].close;
            seen = true;
            ++j;
        }
        SHisData& bar = bars[size_t(i)];
        if (j < overlay.size() && CompareTimeByPeriod(overlay[j].time, time, period, false) == 0) {
            bar = overlay[j];
            lastClose = bar.close;
            seen = true;
            ++j;
            if (first < 0)
                first = i;
            continue;
        }
        bar = SHisData{};
        if (seen)
            bar.open = bar.high = bar.low = bar.close = lastClose;
    }
    out.Clear();
    out.SetCycle(main.m_wCycle, main.m_wCycleParam);
    out.AssignBars(bars);
    return first;
}

COverlapSecItem::COverlapSecItem(CSecurities* mainSecurity, CSecurities* overlaySecurity)
    : m_pMainSecurity(mainSecurity), m_pSecurity(overlaySecurity)
{
}

COverlapSecItem::~COverlapSecItem() = default;

int COverlapSecItem::FirstValid() const
{
    return m_pSeries ? m_pSeries->m_nFirstValid : -1;
}

void COverlapSecItem::LoadData(const SChartDataList* main, CCandleChartRegion* pane)
{
    if (!main || main->GetCount() == 0 || !pane)
        return;
    if (!m_pSeries) {
        m_pSeries = std::make_unique<CCandleLineObjArr>(pane);
        m_pSeries->m_bSkipEmpty = TRUE;
        m_pSeries->m_bColourCandles = TRUE;
    }
    m_pSeries->m_pSecurity = m_pSecurity;
    // The series lets go of the old list before m_pDataList frees it. A later return for lack of
    // bars then leaves the item without data or valid range.
    m_pSeries->SetDataList(nullptr);
    m_pSeries->ClearValues();
    m_pSeries->m_nFirstValid = m_pSeries->m_nLastValid = -1;
    m_pSeries->m_nValidCount = 0;
    m_pDataList.reset();
    IChartPaneOwner* owner = pane->GetPaneOwner();
    if (!owner || !m_pSecurity)
        return;
    if (main->IsIntraday()) {
        // Minutes of another market run on other sessions: they cannot share
        // the main chart's minute axis.
        if (m_pMainSecurity && m_pMainSecurity->GetMarket() != m_pSecurity->GetMarket())
            return;
        auto minutes = std::make_unique<SChartDataList>();
        if (owner->LoadAuxDataList(CYCLE_REALTIME, m_pSecurity, minutes.get()))
            m_pDataList = std::move(minutes);
        // The minutes stay unaligned in m_pDataList and are not given to the series, so FirstValid
        // remains -1 here.
        return;
    }
    SChartDataList loaded;
    if (!owner->LoadAuxDataList(main->m_wCycle, m_pSecurity, &loaded) || loaded.GetCount() == 0)
        return;
    std::vector<SHisData> bars(static_cast<size_t>(loaded.GetCount()));
    for (int i = 0; i < loaded.GetCount(); ++i)
        bars[size_t(i)] = loaded.BarAt(i);
    m_pDataList = std::make_unique<SChartDataList>();
    const int first = AlignOverlayBars(*main, bars, main->m_wCycle, *m_pDataList);
    m_pSeries->SetDataList(m_pDataList.get());
    if (first >= 0)
        m_pSeries->SetValidRange(first, m_pDataList->GetCount() - 1);
}

void COverlapSecItem::SetColor(COLORREF colour)
{
    if (!m_pDataList || m_pDataList->GetCount() == 0 || !m_pSeries)
        return;
    m_pSeries->m_crColour = colour;
    const int n = m_pDataList->GetCount();
    auto values = std::make_unique<float[]>(static_cast<size_t>(n));
    // A colour of three 8-bit channels stays below 2^24, so a float holds it exactly.
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = static_cast<float>(colour);
    const int first = m_pSeries->m_nFirstValid, last = m_pSeries->m_nLastValid;
    // The values are colours of every record; the valid range stays the bars'.
    m_pSeries->AttachValues(std::move(values), n, first, last);
    // Both ends count: bars 3 to 9 give 7. Without overlap first is -1 and the count 0.
    m_pSeries->m_nValidCount = first >= 0 ? last - first + 1 : 0;
}

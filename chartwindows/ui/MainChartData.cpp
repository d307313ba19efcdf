#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/data/ChartDataLoaders.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/AxisPainter.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/SeriesPainter.h"
#include "chartwindows/BarTip.h"
#include "chartwindows/CursorLabels.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "chartcore/RegionOwner.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

SChartDataList* CMainChartWnd::GetMainDataList() const
{
    return const_cast<SChartDataList*>(&m_klineData);
}

bool CMainChartWnd::GetVisibleBarRange(int* first, int* last) const
{
    *first = m_range.firstVisible;
    *last = m_range.lastVisible;
    return m_klineData.GetCount() > 0;
}

int CMainChartWnd::LoadData()
{
    CSecurities* security = GetSecurity();
    m_klineData.Clear();
    m_klineData.SetCycle(m_wCycle);
    if (!security)
        return FALSE;
    if (IsRealMode())
        return LoadIntradayChartData(&m_klineData, security);
    return LoadChartDataList(&m_klineData, security, m_wCycle);
}

void CMainChartWnd::Refresh()
{
    LoadData();
    const int n = m_klineData.GetCount();
    if (IsRealMode()) {
        if (CSecurities* s = GetSecurity())
            if (s->GetMarket() && s->GetMarket()->GetTotalMinutes() > 0)
                m_realMinutes = static_cast<int>(s->GetMarket()->GetTotalMinutes());
        m_previousClose = n > 0 ? m_klineData.BarAt(0).open : 0;
        m_realTime.SetSource(&m_klineData, GetSecurity());
        m_realTime.RebuildTimes();
        m_realTime.SetValueRange(static_cast<float>(m_realMinutes - 1), 0, FALSE, FALSE);
        m_range.cursorIndex = std::max(n - 1, 0);
    } else {
        CTimeCoordinateAxis& time = TimeAxis();
        time.SetSource(&m_klineData, GetSecurity());
        time.RebuildTimes();
        BindKLinePanes(true);
        m_range.UpdateViewRange(n, time);
    }
    RecalcLayout();
    Invalidate();
}


// ---- data

void CMainChartWnd::UpdateLastBar(const SHisData& bar, bool appended)
{
    if (IsRealMode() || m_klineData.GetCount() == 0)
        return;
    std::vector<SHisData> bars;
    if (appended) {
        bars.reserve(m_klineData.GetCount() + 1);
        for (int i = 0; i < m_klineData.GetCount(); ++i)
            bars.push_back(m_klineData.BarAt(i));
        bars.push_back(bar);
        m_klineData.AssignBars(bars);
        Refresh();
        return;
    }
    SChartBarItem& last = m_klineData.m_arrBarItems.back();
    static_cast<SHisData&>(last) = bar;
    // What the value axes showed before, to see whether the scales move.
    std::vector<std::pair<float, float>> ranges;
    for (int i = 0; i < m_kline.count; ++i)
        ranges.emplace_back(KLinePane(i)->GetValueAxis()->GetMax(), KLinePane(i)->GetValueAxis()->GetMin());
    // A formula whose earlier values follow the last bar (one looking ahead,
    // as REFX does, or ZIG's last leg) redraws its whole line.
    bool repaintAll = false;
    for (int i = 0; i < m_kline.count; ++i) {
        KLinePane(i)->CalculateIfChanged();
        repaintAll = repaintAll || KLinePane(i)->ChangedBeforeLastBar();
    }
    AutoScalePanes();
    for (int i = 0; i < m_kline.count && !repaintAll; ++i) {
        const CCoordinateAxis* a = KLinePane(i)->GetValueAxis();
        repaintAll = a->GetMax() != ranges[i].first || a->GetMin() != ranges[i].second;
    }
    if (repaintAll) {
        Invalidate();
        return;
    }
    // Same scales and earlier values: only the last bar's column changes (its
    // candle and its line ends), and the titles when they show that bar.
    const CTimeCoordinateAxis& time = *m_pPricePane->GetOwnTimeAxis();
    const int lastBar = m_klineData.GetCount() - 1;
    const int x = time.BarX(static_cast<float>(lastBar));
    const int half = std::max(static_cast<int>(time.GetPixelSpan() / std::max(time.GetValueSpan(), 1.0f)), 2);
    if (GetOwner()) {
        GetOwner()->InvalidateRegionRect(CRect(x - 2 * half, m_rcRegion.top, x + 2 * half + 1, m_rcRegion.bottom));
        for (int i = 0; i < m_kline.count; ++i)
            if (KLinePane(i)->TitleCursorIndex() == lastBar)
                GetOwner()->InvalidateRegionRect(KLinePane(i)->m_rcTitle);
    }
}

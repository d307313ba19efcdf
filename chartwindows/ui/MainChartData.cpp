#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/data/ChartDataLoaders.h"
#include "chartcore/data/SecurityQuoteValue.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/AxisPainter.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/PanePainter.h"
#include "chartcore/ui/SeriesPainter.h"
#include "chartwindows/BarTip.h"
#include "chartwindows/RealChartRegion.h"
#include "chartwindows/CursorLabels.h"
#include "chartwindows/HistoryReplay.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "chartcore/RegionOwner.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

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
    if (!IsRealMode())
        return LoadKLineBars(m_klineData);
    CSecurities* security = GetSecurity();
    m_klineData.Clear();
    m_klineData.SetCycle(m_wCycle);
    return security ? LoadIntradayChartData(&m_klineData, security) : FALSE;
}

int CMainChartWnd::LoadKLineBars(SChartDataList& list)
{
    CSecurities* security = GetSecurity();
    list.Clear();
    list.SetCycle(m_wCycle);
    if (!security)
        return FALSE;
    const int loaded = LoadChartDataList(&list, security, m_wCycle);
    // While history replay runs the chart stops at the replay position.
    ApplyReplayToBars(list, security, m_wCycle);
    return loaded;
}

bool CMainChartWnd::LoadAuxDataList(uint16_t cycle, CSecurities* security, SChartDataList* out)
{
    if (!security)
        security = GetSecurity();
    if (!security || !out)
        return false;
    out->Clear();
    out->SetCycle(cycle);
    if (cycle == CYCLE_REALTIME)
        return LoadIntradayChartData(out, security);
    return LoadChartDataList(out, security, cycle);
}

float CMainChartWnd::GetQuoteField(int field, CSecurities* security) const
{
    return GetSecurityQuoteValue(field, security ? security : GetSecurity());
}

void CMainChartWnd::ReadRangeSettings()
{
    m_range.ReadSettings(static_cast<int>(GetMirrorSetting(SET_DEFAULT_BAR_COUNT)),
                         static_cast<int>(GetMirrorSetting(SET_FUTURE_BAR_SPACE)));
}

void CMainChartWnd::UpdateViewRange()
{
    m_range.UpdateViewRange(m_klineData.GetCount(), TimeAxis());
}

void CMainChartWnd::UpdateRealViewRange()
{
    const int n = m_klineData.GetCount();
    CSecurities* security = GetSecurity();
    if (m_pRealChart)
        m_realMinutes = m_pRealChart->DayMinutes();
    m_range.cursorIndex = std::max(n - 1, 0);
    if (!security || n < 1)
        return;
    m_range.lastVisible = n - 1;
    m_range.lastIndex = m_realMinutes - 1;
}

void CMainChartWnd::ClearEmptyPanes()
{
    // Nothing to show: the indicator panes' axes read 10 .. 0 rather than the
    // previous security's values.
    for (int i = 1; i < m_kline.count; ++i)
        KLinePane(i)->GetValueAxis()->SetValueRange(10.0f, 0.0f, TRUE, FALSE);
}

void CMainChartWnd::Refresh()
{
    ReadRangeSettings();
    const bool loaded = LoadData() && m_klineData.GetCount() > 0;
    RecalcAreaStat();
    if (IsRealMode()) {
        // The chart takes its rectangle first: its scales are made for it.
        LayoutIntraday();
        if (m_pRealChart) {
            m_pRealChart->SetDataList(&m_klineData);
            SyncOverlaysAfterLoad();
            m_pRealChart->Calculate();
        }
        UpdateRealViewRange();
    } else {
        CTimeCoordinateAxis& time = TimeAxis();
        time.SetSource(&m_klineData, GetSecurity());
        time.RebuildTimes();
        // The overlays follow the new bars before the formulas reading them run.
        SyncOverlaysAfterLoad();
        BindKLinePanes(true);
        if (loaded)
            UpdateViewRange();
        else
            ClearEmptyPanes();
    }
    RecalcLayout();
    Invalidate();
    // The crosshair stays on the bar under it (the bars may have moved).
    if (m_crosshairOn && loaded)
        MoveCrosshair(m_crossPt.x, m_crossPt.y, -1);
    // A new cycle or security takes the day recall away; a day whose minutes
    // came meanwhile shows.
    FollowDayRecall();
}


// ---- data

void CMainChartWnd::TakeNewQuotes()
{
    FollowDayRecall();
    const int n = m_klineData.GetCount();
    if (IsRealMode() || n == 0 || OverlayCount() > 0 || m_bShowAreaStat) {
        Refresh();
        return;
    }
    SChartDataList fresh;
    const bool loaded = LoadKLineBars(fresh) && fresh.GetCount() > 0;
    // The bars before the last are compared whole, ex-rights marks
    // included: a quote moves only today's bar, and anything else that moved
    // (a new bar, a day's bars stored meanwhile) is a refresh's work.
    const std::vector<SChartBarItem>& now = fresh.m_arrBarItems;
    const std::vector<SChartBarItem>& shown = m_klineData.m_arrBarItems;
    const bool sameBefore = loaded && now.size() == static_cast<size_t>(n) && shown.size() == static_cast<size_t>(n) &&
                            std::memcmp(now.data(), shown.data(), (n - 1) * sizeof(SChartBarItem)) == 0 &&
                            now.back().flags == shown.back().flags && now.back().time == shown.back().time;
    if (!sameBefore) {
        Refresh();
        return;
    }
    if (std::memcmp(&now.back(), &shown.back(), sizeof(SChartBarItem)) != 0)
        UpdateLastBar(now.back(), false);
}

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
    // candle and its line ends), and the titles when they show that bar: the
    // part of each that its title paints whole, so that the paint of that
    // part draws no pane under it (the column holds whatever else changed).
    const CTimeCoordinateAxis& time = *m_pPricePane->GetOwnTimeAxis();
    const int lastBar = m_klineData.GetCount() - 1;
    const int x = time.BarX(static_cast<float>(lastBar));
    const int half = std::max(static_cast<int>(time.GetPixelSpan() / std::max(time.GetValueSpan(), 1.0f)), 2);
    if (!GetOwner())
        return;
    // The column and the titles' parts, each asked for on its own: the
    // picture and the window join what they are asked for into one region.
    std::vector<CRect> changed{CRect(x - 2 * half, m_rcRegion.top, x + 2 * half + 1, m_rcRegion.bottom)};
    const std::vector<CIndicatorRegion*> titled = TitledPanes();
    const SChartPaintContext pc = Paint();
    for (int i = 0; i < m_kline.count; ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        if (pane->TitleCursorIndex() != lastBar)
            continue;
        const CRect cover = PaneTitleCover(*pane);
        if (cover.IsRectEmpty()) {
            changed.push_back(pane->m_rcTitle);
            continue;
        }
        // Only the columns the title showed its values in before and shows
        // them in now: beside them its cover stays as it is. That holds while
        // the window shows the kept picture's titles (the overlay draws none
        // of another bar over them). The column still crosses the cover, which
        // the title paints there as it was: whole, it is painted as one piece
        // (cut at each title's rows it came in a piece per band of rows, each
        // drawing again the panes and titles it met).
        const auto at = std::find(titled.begin(), titled.end(), pane) - titled.begin();
        const SPaneTitleValues before = at < static_cast<std::ptrdiff_t>(m_titleValues.size()) && OverlayTitlesBar() < 0
                                            ? m_titleValues[at]
                                            : SPaneTitleValues{INT_MIN, INT_MAX};
        CRect part = cover;
        if (pc.fonts && (before.left > cover.left || before.right < cover.right)) {
            const SPaneTitleValues now = PaneTitleValueColumns(*pane, pc);
            part.left = std::clamp(std::min(before.left, now.left), cover.left, cover.right);
            part.right = std::clamp(std::max(before.right, now.right), part.left, cover.right);
        }
        changed.push_back(part);
    }
    for (const CRect& part : changed)
        GetOwner()->InvalidateRegionRect(part);
}

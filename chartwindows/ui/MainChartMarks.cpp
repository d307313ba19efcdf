// The main chart's overlaid securities and the marks other windows set on
// its price pane: the located bar, highlighted runs, the forecast band and
// the copy of chosen bars for a pattern.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/FormulaObject.h"
#include "formula/core/FormulaLanguage.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "acquisition/DataRequest.h"
#include "chartwindows/ChartMarkRanges.h"
#include "chartwindows/RealChartRegion.h"
#include "chartwindows/ui/ChartMarks.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "resources/StringTable.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>

namespace {

constexpr int kMaxOverlays = 10;
constexpr UINT kIdsPercentAxisQuestion = 62548; // "是否将主图坐标设为百分比坐标"
constexpr UINT kIdsTooManyOverlays = 62549;     // "最多只能叠加十只品种"

// HighlightBarsEndingAt's owner: the run has no result object behind it.
const char kBarsEndingAtMarker = 0;

// Compares object pointers, not codes, so a security is found only through the same CSecurities
// object.
bool Overlaid(const CCandleChartRegion& pane, const CSecurities* security)
{
    for (const auto& item : pane.Overlays())
        if (item->m_pSecurity == security)
            return true;
    return false;
}

} // namespace

void CMainChartWnd::RecalcOverlayReaders()
{
    // Formulas reading DATA2..DATA10 read the overlays: they run again over
    // the new set.
    if (IsRealMode())
        return;
    for (int i = 0; i < m_kline.count; ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        for (const CObjArrGroup* group : pane->Groups()) {
            // One such formula is enough, since Calculate runs for the pane as a whole; the break
            // keeps it from running once for each group.
            if (group->m_pFormula && (group->m_pFormula->m_wCodeFlags & FML_CODE_USES_DATAN)) {
                pane->Calculate();
                break;
            }
        }
    }
}

int CMainChartWnd::OverlayCount() const
{
    // Each mode has its own price pane with its own overlays, so the count may change when the
    // mode does.
    const CCandleChartRegion* pane = IsRealMode() ? static_cast<CCandleChartRegion*>(m_pRealChart) : m_pPricePane;
    return pane ? pane->GetOverlayCount() : 0;
}

bool CMainChartWnd::IsOverlaid(const CSecurities* security) const
{
    const CCandleChartRegion* pane = IsRealMode() ? static_cast<CCandleChartRegion*>(m_pRealChart) : m_pPricePane;
    return pane && security && Overlaid(*pane, security);
}

// Returns 1 only when the overlay was added, and 0 for a missing pane or security, a duplicate, a
// full pane or a refusal by the pane. With clearFirst the old overlays of both modes are already
// gone by then, even if the result is 0.
int CMainChartWnd::AddOverlay(CSecurities* security, bool clearFirst)
{
    if (clearFirst)
        RemoveOverlays(true, 0);
    CCandleChartRegion* pane = IsRealMode() ? static_cast<CCandleChartRegion*>(m_pRealChart) : m_pPricePane;
    if (!pane || !security || Overlaid(*pane, security))
        return 0;
    // Checked before adding: with nine overlays a tenth is still taken, with ten the user gets the
    // message.
    if (pane->GetOverlayCount() >= kMaxOverlays) {
        QVMessageBox(LoadResString(kIdsTooManyOverlays), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // Asked only for the first overlay on a K-line pane whose axis is not in percent yet.
    // Answering no keeps the axis, and the overlay is added all the same.
    if (!IsRealMode() && pane->GetOverlayCount() == 0 &&
        pane->GetValueAxis()->GetScaleKind() != AXIS_SCALE_PERCENT &&
        QVMessageBox(LoadResString(kIdsPercentAxisQuestion), MB_YESNO | MB_ICONQUESTION) == IDYES)
        SetMainAxisType(MainAxisType(), AXIS_SCALE_PERCENT);
    if (!IsRealMode())
        CancelBand();
    if (!pane->AddOverlay(security))
        return 0;
    // Remembers which main security the overlays were set for. SyncOverlaysAfterLoad compares
    // against it to tell a reload from a change of security.
    m_pOverlaySecurity = GetSecurity();
    // The feed is asked for the overlay's bars of the cycle; what arrives
    // later reloads the chart like any other history.
    if (const auto& request = ChartWindowServices().requestData) {
        SDataRequest r;
        r.mode = DATAREQ_HISTORY;
        r.entries.push_back({security->GetFullCode(), m_wCycle, 0});
        request(r);
    }
    // Comes before the scaling, so that the panes are fitted to the values calculated with the new
    // overlay.
    RecalcOverlayReaders();
    if (!IsRealMode())
        AutoScalePanes();
    Invalidate();
    return 1;
}

// A which of 1 clears the K-line price pane, 2 the intraday pane, and other values such as 0 clear
// both. The result tells whether there was an overlay to remove, and without one nothing is
// recalculated or repainted.
bool CMainChartWnd::RemoveOverlays(bool repaint, int which)
{
    bool removed = false;
    auto clear = [&](CCandleChartRegion* pane) {
        if (!pane)
            return;
        // The count has to be read before the removal. The "or" keeps a true from the first pane
        // when the second one is empty.
        removed = removed || pane->GetOverlayCount() > 0;
        pane->RemoveAllOverlays();
        pane->m_pFollowedIndex = nullptr;
    };
    if (which != 2)
        clear(m_pPricePane);
    if (which != 1)
        clear(m_pRealChart);
    if (removed)
        RecalcOverlayReaders();
    if (repaint && removed) {
        if (!IsRealMode())
            AutoScalePanes();
        Invalidate();
    }
    return removed;
}

void CMainChartWnd::RemoveOverlay(CSecurities* security, bool byMain, bool repaint)
{
    CCandleChartRegion* pane = IsRealMode() ? static_cast<CCandleChartRegion*>(m_pRealChart) : m_pPricePane;
    if (!pane || !security)
        return;
    // RemoveOverlay's effect is judged by the count before and after, so an unknown security
    // causes no recalculation or repaint.
    const int before = pane->GetOverlayCount();
    pane->RemoveOverlay(security, byMain ? TRUE : FALSE);
    if (pane->GetOverlayCount() != before)
        RecalcOverlayReaders();
    // Taking away the followed index also ends the following; otherwise the pane would go on
    // naming an index it no longer overlays.
    if (pane->m_pFollowedIndex && !Overlaid(*pane, pane->m_pFollowedIndex)) {
        pane->m_bFollowIndex = FALSE;
        pane->m_pFollowedIndex = nullptr;
    }
    if (repaint && pane->GetOverlayCount() != before) {
        if (!IsRealMode())
            AutoScalePanes();
        Invalidate();
    }
}

bool CMainChartWnd::IndexOverlaid() const
{
    const CCandleChartRegion* pane = IsRealMode() ? static_cast<CCandleChartRegion*>(m_pRealChart) : m_pPricePane;
    // The flag alone is not enough: RemoveOverlays clears m_pFollowedIndex but not m_bFollowIndex,
    // so the overlay count is checked too.
    return pane && pane->m_bFollowIndex && pane->GetOverlayCount() > 0;
}

void CMainChartWnd::ToggleIndexOverlay()
{
    CCandleChartRegion* pane = IsRealMode() ? static_cast<CCandleChartRegion*>(m_pRealChart) : m_pPricePane;
    CSecurities* security = GetSecurity();
    // The index comes from the market of the current security. Without a security, market or index
    // the key does nothing.
    CSecMarket* market = security ? security->GetMarket() : nullptr;
    CSecurities* index = market ? market->GetIndexSecurity() : nullptr;
    if (!pane || !index)
        return;
    if (pane->m_bFollowIndex) {
        // The index remembered when following began is the one to remove, since the current
        // security's market may have another index.
        CSecurities* followed = pane->m_pFollowedIndex ? pane->m_pFollowedIndex : index;
        pane->m_bFollowIndex = FALSE;
        pane->m_pFollowedIndex = nullptr;
        RemoveOverlay(followed, false, true);
        Invalidate();
        return;
    }
    // AddOverlay returns 0 for an index that is already overlaid, so the second test lets
    // following start on the existing overlay.
    if (AddOverlay(index, false) || Overlaid(*pane, index)) {
        pane->m_bFollowIndex = TRUE;
        pane->m_pFollowedIndex = index;
    }
}

void CMainChartWnd::SyncOverlaysAfterLoad()
{
    // Another security: its overlays go unless the setting keeps them (the
    // price pane then reloads them itself); the same one reloads them for the
    // new bars, cycle or adjustment.
    CSecurities* security = GetSecurity();
    for (CCandleChartRegion* pane : {static_cast<CCandleChartRegion*>(m_pPricePane),
                                     static_cast<CCandleChartRegion*>(m_pRealChart)}) {
        if (!pane || pane->GetOverlayCount() == 0)
            continue;
        const bool keep = GetMirrorSetting(SET_KEEP_MAIN_OVERLAY) != 0;
        // With the keep setting on, neither branch runs and the overlays are left as they are.
        // With it off, a changed security drops them and an unchanged one loads them again.
        if (security != m_pOverlaySecurity && !keep) {
            pane->RemoveAllOverlays();
            pane->m_pFollowedIndex = nullptr;
        } else if (!keep) {
            pane->LoadOverlays();
        }
    }
    // Set after the loop because both panes have to be compared with the previous security.
    m_pOverlaySecurity = security;
}

void CMainChartWnd::SetVolumeStackMode(int mode)
{
    // Out-of-range modes go to the nearest end: -1 becomes 0 and 7 becomes 3.
    m_volumeStackMode = std::clamp(mode, 0, 3);
    Invalidate();
}

// ---- marks

void CMainChartWnd::LocateBar(uint32_t time, const std::string& note, int place)
{
    if (IsRealMode() || !m_pPricePane || m_klineData.GetCount() == 0)
        return;
    // The bar of the time, else the first one after it.
    const int i = m_klineData.FindTime(time, false, 0);
    if (i < 0)
        return;
    SPriceMarks& marks = m_pPricePane->m_marks;
    marks.firstMarked = i;
    marks.located = 1;
    marks.locateNote = note;
    SViewRequest view;
    // The view moves only when LocateViewRange returns true; the mark is set either way.
    if (LocateViewRange(i, m_range.firstVisible, m_range.lastVisible, m_range.visibleBars, &view, place)) {
        // The wanted range goes into reqFirst and reqLast and takes effect through ApplyViewRange.
        // The scales are fitted afterwards, to the bars then in view.
        m_range.reqFirst = view.first;
        m_range.reqLast = view.last;
        m_range.ApplyViewRange(TimeAxis());
        AutoScalePanes();
    }
    Invalidate();
}

void CMainChartWnd::ClearLocateMark()
{
    if (!m_pPricePane)
        return;
    // firstMarked keeps its value, as the highlight functions use the same field for their runs.
    m_pPricePane->m_marks.located = 0;
    m_pPricePane->m_marks.locateNote.clear();
    Invalidate();
}

void CMainChartWnd::HighlightBarsEndingAt(uint32_t time, int n)
{
    if (IsRealMode() || !m_pPricePane || n < 1 || time < 1 || m_klineData.GetCount() == 0)
        return;
    // The bar of the time, else the last one before it.
    const int e = m_klineData.FindTime(time, false, 1);
    if (e < 0)
        return;
    // The run includes its last bar: e = 10 and n = 5 give bars 6 to 10. With e = 2 the start
    // stops at 0 and the run has three bars.
    const int s = std::max(0, e - n + 1);
    SPriceMarks& marks = m_pPricePane->m_marks;
    // The address of the static marker serves as a non-null owner that no other object can share.
    marks.highlightOwner = &kBarsEndingAtMarker;
    marks.firstMarked = s;
    marks.lastMarked = e;
    SViewRequest view;
    if (RunViewRange(s, e, m_range.firstVisible, m_range.lastVisible, m_range.visibleBars, m_range.futureBars,
                     &view)) {
        m_range.reqFirst = view.first;
        m_range.reqLast = view.last;
        m_range.ApplyViewRange(TimeAxis());
        AutoScalePanes();
    }
    Invalidate();
}

// Marks the bars between two times for an owner, in the price pane of the current mode. A null
// owner takes the highlight away.
void CMainChartWnd::HighlightRange(uint32_t fromTime, uint32_t toTime, const void* owner)
{
    if (m_klineData.GetCount() == 0 || (!m_pPricePane && !m_pRealChart))
        return;
    // The start looks forward to a bar and the end looks back, so the run does not reach beyond
    // the given times. When no bar lies between them, e falls before s.
    const int s = m_klineData.FindTime(fromTime, false, 0);
    const int e = m_klineData.FindTime(toTime, false, 1);
    CCandleChartRegion* pane = IsRealMode() ? static_cast<CCandleChartRegion*>(m_pRealChart) : m_pPricePane;
    if (!pane)
        return;
    SPriceMarks& marks = pane->m_marks;
    if (s < 0 || e < s) {
        // An empty run leaves an existing highlight standing, unless the call was meant to clear
        // it.
        if (!owner)
            marks.highlightOwner = nullptr;
        Invalidate();
        return;
    }
    marks.highlightOwner = owner;
    if (owner) {
        marks.firstMarked = s;
        marks.lastMarked = e;
        SViewRequest view;
        // In intraday mode the run is marked but the view is not moved.
        if (!IsRealMode() && RunViewRange(s, e, m_range.firstVisible, m_range.lastVisible, m_range.visibleBars,
                                          m_range.futureBars, &view)) {
            m_range.reqFirst = view.first;
            m_range.reqLast = view.last;
            m_range.ApplyViewRange(TimeAxis());
            AutoScalePanes();
        }
    }
    Invalidate();
}

// Shows the forecast band on the K-line chart. A design without results, or a chart without bars,
// leaves everything as it was, overlays included.
void CMainChartWnd::ShowForecast(const SForecastDesign& design)
{
    if (design.resultCount < 1 || m_klineData.GetCount() == 0 || !m_pPricePane || IsRealMode())
        return;
    RemoveOverlays(true, 0);
    // A missing or negative length is taken as 50 bars.
    const int length = design.length > 0 ? design.length : 50;
    const SViewRequest view = ForecastViewRange(m_range.lastIndex, m_range.visibleBars, length);
    m_range.reqFirst = view.first;
    m_range.reqLast = view.last;
    m_range.ApplyViewRange(TimeAxis());
    // Read after ApplyViewRange, so the cursor lands on the last bar of the new view, not of the
    // old one.
    m_range.cursorIndex = m_range.lastVisible;
    SPriceMarks& marks = m_pPricePane->m_marks;
    // The band is worked out from the close of the last loaded bar, which exists because an empty
    // list returned above.
    ForecastBandPrices(m_klineData.BarAt(m_klineData.GetCount() - 1).close, design.upperPercent,
                       design.lowerPercent, design.widthPercent, &marks.forecastUpper, &marks.forecastLower);
    marks.forecastShown = 1;
    // The marks own a clone, so they do not depend on the design's lifetime. A design that already
    // points at the marks' own drawing is not cloned again, and one without a drawing keeps the
    // earlier clone.
    if (design.drawing && design.drawing != marks.forecast.get())
        marks.forecast = design.drawing->Clone();
    if (marks.forecast)
        marks.forecast->ResetDisplay();
    AutoScalePanes();
    Invalidate();
}

// The result is null only without a security. With no bars it still carries the security and the
// cycle, so callers have to check for an empty bar list.
std::unique_ptr<SPatternBars> CMainChartWnd::CreatePatternFromBars(bool useSelection)
{
    CSecurities* security = GetSecurity();
    if (!security)
        return nullptr;
    auto pattern = std::make_unique<SPatternBars>();
    pattern->security = security;
    const int n = m_klineData.GetCount();
    pattern->bars.SetCycle(m_klineData.m_wCycle, m_klineData.m_wCycleParam);
    if (n == 0)
        return pattern;
    // Without a selection the last 50 bars are taken: 200 bars give 150 to 199, and 30 bars give 0
    // to 29.
    int from = useSelection ? m_range.reqFirst : std::max(0, n - 50);
    int to = useSelection ? m_range.reqLast : n - 1;
    if (from > to)
        std::swap(from, to);
    // The requested range may reach past the loaded bars, so both ends are brought inside before
    // they are used as indexes.
    from = std::clamp(from, 0, n - 1);
    to = std::clamp(to, 0, n - 1);
    pattern->firstTime = m_klineData.GetTimeAt(from);
    pattern->lastTime = m_klineData.GetTimeAt(to);
    std::vector<SHisData> bars;
    for (int i = from; i <= to; ++i) {
        const SHisData& b = m_klineData.BarAt(i);
        bars.push_back(SHisData{b.time, b.open, b.high, b.low, b.close, b.volume, b.amount});
    }
    pattern->bars.Assign(std::move(bars));
    return pattern;
}

// ---- tips

bool CMainChartWnd::PriceMarkTip(int x, int y, std::string* title, std::string* text) const
{
    // Tries the split marks, then the information marks, then the memos. The first one with a text
    // wins, and a hit with an empty text falls through to the next kind.
    if (IsRealMode() || !m_pPricePane || m_paneRects.empty() || !m_paneRects[0].PtInRect(CPoint(x, y)))
        return false;
    // Split marks are asked only for cycles from CYCLE_DAY to 13 and for CYCLE_MULTI_DAY; on other
    // cycles the test starts with the information marks.
    const bool dayBased = (m_wCycle >= CYCLE_DAY && m_wCycle <= 13) || m_wCycle == CYCLE_MULTI_DAY;
    if (dayBased) {
        const CSplitObjArr& marks = m_pPricePane->SplitMarks();
        const int bar = marks.HitTest(x, y);
        std::string tip = bar >= 0 ? marks.GetValueText(bar) : std::string();
        if (!tip.empty()) {
            *title = "除权";
            *text = tip;
            return true;
        }
    }
    const CInfoMineObjArr& info = m_pPricePane->InfoMineMarks();
    const int bar = info.HitTest(x, y);
    std::string tip = bar >= 0 ? info.GetValueText(bar) : std::string();
    if (!tip.empty()) {
        *title = "历史信息地雷(双击查看)";
        *text = tip;
        return true;
    }
    // The setting governs the memos alone; the two kinds above are tested regardless.
    if (GetMirrorSetting(SET_SHOW_MEMO) == 0)
        return false;
    for (const SMemoMark& memo : m_pPricePane->m_marks.memos)
        if (memo.rect.PtInRect(CPoint(x, y)) && !memo.text.empty()) {
            *title = "备忘录";
            *text = memo.text;
            return true;
        }
    return false;
}

bool CMainChartWnd::GapTip(int x, int y, std::string* title, std::string* text) const
{
    // A setting of 0 or less turns the tips off, 1 leaves out filled gaps, and a higher value
    // takes them all.
    const int setting = static_cast<int>(GetMirrorSetting(SET_SHOW_GAPS));
    if (IsRealMode() || !m_pPricePane || setting <= 0)
        return false;
    CSecurities* security = GetSecurity();
    // Prices get two decimals when there is no security or its kind information is missing.
    const int decimals = security && security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
    for (const SGapRecord& gap : m_pPricePane->m_marks.gaps) {
        if (setting == 1 && gap.filled)
            continue;
        const CRect rc(gap.rect[0], gap.rect[1], gap.rect[2], gap.rect[3]);
        if (!rc.PtInRect(CPoint(x, y)))
            continue;
        const std::string tip = GapTipText(gap, m_klineData, decimals);
        // The first gap under the point decides: if it has no text the search ends, and a gap
        // overlapping it is not tried.
        if (tip.empty())
            return false;
        *title = "缺口标记";
        *text = tip;
        return true;
    }
    return false;
}

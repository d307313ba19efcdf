// Choosing an object of the K-line chart by a click: a drawing of the pane
// under the point, else a series (the price pane's special groups and
// candles, then the indicator groups), and the group whose title piece holds
// the point. The price pane's screening marks come in here too.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/series/ScreenMarkObjArr.h"

namespace {

// A series of a group hit at the point: its index in the group, its bar.
struct SGroupHit {
    // Both fields stay -1 when nothing is hit. Index 0 and bar 0 are real hits, so callers test
    // for >= 0.
    int index = -1;
    int bar = -1;
};

// Walks the series in array order and returns the first one hit, so where two overlap the lower
// index wins. A null group gives the empty result, which lets callers pass an absent special group
// unchecked.
SGroupHit HitGroupSeries(const CObjArrGroup* group, int x, int y)
{
    if (!group)
        return {};
    for (size_t k = 0; k < group->m_arrObjArrs.size(); ++k) {
        const CChartObjArr* series = group->m_arrObjArrs[k];
        // HitTest runs only on a series that has both values and axes; a null series or one
        // lacking either counts as a miss and the walk goes on.
        const int bar = series && series->HasValues() && series->HasAxes() ? series->HitTest(x, y) : -1;
        if (bar >= 0)
            return {static_cast<int>(k), bar};
    }
    return {};
}

bool InTitlePiece(const CObjArrGroup& group, const CPoint& p, bool byTitle)
{
    if (group.m_rcTitleName.PtInRect(p))
        return true;
    return byTitle && group.m_rcTitleParams.PtInRect(p);
}

} // namespace

// Tells whether a remembered group still belongs to the pane. Only pointer values are compared and
// the group is never dereferenced, so a pointer that outlived its group can be tested here before
// use.
bool CMainChartWnd::GroupInPane(const CObjArrGroup* group, int pane) const
{
    CIndicatorRegion* region = KLinePane(pane);
    if (!region || !group)
        return false;
    for (const CObjArrGroup* g : region->Groups())
        if (g == group)
            return true;
    // The special groups are fetched by kind and belong to pane 0 alone. The loop relies on the
    // kinds from kScreeningGroup to kColourCandleGroup being consecutive numbers.
    if (pane == 0 && m_pPricePane)
        for (int kind = CCandleChartRegion::kScreeningGroup; kind <= CCandleChartRegion::kColourCandleGroup; ++kind)
            if (m_pPricePane->GetSpecialGroup(kind) == group)
                return true;
    return false;
}

IPaneDrawing* CMainChartWnd::HitDrawing(int x, int y)
{
    const int index = IsRealMode() ? -1 : HitPane(x, y, true);
    CIndicatorRegion* pane = index >= 0 ? KLinePane(index) : nullptr;
    if (!pane)
        return nullptr;
    pane->AttachDrawings();
    return pane->HitPaintObject(x, y);
}

CChartObjArr* CMainChartWnd::HitSeries(int x, int y)
{
    // The m_hit fields are the second half of the result: HitChartObject copies them into the
    // selection. They are reset first so that a miss leaves nothing of the previous hit.
    m_hitBarIndex = -1;
    m_pHitGroup = nullptr;
    m_hitSeriesPane = m_hitSeriesIndex = -1;
    m_hitKind = 0;
    if (IsRealMode())
        return nullptr;
    const int index = HitPane(x, y, true);
    CIndicatorRegion* pane = index >= 0 ? KLinePane(index) : nullptr;
    if (!pane)
        return nullptr;
    auto take = [&](CObjArrGroup* group, int kind, int seriesIndex, int bar) {
        m_pHitGroup = group;
        m_hitSeriesPane = index;
        m_hitSeriesIndex = seriesIndex;
        m_hitKind = kind;
        m_hitBarIndex = bar;
    };
    if (index == 0 && m_pPricePane) {
        CCandleLineObjArr* candles = m_pPricePane->GetCandles();
        // Tested once and used twice: coloured candles win over the screening and trade signal
        // groups, while plain candles are tried after both.
        const int candleBar = candles && candles->HasAxes() ? candles->HitTest(x, y) : -1;
        // Coloured candles belong to their group.
        if (CObjArrGroup* colour = m_pPricePane->GetColourGroup(); colour && candleBar >= 0) {
            // Series index -1 beside a group stands for the price pane's candles instead of an
            // entry of the group's array; SelectedSeries decodes it the same way.
            take(colour, CCandleChartRegion::kColourCandleGroup, -1, candleBar);
            return candles;
        }
        for (int kind : {int(CCandleChartRegion::kScreeningGroup), int(CCandleChartRegion::kTradeSignalGroup)}) {
            CObjArrGroup* group = m_pPricePane->GetSpecialGroup(kind);
            if (const SGroupHit hit = HitGroupSeries(group, x, y); hit.index >= 0) {
                take(group, kind, hit.index, hit.bar);
                return group->m_arrObjArrs[size_t(hit.index)];
            }
        }
        if (candleBar >= 0) {
            // Plain candles have no group: SelectedSeries reads a null group on pane 0 as the
            // candles.
            take(nullptr, CCandleChartRegion::kColourCandleGroup, -1, candleBar);
            return candles;
        }
    }
    for (CObjArrGroup* group : pane->Groups())
        if (const SGroupHit hit = HitGroupSeries(group, x, y); hit.index >= 0) {
            take(group, 0, hit.index, hit.bar);
            return group->m_arrObjArrs[size_t(hit.index)];
        }
    return nullptr;
}

// On a hit in the first search kindOut is the position in the candidates array, 0 being the price
// pane's first indicator group. It stays -1 on a miss and for a title found by the second search.
CObjArrGroup* CMainChartWnd::HitGroupTitle(int x, int y, int* kindOut, bool byTitle)
{
    if (kindOut)
        *kindOut = -1;
    const CPoint p(x, y);
    if (!IsRealMode() && m_pPricePane) {
        const auto& groups = m_pPricePane->Groups();
        CObjArrGroup* candidates[] = {
            groups.empty() ? nullptr : groups.front(),
            m_pPricePane->GetSpecialGroup(CCandleChartRegion::kScreeningGroup),
            m_pPricePane->GetSpecialGroup(CCandleChartRegion::kTradeSignalGroup),
            m_pPricePane->GetSpecialGroup(CCandleChartRegion::kColourCandleGroup),
        };
        for (int kind = 0; kind < 4; ++kind)
            if (candidates[kind] && InTitlePiece(*candidates[kind], p, byTitle)) {
                if (kindOut)
                    *kindOut = kind;
                return candidates[kind];
            }
    }
    const int index = HitPane(x, y);
    CIndicatorRegion* pane = IsRealMode() ? RealPane(index) : KLinePane(index);
    if (!pane || !pane->m_rcTitle.PtInRect(p))
        return nullptr;
    for (CObjArrGroup* group : pane->Groups())
        if (InTitlePiece(*group, p, byTitle))
            return group;
    return nullptr;
}

// Resolves the stored group, pane and index anew at each call, so a selection whose group or
// series has gone gives nullptr.
CChartObjArr* CMainChartWnd::SelectedSeries() const
{
    if (m_selSeriesPane < 0 || IsRealMode())
        return nullptr;
    if (!m_pSelGroup)
        return m_selSeriesPane == 0 && m_pPricePane ? m_pPricePane->GetCandles() : nullptr;
    // Membership is checked before anything is read through m_pSelGroup, since the pointer may
    // outlast its group.
    if (!GroupInPane(m_pSelGroup, m_selSeriesPane))
        return nullptr;
    if (m_selSeriesIndex < -1)
        return nullptr; // a group picked by its title
    if (m_selSeriesIndex == -1)
        return m_pPricePane ? m_pPricePane->GetCandles() : nullptr; // coloured candles
    const auto& series = m_pSelGroup->m_arrObjArrs;
    // The group may now hold fewer series than at the click: index 2 with two series left gives
    // nullptr.
    return m_selSeriesIndex < static_cast<int>(series.size()) ? series[size_t(m_selSeriesIndex)] : nullptr;
}

CObjArrGroup* CMainChartWnd::SelectedGroup() const
{
    return m_pSelGroup && m_selSeriesPane >= 0 && GroupInPane(m_pSelGroup, m_selSeriesPane) ? m_pSelGroup : nullptr;
}

void CMainChartWnd::ClearSeriesSelection()
{
    // SelectedSeries works from the fields reset below, so the mark must be dropped first or the
    // series would stay marked. Repainting is left to the callers.
    if (CChartObjArr* selected = SelectedSeries())
        selected->m_bSelected = FALSE;
    m_pSelGroup = nullptr;
    m_selSeriesPane = m_selSeriesIndex = -1;
    m_selKind = 0;
}

// With which = 1 only drawings are tried, with 2 only series, and with other values drawings first
// and then series. The old series selection is dropped in each case, even when nothing is hit.
bool CMainChartWnd::HitChartObject(int x, int y, int which)
{
    // Read before the clearing, which leaves no selection to ask about; a miss then repaints only
    // if a mark has to vanish.
    const bool hadSeries = SelectedSeries() != nullptr;
    ClearSeriesSelection();
    if (which != 2 && SelectDrawingAt(x, y))
        return true;
    if (which == 1) {
        if (hadSeries)
            Invalidate();
        return false;
    }
    CChartObjArr* series = HitSeries(x, y);
    if (!series) {
        if (hadSeries)
            Invalidate();
        return false;
    }
    ClearDrawingSelection();
    series->m_bSelected = TRUE;
    m_pSelGroup = m_pHitGroup;
    m_selSeriesPane = m_hitSeriesPane;
    m_selSeriesIndex = m_hitSeriesIndex;
    m_selKind = m_hitKind;
    Invalidate();
    return true;
}

bool CMainChartWnd::OnPeriodButton(int x, int y) const
{
    return !IsRealMode() && m_pPricePane && m_pPricePane->m_rcCycleLabel.PtInRect(CPoint(x, y));
}

bool CMainChartWnd::ShowScreenMarks(std::unique_ptr<IScreenMarkRun> run)
{
    if (!run || IsRealMode() || !m_pPricePane)
        return false;
    // The selection may be a series of the group that goes.
    if (m_pSelGroup && m_pSelGroup == m_pPricePane->GetScreenGroup())
        ClearSeriesSelection();
    m_pPricePane->SetScreenCondition(std::move(run));
    m_pPricePane->CalcScreenMarks();
    Invalidate();
    return true;
}

bool CMainChartWnd::RemoveSelectedSpecialGroup()
{
    if (!m_pPricePane || m_selKind < CCandleChartRegion::kScreeningGroup ||
        !m_pPricePane->GetSpecialGroup(m_selKind))
        return false;
    // ClearSeriesSelection sets m_selKind to 0, so the kind is kept aside for the removal.
    const int kind = m_selKind;
    ClearSeriesSelection();
    m_pPricePane->RemoveSpecialGroup(kind);
    RecomputePane(m_pPricePane);
    RecalcLayout();
    Invalidate();
    return true;
}

bool CMainChartWnd::RemoveAllSpecialGroups()
{
    if (!m_pPricePane)
        return false;
    bool any = false;
    for (int kind = CCandleChartRegion::kScreeningGroup; kind <= CCandleChartRegion::kColourCandleGroup; ++kind)
        any = any || m_pPricePane->GetSpecialGroup(kind) != nullptr;
    if (!any)
        return false;
    // Drops the selection whatever pane it is in, and does so before the removal, while a selected
    // special group still exists to be unmarked.
    ClearSeriesSelection();
    m_pPricePane->RemoveSpecialGroups();
    RecomputePane(m_pPricePane);
    RecalcLayout();
    Invalidate();
    return true;
}

// The main chart under a resting mouse: tips over indicator titles and
// series, the cursor kind it asks its view for, the crosshair taken off when
// the mouse leaves, the crosshair bar published to the formulas, and the
// pane titles that follow the crosshair bar.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/series/ScreenMarkObjArr.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartwindows/ChartCursorKind.h"
#include "chartwindows/FormulaChartState.h"
#include "chartwindows/HoverTipText.h"
#include "formula/FormulaClass.h"
#include "formula/FormulaObject.h"
#include "formula/core/FormulaLanguage.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Dc.h"

#include <algorithm>

namespace {

constexpr int kTitleIndent = 4;

// A memory device context with the chart's indicator font, to measure titles.
class CTitleMeasure {
public:
    // Without a font table, or when the font cannot be created, nothing is selected and Width
    // measures with whatever font the new DC starts with.
    explicit CTitleMeasure(const SChartPaintContext& pc)
    {
        m_dc.CreateCompatibleDC(nullptr);
        if (pc.fonts)
            m_font.CreateFontIndirect(&pc.fonts[CHART_FONT_INDICATOR]);
        if (m_font.IsCreated())
            m_old = m_dc.SelectObject(&m_font);
    }
    // Members are destroyed in reverse order, so m_font goes before m_dc. The old font has to be
    // selected back first, or the font would be destroyed while the DC still uses it.
    ~CTitleMeasure()
    {
        if (m_old)
            m_dc.SelectObject(m_old);
    }
    int Width(const std::string& text) const { return m_dc.GetTextExtent(text).cx; }

private:
    CDC m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
};

} // namespace

// ---- cursor kinds and leaving

void CMainChartWnd::UpdateCursorKind(int x, int y)
{
    const CPoint p(x, y);
    SChartCursorHit hit;
    hit.intraday = IsRealMode();
    hit.overPane = HitPane(x, y) >= 0;
    hit.paneMaximised = CurrentStack().zoomed;
    hit.onPaneBorder = HitSplitter(x, y) >= 0;
    hit.panMode = m_panMode;
    hit.measuring = m_measureMode;
    // The axes are tested on the K-line chart only. The count check also keeps the index of the
    // last pane from becoming -1.
    if (!hit.intraday && m_pPricePane && m_kline.count > 0) {
        CRect axis = m_pPricePane->GetValueAxis()->m_rcAxis;
        // Takes 20 units off the top and the bottom: an axis from y 100 to 400 counts as hit only
        // between 120 and 380.
        axis.DeflateRect(0, 20);
        hit.inPriceAxis = axis.PtInRect(p);
        hit.inTimeAxis = KLinePane(m_kline.count - 1)->GetTimeAxis()->m_rcAxis.PtInRect(p);
    }
    // The previous kind goes in as well, so the answer may depend on it. It is stored even when
    // the owner is no CMessage.
    m_cursorKind = ChartCursorKindAt(hit, m_cursorKind);
    // The view that owns the chart shows the cursor of its kind word.
    if (auto* view = dynamic_cast<CMessage*>(GetOwner()); view && view->m_nCursorKind != m_cursorKind) {
        // The kind word has to be set before SetCursorOfKind, which shows the cursor of that word.
        // The comparison above spares the view a call for each move within one kind.
        view->m_nCursorKind = m_cursorKind;
        view->SetCursorOfKind();
    }
}

void CMainChartWnd::OnMouseLeave(WPARAM, LPARAM)
{
    if (GetMirrorSetting(SET_CROSSHAIR_FOLLOWS_MOUSE) != 0)
        HideCrosshair();
}

// Takes off the marks but leaves m_crosshairOn set, so the crosshair mode outlasts the mouse
// leaving. A second call returns at once.
void CMainChartWnd::HideCrosshair()
{
    if (!m_crosshairOn || !m_crossMarksShown)
        return;
    // Read while the marks still show, so that RepaintOverlay is given the places they are
    // leaving.
    const std::vector<CRect> before = OverlayMarks();
    m_crossMarksShown = false;
    if (m_popups) {
        m_popups->HidePrompt();
        m_popups->HideRecall();
    }
    RepaintOverlay(before);
}

// ---- the crosshair bar to the formulas

void CMainChartWnd::PublishCursorBar()
{
    if (IsRealMode() || !m_pPricePane || m_klineData.GetCount() == 0)
        return;
    const CCandleLineObjArr& candles = *m_pPricePane->GetCandles();
    SCursorBarState s;
    s.cursorBar = m_range.cursorIndex;
    s.firstVisible = m_range.firstVisible;
    s.lastVisible = m_range.lastVisible;
    s.visibleHigh = candles.m_fVisibleHigh;
    s.visibleLow = candles.m_fVisibleLow;
    s.cursorValue = m_cursorValue;
    s.highBar = candles.m_nHighestIndex;
    s.lowBar = candles.m_nLowestIndex;
    // The panes below are recalculated only when the publishing reports true; otherwise the work
    // ends here.
    if (!PublishFormulaChartState(s))
        return;
    for (int i = 0; i < m_kline.count; ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        // The pane's first formula alone decides: a flagged formula in a later group does not make
        // the pane run again.
        const CFormulaObject* formula = pane->GetFirstFormula();
        if (!formula || !(formula->m_dwDisplayFlags & FML_DISPLAY_RECALC_ON_RANGE))
            continue;
        // Calculate comes first because the scale is fitted to the new values. Just this pane's
        // rectangle is repainted, not the whole chart.
        pane->Calculate();
        pane->AutoScale(TRUE);
        if (IRegionOwner* owner = GetOwner())
            owner->InvalidateRegionRect(pane->GetPaneRect());
    }
}

// ---- tips

bool CMainChartWnd::GroupTitleTip(int x, int y, std::string* title, std::string* text) const
{
    // Rebuilds the title from left to right in shown and measures it to find where each group's
    // name begins. The text must be joined just as the pane draws it, or the hit areas drift away
    // from the names. The output strings are written only on a hit.
    if (IsRealMode())
        return false;
    const int i = HitPane(x, y);
    if (i < 0 || i >= m_kline.count || !KLinePane(i)->m_rcTitle.PtInRect(CPoint(x, y)))
        return false;
    const CIndicatorRegion& pane = *KLinePane(i);
    const CTitleMeasure measure(Paint());
    // The title is the groups' pieces one after another, as the pane shows them.
    std::string shown = i == 0 && m_pPricePane ? m_pPricePane->TitleHead() + " " : std::string();
    const int cursor = pane.TitleCursorIndex();
    for (size_t g = 0; g < pane.Groups().size(); ++g) {
        const CObjArrGroup* group = pane.Groups()[g];
        if (g > 0)
            shown += " ";
        const std::string params = CIndicatorRegion::ParamText(*group);
        // With the title's left edge at 10 and 50 units of text before the name, a name 60 wide is
        // hit from 64 up to, but not including, 124.
        const int left = pane.m_rcTitle.left + kTitleIndent + measure.Width(shown);
        const int right = left + measure.Width(group->GetFormulaName() + params);
        if (x >= left && x < right && group->m_pFormula) {
            const CFormulaObject& f = *group->m_pFormula;
            const uint32_t kind = f.GetKind();
            *title = GroupTitleTipTitle(f.m_strName, kind, kind < 4 ? FormulaKindNames[kind] : "", params,
                                        f.GetParamCount() > 0);
            *text = GroupTitleTipText(f.m_strGroup, f.m_strUsage);
            return true;
        }
        // Added only after the hit test, so shown holds just the text left of the next group. The
        // values that follow push later names to the right but do not belong to the hit area.
        shown += group->GetFormulaName() + params;
        if (cursor >= 0)
            for (const CChartObjArr* series : group->m_arrObjArrs)
                if (const std::string v = series->GetValueText(cursor); !v.empty())
                    shown += " " + v;
    }
    return false;
}

// Asks the series under the point in list order, and the first one that reports a bar decides the
// tip.
bool CMainChartWnd::SeriesTip(int x, int y, std::string* title, std::string* text) const
{
    if (IsRealMode())
        return false;
    const int i = HitPane(x, y);
    if (i < 0 || i >= m_kline.count || !KLinePane(i)->m_rcArea.PtInRect(CPoint(x, y)))
        return false;
    // The price pane's trading-system marks, drawn over everything, are hit first.
    std::vector<const CObjArrGroup*> groups;
    // Stays null outside the price pane or without a screening group, and then no listed group
    // compares equal to it.
    const CObjArrGroup* screening = nullptr;
    if (const auto* price = dynamic_cast<const CCandleChartRegion*>(KLinePane(i))) {
        if ((screening = price->GetScreenGroup()))
            groups.push_back(screening);
        if (price->GetTradeGroup())
            groups.push_back(price->GetTradeGroup());
    }
    groups.insert(groups.end(), KLinePane(i)->Groups().begin(), KLinePane(i)->Groups().end());
    for (const CObjArrGroup* group : groups)
        for (const CChartObjArr* series : group->m_arrObjArrs) {
            // A series without values or axes is not asked and counts as a miss, the same as a
            // negative bar.
            const int bar = series->HasValues() && series->HasAxes() ? series->HitTest(x, y) : -1;
            if (bar < 0)
                continue;
            const std::string name = group->GetFormulaName();
            HoverSeriesKind kind = HOVER_INDICATOR_LINE;
            bool longSignal = series->m_nOutputIndex == 0;
            if (group == screening) {
                kind = HOVER_SCREENING_SIGNAL;
                // The static cast relies on the screening group holding nothing but
                // CScreenMarkObjArr series. Direction 0 counts as long here, while other groups go
                // by output index 0.
                longSignal = static_cast<const CScreenMarkObjArr*>(series)->m_terms.direction == 0;
            } else if (group->m_pFormula && group->m_pFormula->GetKind() == FML_KIND_SCREENING)
                kind = HOVER_SCREENING_SIGNAL;
            else if (group->m_pFormula && group->m_pFormula->GetKind() == FML_KIND_TRADESYS)
                kind = HOVER_TRADING_SIGNAL;
            *title = SeriesTipTitle(kind, name, longSignal);
            *text = series->GetValueText(bar);
            // The search ends at the first hit even when its title or text is empty; series
            // further down are not tried.
            return !title->empty() && !text->empty();
        }
    return false;
}

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/data/ChartDataLoaders.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneDrawings.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/AxisPainter.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartcore/ui/SeriesPainter.h"
#include "chartwindows/BarTip.h"
#include "chartwindows/RealChartRegion.h"
#include "chartwindows/CursorLabels.h"
#include "chartwindows/ui/ChartToolStrip.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTemplManager.h"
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


namespace {

constexpr int kIndicatorClass = 0;

} // namespace

// A pane of the framework seen by the pane stack.
class CMainChartWnd::CPaneAdapter : public IChartPane {
public:
    explicit CPaneAdapter(std::unique_ptr<CIndicatorRegion> pane) : m_pane(std::move(pane)) {}
    std::string FirstFormulaName() const override { return m_pane->GetFirstFormula() ? m_pane->GetFormulaName() : ""; }
    void SetActiveFlag(bool active) override { m_pane->m_bSelected = active; }
    bool ActiveFlag() const override { return m_pane->m_bSelected != 0; }
    CIndicatorRegion* Pane() const { return m_pane.get(); }

private:
    std::unique_ptr<CIndicatorRegion> m_pane;
};

CMainChartWnd::CMainChartWnd()
{
    m_range.SetOptions(100, 3);
    m_kline.indicatorList = "MA;VOL;MACD";
    m_kline.count = 3;
    m_real.indicatorList = "N/A";
    m_real.count = 1;
    m_spareTime.SetPlacement(AXIS_BOTTOM);
    m_klineTemplBar = std::make_unique<CFormulaTemplGroup>();
    m_realTemplBar = std::make_unique<CFormulaTemplGroup>();
    m_klineCommonBar = std::make_unique<CCommonFmlGroup>();
    m_realCommonBar = std::make_unique<CCommonFmlGroup>();
    m_strip = std::make_unique<CChartToolStrip>();
    // 恢复默认, 打开画线 or deleting every set clears the drawings being
    // placed: the one this chart places goes first, before it is freed.
    m_editingListener = AddEditingDrawingsListener([this] { DiscardNewDrawing(); });
    OnOptionsChanged();
    // The last pane sets of both modes, from the program's default templates.
    UseTemplateManager(GetFormulaTemplManager());
}

CMainChartWnd::~CMainChartWnd()
{
    RemoveEditingDrawingsListener(m_editingListener);
    // A drawing still being placed goes back to the store; nothing is repainted.
    if (m_pNewDrawing)
        if (IPaneDrawingStore* store = GetPaneDrawingStore())
            store->DiscardDrawing(m_pNewDrawing);
    m_pNewDrawing = nullptr;
    // Only a chart whose panes were built has a pane set worth keeping.
    m_paneSetSave.Saved();
    if (m_pPricePane)
        SaveDefaultTemplates();
}

SChartPaintContext CMainChartWnd::Paint() const
{
    return CurrentChartPaintContext();
}

bool CMainChartWnd::HasIndicator(const std::string& name) const
{
    return m_pFormulaTree && m_pFormulaTree->FindFormula(name, kIndicatorClass) != nullptr;
}

std::unique_ptr<IChartPane> CMainChartWnd::MakeMainPane(bool intraday, const std::string& mainIndicator)
{
    if (intraday) {
        auto real = std::make_unique<CRealChartRegion>();
        m_pRealChart = real.get();
        return std::make_unique<CPaneAdapter>(std::move(real));
    }
    auto price = std::make_unique<CCandleChartRegion>();
    m_pPricePane = price.get();
    ApplyCandleStyle();
    if (!mainIndicator.empty() && m_pFormulaTree)
        price->AddIndicator(m_pFormulaTree->FindFormula(mainIndicator, kIndicatorClass));
    return std::make_unique<CPaneAdapter>(std::move(price));
}

std::unique_ptr<IChartPane> CMainChartWnd::MakeIndicatorPane(bool intraday, const std::string& indicator)
{
    CFormulaObject* formula = m_pFormulaTree ? m_pFormulaTree->FindFormula(indicator, kIndicatorClass) : nullptr;
    if (!formula)
        return nullptr;
    auto pane = std::make_unique<CIndicatorRegion>();
    if (!intraday && m_pPricePane)
        pane->SetMainPane(m_pPricePane);
    pane->AddIndicator(formula);
    return std::make_unique<CPaneAdapter>(std::move(pane));
}

CIndicatorRegion* CMainChartWnd::StackPane(const CPaneStack& stack, int i) const
{
    auto* adapter = static_cast<CPaneAdapter*>(stack.Pane(i));
    return adapter ? adapter->Pane() : nullptr;
}

CIndicatorRegion* CMainChartWnd::KLinePane(int i) const
{
    return StackPane(m_kline, i);
}

CIndicatorRegion* CMainChartWnd::RealPane(int i) const
{
    return StackPane(m_real, i);
}

CTimeCoordinateAxis& CMainChartWnd::TimeAxis()
{
    return IsRealMode() || !m_pPricePane ? RealTime() : *m_pPricePane->GetOwnTimeAxis();
}

int CMainChartWnd::OnCreate(IRegionOwner*, uint16_t)
{
    m_kline.CreatePanes(*this);
    m_real.CreatePanes(*this);
    return m_pPricePane ? 0 : -1;
}

CSecurities* CMainChartWnd::GetSecurity()
{
    return m_pSecurity ? m_pSecurity : CBaseChartRegion::GetSecurity();
}

CSecurities* CMainChartWnd::GetSecurity() const
{
    return const_cast<CMainChartWnd*>(this)->GetSecurity();
}

CRect CMainChartWnd::PlotRect() const
{
    CRect r = m_rcRegion;
    r.right -= m_metrics[kMetricAxisWidth];
    return r;
}

void CMainChartWnd::RecalcLayout()
{
    if (m_rcRegion.IsRectEmpty()) {
        // No area yet (a page item without width, a view not yet sized): no
        // pane has room, but every shown pane keeps a rectangle, since the
        // cursor keys and the crosshair look their pane up by index.
        m_paneRects.assign(size_t(std::max(CurrentStack().count, 2)), CRect());
        m_rcPaneArea = m_strip->Layout(m_rcRegion, false);
        return;
    }
    m_rcPaneArea = m_strip->Layout(m_rcRegion, m_showIndicatorBar);
    if (IsRealMode())
        LayoutIntraday();
    else
        LayoutKLine();
}

void CMainChartWnd::LayoutKLine()
{
    CPaneStack& s = m_kline;
    m_paneRects = KLinePaneWeights().Layout(s.count, m_rcPaneArea);
    // The table lays out at most its column count; a pane past it gets no room.
    m_paneRects.resize(size_t(std::max(s.count, 1)));
    // A maximised indicator pane takes the area of all of them; the weights
    // stay, so restoring gives every pane its height back.
    const bool maximized = s.zoomed && s.zoomPane < s.count && MaximizePaneRects(m_paneRects, s.zoomPane);
    if (maximized && s.activeIndex != s.zoomPane)
        s.SelectPane(s.zoomPane);
    const int lowest = maximized ? s.zoomPane : s.count - 1;
    for (int i = 0; i < s.Size(); ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        const bool shown = i < s.count && (!maximized || i == 0 || i == s.zoomPane);
        pane->m_nDisplayState = !shown ? kPaneHidden : maximized && i > 0 ? kPaneMaximized : 1;
        // The time axis under the lowest pane on screen.
        pane->m_bTimeAxisBottom = i == lowest;
        if (!shown)
            continue;
        pane->SetRect(&m_paneRects[i], this);
        pane->SetMetrics(m_metrics);
        pane->RecalcLayout();
    }
    AutoScalePanes();
}

void CMainChartWnd::AutoScalePanes(bool rescale)
{
    if (IsRealMode() || m_klineData.GetCount() == 0)
        return;
    for (int i = 0; i < m_kline.count; ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        // The series' parts in view first: the ranges come from them.
        for (CObjArrGroup* group : pane->Groups())
            for (CChartObjArr* series : group->m_arrObjArrs)
                series->CalcVisibleRange();
        pane->AutoScale(rescale ? TRUE : FALSE);
        // The scale of the new range over the pane's pixels.
        if (rescale)
            pane->GetValueAxis()->RecalcPixelRange();
    }
}

void CMainChartWnd::LayoutIntraday()
{
    if (!m_pRealChart)
        return;
    // Also called before the rest of the layout (a refresh): the strip's place first.
    m_rcPaneArea = m_strip->Layout(m_rcRegion, m_showIndicatorBar);
    const CRect& area = m_rcPaneArea;
    m_pRealChart->SetRect(&area, this);
    m_pRealChart->SetMetrics(m_metrics);
    m_pRealChart->RecalcLayout();
    const CRect& price = m_pRealChart->m_priceArea;
    const int volumeTop = m_pRealChart->m_showVolume ? m_pRealChart->m_volumeArea.top : area.bottom;
    m_paneRects = {CRect(area.left, area.top, area.right, price.bottom),
                   CRect(area.left, volumeTop, area.right, area.bottom)};
}

CTimeCoordinateAxis& CMainChartWnd::RealTime() const
{
    return m_pRealChart ? m_pRealChart->Time() : m_spareTime;
}

CCoordinateAxis& CMainChartWnd::RealPrice() const
{
    return m_pRealChart ? m_pRealChart->PriceAxis() : m_spareAxis;
}

CCoordinateAxis& CMainChartWnd::RealVolume() const
{
    return m_pRealChart ? *m_pRealChart->GetVolumeAxis() : m_spareAxis;
}

const CRect& CMainChartWnd::RealPriceRect() const
{
    static const CRect none;
    return m_pRealChart ? m_pRealChart->m_priceArea : none;
}

const CRect& CMainChartWnd::RealVolumeRect() const
{
    static const CRect none;
    return m_pRealChart ? m_pRealChart->m_volumeArea : none;
}

void CMainChartWnd::BindKLinePanes(bool always)
{
    // The price pane first: the others take its time axis, which its data sets up.
    for (int i = 0; i < m_kline.Size(); ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        if (i > 0)
            pane->SetMainPane(m_pPricePane);
        pane->SetDataList(&m_klineData);
        if (always)
            pane->Calculate();
        else
            pane->CalculateIfChanged();
    }
}

void CMainChartWnd::SetPaneCount(int n)
{
    m_kline.SetPaneCount(*this, n);
    BindKLinePanes(false);
    RecalcLayout();
    Invalidate();
    PaneSetChanged();
}

namespace {
CBaseChartRegion* MakeMainChart(uintptr_t)
{
    auto* chart = new CMainChartWnd;
    chart->SetFormulaTree(ChartWindowServices().formulas);
    return chart;
}
} // namespace

void RegisterMainChartKinds()
{
    RegisterRegionKind(2, MakeMainChart);
    RegisterRegionKind(3, MakeMainChart);
}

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

namespace {

constexpr int kIndicatorClass = 0;
constexpr int kSplitterBand = 2;

float BarPrice(const SHisData& bar, uint32_t id)
{
    switch (id) {
    case 0x40114: return bar.open;
    case 0x40115: return bar.high;
    case 0x40116: return bar.low;
    default: return bar.close;
    }
}

// The white XOR pen of the marks that follow the mouse: drawn twice they vanish.
class CXorPen {
public:
    explicit CXorPen(CDC* dc) : m_dc(dc), m_pen(PS_SOLID, 1, RGB(255, 255, 255))
    {
        m_old = dc->SelectObject(&m_pen);
        m_rop = dc->SetROP2(R2_XORPEN);
    }
    ~CXorPen()
    {
        m_dc->SetROP2(m_rop);
        m_dc->SelectObject(m_old);
    }

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old = nullptr;
    int m_rop = 0;
};

int DecimalsOf(const CSecurities& s)
{
    return s.GetKindInfo() ? s.GetKindInfo()->decimals : 2;
}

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
    m_realTime.SetPlacement(AXIS_BOTTOM);
    m_realPrice.SetScaleType(AXIS_SCALE_ARITHMETIC, 0);
    m_realVolume.SetScaleType(AXIS_SCALE_ARITHMETIC, 0);
}

CMainChartWnd::~CMainChartWnd() = default;

const SChartPaintContext& CMainChartWnd::Paint() const
{
    return m_pPaint ? *m_pPaint : BuiltinChartPaintContext();
}

bool CMainChartWnd::HasIndicator(const std::string& name) const
{
    return m_pFormulaTree && m_pFormulaTree->FindFormula(name, kIndicatorClass) != nullptr;
}

std::unique_ptr<IChartPane> CMainChartWnd::MakeMainPane(bool intraday, const std::string& mainIndicator)
{
    if (intraday)
        return std::make_unique<CPaneAdapter>(std::make_unique<CIndicatorRegion>());
    auto price = std::make_unique<CCandleChartRegion>();
    m_pPricePane = price.get();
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

CIndicatorRegion* CMainChartWnd::KLinePane(int i) const
{
    auto* adapter = static_cast<CPaneAdapter*>(m_kline.Pane(i));
    return adapter ? adapter->Pane() : nullptr;
}

CTimeCoordinateAxis& CMainChartWnd::TimeAxis()
{
    return IsRealMode() || !m_pPricePane ? m_realTime : *m_pPricePane->GetOwnTimeAxis();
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

CRect CMainChartWnd::PlotRect() const
{
    CRect r = m_rcRegion;
    r.right -= m_metrics[kMetricAxisWidth];
    return r;
}

void CMainChartWnd::RecalcLayout()
{
    if (m_rcRegion.IsRectEmpty())
        return;
    if (IsRealMode())
        LayoutIntraday();
    else
        LayoutKLine();
}

void CMainChartWnd::LayoutKLine()
{
    CPaneStack& s = m_kline;
    m_paneRects = KLinePaneWeights().Layout(s.count, m_rcRegion);
    for (int i = 0; i < s.Size(); ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        const bool shown = i < s.count;
        pane->m_nDisplayState = shown ? 1 : kPaneHidden;
        pane->m_bTimeAxisBottom = i == s.count - 1;
        if (!shown)
            continue;
        pane->SetRect(&m_paneRects[i], this);
        pane->SetMetrics(m_metrics);
        pane->RecalcLayout();
    }
    AutoScalePanes();
}

void CMainChartWnd::AutoScalePanes()
{
    if (IsRealMode() || m_klineData.GetCount() == 0)
        return;
    for (int i = 0; i < m_kline.count; ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        // The series' parts in view first: the ranges come from them.
        for (CObjArrGroup* group : pane->Groups())
            for (CChartObjArr* series : group->m_arrObjArrs)
                series->CalcVisibleRange();
        pane->AutoScale(TRUE);
        // The scale of the new range over the pane's pixels.
        pane->GetValueAxis()->RecalcPixelRange();
    }
}

void CMainChartWnd::LayoutIntraday()
{
    const CRect plot = PlotRect();
    const int timeTop = plot.bottom - m_metrics[kMetricTimeAxis];
    const int volumeTop = plot.top + (timeTop - plot.top) * 7 / 10;
    m_realPriceRect = CRect(plot.left, plot.top + m_metrics[kMetricTitle], plot.right, volumeTop - 1);
    m_realVolumeRect = CRect(plot.left, volumeTop, plot.right, timeTop);
    m_paneRects = {CRect(m_rcRegion.left, m_rcRegion.top, m_rcRegion.right, volumeTop - 1),
                   CRect(m_rcRegion.left, volumeTop, m_rcRegion.right, m_rcRegion.bottom)};
    m_realTime.SetAxisRect(plot.left, timeTop, plot.right, plot.bottom);
    m_realTime.SetValueRange(static_cast<float>(m_realMinutes - 1), 0, FALSE, FALSE);
    m_realTime.m_rcGrid = CRect(plot.left, plot.top, plot.right, timeTop);
    const auto place = [&](CCoordinateAxis& axis, const CRect& area) {
        axis.SetPlacement(AXIS_RIGHT);
        axis.m_nStartMargin = 4;
        axis.m_nEndMargin = 4;
        axis.m_rcPlot = area;
        axis.m_rcGrid = area;
        axis.SetAxisRect(plot.right, area.top, m_rcRegion.right, area.bottom);
    };
    place(m_realPrice, m_realPriceRect);
    place(m_realVolume, m_realVolumeRect);
    float hi = m_previousClose, lo = m_previousClose, vol = 1;
    for (int i = 0; i < m_klineData.GetCount(); ++i) {
        const SHisData& b = m_klineData.BarAt(i);
        hi = std::max(hi, b.close);
        lo = std::min(lo, b.close);
        vol = std::max(vol, b.volume);
    }
    // Symmetric about the previous close, as a trader reads the day.
    const float spread = std::max(std::max(hi - m_previousClose, m_previousClose - lo), m_previousClose * 0.01f);
    m_realPrice.SetValueRange(m_previousClose + spread, m_previousClose - spread, TRUE, TRUE);
    m_realVolume.SetValueRange(vol, 0, TRUE, TRUE);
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
}

// ---- painting

void CMainChartWnd::Draw(CDC* dc)
{
    const SChartPaintContext& pc = Paint();
    dc->FillSolidRect(m_rcRegion, pc.Colour(CHART_CLR_BACKGROUND));
    if (IsRealMode())
        DrawIntraday(dc, pc);
    else
        DrawKLine(dc, pc);
}

void CMainChartWnd::DrawKLine(CDC* dc, const SChartPaintContext& pc)
{
    CChartDcGuard guard(dc);
    CPen frame(PS_SOLID, 1, pc.Colour(CHART_CLR_AXIS));
    CFont font;
    if (pc.fonts)
        font.CreateFontIndirect(&pc.fonts[CHART_FONT_INDICATOR]);
    for (int i = 0; i < m_kline.count; ++i) {
        CIndicatorRegion* pane = KLinePane(i);
        // Bars and lines only inside the pane's own band.
        dc->SaveDC();
        dc->IntersectClipRect(pane->GetPaneRect());
        DrawValueAxis(dc, *pane->GetValueAxis(), TRUE, pc);
        if (i == m_kline.count - 1)
            DrawTimeAxis(dc, *pane->GetTimeAxis(), TRUE, pc);
        dc->IntersectClipRect(pane->m_rcArea);
        if (i == 0 && !m_pPricePane->HidesCandles())
            DrawChartSeries(dc, *m_pPricePane->GetCandles(), pc);
        for (CObjArrGroup* group : pane->Groups())
            DrawObjArrGroup(dc, *group, pc);
        dc->RestoreDC(-1);
        dc->SelectObject(&frame);
        const CRect& r = pane->GetPaneRect();
        dc->MoveTo(r.left, r.bottom - 1);
        dc->LineTo(r.right, r.bottom - 1);
        dc->MoveTo(pane->m_rcArea.right, r.top);
        dc->LineTo(pane->m_rcArea.right, r.bottom);
        if (font.IsCreated())
            dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(pc.Colour(m_kline.activeIndex == i && i > 0 ? CHART_CLR_HIGHLIGHT : CHART_CLR_TEXT));
        std::string title = pane->TitleText();
        if (i == 0)
            title = m_pPricePane->TitleHead() + " " + title;
        dc->TextOut(pane->m_rcTitle.left + 4, pane->m_rcTitle.top + 1, title);
    }
}

void CMainChartWnd::DrawIntraday(CDC* dc, const SChartPaintContext& pc)
{
    CChartDcGuard guard(dc);
    DrawTimeAxis(dc, m_realTime, TRUE, pc);
    DrawValueAxis(dc, m_realPrice, TRUE, pc);
    DrawValueAxis(dc, m_realVolume, TRUE, pc);
    CPen frame(PS_SOLID, 1, pc.Colour(CHART_CLR_AXIS));
    dc->SelectObject(&frame);
    const int baseY = static_cast<int>(std::lround(m_realPrice.ValueToPixel(m_previousClose)));
    dc->MoveTo(m_realPriceRect.left, baseY);
    dc->LineTo(m_realPriceRect.right, baseY);
    dc->MoveTo(m_realPriceRect.left, m_realVolumeRect.top - 1);
    dc->LineTo(m_realPriceRect.right, m_realVolumeRect.top - 1);
    dc->MoveTo(m_realPriceRect.right, m_rcRegion.top);
    dc->LineTo(m_realPriceRect.right, m_rcRegion.bottom);
    const int n = m_klineData.GetCount();
    CPen price(PS_SOLID, 1, RGB(255, 255, 255));
    CPen average(PS_SOLID, 1, RGB(255, 255, 0));
    const auto line = [&](CPen& pen, bool avg) {
        dc->SelectObject(&pen);
        for (int i = 0; i < n; ++i) {
            const float v = avg ? m_klineData.GetMinuteItem(i)->average : m_klineData.BarAt(i).close;
            const int x = m_realTime.BarX(static_cast<float>(i));
            const int y = static_cast<int>(std::lround(m_realPrice.ValueToPixel(v)));
            if (i == 0)
                dc->MoveTo(x, y);
            else
                dc->LineTo(x, y);
        }
    };
    line(price, false);
    line(average, true);
    CPen up(PS_SOLID, 1, pc.Colour(CHART_CLR_RISING));
    CPen down(PS_SOLID, 1, pc.Colour(CHART_CLR_FALLING));
    const int volumeBottom = static_cast<int>(std::lround(m_realVolume.ValueToPixel(0)));
    for (int i = 0; i < n; ++i) {
        const SHisData& b = m_klineData.BarAt(i);
        const float before = i > 0 ? m_klineData.BarAt(i - 1).close : m_previousClose;
        dc->SelectObject(b.close >= before ? &up : &down);
        const int x = m_realTime.BarX(static_cast<float>(i));
        dc->MoveTo(x, volumeBottom);
        dc->LineTo(x, static_cast<int>(std::lround(m_realVolume.ValueToPixel(b.volume))));
    }
    CFont font;
    if (pc.fonts)
        font.CreateFontIndirect(&pc.fonts[CHART_FONT_INDICATOR]);
    if (font.IsCreated())
        dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(pc.Colour(CHART_CLR_TEXT));
    CSecurities* s = GetSecurity();
    std::string title = s ? s->GetName() + "(分时走势)" : std::string("分时走势");
    if (n > 0)
        title += FormatCursorValue(m_klineData.BarAt(n - 1).close, 0, true, 2);
    dc->TextOut(m_rcRegion.left + 4, m_rcRegion.top + 1, title);
}

std::vector<CRect> CMainChartWnd::OverlayMarks() const
{
    // The two crosshair lines and the two labels, and the band's rectangle:
    // all a mouse move changes.
    std::vector<CRect> marks;
    if (m_bandActive) {
        CRect band = BandRect();
        band.InflateRect(1, 1);
        marks.push_back(band);
    }
    if (!m_crosshairOn)
        return marks;
    marks.insert(marks.end(), {CRect(m_crossPt.x, m_rcRegion.top, m_crossPt.x + 1, m_rcRegion.bottom),
                               CRect(m_rcRegion.left, m_crossPt.y, m_rcRegion.right, m_crossPt.y + 1),
                               m_timeLabelRect, m_valueLabelRect});
    return marks;
}

CRect CMainChartWnd::BandRect() const
{
    return CRect(std::min(m_bandStart.x, m_bandCorner.x), std::min(m_bandStart.y, m_bandCorner.y),
                 std::max(m_bandStart.x, m_bandCorner.x), std::max(m_bandStart.y, m_bandCorner.y));
}

void CMainChartWnd::CancelBand()
{
    if (!m_bandActive)
        return;
    const std::vector<CRect> before = OverlayMarks();
    m_bandActive = false;
    RepaintOverlay(before);
}

void CMainChartWnd::DrawOverlay(CDC* dc)
{
    const SChartPaintContext& pc = Paint();
    if (m_splitDrag) {
        CXorPen pen(dc);
        dc->MoveTo(m_rcRegion.left, m_splitY);
        dc->LineTo(m_rcRegion.right, m_splitY);
    }
    if (m_bandActive && m_bandCorner != m_bandStart) {
        CXorPen pen(dc);
        const CRect band = BandRect();
        dc->MoveTo(band.left, band.top);
        dc->LineTo(band.right, band.top);
        dc->LineTo(band.right, band.bottom);
        dc->LineTo(band.left, band.bottom);
        dc->LineTo(band.left, band.top);
    }
    if (!m_crosshairOn)
        return;
    CRect plot = IsRealMode() ? CRect(m_realPriceRect.left, m_rcRegion.top, m_realPriceRect.right, m_rcRegion.bottom)
                              : PlotRect();
    {
        CXorPen pen(dc);
        dc->MoveTo(m_crossPt.x, m_rcRegion.top + 1);
        dc->LineTo(m_crossPt.x, m_rcRegion.bottom - 1);
        dc->MoveTo(plot.left + 1, m_crossPt.y);
        dc->LineTo(plot.right - 1, m_crossPt.y);
    }
    DrawLabels(dc, pc);
}

void CMainChartWnd::DrawLabels(CDC* dc, const SChartPaintContext& pc) const
{
    CChartDcGuard guard(dc);
    CPen frame(PS_SOLID, 1, pc.Colour(CHART_CLR_AXIS));
    CBrush fill(pc.Colour(CHART_CLR_HIGHLIGHT));
    CFont font;
    if (pc.fonts)
        font.CreateFontIndirect(&pc.fonts[CHART_FONT_CHART]);
    dc->SelectObject(&frame);
    dc->SelectObject(&fill);
    if (font.IsCreated())
        dc->SelectObject(&font);
    dc->SetTextColor(pc.Colour(CHART_CLR_TEXT));
    dc->SetBkMode(TRANSPARENT);
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    dc->Rectangle(m_timeLabelRect);
    dc->DrawText(m_timeText, m_timeLabelRect, centred);
    dc->Rectangle(m_valueLabelRect);
    CRect upper = m_valueLabelRect, lower = m_valueLabelRect;
    upper.bottom = lower.top = m_valueLabelRect.top + m_valueLabelRect.Height() / 2;
    dc->DrawText(m_valueText, upper, centred);
    dc->DrawText(m_secondText, lower, centred);
}

// ---- crosshair

CCoordinateAxis* CMainChartWnd::ValueAxisAt(int y, bool* pricePane) const
{
    *pricePane = false;
    if (IsRealMode()) {
        if (y >= m_realVolumeRect.top) 
            return const_cast<CCoordinateAxis*>(&m_realVolume);
        *pricePane = true;
        return const_cast<CCoordinateAxis*>(&m_realPrice);
    }
    for (int i = 0; i < m_kline.count; ++i)
        if (y >= m_paneRects[i].top && y < m_paneRects[i].bottom) {
            *pricePane = i == 0;
            return KLinePane(i)->GetValueAxis();
        }
    *pricePane = true;
    return m_pPricePane->GetValueAxis();
}

void CMainChartWnd::UpdateLabels()
{
    const int h = m_metrics[kMetricTimeAxis];
    const int w = m_metrics[kMetricAxisWidth];
    const int n = m_klineData.GetCount();
    bool pricePane = false;
    CCoordinateAxis* axis = ValueAxisAt(m_crossPt.y, &pricePane);
    float value = static_cast<float>(axis->PixelToValue(static_cast<float>(m_crossPt.y)));
    CSecurities* s = GetSecurity();
    const int decimals = s ? DecimalsOf(*s) : 2;
    const CTimeCoordinateAxis& time = IsRealMode() ? m_realTime : *m_pPricePane->GetOwnTimeAxis();
    if (IsRealMode()) {
        m_timeText = n > 0 ? FormatIntradayCursorTime(m_klineData.BarAt(std::min(m_range.cursorIndex, n - 1)).time)
                           : std::string("N/A");
        if (axis == &m_realVolume) {
            m_valueText = FormatCursorValue(value * 0.1f, 0, false, decimals);
            m_secondText.clear();
        } else {
            m_valueText = FormatCursorValue(value, 0, true, decimals);
            m_secondText = FormatCursorChange(value, m_previousClose);
        }
    } else {
        const uint32_t t = n > 0 ? const_cast<CTimeCoordinateAxis&>(time).GetTimeAt(m_range.cursorIndex) : 0;
        m_timeText = FormatKLineCursorTime(t, m_wCycle, n > 0);
        m_valueText = FormatCursorValue(value, axis->m_nUnitExponent, pricePane, decimals);
        m_secondText = FormatCursorBarNumber(m_range.cursorIndex);
    }
    const CRect& ta = time.m_rcAxis;
    const int labelWidth = std::max(w + 24, 96);
    int left = m_crossPt.x + 1;
    if (left + labelWidth > ta.right)
        left = m_crossPt.x - 1 - labelWidth;
    m_timeLabelRect = CRect(left, ta.top, left + labelWidth, ta.top + h);
    // On the pane's own value axis, ending at the crosshair (starting there near the top).
    const CRect& va = axis->m_rcAxis;
    const int axisLeft = va.Width() > 0 ? va.left : m_rcRegion.right - w;
    const int axisRight = va.Width() > 0 ? va.right : m_rcRegion.right;
    int top = m_crossPt.y - 2 * h;
    if (m_crossPt.y - 4 * h < m_rcRegion.top)
        top = m_crossPt.y;
    m_valueLabelRect = CRect(axisLeft, top, axisRight, top + 2 * h);
}

void CMainChartWnd::RepaintOverlay(const std::vector<CRect>& before)
{
    for (const CRect& r : before)
        InvalidateOverlay(&r);
    for (const CRect& r : OverlayMarks())
        InvalidateOverlay(&r);
}

void CMainChartWnd::MoveCrosshair(int x, int y, int bar)
{
    const int n = m_klineData.GetCount();
    const std::vector<CRect> before = OverlayMarks();
    CTimeCoordinateAxis& time = TimeAxis();
    int index = bar >= 0 ? bar : static_cast<int>(time.LinearPixelToValue(static_cast<float>(x)));
    m_range.cursorIndex = std::clamp(index, 0, std::max(n - 1, 0));
    m_crossPt = CPoint(x, y);
    if (bar >= 0 && n > 0 && !IsRealMode()) {
        bool pricePane = false;
        CCoordinateAxis* axis = ValueAxisAt(y, &pricePane);
        m_crossPt.y = static_cast<int>(std::lround(
            axis->ValueToPixel(BarPrice(m_klineData.BarAt(m_range.cursorIndex), m_cursorPriceId))));
    }
    UpdateLabels();
    RepaintOverlay(before);
}

void CMainChartWnd::SetCursorBar(int bar)
{
    const int n = m_klineData.GetCount();
    if (n < 1)
        return;
    bar = std::clamp(bar, 0, n - 1);
    const SHisData& b = m_klineData.BarAt(bar);
    const float v = IsRealMode() ? b.close : BarPrice(b, m_cursorPriceId);
    CCoordinateAxis& axis = IsRealMode() ? m_realPrice : *m_pPricePane->GetValueAxis();
    const int x = TimeAxis().BarX(static_cast<float>(bar));
    const int y = static_cast<int>(std::lround(axis.ValueToPixel(v)));
    m_range.cursorIndex = bar;
    const std::vector<CRect> before = OverlayMarks();
    m_crossPt = CPoint(x, y);
    UpdateLabels();
    RepaintOverlay(before);
}

void CMainChartWnd::ToggleCrosshair()
{
    const std::vector<CRect> before = OverlayMarks();
    m_crosshairOn = !m_crosshairOn;
    if (!m_crosshairOn)
        m_range.cursorIndex = m_range.lastVisible;
    RepaintOverlay(before);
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
    for (int i = 0; i < m_kline.count; ++i)
        KLinePane(i)->CalculateIfChanged();
    AutoScalePanes();
    for (int i = 0; i < m_kline.count; ++i) {
        const CCoordinateAxis* a = KLinePane(i)->GetValueAxis();
        if (a->GetMax() != ranges[i].first || a->GetMin() != ranges[i].second) {
            Invalidate();
            return;
        }
    }
    // Same scales: only the last bar's column changes (its candle, its line
    // ends and the titles that show the newest values).
    const CTimeCoordinateAxis& time = *m_pPricePane->GetOwnTimeAxis();
    const int lastBar = m_klineData.GetCount() - 1;
    const int x = time.BarX(static_cast<float>(lastBar));
    const int half = std::max(static_cast<int>(time.GetPixelSpan() / std::max(time.GetValueSpan(), 1.0f)), 2);
    if (GetOwner()) {
        GetOwner()->InvalidateRegionRect(CRect(x - 2 * half, m_rcRegion.top, x + 2 * half + 1, m_rcRegion.bottom));
        for (int i = 0; i < m_kline.count; ++i)
            GetOwner()->InvalidateRegionRect(KLinePane(i)->m_rcTitle);
    }
}

// ---- mouse

int CMainChartWnd::HitSplitter(int x, int y) const
{
    for (int i = 0; i + 1 < static_cast<int>(m_paneRects.size()) && i + 1 < (IsRealMode() ? m_real.count : m_kline.count); ++i) {
        const CRect& r = m_paneRects[i];
        if (x >= r.left && x < r.right && y >= r.bottom - kSplitterBand && y <= r.bottom + kSplitterBand)
            return i;
    }
    return -1;
}

int CMainChartWnd::HitPane(int x, int y) const
{
    for (int i = 0; i < static_cast<int>(m_paneRects.size()); ++i)
        if (m_paneRects[i].PtInRect(CPoint(x, y)))
            return i;
    return -1;
}

void CMainChartWnd::OnMouseMove(UINT, int x, int y)
{
    if (m_splitDrag) {
        m_splitY = std::clamp(y, m_paneRects[m_splitIndex].top + 20, m_paneRects[m_splitIndex + 1].bottom - 20);
        InvalidateOverlay(nullptr);
        return;
    }
    if (m_timeAxisDrag && !IsRealMode()) {
        if (m_range.DragPan(x, TimeAxis())) {
            AutoScalePanes();
            Invalidate();
        }
        return;
    }
    if (m_bandActive) {
        // The band stays inside the pane it started in.
        const CRect& pane = m_paneRects[m_bandPane];
        const std::vector<CRect> before = OverlayMarks();
        m_bandCorner = CPoint(std::clamp(x, pane.left, pane.right - 1), std::clamp(y, pane.top, pane.bottom - 1));
        RepaintOverlay(before);
        return;
    }
    if (m_crosshairOn && m_rcRegion.PtInRect(CPoint(x, y)))
        MoveCrosshair(x, y, -1);
    else if (!m_crosshairOn && !IsRealMode())
        HoverTip(x, y);
}

bool CMainChartWnd::BarTip(int index, std::string* title, std::string* text) const
{
    const int n = m_klineData.GetCount();
    CSecurities* security = GetSecurity();
    if (index < 0 || index >= n || !security)
        return false;
    const SHisData& bar = m_klineData.BarAt(index);
    SBarTipValues v;
    v.dateLine = FormatKLineCursorTime(bar.time, m_wCycle, true);
    v.open = bar.open;
    v.high = bar.high;
    v.low = bar.low;
    v.close = bar.close;
    v.volume = bar.volume;
    v.amount = bar.amount;
    v.decimals = DecimalsOf(*security);
    const float quotePrevious = index == n - 1 && security->GetRealData() ? security->GetRealFieldValue(12) : 0.0f;
    v.base = BarTipBase(index, n, bar.close, index > 0 ? m_klineData.BarAt(index - 1).close : bar.close, quotePrevious);
    *title = security->GetName();
    *text = FormatBarTipText(v);
    return !title->empty() && !text->empty();
}

void CMainChartWnd::HoverTip(int x, int y)
{
    // A bar of the price pane under the point: between its high and low, a
    // pixel of slack for thin bars.
    m_tipTitle.clear();
    m_tipText.clear();
    if (m_paneRects.empty() || !m_pPricePane || !m_paneRects[0].PtInRect(CPoint(x, y)) || m_klineData.GetCount() == 0)
        return;
    const CTimeCoordinateAxis& time = TimeAxis();
    const int index = static_cast<int>(time.LinearPixelToValue(static_cast<float>(x)));
    if (index < m_range.firstVisible || index > m_range.lastVisible || index >= m_klineData.GetCount())
        return;
    const SHisData& bar = m_klineData.BarAt(index);
    const CCoordinateAxis& axis = *m_pPricePane->GetValueAxis();
    const float top = axis.ValueToPixel(bar.high), bottom = axis.ValueToPixel(bar.low);
    if (y < std::min(top, bottom) - 1 || y > std::max(top, bottom) + 1)
        return;
    if (BarTip(index, &m_tipTitle, &m_tipText) && m_tipSink)
        m_tipSink(m_tipContext, x, y, m_tipTitle, m_tipText);
}

void CMainChartWnd::OnLButtonDown(UINT, int x, int y)
{
    if (!IsRealMode()) {
        const int split = HitSplitter(x, y);
        if (split >= 0 && !m_kline.zoomed) {
            m_splitDrag = true;
            m_splitIndex = split;
            m_splitY = y;
            InvalidateOverlay(nullptr);
            return;
        }
        if (m_pPricePane && KLinePane(m_kline.count - 1)->GetTimeAxis()->m_rcAxis.PtInRect(CPoint(x, y))) {
            m_timeAxisDrag = true;
            m_range.panAnchorX = x;
            return;
        }
        const int pane = HitPane(x, y);
        if (pane >= 1 && m_kline.SelectPane(pane))
            Invalidate();
        if (pane >= 0 && !m_bandActive && m_klineData.GetCount() > 0) {
            m_bandActive = true;
            m_bandPane = pane;
            m_bandStart = m_bandCorner = CPoint(x, y);
        }
    }
}

void CMainChartWnd::OnLButtonUp(UINT, int x, int y)
{
    m_timeAxisDrag = false;
    if (m_bandActive) {
        const CPoint start = m_bandStart;
        const CRect& pane = m_paneRects[m_bandPane];
        const int cornerX = std::clamp(x, pane.left, pane.right - 1);
        CancelBand();
        if (start == CPoint(x, y))
            return;
        m_range.RangeFromPixels(start.x, cornerX, m_klineData.GetCount(), TimeAxis());
        if (m_range.reqLast - m_range.reqFirst > 1) {
            m_range.ApplyViewRange(TimeAxis());
            AutoScalePanes();
            Invalidate();
        }
        return;
    }
    if (!m_splitDrag)
        return;
    m_splitDrag = false;
    InvalidateOverlay(nullptr);
    if (KLinePaneWeights().ApplyBorderDrag(m_kline.count, m_paneRects, m_splitIndex, m_splitY, m_rcRegion.Height())) {
        RecalcLayout();
        Invalidate();
    }
}

void CMainChartWnd::OnLButtonDblClk(UINT, int x, int y)
{
    const bool inPrice = IsRealMode() ? (m_realPriceRect.PtInRect(CPoint(x, y)) || m_realVolumeRect.PtInRect(CPoint(x, y)))
                                      : (!m_paneRects.empty() && m_paneRects[0].PtInRect(CPoint(x, y)));
    if (!inPrice)
        return;
    ToggleCrosshair();
    if (m_crosshairOn)
        MoveCrosshair(x, y, -1);
}

// ---- keys

void CMainChartWnd::ScrollAndRepaint(int delta)
{
    m_range.Scroll(delta, TimeAxis());
    AutoScalePanes();
    Invalidate();
    if (m_crosshairOn)
        MoveCrosshair(m_crossPt.x, m_crossPt.y, -1);
}

void CMainChartWnd::ApplyZoomResult()
{
    RecalcLayout();
    Invalidate();
}

void CMainChartWnd::OnKeyDown(UINT vk, UINT, UINT)
{
    const int n = m_klineData.GetCount();
    switch (vk) {
    case VK_ESCAPE:
        if (m_bandActive) {
            CancelBand();
            return;
        }
        if (m_crosshairOn)
            ToggleCrosshair();
        return;
    case VK_SPACE:
        if (!IsRealMode() && m_crosshairOn) {
            m_cursorPriceId = m_cursorPriceId >= 0x40117 ? 0x40114 : m_cursorPriceId + 1;
            SetCursorBar(m_range.cursorIndex);
        }
        return;
    case VK_UP:
    case VK_DOWN:
        if (m_ctrlDown) {
            if (m_kline.SelectPane(m_kline.activeIndex + (vk == VK_UP ? -1 : 1)))
                Invalidate();
        } else if (!m_shiftDown && !IsRealMode() &&
                   m_range.Zoom(vk == VK_DOWN, TimeAxis(), false) == CChartViewRange::ZOOM_CHANGED) {
            ApplyZoomResult();
        }
        return;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
        break;
    default:
        return;
    }
    if (m_ctrlDown && !IsRealMode()) {
        if (vk == VK_HOME)
            ScrollAndRepaint(-m_range.firstVisible);
        else if (vk == VK_END)
            ScrollAndRepaint(m_range.ScrollToEndDelta());
        else {
            const int s = m_range.CtrlStepSize(m_clock ? m_clock() : MonotonicMilliseconds());
            ScrollAndRepaint(vk == VK_LEFT ? -s : s);
        }
        return;
    }
    if (n < 1)
        return;
    if (IsRealMode()) {
        if (vk == VK_END)
            m_range.cursorIndex = n - 1;
        else if (vk == VK_HOME)
            m_range.cursorIndex = 0;
        else
            m_range.cursorIndex = StepIntradayCursor(m_range.cursorIndex, n, m_crosshairOn, vk == VK_LEFT, m_realTime);
    } else {
        bool scrolled = false;
        if (vk == VK_END)
            m_range.cursorIndex = m_range.lastVisible;
        else if (vk == VK_HOME)
            m_range.cursorIndex = m_range.firstVisible;
        else if (vk == VK_LEFT)
            scrolled = m_range.CursorLeft(m_crosshairOn, m_crossPt.x, TimeAxis());
        else
            scrolled = m_range.CursorRight(m_crosshairOn, m_crossPt.x, TimeAxis());
        if (scrolled) {
            AutoScalePanes();
            Invalidate();
        }
    }
    if (!m_crosshairOn)
        ToggleCrosshair();
    SetCursorBar(m_range.cursorIndex);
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

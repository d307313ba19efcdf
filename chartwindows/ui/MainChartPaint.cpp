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

} // namespace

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
    if (!m_crosshairOn || !m_crossMarksShown)
        return;
    DrawCursorTitles(dc);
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

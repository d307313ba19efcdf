/*
 * Draws the main chart's bars as a curve with volume across and price upward, joined in time
 * order. Refresh copies the bars and has AntiClockAverages build m_series from them; Draw picks
 * the part that matches the main chart's visible bars, sets the axes and then converts each point
 * through PointOf. A click on the icon that Draw places opens the settings, and an accepted dialog
 * leads back to Refresh. The region depends on a linked main chart and has no curve without one.
 */
#include "panels/ui/AntiClockChartRegion.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/ini/GeneralCalcParam.h"
#include "panels/ui/SetAntiClockDlg.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "platform/core/MessageBox.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr int kColourUp = 4, kColourDown = 5;
constexpr int kIconSize = 16;

int ProgramDays()
{
    return ClampAntiClockDays(g_generalCalcParam.m_antiClock.m_nCalcDays);
}

// Limits the value before lround, so a point far off the plot still fits an int; NaN and infinity
// become 0.
int Round(double v)
{
    return std::isfinite(v) ? static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6))) : 0;
}

} // namespace

CAntiClockChartRegion::CAntiClockChartRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = kKind;
    m_strTitle = "逆时钟图";
    m_strShortTitle = "时钟";
    m_strIconLetter = "逆";
    m_bFullPanel = true;
    m_priceAxis.SetScaleType(2, 0);
    m_volumeAxis.SetPlacement(3);
    m_nDays = ProgramDays();
}

int CAntiClockChartRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    // The base class must run first, as the link to the main chart is tested only after it. A
    // failure of either gives the message and -1.
    if (CSheetRegionBaseWnd::OnCreate(owner, mode) != 0 || !m_pMainChart) {
        QVMessageBox("该副图需要与主图建立关联\n当前画面无主图，不能创建", MB_OK);
        return -1;
    }
    return 0;
}

void CAntiClockChartRegion::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    // Reads m_rcData, so the base layout has to come first. The margin of 5 pixels leaves room for
    // the ellipses, which reach 4 pixels from their point.
    m_rcPlot = m_rcData;
    m_rcPlot.DeflateRect(5, 5);
    m_priceAxis.SetAxisRect(m_rcPlot);
    m_volumeAxis.SetAxisRect(m_rcPlot);
}

void CAntiClockChartRegion::Refresh()
{
    // Cleared before the checks, so a lost security or a switch to real mode does not leave the
    // old curve behind.
    m_series = SAntiClockSeries();
    m_nDays = ProgramDays();
    if (!GetSecurity() || !m_pMainChart || m_pMainChart->IsRealMode())
        return;
    SChartDataList& list = m_pMainChart->DataList();
    // A negative count must not reach the conversion to size_t, where it would become a huge
    // length.
    std::vector<SHisData> bars(static_cast<size_t>(std::max(list.GetCount(), 0)));
    for (int i = 0; i < list.GetCount(); ++i)
        bars[static_cast<size_t>(i)] = list.BarAt(i);
    m_series = AntiClockAverages(bars, m_nDays);
}

// Usable only after Draw has set the volume range and chosen m_pDrawnPriceAxis; without an axis,
// or for an index outside the series, the point is (0, 0). The bound is taken from price, so
// volume must be at least as long.
CPoint CAntiClockChartRegion::PointOf(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_series.price.size()) || !m_pDrawnPriceAxis)
        return CPoint(0, 0);
    // Each axis's own conversion: a borrowed price axis of any scale puts a
    // price at the height the main chart draws it.
    const double x = m_volumeAxis.ToPixel(m_series.volume[i]);
    const double y = m_pDrawnPriceAxis->ToPixel(m_series.price[i]);
    return CPoint(Round(x), Round(y));
}

void CAntiClockChartRegion::Draw(CDC* dc)
{
    dc->FillSolidRect(m_rcRegion, ChartColor(0));
    int from = 0, to = 0;
    if (!m_pMainChart || m_series.first < 0 ||
        !AntiClockSpan(m_series, m_pMainChart->Range().firstVisible, m_pMainChart->Range().lastVisible, &from, &to))
        return;
    float low = 0, high = 0;
    AntiClockRange(m_series.volume, from, to, &low, &high);
    m_volumeAxis.SetValueRange(high, low, FALSE, FALSE);
    // A plot spanning the main chart's price axis uses that axis, so the
    // curve's heights match the chart's prices; else its own.
    CCandleChartRegion* pane = m_pMainChart->PricePane();
    CCoordinateAxis* main = pane ? pane->GetValueAxis() : nullptr;
    // Borrowed only if the plot covers the main axis from top to bottom: a plot from 0 to 400
    // covers an axis from 20 to 380, one from 50 to 400 does not.
    m_bBorrowed = main && !(m_rcPlot.bottom < main->m_rcAxis.bottom || m_rcPlot.top > main->m_rcAxis.top);
    if (m_bBorrowed) {
        m_pDrawnPriceAxis = main;
    } else {
        AntiClockRange(m_series.price, from, to, &low, &high);
        m_priceAxis.SetValueRange(high, low, TRUE, FALSE);
        m_pDrawnPriceAxis = &m_priceAxis;
    }
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CPen up(PS_SOLID, 1, ChartColor(kColourUp)), down(PS_SOLID, 1, ChartColor(kColourDown));
    CPen* oldPen = dc->SelectObject(&up);
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    const COLORREF oldText = dc->SetTextColor(ChartColor(CHART_CLR_TEXT));
    // The axes must be settled by now, since PointOf reads them. The start point gets its label
    // but no dot, because the loop begins one bar later.
    CPoint p = PointOf(from);
    dc->MoveTo(p.x, p.y);
    dc->TextOut(p.x + 1, p.y + 2, "起");
    const int cursor = m_pMainChart->GetCursorBarIndex();
    for (int i = from + 1; i <= to; ++i) {
        dc->SelectObject(AntiClockSegmentColour(m_series, i) == kColourUp ? &up : &down);
        p = PointOf(i);
        dc->LineTo(p.x, p.y);
        // LineTo leaves out its end pixel, so x - 1 to x + 2 paints three pixels, and the three
        // rows make a 3 x 3 dot.
        for (int dy = -1; dy <= 1; ++dy) {
            dc->MoveTo(p.x - 1, p.y + dy);
            dc->LineTo(p.x + 2, p.y + dy);
        }
        // The dot moved the pen position; without this the next segment would start at the dot's
        // corner.
        dc->MoveTo(p.x, p.y);
        if (AntiClockEllipseAt(i, from, cursor))
            dc->Ellipse(p.x - 4, p.y - 4, p.x + 5, p.y + 5);
    }
    // p still holds the last point drawn, or the start point when the span is a single bar.
    dc->TextOut(p.x + 1, p.y + 2, "止");
    const int h = dc->GetTextExtent("起").cy;
    const int x = m_rcData.left + 2;
    // Three lines stacked upward from the bottom edge; the lower two take the colours of the
    // curve's up and down segments and so explain them.
    dc->TextOut(x, m_rcData.bottom - 3 * h, AntiClockLegend(m_nDays));
    dc->SetTextColor(ChartColor(kColourUp));
    dc->TextOut(x, m_rcData.bottom - 2 * h, "关注、买入");
    dc->SetTextColor(ChartColor(kColourDown));
    dc->TextOut(x, m_rcData.bottom - h, "观望、警戒、卖出");
    // The settings icon: a small framed gear mark in the text colour.
    m_rcIcon = CRect(m_rcRegion.right - 21, m_rcRegion.top + 5, m_rcRegion.right - 21 + kIconSize,
                     m_rcRegion.top + 5 + kIconSize);
    CPen frame(PS_SOLID, 1, ChartColor(CHART_CLR_TEXT));
    dc->SelectObject(&frame);
    dc->SetTextColor(ChartColor(CHART_CLR_TEXT));
    dc->Draw3dRect(m_rcIcon, ChartColor(CHART_CLR_TEXT), ChartColor(CHART_CLR_TEXT));
    dc->DrawText("设", m_rcIcon, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The saved pen goes back before the local pens are destroyed, as GDI should not delete a pen
    // that is still selected. One restore is enough, because oldPen was taken before the first
    // change.
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
}

void CAntiClockChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    // m_rcIcon is set in Draw, so clicks do nothing while it is empty.
    if (m_rcIcon.IsRectEmpty() || !m_rcIcon.PtInRect(CPoint(x, y)))
        return;
    CSetAntiClockDlg dlg(nullptr, this);
    if (dlg.DoModal() == IDOK) {
        // Refresh reads the day count again and rebuilds the series, so it has to run before the
        // owner is told.
        Refresh();
        NotifyOwner();
    }
}

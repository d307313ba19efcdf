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
#include "chartcore/ui/PanePainter.h"
#include "chartcore/ui/SeriesPainter.h"
#include "chartwindows/ChartAlertLines.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "chartwindows/BarTip.h"
#include "chartwindows/CursorLabels.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "platform/text/Format.h"
#include "chartcore/RegionOwner.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Colour-table entry and shared image of the alert lines.
constexpr int kAlertLineColour = 26;
constexpr int kAlertImage = 33;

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
    DrawTitles(dc, pc);
    NoteTitlesPainted(dc);
    DrawAlertLines(dc);
}

std::vector<CIndicatorRegion*> CMainChartWnd::ShownKLinePanes() const
{
    std::vector<CIndicatorRegion*> panes;
    for (int i = 0; i < m_kline.count; ++i)
        if (CIndicatorRegion* pane = KLinePane(i); pane && pane->m_nDisplayState != kPaneHidden)
            panes.push_back(pane);
    return panes;
}

void CMainChartWnd::DrawKLine(CDC* dc, const SChartPaintContext& pc)
{
    const std::vector<CIndicatorRegion*> panes = ShownKLinePanes();
    if (panes.empty() || !m_pPricePane)
        return;
    CTimeCoordinateAxis& time = *m_pPricePane->GetOwnTimeAxis();
    // The time axis first, for the marks every pane's vertical grid lines
    // stand at; it lies in the lowest pane, so it is drawn again over it.
    DrawTimeAxis(dc, time, FALSE, pc);
    for (CIndicatorRegion* pane : panes) {
        // Each pane's bars and lines stay inside its own band.
        dc->SaveDC();
        dc->IntersectClipRect(pane->GetPaneRect());
        DrawPane(dc, *pane, pc);
        dc->RestoreDC(-1);
    }
    DrawTimeAxis(dc, time, FALSE, pc);
}

void CMainChartWnd::DrawIntraday(CDC* dc, const SChartPaintContext& pc)
{
    CChartDcGuard guard(dc);
    DrawIntradayHours(dc, pc);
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
}

void CMainChartWnd::DrawIntradayHours(CDC* dc, const SChartPaintContext& pc)
{
    // The trading day's clock along the time axis: a label on every hour from
    // the open, a dotted line through both areas every half hour.
    const CRect& axis = m_realTime.m_rcAxis;
    CRect inner = axis;
    inner.DeflateRect(1, 1);
    dc->FillSolidRect(inner, pc.Colour(CHART_CLR_BACKGROUND));
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_CHART, pc.Colour(CHART_CLR_AXIS_TEXT));
    dc->MoveTo(axis.left, axis.top);
    dc->LineTo(axis.right, axis.top);
    CSecurities* s = GetSecurity();
    const CSecMarket* market = s ? s->GetMarket() : nullptr;
    if (!market || m_realMinutes < 1)
        return;
    const COLORREF grid = pc.GridColour(false);
    int labelEnd = axis.left - 10;
    for (int k = 0; k <= m_realMinutes; k += 30) {
        // Minute k ends at the right of bar k - 1.
        const int x = k == 0 ? m_realPriceRect.left : std::min(m_realTime.BarX(static_cast<float>(k - 1)), axis.right - 1);
        if (k > 0 && k < m_realMinutes) {
            DrawDotLine(dc, x, m_realPriceRect.top, m_realPriceRect.bottom, 3, FALSE, grid);
            DrawDotLine(dc, x, m_realVolumeRect.top, m_realVolumeRect.bottom, 3, FALSE, grid);
        }
        if (k % 60 != 0 && k != m_realMinutes)
            continue;
        const uint32_t t = market->GetMinuteTime(static_cast<uint32_t>(k));
        if (t == 0)
            continue;
        const ChinaDateTime c = ToChinaTime(t);
        const std::string text = Format("%02d:%02d", c.hour, c.minute);
        const int w = dc->GetTextExtent(text).cx;
        // Centred on its minute, kept inside the axis and clear of the last label.
        const int left = std::clamp(x - w / 2, axis.left + 2, axis.right - w - 2);
        if (left <= labelEnd + 4)
            continue;
        dc->MoveTo(x, axis.top);
        dc->LineTo(x, axis.top + 4);
        dc->TextOut(left, axis.top + 3, text);
        labelEnd = left + w;
    }
}

// ---- pane titles

std::vector<CRect> CMainChartWnd::TitleRects() const
{
    std::vector<CRect> rects;
    if (IsRealMode()) {
        rects.emplace_back(m_rcRegion.left, m_rcRegion.top, m_realPriceRect.right,
                           m_rcRegion.top + m_metrics[kMetricTitle]);
        return rects;
    }
    for (CIndicatorRegion* pane : ShownKLinePanes())
        if (!pane->m_rcTitle.IsRectEmpty())
            rects.push_back(pane->m_rcTitle);
    return rects;
}

void CMainChartWnd::PaintPaneTitles(CDC* dc, int index)
{
    if (index >= 0)
        m_range.cursorIndex = std::clamp(index, 0, std::max(m_klineData.GetCount() - 1, 0));
    if (dc) {
        DrawTitles(dc, Paint());
        return;
    }
    // Through the view's paint: the overlay draws the titles of a bar other
    // than the kept picture's over it (DrawOverlay).
    for (const CRect& r : TitleRects())
        InvalidateOverlay(&r);
}

int CMainChartWnd::OverlayTitlesBar() const
{
    return m_range.cursorIndex != m_titlesBar ? m_range.cursorIndex : -1;
}

void CMainChartWnd::DrawTitles(CDC* dc, const SChartPaintContext& pc)
{
    if (IsRealMode()) {
        DrawIntradayTitle(dc, pc);
        return;
    }
    for (CIndicatorRegion* pane : ShownKLinePanes())
        DrawPaneTitle(dc, *pane, 0, pc);
}

void CMainChartWnd::DrawIntradayTitle(CDC* dc, const SChartPaintContext& pc)
{
    const std::vector<CRect> rects = TitleRects();
    const CRect strip = rects.front();
    dc->FillSolidRect(strip, pc.Colour(CHART_CLR_BACKGROUND));
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
    int x = strip.left + 4;
    const auto piece = [&](const std::string& text, COLORREF colour) {
        dc->SetTextColor(colour);
        dc->TextOut(x, strip.top + 1, text);
        x += dc->GetTextExtent(text).cx + 6;
    };
    CSecurities* s = GetSecurity();
    piece(s ? s->GetName() + "(分时走势)" : std::string("分时走势"), pc.Colour(CHART_CLR_TEXT));
    const int n = m_klineData.GetCount();
    if (n == 0)
        return;
    const ChinaDateTime day = ToChinaTime(m_klineData.BarAt(0).time);
    piece(Format("%04d/%02d/%02d", day.year, day.month, day.day), pc.Colour(CHART_CLR_TEXT));
    // The minute under the crosshair, in the colours of its two lines.
    const int i = std::clamp(m_range.cursorIndex, 0, n - 1);
    const int decimals = s && s->GetKindInfo() ? s->GetKindInfo()->decimals : 2;
    piece("价格 " + FormatCursorValue(m_klineData.BarAt(i).close, 0, true, decimals), RGB(255, 255, 255));
    piece("均价 " + FormatCursorValue(m_klineData.GetMinuteItem(i)->average, 0, true, decimals), RGB(255, 255, 0));
}

void CMainChartWnd::NoteTitlesPainted(CDC* dc)
{
    // A paint of part of the chart may leave the kept titles showing two bars.
    CRect clip;
    dc->GetClipBox(&clip);
    bool all = true, none = true;
    for (const CRect& r : TitleRects()) {
        CRect part;
        part.IntersectRect(r, clip);
        all = all && part == r;
        none = none && part.IsRectEmpty();
    }
    if (all)
        m_titlesBar = m_range.cursorIndex;
    else if (!none && m_titlesBar != m_range.cursorIndex)
        m_titlesBar = -2;
}

// ---- alert lines

CCoordinateAxis& CMainChartWnd::MainValueAxis()
{
    return IsRealMode() || !m_pPricePane ? m_realPrice : *m_pPricePane->GetValueAxis();
}

void CMainChartWnd::DrawAlertLines(CDC* dc)
{
    const std::vector<SChartAlertCondition> alerts = ChartAlertsOf(GetSecurity());
    if (alerts.empty() || (!IsRealMode() && !m_pPricePane))
        return;
    const CCoordinateAxis& axis = MainValueAxis();
    const CRect area = IsRealMode() ? m_realPriceRect : m_pPricePane->m_rcArea;
    const COLORREF colour = Paint().Colour(kAlertLineColour);
    for (const SChartAlertCondition& alert : alerts) {
        float price = 0;
        int y = 0;
        if (!AlertLinePrice(alert, &price) ||
            !AlertLineY(static_cast<float>(axis.ValueToPixel(price)), axis.GetStartPixel(), axis.GetEndPixel(), &y))
            continue;
        DrawDotLine(dc, area.left, y, area.right, 3, TRUE, colour);
        DrawSharedImage(dc, kAlertImage, area.right - 20, y - 8);
    }
}

int CMainChartWnd::GetQuoteDetailMode() const
{
    return static_cast<int>(GetMirrorSetting(SET_QUOTE_DETAIL_MODE));
}

bool CMainChartWnd::ShowsDragSlider() const
{
    return GetMirrorSetting(SET_SHOW_MAIN_DRAG_SLIDER) != 0;
}

std::vector<CRect> CMainChartWnd::OverlayMarks() const
{
    // The two crosshair lines and the two labels, the band's rectangle, and
    // the titles when the bar they should show over the kept picture changed:
    // all a mouse move changes.
    std::vector<CRect> marks;
    if (m_bandActive) {
        CRect band = BandRect();
        band.InflateRect(1, 1);
        marks.push_back(band);
    }
    if (OverlayTitlesBar() != m_overlayTitlesBar)
        for (const CRect& r : TitleRects())
            marks.push_back(r);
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
    // Titles first: the crosshair's vertical line crosses them.
    m_overlayTitlesBar = OverlayTitlesBar();
    if (m_overlayTitlesBar >= 0)
        DrawTitles(dc, pc);
    if (!m_crosshairOn || !m_crossMarksShown)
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

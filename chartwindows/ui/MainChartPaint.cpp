#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/PaneDrawings.h"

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
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/PanePainter.h"
#include "chartcore/ui/SeriesPainter.h"
#include "chartwindows/ChartAlertLines.h"
#include "chartwindows/RealChartRegion.h"
#include "chartwindows/ui/RealChartPainter.h"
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
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "chartcore/RegionOwner.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include <algorithm>
#include <cfloat>
#include <climits>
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

// Fills the area but the K-line panes that fill their own rectangles first
// thing when drawn (DrawKLine draws each under its own clip).
void FillAroundPanes(CDC* dc, const CRect& area, const std::vector<CIndicatorRegion*>& panes, COLORREF colour)
{
    QRegion around(ToQRect(area));
    for (CIndicatorRegion* pane : panes)
        if (!pane->m_bIntradayLayout &&
            (pane->PaneKind() == ChartPaneKind::Price || pane->PaneKind() == ChartPaneKind::Indicator))
            around -= ToQRect(pane->GetPaneRect());
    for (const QRect& r : around)
        dc->FillSolidRect(FromQRect(r), colour);
}

} // namespace

// ---- painting

void CMainChartWnd::Draw(CDC* dc)
{
    const SChartPaintContext& pc = Paint();
    if (IsRealMode() || !m_pPricePane)
        dc->FillSolidRect(m_rcRegion, pc.Colour(CHART_CLR_BACKGROUND));
    else
        FillAroundPanes(dc, m_rcRegion, ShownKLinePanes(), pc.Colour(CHART_CLR_BACKGROUND));
    if (IsRealMode())
        DrawIntraday(dc, pc);
    else
        DrawKLine(dc, pc);
    NoteTitlesPainted(dc, DrawTitles(dc, pc));
    if (m_showIndicatorBar)
        DrawToolStrip(dc);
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
    // A paint of part of the chart (a new tick's column, a title) draws only
    // the panes it meets, and none when it lies inside a title's cover: the
    // title paints all of that afterwards.
    CRect clip;
    const bool clipped = dc->GetClipBox(&clip) != NULLREGION;
    auto meets = [&](const CRect& r) {
        CRect part;
        return part.IntersectRect(r, clip);
    };
    auto covers = [&](const CRect& r) {
        CRect part;
        return part.IntersectRect(r, clip) && part == clip;
    };
    const bool underTitle =
        clipped && std::any_of(panes.begin(), panes.end(), [&](CIndicatorRegion* p) { return covers(PaneTitleCover(*p)); });
    std::vector<CRect> titleCovers;
    for (CIndicatorRegion* pane : panes)
        if (const CRect cover = PaneTitleCover(*pane); !cover.IsRectEmpty())
            titleCovers.push_back(cover);
    CTimeCoordinateAxis& time = *m_pPricePane->GetOwnTimeAxis();
    // The time axis' marks first, which every pane's vertical grid lines
    // stand at; the axis lies in the lowest pane, so it is drawn over it after.
    if (!underTitle)
        FindTimeAxisMarks(dc, time, pc);
    for (CIndicatorRegion* pane : panes) {
        // The pane finds its drawing set anew (after its paint, as a drawn
        // pane does): the security, cycle or formula may have changed, or the
        // drawing list been read again.
        if (underTitle || (clipped && !meets(pane->GetPaneRect()))) {
            pane->AttachDrawings();
            continue;
        }
        // Each pane's bars, lines and drawings stay inside its own band. A
        // title met by the paint fills its cover afterwards (DrawTitles), so
        // what a pane draws there never shows: the covers are left out of the
        // pane's clip only where that narrows the box the pane draws in (a
        // paint of a title's row with a column piece beside it would draw
        // every bar along the row). A clip with holes that leaves the box as
        // it was (a tick's column crossing a title) costs more to set than
        // the pane costs to draw under the cover.
        dc->SaveDC();
        dc->IntersectClipRect(pane->GetPaneRect());
        CRect box;
        dc->GetClipBox(&box);
        QRegion left(ToQRect(box));
        for (const CRect& cover : titleCovers)
            if (meets(cover))
                left -= ToQRect(cover);
        if (left.boundingRect() != ToQRect(box))
            for (const CRect& cover : titleCovers)
                if (meets(cover))
                    dc->ExcludeClipRect(cover);
        DrawPane(dc, *pane, pc);
        pane->AttachDrawings();
        pane->DrawPaintObjects(dc);
        dc->RestoreDC(-1);
    }
    // Drawn again only where it can show: the walk before the panes left the
    // same marks.
    const CRect& axis = time.m_rcAxis;
    if (!underTitle && (!clipped || (clip.bottom > axis.top && clip.top < axis.bottom + axis.Height())))
        DrawTimeAxis(dc, time, FALSE, pc);
}

void CMainChartWnd::DrawIntraday(CDC* dc, const SChartPaintContext& pc)
{
    if (m_pRealChart)
        DrawRealChart(dc, *m_pRealChart, pc);
}

// ---- pane titles

std::vector<CRect> CMainChartWnd::TitleRects() const
{
    std::vector<CRect> rects;
    if (IsRealMode()) {
        if (m_pRealChart && !m_pRealChart->m_rcTitle.IsRectEmpty())
            rects.push_back(m_pRealChart->m_rcTitle);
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

CMainChartWnd::DrawnTitles CMainChartWnd::DrawTitles(CDC* dc, const SChartPaintContext& pc, bool overKeptTitles)
{
    DrawnTitles drawn;
    if (IsRealMode()) {
        DrawIntradayTitle(dc, pc);
        return drawn;
    }
    // A title is drawn where the paint reaches the rows it may paint (a new
    // tick's column paints the titles it crosses, no others).
    CRect clip;
    const bool clipped = dc->GetClipBox(&clip) != NULLREGION;
    for (CIndicatorRegion* pane : ShownKLinePanes())
        if (!clipped || (clip.bottom > pane->m_rcTitle.top && clip.right > pane->m_rcTitle.left &&
                         clip.top < PaneTitleReachBottom(dc, *pane, pc))) {
            if (overKeptTitles)
                DrawPaneTitleValues(dc, *pane, PaneTitleValuesCover(*pane), pc);
            else
                drawn.emplace_back(pane, DrawPaneTitle(dc, *pane, 0, pc));
        }
    return drawn;
}

void CMainChartWnd::DrawIntradayTitle(CDC* dc, const SChartPaintContext& pc)
{
    if (m_pRealChart)
        DrawRealChartTitle(dc, *m_pRealChart, pc);
}

std::vector<CIndicatorRegion*> CMainChartWnd::TitledPanes() const
{
    std::vector<CIndicatorRegion*> panes;
    if (IsRealMode())
        return panes;
    for (CIndicatorRegion* pane : ShownKLinePanes())
        if (!pane->m_rcTitle.IsRectEmpty())
            panes.push_back(pane);
    return panes;
}

std::vector<CRect> CMainChartWnd::TitleCovers(bool overKeptTitles) const
{
    if (IsRealMode())
        return TitleRects();
    std::vector<CRect> covers;
    for (CIndicatorRegion* pane : TitledPanes())
        covers.push_back(overKeptTitles ? PaneTitleValuesCover(*pane) : PaneTitleCover(*pane));
    return covers;
}

void CMainChartWnd::NoteTitlesPainted(CDC* dc, const DrawnTitles& drawn)
{
    // A paint of part of the chart may leave the kept titles showing two
    // bars; a paint of the titles one by one (a new tick's, each under its own
    // clip) leaves them all showing the same bar.
    const std::vector<CRect> covers = TitleCovers();
    const std::vector<CIndicatorRegion*> panes = TitledPanes();
    if (m_titleBars.size() != covers.size())
        m_titleBars.assign(covers.size(), m_titlesBar);
    if (m_titleValues.size() != covers.size())
        m_titleValues.assign(covers.size(), SPaneTitleValues{INT_MIN, INT_MAX});
    CRect clip;
    dc->GetClipBox(&clip);
    for (size_t i = 0; i < covers.size(); ++i) {
        CRect part;
        part.IntersectRect(covers[i], clip);
        if (part == covers[i])
            m_titleBars[i] = m_range.cursorIndex;
        else if (!part.IsRectEmpty() && m_titleBars[i] != m_range.cursorIndex)
            m_titleBars[i] = -2;
        // A title painted whole shows its values where it drew them; one
        // painted in part still shows beside the part what it showed before.
        if (part.IsRectEmpty())
            continue;
        SPaneTitleValues values{INT_MIN, INT_MAX};
        for (const auto& [pane, columns] : drawn)
            if (i < panes.size() && pane == panes[i])
                values = columns;
        SPaneTitleValues& kept = m_titleValues[i];
        kept = part == covers[i] ? values
                                 : SPaneTitleValues{std::min(kept.left, values.left), std::max(kept.right, values.right)};
    }
    const bool same = std::all_of(m_titleBars.begin(), m_titleBars.end(), [&](int bar) { return bar == m_titleBars.front(); });
    m_titlesBar = m_titleBars.empty() ? m_range.cursorIndex : same ? m_titleBars.front() : -2;
}

// ---- alert lines

CCoordinateAxis& CMainChartWnd::MainValueAxis()
{
    return IsRealMode() || !m_pPricePane ? RealPrice() : *m_pPricePane->GetValueAxis();
}

void CMainChartWnd::DrawAlertLines(CDC* dc)
{
    const std::vector<SChartAlertCondition> alerts = ChartAlertsOf(GetSecurity());
    if (alerts.empty() || (!IsRealMode() && !m_pPricePane))
        return;
    const CCoordinateAxis& axis = MainValueAxis();
    const CRect area = IsRealMode() ? RealPriceRect() : m_pPricePane->m_rcArea;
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
    // The drawing being placed, copied or moved, over the kept picture, with
    // what its kind shows only while the mouse carries it.
    if (IPaneDrawing* carried = m_pNewDrawing ? m_pNewDrawing : (m_movingDrawing ? SelectedDrawing() : nullptr))
        if (IPaneDrawingStore* store = GetPaneDrawingStore())
            store->PaintPlacing(dc, carried);
    PaintPlacementLabel(dc, pc);
    if (m_measuring)
        PaintMeasure(dc, pc);
    // Titles first: the crosshair's vertical line crosses them.
    m_overlayTitlesBar = OverlayTitlesBar();
    if (m_overlayTitlesBar >= 0)
        DrawTitles(dc, pc, true);
    if (!m_crosshairOn || !m_crossMarksShown)
        return;
    CRect plot = IsRealMode() ? CRect(RealPriceRect().left, m_rcRegion.top, RealPriceRect().right, m_rcRegion.bottom)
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

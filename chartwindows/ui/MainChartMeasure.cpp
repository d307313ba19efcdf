// Measuring between two points of a K-line pane: in measure mode a left
// drag draws a line from the press to the mouse and a box with the bars,
// calendar days, change and range between them. Both ends snap to the bar
// under them and, near its prices, to the nearest of open, high, low and
// close. Line and box are drawn over the kept picture and go with the
// release.

#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartwindows/MeasureLabels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int kSnapBand = 20; // pixels around a bar's range within which a price is taken

// The bar of a pixel as the snap finds it. Truncating instead would give
// the bar before when the snapped pixel, rounded, lies a hair left of the
// bar's own position, so a measure from bar to bar could miscount by one.
int MeasureBarAt(const CTimeCoordinateAxis& time, int x)
{
    return static_cast<int>(std::floor(time.LinearPixelToValue(static_cast<float>(x)) + 0.5));
}

} // namespace

float CMainChartWnd::SnapMeasurePoint(CPoint& pt, CCoordinateAxis* axis) const
{
    // Returns the snapped value, FLT_MIN when the point kept its own y.
    const CTimeCoordinateAxis& time = const_cast<CMainChartWnd*>(this)->TimeAxis();
    const int n = m_klineData.GetCount();
    const int bar = MeasureBarAt(time, pt.x);
    if (bar < 0 || bar >= n || !axis)
        return FLT_MIN;
    pt.x = static_cast<int>(std::lround(time.LinearValueToPixel(static_cast<float>(bar))));
    const SHisData& b = m_klineData.BarAt(bar);
    const double highY = axis->ValueToPixel(b.high), lowY = axis->ValueToPixel(b.low);
    if (!(pt.y > std::min(highY, lowY) - kSnapBand && pt.y < std::max(highY, lowY) + kSnapBand))
        return FLT_MIN;
    float best = FLT_MIN;
    double nearest = 100.0;
    for (float price : {b.open, b.high, b.low, b.close}) {
        const double distance = std::fabs(axis->ValueToPixel(price) - pt.y);
        if (distance < nearest) {
            nearest = distance;
            best = price;
        }
    }
    if (best != FLT_MIN)
        pt.y = static_cast<int>(std::lround(axis->ValueToPixel(best)));
    return best;
}

void CMainChartWnd::StartMeasure(int pane, int x, int y)
{
    CIndicatorRegion* region = KLinePane(pane);
    if (!region)
        return;
    CCoordinateAxis* axis = region->GetValueAxis();
    CPoint pt(x, y);
    const float snapped = SnapMeasurePoint(pt, axis);
    m_measureStartValue = snapped != FLT_MIN ? snapped : static_cast<float>(axis->PixelToValue(static_cast<float>(pt.y)));
    m_measureStartBar = MeasureBarAt(TimeAxis(), pt.x);
    m_measureStart = m_measureEnd = pt;
    m_measureEndValue = m_measureStartValue;
    m_measureEndBar = m_measureStartBar;
    m_measurePane = pane;
    m_measuring = true;
    BeginDrag(region->m_rcArea);
}

void CMainChartWnd::DrawMeasure(int x, int y)
{
    CIndicatorRegion* region = KLinePane(m_measurePane);
    if (!region || CPoint(x, y) == m_measureStart)
        return;
    CCoordinateAxis* axis = region->GetValueAxis();
    CPoint pt(x, y);
    const float snapped = SnapMeasurePoint(pt, axis);
    m_measureEndValue = snapped != FLT_MIN ? snapped : static_cast<float>(axis->PixelToValue(static_cast<float>(pt.y)));
    m_measureEndBar = MeasureBarAt(TimeAxis(), pt.x);
    m_measureEnd = pt;
    // The box may lie on either side of the start: the whole pane and the
    // region around it are repainted from the kept picture.
    InvalidateOverlay(&m_rcRegion);
}

void CMainChartWnd::EndMeasure()
{
    m_measuring = false;
    m_measurePane = -1;
    EndDrag();
    InvalidateOverlay(&m_rcRegion);
}

std::string CMainChartWnd::MeasureBoxText() const
{
    if (!m_measuring || m_measureEnd == m_measureStart)
        return {};
    CTimeCoordinateAxis& time = const_cast<CMainChartWnd*>(this)->TimeAxis();
    const int days = MeasureDays(time.GetTimeAt(m_measureStartBar), time.GetTimeAt(m_measureEndBar));
    return MeasureText(m_measureStartBar, m_measureEndBar, days, m_measureStartValue, m_measureEndValue);
}

CRect CMainChartWnd::MeasureBoxRect(CDC* dc) const
{
    const CSize glyph = dc->GetTextExtent("测");
    const int w = 25 * glyph.cx, h = glyph.cy + 3;
    const CPoint s = m_measureStart;
    CIndicatorRegion* region = KLinePane(m_measurePane);
    const CRect area = region ? region->m_rcArea : m_rcRegion;
    // Right of and below the start while the pane leaves room, else the other side.
    const int left = area.right - s.x > w ? s.x + 3 : s.x - w - 3;
    const int top = area.bottom - s.y > h ? s.y + 3 : s.y - h - 3;
    return CRect(left, top, left + w - 3, top + h);
}

void CMainChartWnd::PaintMeasure(CDC* dc, const SChartPaintContext& pc)
{
    const std::string text = MeasureBoxText();
    if (text.empty())
        return;
    CChartDcGuard guard(dc);
    CPen pen(PS_SOLID, 1, pc.Colour(CHART_CLR_TEXT));
    dc->SelectObject(&pen);
    dc->MoveTo(m_measureStart.x, m_measureStart.y);
    dc->LineTo(m_measureEnd.x, m_measureEnd.y);
    CFont font;
    if (pc.fonts)
        font.CreateFontIndirect(&pc.fonts[CHART_FONT_CHART]);
    if (font.IsCreated())
        dc->SelectObject(&font);
    const CRect box = MeasureBoxRect(dc);
    dc->FillSolidRect(box, pc.Colour(CHART_CLR_BACKGROUND));
    dc->SetTextColor(pc.Colour(CHART_CLR_TEXT));
    dc->SetBkMode(TRANSPARENT);
    CRect textRect = box;
    dc->DrawText(text, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

/*
 * Pictures the results of an optimisation as a coloured map over two parameters or as curves over
 * one, and lets the mouse pick a run or narrow the tested ranges. The setters only store their
 * values; BuildData then makes m_map from them, lays out the cells and renews the selection. Map,
 * curves and legend go into a kept image, while the selection, its texts and the dragged rectangle
 * are drawn over it at each paint, so moving them needs no new image. A finished drag changes the
 * ranges in the model itself and tells the owner through m_narrowed.
 */
#include "tradesystest/ui/TradeSysOptWnd.h"

#include "foundation/util/ui/DrawUtil.h"
#include "platform/core/BasicColours.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"
#include "resources/StringTable.h"
#include "tradesystest/TradeOptResults.h"
#include "tradesystest/TradeSysBaseModel.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Indexed by measure, for both the curves and their legend lines, so the order has to follow that
// of the measures.
constexpr COLORREF kMeasurePens[kTradeOptMeasures] = {RGB(255, 0, 0), RGB(255, 0, 255), RGB(0, 0, 255),
                                                      RGB(239, 185, 21), RGB(0, 255, 255)};

// The null brush leaves the inside untouched, which lets the overlays frame cells without hiding
// them.
void Outline(CDC& dc, const CRect& r, COLORREF colour, int style = PS_SOLID)
{
    CPen pen(style, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(r);
    dc.SelectObject(old);
}

void Line(CDC& dc, CPoint a, CPoint b, COLORREF colour)
{
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(a);
    dc.LineTo(b);
    dc.SelectObject(old);
}

} // namespace

// -1 stands for no fixed position, the same value SetFixedPositions writes when given null.
CTradeSysOptWnd::CTradeSysOptWnd() { std::fill(std::begin(m_fixed), std::end(m_fixed), -1); }

CTradeSysOptWnd::~CTradeSysOptWnd() = default;

QWidget* CTradeSysOptWnd::CreateWidget(QWidget* parent, Qt::WindowFlags flags)
{
    QWidget* w = CWnd::CreateWidget(parent, flags);
    w->setMouseTracking(true);
    w->setCursor(Qt::CrossCursor);
    w->setMinimumSize(200, 150);
    return w;
}

// Both pointers are borrowed and read again on selecting, dragging and drawing, so they must stay
// valid until replaced. The map of the former results remains until BuildData or Clear.
void CTradeSysOptWnd::SetModel(CTradeSysBaseModel* model, const std::vector<STradeOptResult>* results)
{
    m_pModel = model;
    m_pResults = results;
}

// Takes effect at the next BuildData. Until then a drag still narrows the parameters of the map on
// show, because Release reads them from m_map.
void CTradeSysOptWnd::SetParams(int xParam, int yParam)
{
    m_nXParam = xParam;
    m_nYParam = yParam;
}

// A given array must hold kTradeParamCount positions; they are copied.
void CTradeSysOptWnd::SetFixedPositions(const int* positions)
{
    for (int p = 0; p < kTradeParamCount; ++p)
        m_fixed[p] = positions ? positions[p] : -1;
}

// Switching either way abandons a drag in progress. The rectangle is drawn over the kept image, so
// a plain repaint removes it.
void CTradeSysOptWnd::SetMarkRegion(bool on)
{
    m_bMarkRegion = on;
    m_bDragging = false;
    m_rcRubber.SetRectEmpty();
    if (IsWindow())
        Invalidate(FALSE);
}

// Forgets what is shown but keeps the model, the results and the parameter choice, so BuildData
// can be called again.
void CTradeSysOptWnd::Clear()
{
    m_map = STradeOptMap{};
    m_bSelectionShown = false;
    m_nChosenRun = -1;
    m_info.clear();
    m_nMarkerY = 0;
    Redraw();
}

void CTradeSysOptWnd::Redraw()
{
    m_image.Invalidate();
    if (IsWindow())
        Invalidate(FALSE);
}

// Also ends region marking, since a drag begun on the old cells would mean other columns on the
// new ones.
void CTradeSysOptWnd::BuildData()
{
    m_bDragging = false;
    m_bMarkRegion = false;
    m_rcRubber.SetRectEmpty();
    if (!m_pModel || !m_pResults) {
        Clear();
        return;
    }
    m_map = BuildTradeOptMap(*m_pModel, *m_pResults, m_bTwoParams, m_nXParam, m_nYParam, m_fixed);
    // Needs the new map, because the cell sizes come from its column and row counts; Select in
    // turn needs those sizes.
    LayoutRects();
    if (m_bSelectionShown)
        Select(m_ptSelect);
    Redraw();
}

// Five text lines at the bottom, the plot above. Without a window 500 by 360 is assumed: with
// lines of 14 pixels the plot is 288 high, ten columns are 50 wide each, and the legend bar runs
// from y 298 to 354. A size of 1.0 for an empty map keeps later divisions valid.
void CTradeSysOptWnd::LayoutRects()
{
    m_rcClient = IsWindow() ? GetClientRect() : CRect(0, 0, 500, 360);
    m_nLineHeight = (GetWidget() ? GetWidget()->fontMetrics().height() : 13) + 1;
    const int h = m_nLineHeight;
    m_rcChart = CRect(m_rcClient.left, m_rcClient.top, m_rcClient.right, std::max(m_rcClient.top + 1, m_rcClient.bottom - (5 * h + 2)));
    m_rcText = CRect(m_rcClient.left, m_rcChart.bottom, m_rcClient.right, m_rcClient.bottom);
    m_fCellWidth = m_map.nx > 0 ? double(m_rcChart.Width()) / m_map.nx : 1.0;
    m_fCellHeight = m_map.ny > 0 ? double(m_rcChart.Height()) / m_map.ny : 1.0;
    const int quarter = m_rcText.Width() / 4;
    const int x0 = m_rcText.left + 3, y0 = m_rcText.top + 3;
    // Inset by half a line at both ends, so that the bar's ends meet the middles of the first and
    // last labels.
    m_rcLegendBar = CRect(x0, y0 + h / 2, x0 + quarter - 10, y0 + 5 * h - h / 2);
    const double span = m_map.levels.maximum - m_map.levels.minimum;
    // Zero when all values are equal, which puts the marker at the top of the bar.
    m_fLegendScale = span > 0 ? m_rcLegendBar.Height() / span : 0;
}

void CTradeSysOptWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    LayoutRects();
    // The cell sizes have changed, so the column, the row and the marker height are worked out
    // again.
    if (m_bSelectionShown)
        Select(m_ptSelect);
    Redraw();
}

// The right and bottom edges are exclusive. Stopping one pixel before them keeps the column in
// range: 499 / 50 is 9, the last of ten, where 500 would give 10.
CPoint CTradeSysOptWnd::Clamped(CPoint p) const
{
    return CPoint(std::clamp(p.x, m_rcChart.left, m_rcChart.right - 1), std::clamp(p.y, m_rcChart.top, m_rcChart.bottom - 1));
}

// A map of one parameter has no rows, so the middle of the plot's height is used and row is
// ignored.
CPoint CTradeSysOptWnd::CellCentre(int column, int row) const
{
    const int y = m_bTwoParams ? int(m_rcChart.top + (row + 0.5) * m_fCellHeight) : m_rcChart.top + m_rcChart.Height() / 2;
    return CPoint(int(m_rcChart.left + (column + 0.5) * m_fCellWidth), y);
}

// Turns a pixel into a cell and then a run: at 50 pixels per column, x 130 is column 2. A cell
// without a run stays selected, but with no texts and no marker.
void CTradeSysOptWnd::Select(CPoint point)
{
    m_ptSelect = point;
    m_bSelectionShown = true;
    m_nCursorColumn = int((point.x - m_rcChart.left) / m_fCellWidth);
    m_nCursorRow = int((point.y - m_rcChart.top) / m_fCellHeight);
    m_nChosenRun = TradeOptRunAt(m_map, m_nCursorColumn, m_nCursorRow);
    m_info.clear();
    m_nMarkerY = 0;
    if (m_nChosenRun >= 0 && m_pResults && m_pModel) {
        const STradeOptResult& run = (*m_pResults)[size_t(m_nChosenRun)];
        m_info = TradeOptRunInfo(m_pModel->ParamCount(), run);
        // The bar has its maximum at the top: with values from 0 to 20 on a bar 56 high starting
        // at 298, a run of 15 gives 5 * 2.8 + 298 = 312. Zero means no marker, hence the minimum
        // of 1. A run without trades gets none.
        if (m_map.twoParams && run.tradeCount > 0)
            m_nMarkerY = std::max(1, int((m_map.levels.maximum - OptMeasure(run, m_map.measure)) * m_fLegendScale +
                                         m_rcLegendBar.top));
    }
    if (IsWindow())
        Invalidate(FALSE);
}

// Gives the chosen run's parameters, or the model's present buy parameters when no run is chosen.
// With neither, the array is left as it was. It needs room for kTradeParamCount values.
void CTradeSysOptWnd::GetChosenParams(float* values) const
{
    if (!values)
        return;
    // The index is checked again because the results may have changed since it was set.
    if (m_nChosenRun >= 0 && m_pResults && m_nChosenRun < int(m_pResults->size())) {
        const STradeOptResult& run = (*m_pResults)[size_t(m_nChosenRun)];
        std::copy(std::begin(run.params), std::end(run.params), values);
        return;
    }
    if (m_pModel)
        std::copy(std::begin(m_pModel->m_buyCondition.m_fParams), std::begin(m_pModel->m_buyCondition.m_fParams) + kTradeParamCount,
                  values);
}

void CTradeSysOptWnd::Press(CPoint point)
{
    if (!m_rcChart.PtInRect(point))
        return;
    // While marking, a press starts a drag and leaves the selection alone. The rectangle stays
    // empty until the first move.
    if (m_bMarkRegion) {
        m_ptPress = m_ptDrag = point;
        m_bDragging = true;
        m_rcRubber.SetRectEmpty();
        return;
    }
    Select(point);
}

void CTradeSysOptWnd::Move(CPoint point, bool buttonHeld)
{
    if (m_bMarkRegion && m_bDragging) {
        m_ptDrag = Clamped(point);
        // Works in any direction of dragging. The added pixel takes in the one under the mouse, as
        // right and bottom are exclusive: a press at 100 dragged to 60 spans 60 to 101.
        m_rcRubber = CRect(std::min(m_ptPress.x, m_ptDrag.x), std::min(m_ptPress.y, m_ptDrag.y),
                           std::max(m_ptPress.x, m_ptDrag.x) + 1, std::max(m_ptPress.y, m_ptDrag.y) + 1);
        if (IsWindow())
            Invalidate(FALSE);
        return;
    }
    if (buttonHeld && m_rcChart.PtInRect(point))
        Select(point);
}

// Turns the dragged pixels into columns and rows and narrows the ranges of the parameters on show.
// At 50 pixels per column, a drag from 130 to 320 covers columns 2 to 6. Releasing on the pressed
// point changes nothing.
void CTradeSysOptWnd::Release(CPoint point)
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    m_rcRubber.SetRectEmpty();
    if (IsWindow())
        Invalidate(FALSE);
    const CPoint end = Clamped(point);
    if (!m_bMarkRegion || end == m_ptPress || !m_pModel)
        return;
    auto narrow = [&](int param, int a, int b) { return NarrowRange(param, a, b); };
    const int a = int((m_ptPress.x - m_rcChart.left) / m_fCellWidth), b = int((end.x - m_rcChart.left) / m_fCellWidth);
    bool narrowed = narrow(m_map.xParam, a, b);
    if (m_map.twoParams) {
        const int c = int((m_ptPress.y - m_rcChart.top) / m_fCellHeight), d = int((end.y - m_rcChart.top) / m_fCellHeight);
        // The call stands first so that it runs even when the x range was already narrowed; the
        // other way round, || would skip it.
        narrowed = narrow(m_map.yParam, c, d) || narrowed;
    }
    // Called once, after both ranges are settled.
    if (narrowed && m_narrowed)
        m_narrowed();
}

bool CTradeSysOptWnd::NarrowRange(int param, int low, int high)
{
    // Either way of dragging: from the smaller column (row) to the larger.
    if (!m_pModel || param < 0 || param >= kTradeParamCount)
        return false;
    return NarrowTradeRange(m_pModel->m_paramRanges[param], std::min(low, high), std::max(low, high));
}

void CTradeSysOptWnd::OnLButtonDown(UINT flags, CPoint point)
{
    Press(point);
    CWnd::OnLButtonDown(flags, point);
}

void CTradeSysOptWnd::OnMouseMove(UINT flags, CPoint point)
{
    Move(point, (flags & MK_LBUTTON) != 0);
    CWnd::OnMouseMove(flags, point);
}

void CTradeSysOptWnd::OnLButtonUp(UINT flags, CPoint point)
{
    Release(point);
    CWnd::OnLButtonUp(flags, point);
}

void CTradeSysOptWnd::OnPaint()
{
    CPaintDC dc(this);
    PaintInto(dc);
}

void CTradeSysOptWnd::PaintInto(CDC& dc)
{
    // Covers a first paint before any resize or BuildData has laid out the rectangles.
    if (m_rcChart.IsRectEmpty())
        LayoutRects();
    if (m_rcClient.IsRectEmpty())
        return;
    m_image.Paint(dc, m_rcClient, [this](CDC& memory) { DrawImage(memory); });
    DrawOverlays(dc);
}

// Holds nothing of the selection or the drag: those change without invalidating the image.
void CTradeSysOptWnd::DrawImage(CDC& dc)
{
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(m_rcClient, kWhite);
    Outline(dc, m_rcClient, kBlack);
    Line(dc, CPoint(m_rcChart.left, m_rcChart.bottom), CPoint(m_rcChart.right, m_rcChart.bottom), kBlack);
    if (m_map.nx > 0) {
        if (m_map.twoParams)
            DrawMap(dc);
        else
            DrawCurves(dc);
    }
    DrawLegend(dc);
}

void CTradeSysOptWnd::DrawMap(CDC& dc)
{
    for (int iy = 0; iy < m_map.ny; ++iy)
        for (int ix = 0; ix < m_map.nx; ++ix) {
            const size_t cell = size_t(iy) * size_t(m_map.nx) + size_t(ix);
            // Cells that no run covers stay white.
            if (m_map.runs[cell] < 0)
                continue;
            const int level = TradeOptLevelOf(m_map.levels, m_map.cells[cell]);
            // The offsets leave a white line of one pixel between cells: at 50 pixels per cell the
            // first fills 1 to 50, right edge exclusive, and the second starts at 51. Very small
            // cells still get one pixel.
            const int left = int(m_rcChart.left + ix * m_fCellWidth + 1.5);
            const int right = int(m_rcChart.left + (ix + 1) * m_fCellWidth + 0.5);
            const int top = int(m_rcChart.top + iy * m_fCellHeight + 1.5);
            const int bottom = int(m_rcChart.top + (iy + 1) * m_fCellHeight + 0.5);
            dc.FillSolidRect(CRect(left, top, std::max(right, left + 1), std::max(bottom, top + 1)),
                             m_map.levels.colours[size_t(level)]);
        }
}

// Each measure is stretched to the full height by its own extremes, so curves can be compared in
// shape but not in height. The cells hold all measures of a column together, hence the index ix *
// kTradeOptMeasures + m.
void CTradeSysOptWnd::DrawCurves(CDC& dc)
{
    if (!m_pModel)
        return;
    for (int m = 0; m < kTradeOptMeasures; ++m) {
        if (!m_pModel->m_bMeasureFlags[m])
            continue;
        float hi = -FLT_MAX, lo = FLT_MAX;
        for (int ix = 0; ix < m_map.nx; ++ix)
            if (m_map.runs[size_t(ix)] >= 0) {
                hi = std::max(hi, m_map.cells[size_t(ix) * kTradeOptMeasures + size_t(m)]);
                lo = std::min(lo, m_map.cells[size_t(ix) * kTradeOptMeasures + size_t(m)]);
            }
        // No column has a run, so the extremes were never set.
        if (hi < lo)
            continue;
        // Equal values would divide by zero. Widening the range puts the curve at half height: 7
        // becomes 6 to 8.
        if (hi - lo < 1.1754944e-38f) {
            hi += 1;
            lo -= 1;
        }
        const double scale = m_rcChart.Height() / double(hi - lo);
        CPen pen(PS_SOLID, 1, kMeasurePens[m]);
        CPen* old = dc.SelectObject(&pen);
        // A column without a run breaks the curve.
        std::vector<CPoint> points;
        auto flush = [&] {
            // A single point between two gaps makes no line and is left out.
            if (points.size() > 1)
                dc.Polyline(points.data(), int(points.size()));
            points.clear();
        };
        for (int ix = 0; ix < m_map.nx; ++ix) {
            if (m_map.runs[size_t(ix)] < 0) {
                flush();
                continue;
            }
            const float v = m_map.cells[size_t(ix) * kTradeOptMeasures + size_t(m)];
            points.emplace_back(int(m_fCellWidth * 0.5 + m_rcChart.left) + int(ix * m_fCellWidth),
                                int(m_rcChart.bottom - (v - lo) * scale));
        }
        flush();
        dc.SelectObject(old);
    }
}

void CTradeSysOptWnd::DrawLegend(CDC& dc)
{
    const int h = m_nLineHeight;
    const int quarter = m_rcText.Width() / 4;
    const int x0 = m_rcText.left + 3, y0 = m_rcText.top + 3;
    const int middle = m_rcText.left + m_rcText.Width() / 2;
    dc.SetTextColor(kBlack);
    if (m_map.twoParams) {
        const CRect& bar = m_rcLegendBar;
        const double band = bar.Height() * 0.1;
        // Ten bands from the highest level at the top to level 0 at the bottom, the same direction
        // in which Select places the marker.
        for (int i = 0; i < 10; ++i)
            dc.FillSolidRect(CRect(bar.left, int(bar.top + i * band), bar.right, int(bar.top + (i + 1) * band)),
                             m_map.levels.colours[size_t(9 - i)]);
        for (int j = 0; j < 5; ++j) {
            dc.DrawText(TradeOptLegendLabel(m_map, j), CRect(x0 + quarter - 4, y0 + j * h, middle - 6, y0 + (j + 1) * h),
                        DT_RIGHT | DT_TOP | DT_SINGLELINE);
            // Ticks at each quarter of the bar. With lines of 14 pixels they are 14 apart too, so
            // each sits level with the middle of its label.
            const int y = int(bar.top + j * bar.Height() * 0.25);
            dc.FillSolidRect(CRect(x0 + quarter - 9, y - 1, x0 + quarter - 6, y + 2), kBlack);
        }
        return;
    }
    if (!m_pModel)
        return;
    for (int m = 0; m < kTradeOptMeasures; ++m) {
        if (!m_pModel->m_bMeasureFlags[m])
            continue;
        // The line number is the measure's own, so a measure switched off leaves its line blank.
        // The names are consecutive strings in the order of the measures.
        const int y = y0 + m * h;
        dc.TextOut(x0, y, LoadResString(62385 + unsigned(m)));
        Line(dc, CPoint(x0 + quarter, y + h / 2), CPoint(middle - 20, y + h / 2), kMeasurePens[m]);
    }
}

void CTradeSysOptWnd::DrawOverlays(CDC& dc)
{
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    if (m_bSelectionShown && m_map.nx > 0) {
        if (m_map.twoParams) {
            // The 0.1 keeps a product just under a whole number, such as 149.9999, from being cut
            // to the pixel before.
            const CRect cell(m_rcChart.left + int(m_nCursorColumn * m_fCellWidth + 0.1),
                             m_rcChart.top + int(m_nCursorRow * m_fCellHeight + 0.1),
                             m_rcChart.left + int((m_nCursorColumn + 1) * m_fCellWidth + 0.1) + 1,
                             m_rcChart.top + int((m_nCursorRow + 1) * m_fCellHeight + 0.1) + 1);
            Outline(dc, cell, kBlack);
            // Black outside and white inside, so that the frame shows on any cell colour.
            Outline(dc, CRect(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1), kWhite);
        } else {
            const int x = int((m_nCursorColumn + 0.5) * m_fCellWidth + m_rcChart.left);
            Line(dc, CPoint(x, m_rcChart.top), CPoint(x, m_rcChart.bottom), RGB(96, 96, 96));
        }
        const int middle = m_rcText.left + m_rcText.Width() / 2;
        dc.SetTextColor(kBlack);
        for (size_t i = 0; i < m_info.size(); ++i)
            dc.TextOut(middle, m_rcText.top + 2 + int(i) * m_nLineHeight, m_info[i]);
        if (m_nMarkerY > 0) {
            const CRect& bar = m_rcLegendBar;
            // Frames the right half of the bar from the run's value down to the minimum.
            Outline(dc, CRect(bar.left + bar.Width() / 2, m_nMarkerY, bar.right, bar.bottom), kBlack);
            Outline(dc, CRect(bar.left + bar.Width() / 2 + 1, m_nMarkerY + 1, bar.right - 1, bar.bottom - 1), kWhite);
        }
    }
    // Drawn last, to lie over the selection; the rectangle is empty when no drag is under way.
    if (!m_rcRubber.IsRectEmpty())
        Outline(dc, m_rcRubber, kBlack, PS_DOT);
}

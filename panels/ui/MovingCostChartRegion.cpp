/*
 * Draws how holdings are spread over cost prices, as horizontal lines level with the same prices
 * in the chart's price pane. Refresh gathers the chart's bars up to the cursor and has m_calc work
 * out the distribution; Draw only reads that result and turns prices into pixels through the price
 * pane's axis. Below the lines comes a block of figures, and two of the modes add coloured bands
 * by age with a legend. A button click or the settings dialog changes the settings, loads them
 * into m_calc and refreshes.
 */
#include "panels/ui/MovingCostChartRegion.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/util/DataCycle.h"
#include "panels/ui/MovingCostSetDlg.h"
#include "platform/core/BasicColours.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "platform/text/Format.h"
#include "securities/FieldText.h"
#include "securities/Securities.h"
#include "shell/accel/ui/SharedImages.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int kColourGrid = 2, kColourProfit = 20, kColourTrapped = 21, kColourMarker = 22;
constexpr int kButtonSize = 16;
// Letters for buttons whose shared picture can't be drawn. The first three choose band modes 0 to
// 2 and the last opens the settings.
const char* const kMovingCostButtons[4] = {"无", "火", "活", "设"};

// There is room for one listener: setting another replaces it, and null switches it off.
void (*g_settingsListener)() = nullptr;

// Converting a double outside the int range is undefined, so the value is limited to a billion
// either way first. Infinity and NaN become 0.
int Truncate(double x) { return std::isfinite(x) ? static_cast<int>(std::clamp(x, -1e9, 1e9)) : 0; }

} // namespace

void SetMovingCostSettingsListener(void (*listener)()) { g_settingsListener = listener; }

// The shared parameters are marked as changed before the listener runs, so it finds the mark
// already set.
void NotifyMovingCostSettingsChanged()
{
    g_generalCalcParam.NoteChanged();
    if (g_settingsListener)
        g_settingsListener();
}

CMovingCostChartRegion::CMovingCostChartRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = kKind;
    m_bFullPanel = true;
    m_strTitle = "成本分布";
    m_strShortTitle = "成本";
    m_strIconLetter = "筹";
}

// The chart pointer is tested only after the base has been created. The panel is of no use without
// a chart, so a missing one fails the creation.
int CMovingCostChartRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (CSheetRegionBaseWnd::OnCreate(owner, mode) != 0 || !m_pMainChart)
        return -1;
    return 0;
}

CCandleChartRegion* CMovingCostChartRegion::PricePane() const
{
    // Asked each time: the chart rebuilds its panes when its layout changes.
    return m_pMainChart ? m_pMainChart->PricePane() : nullptr;
}

// Null without a chart or a price pane, so callers have to test it before use.
CCoordinateAxis* CMovingCostChartRegion::PriceAxis() const
{
    CCandleChartRegion* pane = PricePane();
    return pane ? pane->GetValueAxis() : nullptr;
}

// Rounds to the nearest pixel. A missing axis or a result that is not finite gives 0, and the
// limit keeps extreme prices within range for the conversion to int.
int CMovingCostChartRegion::PriceToPixel(double price) const
{
    CCoordinateAxis* axis = PriceAxis();
    if (!axis)
        return 0;
    // The axis's own conversion, the one the price pane draws with (scaled
    // and logarithmic alike on a vertical axis).
    const double y = axis->ToPixel(static_cast<float>(price));
    return std::isfinite(y) ? static_cast<int>(std::lround(std::clamp(y, -1e6, 1e6))) : 0;
}

bool CMovingCostChartRegion::IsKLineCycle() const
{
    return m_pMainChart && !m_pMainChart->IsRealMode() && m_pMainChart->GetDataCycle() >= CYCLE_MIN5;
}

// The titles follow the chart's mode even when nothing is calculated. Leaving early keeps the old
// bars and distribution, and DrawDistribution tests the cycle again before using them.
void CMovingCostChartRegion::Refresh()
{
    CSecurities* security = GetSecurity();
    if (!security || !m_pMainChart)
        return;
    const bool intraday = m_pMainChart->IsRealMode();
    m_strTitle = intraday ? "盘口分析" : "成本分布";
    m_strShortTitle = intraday ? "盘口" : "成本";
    m_strIconLetter = intraday ? "盘" : "筹";
    if (!IsKLineCycle() || !PricePane())
        return;
    const SChartDataList& list = m_pMainChart->DataList();
    const int count = list.GetCount();
    if (count < 1)
        return;
    // The chart's bars as they are now: new bars and today's quote reach
    // the distribution at the next refresh.
    m_bars.resize(static_cast<size_t>(count));
    // These are pointers to the chart's own bars, not copies, so they have to be collected again
    // whenever the chart's list changes.
    for (int i = 0; i < count; ++i)
        m_bars[static_cast<size_t>(i)] = static_cast<const SHisData*>(list.GetBarItem(i));
    // With no cursor, or one outside the list, the distribution is taken at the newest bar.
    int cursor = m_pMainChart->GetCursorBarIndex();
    if (cursor < 0 || cursor >= count)
        cursor = count - 1;
    // A long history starts at bar 500, or at the cursor when that comes
    // first, so the range never ends before it starts.
    const int first = CostRegionFirstBar(count, cursor);
    // The calculator gets its bars, cursor, security, float figure and range before
    // CalcDistribution, which works from them and so has to come last.
    m_calc.SetBars(&m_bars);
    m_calc.SetCursorBar(cursor);
    m_calc.SetSecurity(security, security->GetKind());
    bool known = true;
    // Adding 1 turns the cursor's index into a count: a cursor at bar 99 passes 100 bars.
    const float figure = GetFloatLotsOrEstimate(*security, false, m_bars, cursor + 1, m_calc.EstimateBarCount(), &known);
    m_calc.SetFloatFigure(figure, known);
    m_calc.PrepareRange(first, cursor);
    m_calc.CalcDistribution();
    ++m_nCalculations;
}

// Four boxes of 16 pixels plus a margin of 5 make up the 69: box 3 runs from right - 21 to right -
// 5. Painting and hit testing both use this, so they can't disagree.
CRect CMovingCostChartRegion::ButtonRect(int k) const
{
    const int x = m_rcRegion.right - 69 + k * kButtonSize;
    const int y = m_rcRegion.top + 5;
    return CRect(x, y, x + kButtonSize, y + kButtonSize);
}

// The record of drawn bins is cleared before any early return, so it never describes an older
// paint. The buttons are drawn even when the cycle has no distribution to show.
void CMovingCostChartRegion::Draw(CDC* dc)
{
    m_drawnBins.clear();
    if (!GetSecurity() || !m_pMainChart)
        return;
    dc->FillSolidRect(m_rcRegion, ChartColor(CHART_CLR_BACKGROUND));
    DrawButtons(dc);
    DrawDistribution(dc);
}

void CMovingCostChartRegion::DrawButtons(CDC* dc)
{
    for (int k = 0; k < 4; ++k) {
        m_buttons[k] = ButtonRect(k);
        // The pictures are numbered in button order from kFirstButtonImage. A picture that was
        // drawn needs no letter.
        if (DrawSharedImage(dc, kFirstButtonImage + k, m_buttons[k].TopLeft()))
            continue;
        // Without the shared pictures: a framed letter, the shown mode lit.
        const bool shown = k == m_calc.BandMode();
        CBrush frame(ChartColor(shown ? kColourMarker : kColourGrid));
        dc->FrameRect(m_buttons[k], &frame);
        dc->SetTextColor(ChartColor(shown ? kColourMarker : CHART_CLR_TEXT));
        CRect text = m_buttons[k];
        dc->DrawText(kMovingCostButtons[k], &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

// The lines come first, then the cost strips, the text rows and last the bands, which take up
// space above the text.
void CMovingCostChartRegion::DrawDistribution(CDC* dc)
{
    const int L = m_rcRegion.left, T = m_rcRegion.top, R = m_rcRegion.right, B = m_rcRegion.bottom;
    // Every way out restores this state, which takes the local pens out of the context before they
    // are destroyed.
    const int saved = dc->SaveDC();
    CPen gridPen(PS_SOLID, 1, ChartColor(kColourGrid)), markerPen(PS_SOLID, 1, ChartColor(kColourMarker));
    CPen profitWide(PS_SOLID, 2, ChartColor(kColourProfit)), trappedWide(PS_SOLID, 2, ChartColor(kColourTrapped));
    CPen profitPen(PS_SOLID, 1, ChartColor(kColourProfit)), trappedPen(PS_SOLID, 1, ChartColor(kColourTrapped));
    dc->SelectObject(ChartPen(2));
    dc->SetTextColor(ChartColor(CHART_CLR_TEXT));
    dc->SelectObject(ChartFont(2));
    dc->SetBkMode(TRANSPARENT);
    if (!IsKLineCycle()) {
        dc->TextOut(L + 5, T + 10, "只能在K线周期显示");
        dc->RestoreDC(saved);
        return;
    }
    CCoordinateAxis* axis = PriceAxis();
    const CCaclMovingCost& c = m_calc;
    // Without an axis there is no pixel for a price, and without bars, bins or a valid range there
    // is nothing to place, so the panel stays blank below the buttons.
    if (!axis || m_bars.empty() || c.BinCount() < 1 || !c.RangeValid()) {
        dc->RestoreDC(saved);
        return;
    }
    // The fullest bin sets the scale: its line reaches the right edge and the others are shorter
    // in proportion.
    const float max = c.GetMaxBin();
    const double c95 = c.CostAtRatio(95), c5 = c.CostAtRatio(5), c15 = c.CostAtRatio(15), c85 = c.CostAtRatio(85),
                 c50 = c.CostAtRatio(50);
    // The width of the band relative to the sum of its ends, so a smaller figure means costs lie
    // closer together. Ends of 9 and 11 give 2 / 20 * 100 = 10. A zero sum gives 0 instead of a
    // division by zero.
    const double concentration90 = (c95 + c5) != 0 ? (c95 - c5) / (c95 + c5) * 100 : 0;
    const double concentration70 = (c85 + c15) != 0 ? (c85 - c15) / (c85 + c15) * 100 : 0;
    m_bBold = IsBoldConcentration(c95, c5, c.ConcentrationThreshold());
    // The chips and bands stay above the text block, so its figures stay legible.
    const int h = dc->GetTextExtent("成本分布").cy + 5;
    // A nested save, so the clip can be lifted for the text rows without losing the outer state.
    const int chipsSaved = dc->SaveDC();
    dc->IntersectClipRect(L, T, R, B - 8 * h - 4);
    const double close = c.CursorClose();
    static_assert(kColourProfit == 20 && kColourTrapped == 21);
    const double width = R - L;
    // Far from any real row, so the first line is never taken for a neighbour of an earlier one.
    int previousY = 100000;
    bool averagePlaced = false;
    // The 50 percent cost stands if no drawn bin lies above it.
    double average = c50;
    if (max > FLT_MIN) {
        for (int j = c.LowestUsedBin(); j < c.HighestUsedBin(); ++j) {
            const float value = c.Bin(j);
            if (value <= FLT_MIN)
                continue;
            // A bin's number becomes a price by its step: bin 25 with a step of 0.01 and an origin
            // of 10 stands for 10.25.
            const double price = j * c.Step() + c.Origin();
            const int y = PriceToPixel(price);
            const int xEnd = Truncate(value * width / max + L);
            // Lines of 3 pixels or less are dropped. So are lines within 2 pixels of the last
            // drawn one, unless they nearly reach the right edge, so the longest line survives
            // even where bins crowd together.
            if (xEnd <= L + 3 || (std::abs(y - previousY) <= 2 && xEnd <= R - 3))
                continue;
            int entry = ChipColourEntry(price, c.CursorClose());
            CPen* pen = entry == kColourProfit ? &profitPen : &trappedPen;
            // The first drawn bin above the 50 percent cost gets the marker colour, and its price
            // is the average printed below. With a cost of 10.237 and bins 0.01 apart that is
            // 10.24, if that bin is drawn.
            if (!averagePlaced && price > c50) {
                averagePlaced = true;
                average = price;
                pen = &markerPen;
                entry = kColourMarker;
            }
            dc->SelectObject(pen);
            dc->MoveTo(L + 3, y);
            dc->LineTo(xEnd, y);
            // Bold lines are made two pixels thick by a second line one pixel higher.
            if (m_bBold) {
                dc->MoveTo(L + 3, y - 1);
                dc->LineTo(xEnd, y - 1);
            }
            // The last bar's share is drawn over the right end of the line, on the same scale, to
            // show how much of the bin it accounts for.
            if (j >= c.LastLowBin() && j <= c.LastHighBin()) {
                dc->SelectObject(m_bBold ? &gridPen : &markerPen);
                const int added = Truncate(c.LastBarShape(j) * width / max + L) - L;
                dc->MoveTo(xEnd - added + 1, y);
                dc->LineTo(xEnd, y);
                dc->SelectObject(pen);
            }
            m_drawnBins.emplace_back(j, entry);
            previousY = y;
        }
    }
    dc->RestoreDC(chipsSaved);
    // The 70% strip is drawn over the 90% one at the same x, so the wider band's colour shows only
    // at both ends.
    dc->SelectObject(&profitWide);
    dc->MoveTo(L + 1, PriceToPixel(c5));
    dc->LineTo(L + 1, PriceToPixel(c95));
    dc->SelectObject(&trappedWide);
    dc->MoveTo(L + 1, PriceToPixel(c15));
    dc->LineTo(L + 1, PriceToPixel(c85));

    dc->TextOut(L + 1, B - 2 * h - 1, Format("70%%成本%.2f-%.2f,集中度%.1f", c15, c85, concentration70));
    dc->TextOut(L + 1, B - 3 * h, Format("90%%成本%.2f-%.2f,集中度%.1f", c5, c95, concentration90));
    dc->TextOut(L + 1, B - 4 * h, Format("平均成本:%.2f,穿透力%+.2f", average, static_cast<double>(c.Penetration())));
    // With the mouse at a height inside the panel the row tells the profit share at that price,
    // otherwise at the cursor bar's close.
    double mousePrice = close;
    if (m_mouse.y >= T && m_mouse.y < B) {
        const float p = static_cast<float>(m_mouse.y);
        mousePrice = axis->FromPixel(p);
    }
    dc->TextOut(L + 1, B - 5 * h, Format("%.2f处获利盘:%.2f%%", mousePrice, c.ProfitRatio(mousePrice) * 100));
    const std::string gaugeLabel = "获利比例:";
    dc->TextOut(L + 1, B - 6 * h, gaugeLabel);
    const int x0 = L + dc->GetTextExtent(gaugeLabel).cx + 4;
    const int w = (R - 3) - x0;
    const double ratio = c.ProfitRatio(close);
    const int fill = Truncate(w * ratio);
    const int textHeight = h - 5;
    CRect gaugeText(x0, B - 6 * h, R - 3, B - 6 * h + textHeight);
    dc->DrawText(Format("%.2f%%", ratio * 100), &gaugeText, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc->SelectObject(&trappedPen);
    const int top = B - 6 * h - 2, bottom = B - 6 * h - 2 + textHeight + 3;
    dc->MoveTo(x0, top);
    dc->LineTo(R - 3, top);
    dc->LineTo(R - 3, bottom);
    dc->LineTo(x0, bottom);
    dc->LineTo(x0, top);
    dc->MoveTo(x0 + fill, top);
    dc->LineTo(x0 + fill, bottom);
    if (const SHisData* bar = c.CursorBar() >= 0 && c.CursorBar() < static_cast<int>(m_bars.size())
                                  ? m_bars[static_cast<size_t>(c.CursorBar())]
                                  : nullptr) {
        const ChinaDateTime t = ToChinaTime(bar->time);
        dc->TextOut(L + 1, B - 7 * h - 2, Format("日期:%04d%02d%02d", t.year, t.month, t.day));
    }
    if (CSecurities* security = GetSecurity())
        dc->TextOut(L + 1, B - 8 * h - 2, security->GetCode() + " " + security->GetName());
    dc->SelectObject(&gridPen);
    dc->MoveTo(L, B - 8 * h - 4);
    dc->LineTo(R, B - 8 * h - 4);
    // The top of the text block, set before DrawBands, which clips its shapes to it and then moves
    // it up to make room for the legend.
    m_nTextTop = B - 8 * h - 2;
    if (c.BandMode() == 1 || c.BandMode() == 2)
        DrawBands(dc);
    dc->RestoreDC(saved);
}

// Draws each period's shape, then one legend row for every period, including those whose shape is
// left out.
void CMovingCostChartRegion::DrawBands(CDC* dc)
{
    const CCaclMovingCost& c = m_calc;
    const int n = c.PeriodCount(), m = c.BandMode();
    CPen white(PS_SOLID, 1, kWhite);
    // Stays selected while the shapes are drawn: DrawBandShape outlines with whatever pen the
    // context holds.
    dc->SelectObject(&white);
    dc->SetTextColor(ChartColor(CHART_CLR_TEXT));
    const COLORREF start = c.Colour(m == 1 ? 0 : 2), end = c.Colour(m == 1 ? 1 : 3);
    const int h = dc->GetTextExtent("成本分布").cy + 5;
    const int chipsSaved = dc->SaveDC();
    // The clip uses the text top before it is raised, so shapes may reach down behind the legend,
    // whose rows are painted over them afterwards.
    dc->IntersectClipRect(m_rcRegion.left, m_rcRegion.top, m_rcRegion.right, m_nTextTop - 2);
    m_nTextTop -= h * n;
    for (int k = 0; k < n; ++k) {
        // Later shapes cover earlier ones. Mode 1 draws from the first period to the last, the
        // other mode from the last to the first.
        const int p = m == 1 ? k : n - 1 - k;
        // A period with less than 0.1 percent, or one that starts before the first calculated bar,
        // has no shape.
        if (c.BandRatio(p) * 100 >= 0.1 && c.SnapshotStart(p) >= c.FirstBar())
            DrawBandShape(dc, c.Snapshot(p), BandGradientColour(start, end, n, p));
    }
    dc->RestoreDC(chipsSaved);
    const char* text = m == 1 ? "天前成本" : "天内成本";
    const int R = m_rcRegion.right;
    for (int p = 0; p < n; ++p) {
        const int rowTop = m_nTextTop + p * h;
        dc->FillSolidRect(CRect(R - 135, rowTop, R - 1, rowTop + h - 3), BandGradientColour(start, end, n, p));
        // The upper half of the rows gets white text, the rest black, to stand out from the
        // gradient: with 5 periods rows 0 to 2 are white.
        dc->SetTextColor(p < (n + 1) / 2 ? kWhite : kBlack);
        dc->TextOut(R - 133, rowTop + 2, Format("%d%s%.2f%%", c.PeriodDays(p), text, c.BandRatio(p) * 100));
    }
}

// Draws one period's bins as a filled outline standing on the left edge. Nothing is drawn for
// missing values, an empty band or one that covers a single pixel row.
void CMovingCostChartRegion::DrawBandShape(CDC* dc, const float* values, COLORREF colour)
{
    const CCaclMovingCost& c = m_calc;
    const int count = c.BinCount();
    if (count < 1 || !values)
        return;
    const int L = m_rcRegion.left, R = m_rcRegion.right;
    float bandMax = 0;
    for (int j = 0; j < count; ++j)
        bandMax = std::max(bandMax, values[j]);
    if (!(bandMax > FLT_MIN))
        return;
    auto length = [&](float v, float max) { return Truncate(v * (R - L) / max + L); };
    // The shape runs between the outermost bins at least a pixel long on the band's own scale. At
    // 200 pixels and a peak of 50, a value of 0.25 just counts and 0.2 does not.
    int first = -1, last = -1;
    for (int j = 0; j < count; ++j)
        if (length(values[j], bandMax) > L) {
            if (first < 0)
                first = j;
            last = j;
        }
    if (first < 0 || last <= first)
        return;
    auto row = [&](int j) { return PriceToPixel(j * c.Step() + c.Origin()); };
    const int yFirst = row(first), yLast = row(last);
    if (yFirst == yLast)
        return;
    const float max = c.GetMaxBin();
    if (!(max > FLT_MIN))
        return;
    std::vector<CPoint> points;
    points.reserve(static_cast<size_t>(count) + 4);
    // The outline starts at the last bin, goes to the left edge, along it to the first bin and out
    // again. The loop then follows the bins between, back towards the start.
    points.emplace_back(length(values[last], bandMax) + 1, yLast);
    points.emplace_back(L, yLast);
    points.emplace_back(L, yFirst);
    points.emplace_back(length(values[first], bandMax) + 1, yFirst);
    int previous = yFirst;
    // Several bins can fall on one pixel row; only the first of them adds a point, and the walk
    // stops once it reaches the last bin's row.
    for (int j = first + 1; j < last; ++j) {
        const int y = row(j);
        if (y == yLast)
            break;
        if (y == previous)
            continue;
        const int x = length(values[j], max);
        if (x >= L)
            points.emplace_back(x, y);
        previous = y;
    }
    CBrush brush(colour);
    dc->SelectObject(&brush);
    dc->SetPolyFillMode(WINDING);
    dc->Polygon(points.data(), static_cast<int>(points.size()));
    dc->MoveTo(points.front());
    for (const CPoint& p : points)
        dc->LineTo(p);
    dc->LineTo(points.front());
}

// Each move repaints, because the profit row shows the price at the mouse's height.
void CMovingCostChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    m_mouse = CPoint(x, y);
    Invalidate();
    CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}

// A click beside the buttons or on the mode already shown does nothing, which saves a needless
// calculation.
void CMovingCostChartRegion::OnLButtonDown(UINT, int x, int y)
{
    int k = -1;
    for (int i = 0; i < 4; ++i)
        if (ButtonRect(i).PtInRect(CPoint(x, y)))
            k = i;
    if (k < 0 || k == m_calc.BandMode())
        return;
    if (k < 3) {
        // The choice goes into the shared setup before the calculator loads its settings. The
        // listener is told last, when this panel has its new result.
        g_generalCalcParam.m_mcSetup.m_nDisplayKind = k;
        m_calc.SetBandMode(k);
        m_calc.LoadSettings();
        Refresh();
        NotifyOwner();
        NotifyMovingCostSettingsChanged();
        return;
    }
    OpenSettings();
}

// The settings are loaded before Refresh so that the new distribution is calculated with them. Any
// close other than OK leaves the shown one alone.
void CMovingCostChartRegion::OpenSettings()
{
    CMovingCostSetDlg dialog(nullptr);
    dialog.TransferSettings(0, this);
    if (dialog.DoModal() == IDOK) {
        m_calc.LoadSettings();
        Refresh();
        NotifyOwner();
    }
}

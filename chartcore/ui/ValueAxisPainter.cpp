/*
 * Paints a vertical value axis: the strip's background, the axis line, ticks, labels, grid lines
 * and a caption for the unit. DrawValueAxis settles the geometry, grid switch and label visibility
 * once, then hands percent scales to their own routine and walks the ticks itself for the other
 * scales. The helpers take those results as arguments and keep no state. The axis object is not
 * read-only here: its tick list may be computed, and its grid flag and unit exponent may be
 * written.
 */
#include "chartcore/ui/AxisPainter.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>

namespace {

struct SAxisGeometry {
    bool left = false; // labels to the left of the axis line
    int edge = 0;      // x of the axis line
    int tick = 5;
};

void TickMark(CDC* dc, const SAxisGeometry& g, int y)
{
    DrawSegment(dc, g.edge, y, g.left ? g.edge - g.tick : g.edge + g.tick, y);
}

void GridLine(CDC* dc, const CCoordinateAxis& axis, int y, int dotSpacing, COLORREF grid)
{
    if (axis.m_bDashedGrid) {
        DrawDotLine(dc, axis.m_rcGrid.left, y, axis.m_rcGrid.right, dotSpacing, TRUE, grid);
        return;
    }
    CPen pen(PS_SOLID, 1, grid);
    CPen* old = dc->SelectObject(&pen);
    DrawSegment(dc, axis.m_rcGrid.left, y, axis.m_rcGrid.right, y);
    dc->SelectObject(old);
}

// A label beside its tick, centred on y but never above the strip's top.
void Label(CDC* dc, const CCoordinateAxis& axis, const SAxisGeometry& g, int y, const std::string& text)
{
    const CSize size = dc->GetTextExtent(text);
    const int top = std::max(y - size.cy / 2, axis.m_rcAxis.top);
    // Leaves two pixels between tick and text. On a left axis with the edge at 60, a tick of 5 and
    // text 30 wide, x is 23, so the text ends at 53.
    const int x = g.left ? g.edge - g.tick - 2 - size.cx : g.edge + g.tick + 2;
    dc->TextOut(x, top, text);
}

// Ticks here are percentages of change from m_fBase, so each is turned into a price before the
// axis can place it: 5 on a base of 20 gives 21. The caller must pass a non-empty tick list, since
// front and back are read at once.
void DrawPercentTicks(CDC* dc, CCoordinateAxis& axis, const SAxisGeometry& g, bool grid, bool labels,
                      COLORREF gridColour)
{
    const std::vector<float>& ticks = axis.Ticks();
    // Compares first with last, which relies on the ticks running from high to low. A span of 12
    // prints whole percents, one of 6 keeps a decimal.
    const bool whole = ticks.front() - ticks.back() > 9.0f;
    const int textHeight = dc->GetTextExtent("0").cy;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const float t = ticks[i];
        const float price = (t * 0.01f + 1) * axis.m_fBase;
        const int y = TruncPixel(axis.ValueToPixel(price));
        if (y < axis.m_rcGrid.top || y > axis.m_rcGrid.bottom)
            continue;
        TickMark(dc, g, y);
        if (grid)
            GridLine(dc, axis, y, t == 0 ? 3 : 5, gridColour);
        if (!labels)
            continue;
        Label(dc, axis, g, y, whole ? Format("%4d%%", static_cast<int>(t)) : Format("%4.1f%%", t));
        const int next = i + 1 < ticks.size()
                             ? TruncPixel(axis.ValueToPixel((ticks[i + 1] * 0.01f + 1) * axis.m_fBase))
                             : axis.GetEndPixel();
        // The price goes a text height below the percentage only if half a line more is free
        // before the next tick. With text 12 high the gap must be at least 18; the last tick
        // measures to the axis's end pixel instead.
        if (next - y >= textHeight * 3 / 2) {
            const std::string text =
                axis.FormatTickLabel(price, price, GetDecimalExponent(std::fabs(price), 5));
            Label(dc, axis, g, y + textHeight, text);
        }
    }
}

void DrawUnitCaption(CDC* dc, const CCoordinateAxis& axis, const SAxisGeometry& g, int e,
                     const SChartPaintContext& pc)
{
    // A double: the unit of values as large as a wild quote's is past the int range.
    const double u = std::pow(10.0, e);
    std::string text;
    // Exponent 5 gives u = 100000 and the text X10万, 3 gives X1千 and 2 gives X100.
    if (u >= 10000)
        text = Format("X%.0f万", u / 10000);
    else if (u >= 1000)
        text = Format("X%.0f千", u / 1000);
    else
        text = Format("X%.0f", u);
    const CSize size = dc->GetTextExtent(text);
    const int w = size.cx + 4, h = size.cy + 2;
    const bool atLeft = g.left || !axis.m_bBottomLabels;
    const int x = atLeft ? axis.m_rcAxis.left + 2 : axis.m_rcAxis.right - 2 - w;
    const CRect box(x, axis.m_rcAxis.bottom - 2 - h, x + w, axis.m_rcAxis.bottom - 2);
    dc->FillSolidRect(box, pc.Colour(CHART_CLR_BACKGROUND));
    CBrush frame(pc.Colour(CHART_CLR_AXIS));
    dc->FrameRect(box, &frame);
    dc->DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Whether the labels can show under dc's clip: they start past the axis
// line and run away from the plot, so a paint of a part of the plot beside
// the strip (a new tick's column) shows none of them. A line's height of
// room takes in glyphs reaching past their box, as TextOut allows them.
// Only a picture in memory is asked, whose pixels are the logical ones (a
// printer's page may be scaled by its painter).
bool LabelsShow(const CDC& dc, const SAxisGeometry& g)
{
    CRect clip;
    if (!dc.GetTargetImage() || dc.IsPrinting() || dc.GetClipBox(&clip) == NULLREGION)
        return true;
    const int room = dc.GetTextExtent("0").cy;
    return g.left ? clip.left < g.edge + room : clip.right > g.edge - room;
}

} // namespace

void DrawValueAxis(CDC* dc, CCoordinateAxis& axis, BOOL drawGrid, const SChartPaintContext& pc)
{
    if (!dc || !axis.IsVertical())
        return;
    axis.m_bShowGrid = GetMirrorSetting(SET_SHOW_HORZ_GRID) != 0 && !axis.m_bSuppressGrid;
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_CHART, pc.Colour(CHART_CLR_AXIS_TEXT));
    if (axis.Ticks().empty())
        axis.ComputeTicks(FALSE);
    if (axis.Ticks().empty())
        return;

    dc->FillSolidRect(axis.m_rcAxis, pc.Colour(CHART_CLR_BACKGROUND));
    SAxisGeometry g;
    g.left = axis.GetPlacement() == AXIS_LEFT;
    g.edge = g.left ? axis.m_rcAxis.right - 1 : axis.m_rcAxis.left;
    g.tick = axis.m_nTickLength;
    DrawSegment(dc, g.edge, axis.m_rcPlot.top, g.edge, axis.m_rcPlot.bottom);
    const bool grid = axis.m_bShowGrid && drawGrid;
    const bool labels = LabelsShow(*dc, g);
    const COLORREF gridColour = pc.GridColour(axis.m_bLightGrid);

    const std::vector<float>& ticks = axis.Ticks();
    if (axis.GetScaleKind() == AXIS_SCALE_PERCENT) {
        DrawPercentTicks(dc, axis, g, grid, labels, gridColour);
        return;
    }
    // The largest tick sets the unit and, for every label alike, the decimals.
    float m = ticks.front();
    for (size_t i = 1; i < ticks.size(); ++i)
        m = std::max(m, std::fabs(ticks[i]));
    const int e = GetDecimalExponent(m, axis.m_bBottomLabels ? 4 : 3);
    axis.m_nUnitExponent = e;
    const int textHeight = dc->GetTextExtent("0").cy;
    const bool golden = axis.GetScaleKind() == AXIS_SCALE_GOLDEN;
    const int n = static_cast<int>(ticks.size());
    int previousY = 0;
    for (int i = 0; i < n; ++i) {
        // Without bottom labels the last tick is left out, and with more than two ticks the one
        // before it too: of five ticks, indexes 3 and 4 go.
        if (!axis.m_bBottomLabels && (i == n - 1 || (n > 2 && i == n - 2)))
            continue;
        const float t = ticks[i];
        const int y = RoundPixel(axis.ValueToPixel(t));
        if (y < axis.m_rcGrid.top || y > axis.m_rcGrid.bottom) {
            // A tick outside the grid draws nothing but still passes on its y, so the minor marks
            // of the next tick divide the true distance.
            previousY = y;
            continue;
        }
        TickMark(dc, g, y);
        if (grid) {
            const bool base = axis.GetScaleKind() == AXIS_SCALE_RATIO && t == axis.m_fBase;
            GridLine(dc, axis, y, base ? 2 : 4, gridColour);
        }
        if (labels)
            Label(dc, axis, g, y, axis.m_bAutoTicks ? axis.FormatTickLabel(t, m, e) : FormatValueByPrecision(t, false));
        // The fractions belong to tick positions, so a golden scale must list its ticks in this
        // order; the blanks get no second text. A golden scale never gets the minor marks below,
        // even when it is too short for fractions.
        if (labels && i > 0 && golden && axis.GetPixelSpan() > 20 * textHeight) {
            static const char* const kFractions[7] = {"", "80.9%", "61.8%", "", "38.2%", "19.1%", ""};
            if (i < 7 && *kFractions[i])
                Label(dc, axis, g, y + textHeight, kFractions[i]);
        } else if (i > 0 && !golden) {
            // Splits the gap to the previous tick into quarters: from 100 to 140, d is 10 and
            // marks fall on 110, 120 and 130, the middle one longer. Gaps under 24 pixels get
            // none, as d must pass 5.
            const int d = (y - previousY) / 4;
            if (std::abs(d) > 5) {
                static const int kMinorLength[3] = {3, 5, 3};
                for (int k = 1; k <= 3; ++k) {
                    const int my = previousY + k * d;
                    const int from = g.left ? g.edge - 1 : g.edge + 1;
                    DrawSegment(dc, from, my, g.left ? from - kMinorLength[k - 1] : from + kMinorLength[k - 1], my);
                }
            }
        }
        previousY = y;
    }
    if (e > 0 && labels)
        DrawUnitCaption(dc, axis, g, e, pc);
}

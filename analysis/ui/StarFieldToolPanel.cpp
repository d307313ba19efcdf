/*
 * Turns a panel rectangle into fixed parts, formats the definition's numbers as text rows, and
 * paints both into a device context. LayoutStarPanel is plain geometry; the painters read its
 * result from m_panel, so a change to its rectangles moves what they draw. DrawToolPanel paints
 * the frame and calls the info box, tool bar and list painters for the parts the clip touches;
 * DrawToggle and DrawLines are not called from it. InfoRows rebuilds the text on every paint from
 * the definition and the current band, so nothing formatted is cached.
 */
#include "analysis/ui/StarFieldToolPanel.h"

#include "analysis/ui/StarFieldRegion.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/FieldIds.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"

#include <cfloat>
#include <cstdio>

namespace {

constexpr int kColorAxis = 2, kColorCode = 13, kColorName = 14, kColorHighlight = 19, kColorLabelBack = 39;
// Fixed RGB values: unlike the indexes above, these two are not looked up through ChartColor.
constexpr COLORREF kDrawOnColour = RGB(0, 224, 224);
constexpr COLORREF kGreyedColour = RGB(96, 96, 96);

struct SToolButton {
    const char* label;
    unsigned tip;
    bool live;
};
// The position in this table is the button number, so it must stay in step with the kStarTool
// constants (5, 6, 8 and 9) and with the count kStarToolButtons. Button 7 is a blank cell: no
// label, no tip, no action.
constexpr SToolButton kButtons[kStarToolButtons] = {
    {"<<", 63583, false}, {"<", 63578, false}, {">", 63579, false}, {">>", 63582, false},
    {"->", 63576, false}, {"刷", 63635, true},  {"画", 63604, true},  {"", 0, false},
    {"新", 63636, true},  {"存", 63637, true},  {"标", 63639, false},
};

std::string RangeText(float minimum, float maximum)
{
    return FormatStarAxisValue(minimum) + "-" + FormatStarAxisValue(maximum);
}

} // namespace

// Works from the top down: 11 rows of information, one row of tool bar if wanted, and the list
// takes whatever height is left. Without a tool bar the list starts one row higher and toolBar and
// the buttons stay empty.
SStarPanelLayout LayoutStarPanel(const CRect& panel, bool withToolBar)
{
    SStarPanelLayout l;
    l.panel = panel;
    // All parts stay empty and rowsPerPage 0, which the painters take as nothing to draw.
    if (panel.IsRectEmpty())
        return l;
    const int r = kStarPanelRow;
    l.infoBox = CRect(panel.left, panel.top, panel.right, panel.top + 11 * r);
    if (withToolBar) {
        l.toolBar = CRect(panel.left, panel.top + 11 * r, panel.right, panel.top + 12 * r);
        l.listArea = CRect(panel.left, panel.top + 12 * r, panel.right, panel.bottom);
        const int width = l.toolBar.Width();
        // Multiplying before dividing spreads the rounding over the buttons, so neighbours share
        // an edge and the last one ends exactly at the bar's right. With 260 pixels the edges are
        // 0, 23, 47, 70 and so on up to 260.
        for (int i = 0; i < kStarToolButtons; ++i)
            l.buttons[size_t(i)] = CRect(l.toolBar.left + i * width / kStarToolButtons, l.toolBar.top,
                                         l.toolBar.left + (i + 1) * width / kStarToolButtons, l.toolBar.bottom);
    } else {
        l.listArea = CRect(panel.left, panel.top + 11 * r, panel.right, panel.bottom);
    }
    l.listHeader = l.listArea;
    // In a panel too short for the list the header stops at the list's bottom, which leaves the
    // rows a height of 0.
    l.listHeader.bottom = std::min(l.listArea.bottom, l.listArea.top + r + 3);
    l.listRows = CRect(l.listArea.left, l.listHeader.bottom, l.listArea.right, l.listArea.bottom);
    l.scrollBar = CRect(l.listRows.right - CSheetRegionBaseWnd::kScrollBarWidth, l.listRows.top, l.listRows.right,
                        l.listRows.bottom);
    // The rows must give up the scroll bar's strip before the column unit is taken from their
    // width below; otherwise the last column would run under the bar.
    l.listRows.right = l.scrollBar.left;
    // Only whole rows count: 300 pixels of height give 14 rows and 6 pixels left blank.
    l.rowsPerPage = std::max(0, l.listRows.Height() / r);
    // Column edges from the list's left in units of a quarter of the rows
    // less one pixel: 0.7, 1.3, 1.0 and 1.0 units.
    const int unit = l.listRows.Width() / 4 - 1;
    // Running sums of those widths. A 260-pixel panel with a 12-pixel scroll bar leaves 248, so
    // the unit is 61 and the edges fall at 0, 42, 122, 183 and 244.
    const double edges[5] = {0, 0.7, 2.0, 3.0, 4.0};
    for (int j = 0; j < 4; ++j)
        l.headerCells[size_t(j)] = CRect(l.listArea.left + int(edges[j] * unit), l.listHeader.top,
                                         l.listArea.left + int(edges[j + 1] * unit), l.listHeader.bottom);
    l.bandBox = CRect(l.infoBox.left, panel.top + 7 * r, l.infoBox.right, panel.top + 11 * r);
    return l;
}

std::string StarToolLabel(int button)
{
    return button >= 0 && button < kStarToolButtons ? kButtons[button].label : "";
}

unsigned StarToolTipId(int button)
{
    return button >= 0 && button < kStarToolButtons ? kButtons[button].tip : 0;
}

bool IsStarToolLive(int button)
{
    return button >= 0 && button < kStarToolButtons && kButtons[button].live;
}

// A null band leaves rows 7 to 10 with their labels but without values, so the labels stay in
// place while the numbers come and go.
std::vector<SStarInfoRow> StarInfoRows(const CStarFieldObj& d, const std::string& xCaption, const std::string& yCaption,
                                       const std::string& setName, const std::string& date, const SStarBandStats* band)
{
    // The painters address these rows by number, 0 to 6 in DrawInfoBox and 7 to 10 in
    // DrawBandStatistics, so the order and the count must not change on their own.
    std::vector<SStarInfoRow> rows(11);
    rows[0].value = d.m_strName;
    rows[1] = {"星空类型", LoadResString(d.m_wPointKind == STAR_POINTS_BLOCKS ? 63111 : 63110)};
    rows[2] = {"当前日期", date};
    rows[3] = {"当前集合", setName};
    rows[4] = {"品种数量", Format("%d", int(d.m_points.size()))};
    rows[5] = {Format("横轴(%s)范围", xCaption.c_str()), RangeText(d.m_fXMin, d.m_fXMax)};
    rows[6] = {Format("竖轴(%s)范围", yCaption.c_str()), RangeText(d.m_fYMin, d.m_fYMax)};
    rows[7].label = "当前选中";
    rows[8].label = "所占比例";
    rows[9].label = "横轴选中范围";
    rows[10].label = "竖轴选中范围";
    if (band) {
        if (band->count > 0)
            rows[7].value = Format("%d", band->count);
        // The share is a fraction: 0.25 is shown as 25.00%.
        if (band->share > FLT_MIN)
            rows[8].value = Format("%.2f%%", double(band->share) * 100);
        if (!(band->maxX == 0 && band->maxX == band->minX))
            rows[9].value = RangeText(band->minX, band->maxX);
        if (!(band->maxY == 0 && band->maxY == band->minY))
            rows[10].value = RangeText(band->minY, band->maxY);
    }
    return rows;
}

// The test is on the signed value: 12345.6 becomes 12346, while 10000 itself and large negative
// values keep two decimals.
std::string StarListValueText(float v)
{
    return Format(v > 10000 ? "%.0f" : "%.2f", double(v));
}

// A security wins over the text. For a block the colour comes from parsing the point's text as
// "a/b": "12/30" gives 0.4 and the fall colour, "15/30" exactly 0.5 and the flat one.
int StarPointColourIndex(const SStarPoint& p)
{
    if (p.security) {
        const float change = p.security->GetRealFieldValue(kChangeField);
        return change > 0 ? CHART_CLR_LIST_RISE : change < 0 ? CHART_CLR_LIST_FALL : CHART_CLR_LIST_FLAT;
    }
    const size_t slash = p.text.find('/');
    if (slash == std::string::npos)
        return CHART_CLR_LIST_FLAT;
    const double a = std::atof(p.text.substr(0, slash).c_str());
    const double b = std::atof(p.text.substr(slash + 1).c_str());
    // Keeps a zero count of members, or text that atof reads as 0, from becoming a divisor.
    if (b <= 0)
        return CHART_CLR_LIST_FLAT;
    const double ratio = a / b;
    return ratio > 0.5 ? CHART_CLR_LIST_RISE : ratio < 0.5 ? CHART_CLR_LIST_FALL : CHART_CLR_LIST_FLAT;
}

// Edges that merely touch do not count as meeting. An empty rectangle is not ruled out here, so
// DrawToolBar and DrawList test for that themselves.
bool StarPaintMeets(CDC* dc, const CRect& r)
{
    CRect clip;
    if (dc->GetClipBox(&clip) == NULLREGION)
        return false;
    return r.left < clip.right && clip.left < r.right && r.top < clip.bottom && clip.top < r.bottom;
}

bool SStarLines::Add(CPoint a, CPoint b)
{
    if (a == b)
        return false;
    // With 60 lines held, the next one goes into slot 0 and count becomes 1, so the 60 earlier
    // lines vanish together rather than one by one.
    if (count >= kStarMaxLines)
        count = 0;
    start[size_t(count)] = a;
    end[size_t(count)] = b;
    ++count;
    return true;
}

void SStarLines::SetDrawing(bool on)
{
    drawing = on;
    // Resetting the count is enough: the old points stay in the arrays, but readers stop at count.
    if (!on)
        count = 0;
}

// ---- the region's panel ------------------------------------------------------------

std::vector<SStarInfoRow> CStarFieldRegion::InfoRows() const
{
    // Both flags are needed: m_band may still hold the numbers of an earlier band, and they must
    // not be shown once it is gone.
    const bool dragging = m_bDragging && m_bBandShown;
    // "全部板块" resolves to a block of the definition's own that has no name.
    const CSecBlock* range = m_definition.m_pRangeBlock;
    const std::string set = !range ? std::string() : !range->GetName().empty() ? range->GetName() : m_definition.m_strRangeName;
    return StarInfoRows(m_definition, m_strXCaption, m_strYCaption, set, m_strQuoteDate, dragging ? &m_band : nullptr);
}

// The frame goes first, since the parts paint inside it and leave its one-pixel edge alone.
void CStarFieldRegion::DrawToolPanel(CDC* dc)
{
    if (m_panel.panel.IsRectEmpty())
        return;
    if (!StarPaintMeets(dc, m_panel.panel))
        return;
    CBrush frame(ChartColor(kColorAxis));
    dc->FrameRect(m_panel.panel, &frame);
    if (StarPaintMeets(dc, m_panel.infoBox))
        DrawInfoBox(dc);
    if (StarPaintMeets(dc, m_panel.toolBar))
        DrawToolBar(dc);
    if (StarPaintMeets(dc, m_panel.listArea))
        DrawList(dc);
}

void CStarFieldRegion::DrawInfoBox(CDC* dc)
{
    const std::vector<SStarInfoRow> rows = InfoRows();
    const CRect& box = m_panel.infoBox;
    dc->SelectObject(ChartPen(kColorAxis));
    for (int i = 0; i < 7; ++i) {
        const CRect row(box.left + 3, box.top + i * kStarPanelRow, box.right - 3, box.top + (i + 1) * kStarPanelRow);
        if (i == 0) {
            dc->SelectObject(ChartFont(0));
            dc->SetTextColor(ChartColor(kColorCode));
            dc->DrawText(rows[0].value, row, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            dc->SelectObject(ChartFont(3));
            dc->SetTextColor(ChartColor(kColorChartText));
            dc->DrawText(rows[size_t(i)].label, row, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            dc->SetTextColor(ChartColor(i == 1 ? kColorName : kColorChartText));
            dc->DrawText(rows[size_t(i)].value, row, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        }
        // Rules under the name and under the last axis range, on the lowest pixel row of each,
        // just above the area DrawBandStatistics clears.
        if (i == 0 || i == 6) {
            dc->MoveTo(box.left, row.bottom - 1);
            dc->LineTo(box.right, row.bottom - 1);
        }
    }
    DrawBandStatistics(dc);
}

void CStarFieldRegion::DrawBandStatistics(CDC* dc)
{
    const CRect& box = m_panel.bandBox;
    if (box.IsRectEmpty())
        return;
    CRect fill = box;
    // Clearing the box wipes the previous numbers before the new ones are drawn; the one-pixel
    // inset spares the panel's frame on both sides.
    fill.DeflateRect(1, 1);
    dc->FillSolidRect(fill, ChartColor(kColorBackground));
    const std::vector<SStarInfoRow> rows = InfoRows();
    dc->SelectObject(ChartFont(2));
    for (int i = 7; i < 11; ++i) {
        // Rows are counted from the panel's top, so i = 7 falls on the top of bandBox as
        // LayoutStarPanel sets it.
        const CRect row(box.left + 3, m_panel.panel.top + i * kStarPanelRow, box.right - 3,
                        m_panel.panel.top + (i + 1) * kStarPanelRow);
        dc->SetTextColor(ChartColor(kColorChartText));
        dc->DrawText(rows[size_t(i)].label, row, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        dc->SetTextColor(ChartColor(i == 7 ? kColorCode : kColorChartText));
        dc->DrawText(rows[size_t(i)].value, row, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
}

void CStarFieldRegion::DrawToolBar(CDC* dc)
{
    const CRect& bar = m_panel.toolBar;
    if (bar.IsRectEmpty())
        return;
    dc->SelectObject(ChartPen(kColorAxis));
    dc->SelectObject(ChartFont(2));
    dc->MoveTo(bar.left, bar.top);
    dc->LineTo(bar.right, bar.top);
    for (int i = 0; i < kStarToolButtons; ++i) {
        const CRect& b = m_panel.buttons[size_t(i)];
        // The last button needs no divider, as the panel's frame closes it on the right.
        if (i < kStarToolButtons - 1) {
            dc->MoveTo(b.right, b.top);
            dc->LineTo(b.right, b.bottom);
        }
        // Buttons without an action show greyed: they only give their tip.
        COLORREF colour = IsStarToolLive(i) ? ChartColor(kColorChartText) : kGreyedColour;
        if (i == kStarToolDraw && m_lines.drawing)
            colour = kDrawOnColour;
        dc->SetTextColor(colour);
        dc->DrawText(StarToolLabel(i), b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// Draws only the page that starts at m_nFirstRow. The columns of the rows are taken from the
// header cells, so captions and values cannot drift apart.
void CStarFieldRegion::DrawList(CDC* dc)
{
    const SStarPanelLayout& l = m_panel;
    if (l.listArea.IsRectEmpty())
        return;
    CRect header = l.listHeader;
    header.DeflateRect(1, 1);
    dc->FillSolidRect(header, ChartColor(kColorLabelBack));
    dc->SelectObject(ChartPen(kColorAxis));
    dc->SelectObject(ChartFont(3));
    dc->SetTextColor(ChartColor(kColorChartText));
    const std::string captions[4] = {"序号", "证券名称", m_strXCaption, m_strYCaption};
    for (int j = 0; j < 4; ++j) {
        const CRect& cell = l.headerCells[size_t(j)];
        dc->DrawText(captions[j], cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // One stroke per column runs through the header and all rows; the first column has the
        // frame at its left instead.
        if (j > 0) {
            dc->MoveTo(cell.left, l.listHeader.top + 1);
            dc->LineTo(cell.left, l.listRows.bottom - 1);
        }
    }
    const auto& points = m_definition.m_points;
    // With 14 rows to a page, 25 rows in all and the first at 20, 5 are drawn, numbered 21 to 25.
    const int visible = std::min(l.rowsPerPage, m_nRowCount - m_nFirstRow);
    for (int i = 0; i < visible; ++i) {
        const int index = m_nFirstRow + i;
        // The row count is held apart from the points, so the index is checked against the vector
        // before it is used.
        if (index < 0 || index >= int(points.size()))
            break;
        const SStarPoint& p = points[size_t(index)];
        const int top = l.listRows.top + i * kStarPanelRow;
        // Sides from the header cell, top and bottom from the row. The 2-pixel inset keeps the
        // highlight off the column lines.
        auto box = [&](int j) {
            const CRect& c = l.headerCells[size_t(j)];
            return CRect(c.left + 2, top, c.right - 2, top + kStarPanelRow);
        };
        // The highlight must come before the texts, or it would cover them.
        if (index == m_nSelectedRow)
            for (int j = 0; j < 4; ++j)
                dc->FillSolidRect(box(j), ChartColor(kColorHighlight));
        dc->SetTextColor(ChartColor(kColorChartText));
        dc->DrawText(Format("%d", index + 1), box(0), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->SetTextColor(ChartColor(kColorName));
        const std::string name = p.security ? p.security->GetName() : p.block ? p.block->GetName() : std::string();
        dc->DrawText(name, box(1), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        dc->SetTextColor(ChartColor(StarPointColourIndex(p)));
        dc->DrawText(StarListValueText(p.x), box(2), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        dc->DrawText(StarListValueText(p.y), box(3), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    DrawScrollBar(dc);
}

void CStarFieldRegion::DrawToggle(CDC* dc)
{
    if (m_rcToggle.IsRectEmpty())
        return;
    CRect box = m_rcToggle;
    box.DeflateRect(4, 4);
    CBrush frame(ChartColor(kColorAxis));
    dc->FrameRect(box, &frame);
    // A small triangle: pointing right while the panel shows (it hides it), left while hidden.
    const int cx = box.CenterPoint().x, cy = box.CenterPoint().y;
    const bool shown = m_definition.m_bShowToolBar != 0;
    // Four one-pixel columns of heights 7, 5, 3 and 1; only the direction in which x moves turns
    // the triangle round.
    for (int k = 0; k < 4; ++k) {
        const int x = shown ? cx - 2 + k : cx + 1 - k;
        dc->FillSolidRect(CRect(x, cy - (3 - k), x + 1, cy + (3 - k) + 1), ChartColor(kColorAxis));
    }
}

// Draws the stored pixel positions as they are, with no conversion through the axis ranges.
void CStarFieldRegion::DrawLines(CDC* dc)
{
    if (m_lines.count == 0)
        return;
    CPen pen(PS_SOLID, 1, kStarLineColour);
    // Restoring the context takes the local pen out of it before the pen is destroyed at the end
    // of the method; GDI must not lose a pen that is still selected.
    const int saved = dc->SaveDC();
    dc->SelectObject(&pen);
    for (int i = 0; i < m_lines.count; ++i) {
        dc->MoveTo(m_lines.start[size_t(i)].x, m_lines.start[size_t(i)].y);
        dc->LineTo(m_lines.end[size_t(i)].x, m_lines.end[size_t(i)].y);
    }
    dc->RestoreDC(saved);
}

// The star field's mouse and keys: the tool bar, the toggle, the list with
// its scroll bar and wheel, the band (left drag; right drag only in the star
// field window), the lines of the drawing mode, Esc, F5 and the keyboard
// wizard. The pointer is kept to the plot by clamping, never confined.

#include "analysis/ui/StarFieldRegion.h"
#include "analysis/ui/StarFieldView.h"

#include "chartcore/ui/BaseLogicView.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "controls/popups/QVTipWnd.h"
#include "platform/gui/Messages.h"
#include "resources/StringTable.h"
#include "securities/SecBlockManager.h"
#include "shell/keyboard/ui/KeyboardWizard.h"

#include <cstdlib>

namespace {

// Turns mouse, wheel, key and timer events into changes of the star field's state. Presses and
// double clicks are tested against the panel areas before the plot. A drag starts at a button
// press, which sets the anchor, is stretched by moves and ends at the release; these steps share
// the drag flags, the anchor and the band, and the right button's release is handled by
// ShowPopupMenu. Scrolling changes the bar first and then reads its position back into the first
// visible row.
constexpr UINT kMouseLeft = 0x0001, kMouseRight = 0x0002; // MK_LBUTTON, MK_RBUTTON
constexpr uint32_t kWizardSecurities = 4, kWizardBlocks = 256;
constexpr unsigned kToggleTip = 63653; // "显示/隐藏工具栏"

// The empty test matters because edges count: a rectangle of four zeros would otherwise contain
// the point 0, 0.
bool Inside(const CRect& r, int x, int y)
{
    // Edges included, as the panel's hit tests take them.
    return !r.IsRectEmpty() && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

} // namespace

// The 5 pixel margin lets a drag begin slightly beside the plot. Callers clamp the position
// afterwards: with the plot's left edge at 100, a press at 96 is accepted and anchored at 100.
CRect CStarFieldRegion::PlotGrown() const
{
    CRect r = m_rcPlot;
    r.InflateRect(5, 5);
    return r;
}

// Tests the rows on the current page and returns an index into the whole list, or -1. With 10 rows
// per page, 23 rows and first row 20, only 3 rows are tested, and a hit on the second returns 21.
// A position on the edge shared by two rows goes to the upper one, which is tested first.
int CStarFieldRegion::VisibleRowAt(int x, int y) const
{
    const int visible = std::min(m_panel.rowsPerPage, m_nRowCount - m_nFirstRow);
    for (int i = 0; i < visible; ++i) {
        const int top = m_panel.listRows.top + i * kStarPanelRow;
        const CRect row(m_panel.headerCells[0].left + 2, top, m_panel.headerCells[3].right - 2, top + kStarPanelRow);
        if (Inside(row, x, y))
            return m_nFirstRow + i;
    }
    return -1;
}

void CStarFieldRegion::RequestTip(int x, int y, const std::string& title, const std::string& text)
{
    m_strLastTip = title.empty() ? text : title + "\r\n" + text;
    // Under a star field view the tip goes to that view's tip window, and nothing is shown if it
    // has none; other owners go through ShowTip.
    if (auto* logic = dynamic_cast<CStarFieldLogicView*>(m_pOwner)) {
        if (CQVTipWnd* tip = logic->TipWnd()) {
            tip->m_bEnabled = TRUE;
            tip->RequestTip(x, y, title, text);
        }
        return;
    }
    ShowTip(x, y, m_strLastTip);
}

void CStarFieldRegion::HideTip()
{
    m_strLastTip.clear();
    if (auto* logic = dynamic_cast<CStarFieldLogicView*>(m_pOwner))
        if (CQVTipWnd* tip = logic->TipWnd())
            tip->Hide();
}

// A list row and its point share one index, so both fields take the same value. A negative row
// clears the selection and stops its timer.
void CStarFieldRegion::SelectRow(int row)
{
    m_nSelectedRow = row;
    m_nSelectedPoint = row;
    if (row >= 0)
        m_selectTimer.start();
    else
        m_selectTimer.stop();
    Invalidate();
}

// Inside a chart the bottom part stays hidden whatever is asked for, and hiding it drops the
// selected object.
void CStarFieldRegion::SetBottomShown(bool shown)
{
    m_bBottomShown = shown && !m_bHostedInChart;
    if (!m_bBottomShown)
        m_pSelected = nullptr;
}

void CStarFieldRegion::OnToolBarClick(int button)
{
    switch (button) {
    case kStarToolRefresh: Recalculate(); break;
    case kStarToolDraw:
        // Switching the mode either way drops a line in progress, so the next release is not taken
        // as its end.
        m_lines.SetDrawing(!m_lines.drawing);
        m_bLineInProgress = false;
        break;
    case kStarToolNew: NewDefinition(); break;
    case kStarToolSave: SaveDefinition(); break;
    default: break; // the greyed buttons only repaint
    }
    Invalidate();
}

void CStarFieldRegion::OnLButtonDown(UINT, int x, int y)
{
    if (m_bHostedInChart)
        if (auto* chart = dynamic_cast<CChartLogicView*>(m_pOwner); chart && chart->IsDraggingCell())
            return;
    if (!m_panel.toolBar.IsRectEmpty() && Inside(m_panel.toolBar, x, y)) {
        for (int i = 0; i < kStarToolButtons; ++i)
            if (Inside(m_panel.buttons[size_t(i)], x, y)) {
                OnToolBarClick(i);
                break;
            }
        // A press between two buttons ends here as well and does not reach the areas tested below.
        return;
    }
    if (Inside(m_rcToggle, x, y)) {
        m_definition.m_bShowToolBar = m_definition.m_bShowToolBar ? 0 : 1;
        RecalcLayout();
        Refresh();
        return;
    }
    if (Inside(m_rcScrollBar, x, y)) {
        m_scrollBar.OnLButtonDown(0, x, y);
        m_nFirstRow = m_scrollBar.GetScrollPos();
        Invalidate();
        return;
    }
    if (Inside(m_panel.listHeader, x, y))
        return;
    if (m_nRowCount > 0 && Inside(m_panel.listRows, x, y)) {
        m_nFirstRow = m_scrollBar.GetScrollPos();
        if (const int row = VisibleRowAt(x, y); row >= 0)
            SelectRow(row);
        return;
    }
    if (Inside(PlotGrown(), x, y)) {
        m_bDragging = true;
        m_bRightDrag = false;
        m_bBandShown = false;
        m_band = {};
        // All three points start equal, so a release without a move leaves the end at the anchor
        // and does not zoom. In the drawing mode the same drag makes a line instead of a band.
        m_ptAnchor = m_ptEnd = m_ptPrevious = ClampToPlot(x, y);
        m_bLineInProgress = m_lines.drawing;
    }
}

void CStarFieldRegion::OnLButtonUp(UINT, int x, int y)
{
    HideTip();
    if (m_bHostedInChart)
        if (auto* chart = dynamic_cast<CChartLogicView*>(m_pOwner); chart && chart->IsDraggingCell())
            return;
    // A line is finished before the scroll bar and the band are looked at. Its end is clamped, so
    // a release outside the plot still gives a line that stops at the edge.
    if (m_bLineInProgress) {
        m_bLineInProgress = false;
        m_bDragging = m_bBandShown = false;
        if (m_lines.drawing)
            m_lines.Add(m_ptAnchor, ClampToPlot(x, y));
        Invalidate();
        return;
    }
    if (Inside(m_rcScrollBar, x, y)) {
        m_scrollBar.OnLButtonUp(0, x, y);
        return;
    }
    if (!m_bDragging)
        return;
    m_ptEnd = ClampToPlot(x, y);
    // Must be read before the flags are cleared. A plain click has shown no band, so it only ends
    // the drag and repaints.
    const bool shown = m_bBandShown && m_ptEnd != m_ptAnchor;
    m_bDragging = m_bBandShown = false;
    m_band = {};
    if (shown && ZoomStarPlotToBand(m_plot, {m_ptAnchor.x, m_ptAnchor.y}, {m_ptEnd.x, m_ptEnd.y})) {
        m_bZoomed = true;
        RecalcLayout();
        Refresh();
    }
    Invalidate();
}

void CStarFieldRegion::OnRButtonDown(UINT, int x, int y)
{
    // Unlike the left button, the right one must go down inside the plot itself, without the
    // margin, so the anchor needs no clamping.
    if (!Inside(m_rcPlot, x, y))
        return;
    m_bDragging = true;
    m_bRightDrag = true;
    m_bBandShown = false;
    m_band = {};
    m_ptAnchor = m_ptEnd = m_ptPrevious = CPoint(x, y);
}

void CStarFieldRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (!m_panel.toolBar.IsRectEmpty() && Inside(m_panel.toolBar, x, y)) {
        for (int i = 0; i < kStarToolButtons; ++i)
            if (Inside(m_panel.buttons[size_t(i)], x, y)) {
                if (const unsigned tip = StarToolTipId(i))
                    RequestTip(x, y, std::string(), LoadResString(tip));
                break;
            }
        return;
    }
    if (Inside(m_rcToggle, x, y))
        RequestTip(x, y, std::string(), LoadResString(kToggleTip));
    auto* logic = dynamic_cast<CBaseLogicView*>(m_pOwner);
    if (Inside(PlotGrown(), x, y)) {
        if (logic) {
            logic->m_nCursorKind = CMessage::kCrossCursor;
            logic->SetCursorOfKind();
        }
        m_plot.PixelToValue(x, y, m_fReadoutX, m_fReadoutY);
        // The readout is in the title bar: only that is painted anew.
        if (m_pOwner)
            m_pOwner->InvalidateRegionRect(m_rcTitle);
        const CPoint at = ClampToPlot(x, y);
        if (m_lines.drawing && m_bLineInProgress) {
            // The area of the line's old position is repainted to erase it and that of the new one
            // to draw it. The extra 1 takes in the last pixel, since a rectangle's right and
            // bottom edges are not painted: from 10 to 30 the area runs from 10 to 31.
            const CRect before(std::min(m_ptAnchor.x, m_ptPrevious.x), std::min(m_ptAnchor.y, m_ptPrevious.y),
                               std::max(m_ptAnchor.x, m_ptPrevious.x) + 1, std::max(m_ptAnchor.y, m_ptPrevious.y) + 1);
            m_ptPrevious = at;
            if (m_pOwner) {
                m_pOwner->InvalidateRegionRect(before);
                m_pOwner->InvalidateRegionRect(CRect(std::min(m_ptAnchor.x, at.x), std::min(m_ptAnchor.y, at.y),
                                                     std::max(m_ptAnchor.x, at.x) + 1, std::max(m_ptAnchor.y, at.y) + 1));
            }
            return;
        }
        // The button held must be the one that began the drag, so a move after a release that went
        // unseen does not stretch the band. In a chart a right drag shows no band, and its release
        // therefore opens the menu.
        const bool left = (flags & kMouseLeft) != 0 && !m_bRightDrag;
        const bool right = (flags & kMouseRight) != 0 && m_bRightDrag && !m_bHostedInChart;
        if (m_bDragging && (left || right)) {
            // Taken before the end point moves; afterwards the old band's area could no longer be
            // worked out and its traces would stay on screen.
            const CRect before = BandRect();
            m_ptEnd = at;
            m_bBandShown = m_ptEnd != m_ptAnchor;
            m_band = CalcStarBandStatistics(m_plot, m_definition.m_points, {m_ptAnchor.x, m_ptAnchor.y},
                                            {m_ptEnd.x, m_ptEnd.y});
            if (m_pOwner) {
                // The band before and after in one part: they mostly overlap.
                const CRect after = BandRect();
                m_pOwner->InvalidateRegionRect(CRect(std::min(before.left, after.left), std::min(before.top, after.top),
                                                     std::max(before.right, after.right),
                                                     std::max(before.bottom, after.bottom)));
                // The statistics were recalculated for the new band, so the box that shows them is
                // repainted too.
                m_pOwner->InvalidateRegionRect(m_panel.bandBox);
            }
            return;
        }
        // Reached when neither a line nor a band is being stretched. The old tip goes first, and a
        // new one is requested only if a point is hit and both its title and text are filled.
        HideTip();
        m_strTipTitle.clear();
        m_strTipText.clear();
        const int hit = HitTestStarPoints(m_definition.m_points, x, y);
        if (hit >= 0) {
            GetPointTip(hit, m_strTipTitle, m_strTipText);
            if (!m_strTipTitle.empty() && !m_strTipText.empty())
                RequestTip(x, y, m_strTipTitle, m_strTipText);
        }
        return;
    }
    // Resets the cursor kind set over the plot, so the cross is not kept elsewhere.
    if (logic)
        logic->m_nCursorKind = CMessage::kNoCursor;
    if (Inside(m_rcScrollBar, x, y)) {
        m_scrollBar.OnMouseMove(flags, x, y);
        m_nFirstRow = m_scrollBar.GetScrollPos();
        if (m_pOwner)
            m_pOwner->InvalidateRegionRect(m_panel.listArea);
    }
}

void CStarFieldRegion::OnLButtonDblClk(UINT, int x, int y)
{
    if (m_nRowCount > 0 && Inside(m_panel.listRows, x, y)) {
        m_nFirstRow = m_scrollBar.GetScrollPos();
        const int row = VisibleRowAt(x, y);
        m_nSelectedRow = row;
        if (row < 0)
            return;
        SelectRow(row);
        // In the star field window a double click on a row opens the bottom part for securities
        // and closes it for other kinds of points. The layout is recalculated after this, since it
        // depends on whether that part is shown.
        if (!m_bHostedInChart)
            SetBottomShown(m_definition.m_wPointKind == STAR_POINTS_SECURITIES);
        RecalcLayout();
        SelectPoint(row);
        Refresh();
        return;
    }
    if (!Inside(PlotGrown(), x, y))
        return;
    m_plot.PixelToValue(x, y, m_fReadoutX, m_fReadoutY);
    HideTip();
    const int hit = HitTestStarPoints(m_definition.m_points, x, y);
    if (hit >= 0)
        SelectPoint(hit);
}

BOOL CStarFieldRegion::OnMouseWheel(UINT, short delta, int x, int y)
{
    if (!Inside(m_panel.listArea, x, y))
        return FALSE;
    // Only whole notches of 120 count: 240 moves two rows up, -120 one row down, and 60 gives 0
    // steps.
    const int steps = std::abs(int(delta)) / 120;
    const int position = m_scrollBar.GetScrollPos() + (delta < 0 ? steps : -steps);
    m_scrollBar.SetScrollPos(position, TRUE);
    m_nFirstRow = m_scrollBar.GetScrollPos();
    Invalidate();
    return TRUE;
}

// Each Esc undoes one thing, in the order of the branches: the drag, the zoom, the bottom part,
// the selected row, and last the switch to the quote lists if a handler is set. With the field
// zoomed and a row selected, the first press only cancels the zoom. Keys other than Esc return
// FALSE.
BOOL CStarFieldRegion::HandleKey(UINT vk, UINT)
{
    if (vk != VK_ESCAPE)
        return FALSE;
    // A band being dragged goes first: Esc lets go of it.
    if (m_bDragging) {
        m_bDragging = m_bBandShown = m_bLineInProgress = false;
        m_band = {};
        Invalidate();
        return TRUE;
    }
    if (m_bZoomed) {
        CancelZoom();
    } else if (m_bBottomShown) {
        SetBottomShown(false);
        RecalcLayout();
        Refresh();
    } else if (m_nSelectedRow >= 0) {
        SelectRow(-1);
        RecalcLayout();
        Refresh();
    } else if (ActivateQuoteListsHandler()) {
        ActivateQuoteListsHandler()();
    }
    return TRUE;
}

void CStarFieldRegion::OnKeyDown(UINT vk, UINT, UINT flags)
{
    HandleKey(vk, flags);
}

BOOL CStarFieldRegion::PreTranslateKey(UINT vk)
{
    // F5 flips the cycle between 1 and 8 while the bottom part is shown, and any value other than
    // 1 becomes 1. The key is claimed with TRUE even when that part is hidden.
    if (vk == VK_F5) {
        if (m_bBottomShown) {
            m_wBottomCycle = m_wBottomCycle == 1 ? 8 : 1;
            Refresh();
        }
        return TRUE;
    }
    // F8 is claimed too, but nothing is done for it here.
    return vk == VK_F8;
}

// A digit or letter starts the keyboard wizard, and the item picked is looked up among the points.
// Such a character counts as handled even if there is no wizard, the user cancels or no point
// matches; other characters return FALSE.
BOOL CStarFieldRegion::OnTypedChar(UINT ch)
{
    const bool digit = ch >= '0' && ch <= '9';
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (!digit && !letter)
        return FALSE;
    CKeyboardWizard* wizard = GetKeyboardWizard();
    if (!wizard)
        return TRUE;
    const bool blocks = m_definition.m_wPointKind == STAR_POINTS_BLOCKS;
    SKeyboardItem item;
    CWnd* owner = m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr;
    if (!wizard->RunKeyboardWizard(blocks ? kWizardBlocks : kWizardSecurities, int(ch), &item, owner))
        return TRUE;
    const auto& points = m_definition.m_points;
    for (size_t i = 0; i < points.size(); ++i) {
        // The target holds an object's address as a number, so both sides are compared as
        // integers. Null objects are skipped, which keeps a target of 0 from matching a point
        // without an object.
        const void* object = blocks ? static_cast<const void*>(points[i].block) : static_cast<const void*>(points[i].security);
        if (!object || reinterpret_cast<uintptr_t>(object) != uintptr_t(item.target))
            continue;
        m_scrollBar.SetScrollPos(int(i), TRUE);
        m_nFirstRow = m_scrollBar.GetScrollPos();
        SelectRow(int(i));
        break;
    }
    return TRUE;
}

void CStarFieldRegion::OnTimer(UINT_PTR id)
{
    // The index is checked at each tick because the point list can be replaced while a selection
    // stands, and an old index could then lie past its end.
    if (id != kSelectTimer || m_nSelectedPoint < 0 || m_nSelectedPoint >= int(m_definition.m_points.size()))
        return;
    const SStarPoint& p = m_definition.m_points[size_t(m_nSelectedPoint)];
    if (m_pOwner)
        m_pOwner->InvalidateRegionRect(CRect(p.px - 10, p.py - 10, p.px + 10, p.py + 10));
}

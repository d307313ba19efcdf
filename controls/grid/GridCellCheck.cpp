/*
 * Draws and toggles a check box in front of a grid cell's text. Draw stores the cell's rectangle
 * in m_Rect, and GetCheckRect places the box from it, both for painting and for the hit test in
 * OnClick. SetCheck and OnClick invalidate that same rectangle so that the next Draw shows the new
 * state.
 */
#include "controls/grid/GridCellCheck.h"

#include "controls/grid/GridCtrl.h"
#include "platform/gui/GuiApp.h"

QV_IMPLEMENT_DYNCREATE(CGridCellCheck, CGridCell)

namespace {

int BoxSide() { return GetSystemMetrics(SM_CYHSCROLL); }

} // namespace

BOOL CGridCellCheck::SetCheck(BOOL checked)
{
    const BOOL old = m_bChecked;
    m_bChecked = checked;
    // m_Rect is empty until the first Draw, so before that there is no area to invalidate.
    if (!m_Rect.IsRectEmpty() && m_pGrid)
        m_pGrid->InvalidateRect(&m_Rect, TRUE);
    return old;
}

CSize CGridCellCheck::GetCellExtent(CDC* dc)
{
    const int w = BoxSide() + 2 * static_cast<int>(GetMargin());
    CSize size = CGridCell::GetCellExtent(dc);
    // With a box of 17 and a margin of 3, w is 23, and a text extent of 40 by 16 becomes 63 by 23.
    size.cx += w;
    size.cy = std::max(size.cy, static_cast<decltype(size.cy)>(w));
    return size;
}

BOOL CGridCellCheck::GetTextRect(CRect* rect)
{
    const BOOL result = CGridCell::GetTextRect(rect);
    if (rect) {
        const int w = BoxSide() + 2 * static_cast<int>(GetMargin());
        // A cell narrower than the box gets an empty text rectangle, not one whose left is beyond
        // its right.
        rect->left = std::min(rect->left + w, rect->right);
    }
    return result;
}

CRect CGridCellCheck::GetCheckRect() const
{
    const int w = BoxSide();
    const int margin = static_cast<int>(const_cast<CGridCellCheck*>(this)->GetMargin());
    CRect box(m_Rect.left + margin, m_Rect.top + margin, m_Rect.left + margin + w, m_Rect.top + margin + w);
    if (m_Rect.Height() < w + 2 * margin) {
        // Too low for both margins, so the box is centred: with height 19, box 17 and margin 3 it
        // starts 1 below the cell's top.
        box.top = m_Rect.top + (m_Rect.Height() - w) / 2;
        box.bottom = box.top + w;
    }
    return box;
}

BOOL CGridCellCheck::Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd)
{
    const BOOL result = CGridCell::Draw(dc, row, col, rect, eraseBkgnd);
    // GetCheckRect reads m_Rect, so it has to be stored before the next line.
    m_Rect = rect;
    CRect box = GetCheckRect();
    box.DeflateRect(2, 2);
    dc->FillSolidRect(box, GetSysColor(COLOR_WINDOW));
    CBrush frame(GetSysColor(COLOR_BTNSHADOW));
    dc->FrameRect(box, &frame);
    if (m_bChecked) {
        CPen pen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
        CPen* old = dc->SelectObject(&pen);
        const int w = box.Width();
        // For w = 13 the tick runs through the offsets (2, 6), (5, 9) and (10, 3).
        dc->MoveTo(box.left + w / 5, box.top + w / 2);
        dc->LineTo(box.left + w * 2 / 5, box.top + w * 3 / 4);
        dc->LineTo(box.left + w * 4 / 5, box.top + w / 4);
        dc->SelectObject(old);
    }
    return result;
}

void CGridCellCheck::OnClick(CPoint pointInCell)
{
    if (!m_pGrid)
        return;
    // The click is relative to the cell, while the grid and GetCheckRect work in client
    // coordinates.
    const CPoint point(pointInCell.x + m_Rect.left, pointInCell.y + m_Rect.top);
    const CCellID cell = m_pGrid->GetCellFromPt(point);
    if (cell.row < 0 || cell.col < 0 || !m_pGrid->IsCellEditable(cell))
        return;
    if (GetCheckRect().PtInRect(point)) {
        m_bChecked = !m_bChecked;
        m_pGrid->InvalidateRect(&m_Rect, TRUE);
    }
}

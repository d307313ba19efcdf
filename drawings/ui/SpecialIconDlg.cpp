/*
 * Paints the shared images in a grid of square cells and turns clicks into an image number. Image
 * and cell numbers are the same, so painting and hit testing both work from the grid computed for
 * the current client size. The selection lives in the grid control, and the surrounding page
 * window only hosts the control, passes it the owner and keeps it at its own size.
 */
#include "drawings/ui/SpecialIconDlg.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "drawings/ui/SpecialCharDlg.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"

#include <algorithm>

namespace {

constexpr COLORREF kIconGridLine = RGB(223, 231, 246);
constexpr COLORREF kSelectedCell = RGB(194, 207, 230);
constexpr int kIconInset = 2;

} // namespace

// Takes any number unchecked; -1 clears the selection, and OnPaint skips a number outside the
// grid.
void CSpecialIconStatic::SetSelected(int icon)
{
    m_nSelected = icon;
    Invalidate();
}

SIconGrid CSpecialIconStatic::Grid() const
{
    const CRect client = GetClientRect();
    return IconGridFor(client.Width(), client.Height());
}

void CSpecialIconStatic::OnPaint()
{
    CPaintDC dc(this);
    const CRect client = GetClientRect();
    const SIconGrid grid = IconGridFor(client.Width(), client.Height());
    dc.FillSolidRect(client, ChartColor(CHART_CLR_BACKGROUND));
    CPen linePen(PS_SOLID, 1, kIconGridLine);
    CPen* old = dc.SelectObject(&linePen);
    const int right = kIconCell * grid.columns, bottom = kIconCell * grid.rows;
    // Runs to columns inclusive to draw the closing line: 11 columns need 12 lines.
    for (int c = 0; c <= grid.columns; ++c) {
        dc.MoveTo(kIconCell * c, 0);
        dc.LineTo(kIconCell * c, bottom);
    }
    for (int r = 0; r <= grid.rows; ++r) {
        dc.MoveTo(0, kIconCell * r);
        dc.LineTo(right, kIconCell * r);
    }
    dc.SelectObject(old);
    if (m_nSelected >= 0 && m_nSelected < grid.columns * grid.rows) {
        CRect cell = IconCellRect(grid, m_nSelected);
        // Starts one pixel in, so the cell's left and top lines stay visible. The images are drawn
        // afterwards and lie on top of the fill.
        dc.FillSolidRect(CRect(cell.left + 1, cell.top + 1, cell.right, cell.bottom), kSelectedCell);
    }
    // Images beyond the last cell are not drawn; spare cells stay empty.
    const int shown = std::min(SharedImageCount(), grid.columns * grid.rows);
    for (int icon = 0; icon < shown; ++icon) {
        const CRect cell = IconCellRect(grid, icon);
        DrawSharedImage(&dc, icon, cell.left + kIconInset, cell.top + kIconInset);
    }
}

void CSpecialIconStatic::SelectAt(CPoint point)
{
    SetSelected(IconAt(Grid(), point.x, point.y));
}

void CSpecialIconStatic::OnLButtonDown(UINT flags, CPoint point)
{
    SelectAt(point);
    CWnd::OnLButtonDown(flags, point);
}

void CSpecialIconStatic::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (!m_bDoubleClickOk) {
        CWnd::OnLButtonDblClk(flags, point);
        return;
    }
    SelectAt(point);
    // OnOK comes last because it ends the dialog that holds this control.
    if (m_pOwner && m_pOwner->IsWindow() && m_nSelected >= 0)
        m_pOwner->OnOK();
}

BOOL CSpecialIconDlg::Create(CWnd* parent, const CRect& rect, CSpecialCharDlg* owner, BOOL doubleClickOk)
{
    if (!CWnd::Create("", WS_CHILD | WS_VISIBLE, rect, parent, 0))
        return FALSE;
    m_icons.m_pOwner = owner;
    m_icons.m_bDoubleClickOk = doubleClickOk;
    return m_icons.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, rect.Width(), rect.Height()), this, 1066);
}

void CSpecialIconDlg::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive while the page is being created, before the grid has a window.
    if (m_icons.IsWindow())
        m_icons.MoveWindow(CRect(0, 0, cx, cy));
}

/*
 * Keeps a list control filled with text copied from a callback, and reports selection changes that
 * come from the mouse or keyboard. A refill fetches each cell once, so a later change in the
 * caller's data reaches the rows through another SetItemCountEx or Refill. The input handlers
 * share one pattern: note the selected row, let the base class act, then let TellIfMoved compare.
 */
#include "trading/ui/TradeListCtrl.h"

#include "controls/gdi/SmallImageList.h"
#include "controls/ui/DialogControls.h"
#include "platform/gui/ImageList.h"

#include <QWidget>

BOOL CTradeListCtrl::CreateInPlaceOf(CWnd& dialog, UINT id)
{
    // Without a control of that id the list is still created, at 300 x 200, and the method returns
    // TRUE with nothing replaced.
    QWidget* place = dialog.GetDlgItemWidget(id);
    const CRect rect(0, 0, place ? place->width() : 300, place ? place->height() : 200);
    if (!Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER, rect, &dialog, id))
        return FALSE;
    return place ? ReplaceDialogControl(dialog, id, *this) : TRUE;
}

void CTradeListCtrl::SetItemCountEx(int count)
{
    // Read before DeleteAllItems empties the list. The selection is kept by row number, not by
    // content: with row 2 selected, a new count of 2 leaves only rows 0 and 1, so nothing is
    // selected again.
    const int selected = GetSelectedRow();
    DeleteAllItems();
    for (int row = 0; row < count; ++row) {
        InsertItem(row, m_text ? m_text(row, 0) : std::string());
        // Column 0 came with InsertItem. Columns must exist before the fill, as one added later
        // has no text until the next refill.
        for (int col = 1; col < GetColumnCount(); ++col)
            SetItemText(row, col, m_text ? m_text(row, col) : std::string());
    }
    if (selected >= 0 && selected < count)
        SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Invalidate();
}

void CTradeListCtrl::SelectRow(int row)
{
    // Clearing each row first leaves at most one selected; a row out of range therefore only
    // clears.
    for (int r = 0; r < GetItemCount(); ++r)
        SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0 && row < GetItemCount()) {
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // A list not laid out yet has no rows in view: scrolling would hide the first ones.
        if (QWidget* w = GetWidget(); w && w->isVisible() && w->height() > GetHeaderHeight() + GetRowHeight())
            EnsureVisible(row, FALSE);
    }
    Invalidate();
}

void CTradeListCtrl::SetColumnFractions(const std::vector<double>& fractions, int width)
{
    // Stops at the shorter of fractions and columns. The cast cuts decimals off: 0.333 of 300
    // gives 99.
    for (size_t i = 0; i < fractions.size() && int(i) < GetColumnCount(); ++i)
        SetColumnWidth(int(i), static_cast<int>(fractions[i] * width));
}

void CTradeListCtrl::TellIfMoved(int before)
{
    // Row numbers are compared, so a click on the row already selected is not reported, while a
    // lost selection is reported as -1.
    const int now = GetSelectedRow();
    if (now != before && onSelect)
        onSelect(now);
}

void CTradeListCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    const int before = GetSelectedRow();
    CListCtrlPicker::OnLButtonDown(flags, point);
    TellIfMoved(before);
}

void CTradeListCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    const int before = GetSelectedRow();
    CListCtrlPicker::OnLButtonDblClk(flags, point);
    TellIfMoved(before);
    // onSelect has run by now, so it comes before onDoubleClick. A point inside the header counts
    // as no row.
    int sub = -1;
    const int row = point.y >= GetHeaderHeight() ? SubItemHitTest(point, &sub) : -1;
    if (row >= 0 && onDoubleClick)
        onDoubleClick(row);
}

void CTradeListCtrl::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    const int before = GetSelectedRow();
    CListCtrlPicker::OnKeyDown(vk, repeat, flags);
    TellIfMoved(before);
}

void CTradeListCtrl::DrawSubItem(CDC* dc, int row, int sub, const CRect& rect, bool focused)
{
    const int image = sub == 0 && imageOf ? imageOf(row) : -1;
    CImageList* images = GetSmallImageList();
    if (image < 0 || !images) {
        CListCtrlPicker::DrawSubItem(dc, row, sub, rect, focused);
        return;
    }
    constexpr int kImageWidth = 18;
    CRect text = rect;
    text.left += kImageWidth;
    CListCtrlPicker::DrawSubItem(dc, row, sub, text, focused);
    // Centres an image 16 high: a 20 high cell puts it 2 below the top.
    images->Draw(dc, image, CPoint(rect.left + 1, rect.top + (rect.Height() - 16) / 2));
}

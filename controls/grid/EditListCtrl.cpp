/*
 * Turns clicks and keys on a report list into edit requests, and runs the text editor that answers
 * them. The current column is held as a display position, while hit testing, drawing and the
 * notifications use column indexes, so ColumnAt and PositionOfColumn convert between the two.
 * Requests go to the list's parent as WM_NOTIFY. The end of an edit is driven by focus: Enter,
 * Escape and scrolling move the focus to the list, and the editor's OnKillFocus then sends the
 * result.
 */
#include "controls/grid/EditListCtrl.h"

#include <QLineEdit>

#include "platform/gui/GuiApp.h"

namespace {

// The label-edit record of a cell; text null for a cancelled edit.
LV_DISPINFO LabelEditRecord(CWnd* list, UINT id, UINT code, int row, int col, const std::string* text)
{
    LV_DISPINFO info;
    info.hdr.hwndFrom = list;
    info.hdr.idFrom = id;
    info.hdr.code = code;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = col;
    // The record borrows the caller's characters, so that string must stay alive until the message
    // has been handled.
    info.item.pszText = text ? text->c_str() : nullptr;
    info.item.cchTextMax = text ? static_cast<int>(text->size()) : 0;
    return info;
}

} // namespace

// --- The list -------------------------------------------------------------------

int CEditListCtrl::ColumnAt(int position) const
{
    // Example: with the display order {2, 0, 1}, position 0 gives column 2. Position -1, meaning
    // no current column, gives -1, which matches no column.
    const std::vector<int> order = GetColumnOrderArray();
    return position >= 0 && position < static_cast<int>(order.size()) ? order[static_cast<size_t>(position)] : -1;
}

void CEditListCtrl::SendBeginEdit(int row, int col)
{
    CWnd* owner = GetParent();
    if (!owner)
        return;
    const std::string text = GetItemText(row, col);
    LV_DISPINFO info = LabelEditRecord(this, GetDlgCtrlID(), LVN_BEGINLABELEDIT, row, col, &text);
    owner->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&info));
}

void CEditListCtrl::EnsureColumnVisible(int col)
{
    if (col < 0 || col >= GetColumnCount())
        return;
    int offset = 0;
    for (int c : GetColumnOrderArray()) {
        if (c == col)
            break;
        offset += GetColumnWidth(c);
    }
    // Row 0 stands for the whole list here, as its left edge carries the horizontal scroll. With
    // bounds.left -50 and 30 pixels of columns before this one, the column starts at -20, so the
    // list scrolls by -20 and the column lands at 0.
    CRect bounds;
    if (!GetItemRect(0, &bounds, LVIR_BOUNDS))
        return; // a list without rows is not scrolled
    const CRect client = GetClientRect();
    if (bounds.left + offset < 0 || bounds.left + offset + GetColumnWidth(col) > client.right)
        Scroll(CSize(bounds.left + offset, 0));
}

BOOL CEditListCtrl::EditSubItem(CWnd* editor, int row, int col)
{
    if (!editor || !EnsureVisible(row, FALSE))
        return FALSE;
    if (col < 0 || col >= GetColumnCount() || GetColumnWidth(col) < 5)
        return FALSE; // hidden columns are not edited
    int offset = 0;
    for (int c : GetColumnOrderArray()) {
        if (c == col)
            break;
        offset += GetColumnWidth(c);
    }
    CRect rect;
    GetItemRect(row, &rect, LVIR_BOUNDS);
    const CRect client = GetClientRect();
    const int width = GetColumnWidth(col);
    if (rect.left + offset < 0 || rect.left + offset + width > client.right) {
        Scroll(CSize(rect.left + offset, 0));
        // The scroll can stop short at the end of its range, so the editor is placed from the
        // row's new position, not from the amount asked for.
        GetItemRect(row, &rect, LVIR_BOUNDS); // where the scroll really put it
    }
    // For a column starting at 100 and 80 wide, the editor runs from 104 to 181, or to the client
    // edge if that comes first.
    const int left = rect.left + offset + 4;
    const int right = std::min(left + width - 3, client.right);
    editor->MoveWindow(CRect(left, rect.top, right, rect.bottom), TRUE);
    return TRUE;
}

void CEditListCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    int sub = -1;
    const int row = SubItemHitTest(point, &sub);
    // The old column and the row's focus are both read before they change: this method sets the
    // column and the base handler moves the focus. Read later, a first click would already look
    // like a second one.
    const int previous = m_nCurrentColumn;
    m_nCurrentColumn = sub >= 0 ? PositionOfColumn(sub) : -1;
    EnsureColumnVisible(sub);
    const bool hadFocus = row >= 0 && (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) != 0;
    CListCtrl::OnLButtonDown(flags, point);
    // A second click on the current cell edits it.
    if (hadFocus && m_nCurrentColumn != -1 && m_nCurrentColumn == previous && sub >= 0)
        SendBeginEdit(row, sub);
}

void CEditListCtrl::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    auto moveTo = [&](int position) {
        m_nCurrentColumn = position;
        EnsureColumnVisible(ColumnAt(position));
        CRect bounds;
        if (GetItemRect(focused, &bounds, LVIR_BOUNDS))
            InvalidateRect(&bounds, TRUE);
    };
    switch (vk) {
    case VK_LEFT:
        // Position -1 is a valid stop, meaning that no cell is current: Left from 0 reaches it,
        // and Left again does nothing.
        if (m_nCurrentColumn - 1 >= -1)
            moveTo(m_nCurrentColumn - 1);
        // Left and Right do not reach the base handler, whereas F2 goes on to it after the request
        // is sent.
        return;
    case VK_RIGHT:
        if (m_nCurrentColumn + 1 < GetColumnCount())
            moveTo(m_nCurrentColumn + 1);
        return;
    case VK_F2:
        if (m_nCurrentColumn != -1 && focused >= 0)
            SendBeginEdit(focused, ColumnAt(m_nCurrentColumn));
        break;
    default: break;
    }
    CListCtrl::OnKeyDown(vk, repeat, flags);
}

void CEditListCtrl::OnHScroll(UINT code, UINT pos, CWnd* bar)
{
    // An open editor ends before the cells move.
    if (GetFocus() != this)
        SetFocus();
    CListCtrl::OnHScroll(code, pos, bar);
}

void CEditListCtrl::OnVScroll(UINT code, UINT pos, CWnd* bar)
{
    // Taking the focus runs the open editor's OnKillFocus, so its text is reported while its row
    // is still in place.
    if (GetFocus() != this)
        SetFocus();
    CListCtrl::OnVScroll(code, pos, bar);
}

void CEditListCtrl::DrawSubItem(CDC* dc, int row, int sub, const CRect& rect, bool focused)
{
    // Without a current column, ColumnAt gives -1, no sub-item matches, and the focused row is
    // painted in the ordinary way.
    if (!focused || sub != ColumnAt(m_nCurrentColumn)) {
        CListCtrl::DrawSubItem(dc, row, sub, rect, focused);
        return;
    }
    dc->FillSolidRect(rect, GetSysColor(COLOR_BTNFACE));
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    CRect text = rect;
    const int space = dc->GetTextExtent(" ").cx;
    text.DeflateRect(space, 0);
    dc->DrawText(GetItemText(row, sub), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// --- The editor ----------------------------------------------------------------------

CListCtrlEdit::CListCtrlEdit(CWnd* list, UINT id, int row, int col, const std::string& initText)
    : m_pList(list), m_nRow(row), m_nColumn(col), m_sInitText(initText)
{
    // The editor starts with an empty rectangle, and EditSubItem gives it its place later. If no
    // window is created, the object stays as a shell and FitToText does nothing on it.
    if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(1, 1, 0, 0), list, id))
        return;
    if (list) {
        CFont font;
        font.CreateFontIndirect(&list->GetLogFont());
        SetFont(&font);
    }
    SetWindowText(initText);
    SetFocus();
    FitToText();
    // With the whole text selected, the first typed character replaces it.
    SetSel(0, -1);
}

CListCtrlEdit::~CListCtrlEdit()
{
    // Its owner deletes it, maybe inside one of its own events: the window goes first.
    DestroyWindow();
}

void CListCtrlEdit::FitToText()
{
    if (!IsWindow() || !m_pList || !m_pList->IsWindow())
        return;
    CClientDC dc(this);
    const CSize text = dc.GetTextExtent(GetWindowText());
    const CSize needed(text.cx + 5, text.cy);
    const QRect g = GetWidget()->geometry();
    CRect rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    const CRect list = m_pList->GetClientRect();
    // The editor grows but does not shrink. At left 104 and 50 wide, an 80 pixel text needs 85, so
    // the right edge moves to 189 unless the list's limit comes first.
    CRect fitted = rect;
    if (needed.cx > rect.Width())
        fitted.right = std::min(rect.left + needed.cx, list.right - 2);
    if (needed.cy > rect.Height())
        fitted.bottom = std::min(rect.top + needed.cy, list.bottom - 2);
    if (fitted != rect)
        MoveWindow(fitted, TRUE);
}

void CListCtrlEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    if (vk == VK_RETURN || vk == VK_ESCAPE)
        return; // ended by their characters
    CEdit::OnKeyDown(vk, repeat, flags);
}

void CListCtrlEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (ch == VK_ESCAPE || ch == VK_RETURN) {
        // The flag must be set before the focus moves, because OnKillFocus reads it to choose
        // between a null text and the typed one. The owner may have deleted this editor by the
        // time SetFocus returns, so no member is touched afterwards.
        if (ch == VK_ESCAPE)
            m_bCancelled = TRUE;
        if (m_pList)
            m_pList->SetFocus();
        return;
    }
    CEdit::OnChar(ch, repeat, flags);
    // Fitted after the base handler, when the text already holds the new character.
    FitToText();
}

void CListCtrlEdit::OnKillFocus(CWnd* newWnd)
{
    CEdit::OnKillFocus(newWnd);
    CWnd* owner = m_pList ? m_pList->GetParent() : nullptr;
    if (!owner)
        return;
    // A local copy keeps the text valid for the owner even after it has deleted the editor within
    // the message.
    const std::string text = GetWindowText();
    LV_DISPINFO info =
        LabelEditRecord(m_pList, GetDlgCtrlID(), LVN_ENDLABELEDIT, m_nRow, m_nColumn, m_bCancelled ? nullptr : &text);
    // The owner deletes this editor while handling it.
    owner->SendMessage(WM_NOTIFY, m_pList->GetDlgCtrlID(), reinterpret_cast<LPARAM>(&info));
}

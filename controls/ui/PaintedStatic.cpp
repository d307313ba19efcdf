/*
 * Creates a self-painting static, either fresh or in place of a dialog's control, and ends both
 * paths with PreSubclassWindow, so derived classes find a window there. Releases of the left
 * button become clicks here.
 */
#include "controls/ui/PaintedStatic.h"

#include "controls/ui/DialogControls.h"

#include <QWidget>

BOOL CPaintedStatic::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(text, style | WS_CHILD, rect, parent, id))
        return FALSE;
    PreSubclassWindow();
    return TRUE;
}

BOOL CPaintedStatic::SubclassDlgItem(UINT id, CWnd* dialog, DWORD staticStyle)
{
    QWidget* old = dialog ? dialog->GetDlgItemWidget(id) : nullptr;
    if (!old || IsWindow())
        return FALSE;
    const std::string text = dialog->GetDlgItemText(id);
    const QRect geometry = old->geometry();
    // QRect::right() is inclusive, so one is added: x 10 and width 50 give 59 and become 60.
    if (!CWnd::Create(text, WS_CHILD | WS_VISIBLE | staticStyle,
                      CRect(geometry.left(), geometry.top(), geometry.right() + 1, geometry.bottom() + 1), dialog, id))
        return FALSE;
    GetWidget()->setFont(old->font());
    GetWidget()->setMinimumSize(old->sizeHint());
    // The new window is destroyed on failure, so a later attempt passes the IsWindow check.
    if (!ReplaceDialogControl(*dialog, id, *this)) {
        DestroyWindow();
        return FALSE;
    }
    PreSubclassWindow();
    return TRUE;
}

void CPaintedStatic::OnLButtonUp(UINT flags, CPoint point)
{
    CWnd::OnLButtonUp(flags, point);
    if (!GetClientRect().PtInRect(point) || !(GetStyle() & SS_NOTIFY))
        return;
    if (OnClicked())
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), STN_CLICKED), reinterpret_cast<LPARAM>(this));
}

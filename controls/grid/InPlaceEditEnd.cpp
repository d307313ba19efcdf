/*
 * Reports an edit's result to the editor's parent and then closes the editor.
 */
#include "controls/grid/InPlaceEditEnd.h"

#include "controls/grid/GridDefs.h"

bool IsEditorExitArrowKey(UINT vk) { return vk >= VK_PRIOR && vk <= VK_DOWN && vk != VK_END && vk != VK_HOME; }

void FinishInPlaceEdit(CWnd* editor, bool& ending, int row, int col, const std::string& text, UINT lastKey)
{
    ending = true;
    // The record lives on the stack, so the owner must copy what it keeps before SendMessage
    // returns.
    GridDispInfo info;
    info.hdr.hwndFrom = editor;
    info.hdr.idFrom = editor->GetDlgCtrlID();
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.row = row;
    info.item.col = col;
    info.item.strText = text;
    info.item.lParam = static_cast<LPARAM>(lastKey);
    // Taken before the notification, whose handler may destroy the editor. Since ending refers to
    // a member of the editor, it too may be touched only while the handle still has a window.
    auto handle = editor->GetHandle();
    if (CWnd* owner = editor->GetParent())
        owner->SendMessage(WM_NOTIFY, editor->GetDlgCtrlID(), reinterpret_cast<LPARAM>(&info));
    // Still here: close, which deletes the editor.
    if (handle.IsWindow()) {
        ending = false;
        editor->SendMessage(WM_CLOSE);
    }
}

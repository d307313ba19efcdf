/*
 * Sorts an editor's keys into those that end the edit and those its widget handles. A key-down
 * marks the next character as typed by the user, so OnChar passes that one to the base class and
 * hands an unannounced one to TypeSentChar.
 */
#include "controls/grid/InPlaceControl.h"

#include "controls/grid/InPlaceEditEnd.h"
#include "platform/gui/GuiApp.h"

namespace {

bool LeavesWhenReleased(UINT vk) { return vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE; }

} // namespace

CInPlaceControl::CInPlaceControl(int row, int col) : m_nRow(row), m_nColumn(col) { m_inputToWidgetByDefault = true; }

// The object frees itself with its window, so it must be created with new and not deleted by its
// creator.
void CInPlaceControl::PostNcDestroy() { delete this; }

UINT CInPlaceControl::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CInPlaceControl::LeaveToGrid(UINT key)
{
    // Stored before the focus moves, because the derived editors report it when they lose the
    // focus. That may delete this object, so nothing follows SetFocus.
    m_nLastChar = key;
    BeforeLeave();
    if (CWnd* grid = GetParent())
        grid->SetFocus();
}

void CInPlaceControl::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    if (IsEditorExitArrowKey(vk) && (m_bExitOnArrows || GetKeyState(VK_CONTROL) < 0)) {
        LeaveToGrid(vk);
        return;
    }
    // Pressed, these would reach the grid behind the control.
    if (LeavesWhenReleased(vk))
        return;
    m_inKeyEvent = true;
    CWnd::OnKeyDown(vk, repeat, flags);
}

void CInPlaceControl::OnKeyUp(UINT vk, UINT repeat, UINT flags)
{
    m_inKeyEvent = false;
    if (LeavesWhenReleased(vk)) {
        // The value must be back before the focus leaves, since ending the edit reads it from the
        // widget.
        if (vk == VK_ESCAPE)
            RestoreInitialValue();
        LeaveToGrid(vk);
        return;
    }
    CWnd::OnKeyUp(vk, repeat, flags);
}

void CInPlaceControl::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (m_inKeyEvent) {
        m_inKeyEvent = false;
        CWnd::OnChar(ch, repeat, flags);
        return;
    }
    TypeSentChar(ch);
}

/*
 * Hands a handler's cursor kind to one setter function shared by all handlers. OnSetCursor gives
 * TRUE for a kind of 1 or more even when no setter is installed.
 */
#include "chartcore/Message.h"

namespace {
CMessage::CursorSetter g_cursorSetter = nullptr;
}

void CMessage::SetCursorSetter(CursorSetter setter)
{
    g_cursorSetter = setter;
}

BOOL CMessage::SetCursorOfKind()
{
    if (m_nCursorKind >= kFirstCursorKind && m_nCursorKind <= kLastCursorKind && g_cursorSetter)
        g_cursorSetter(m_nCursorKind);
    return TRUE;
}

BOOL CMessage::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_nCursorKind < kFirstCursorKind)
        return FALSE;
    return SetCursorOfKind();
}

#pragma once
// The message-handler interface of regions and logic views: a cursor kind and
// the mouse, key, size, timer and cursor operations a view hands on, in a
// fixed order, every one empty by default. Mouse points are the owner view's
// client coordinates.

#include "platform/core/WinTypes.h"

#include <cstdint>

class CWnd;

class CMessage {
public:
    // Cursor kinds 1 to 21 name the program's cursors (see SetCursorOfKind).
    enum : int32_t { kNoCursor = 0, kFirstCursorKind = 1, kLastCursorKind = 21, kCrossCursor = 16, kTextCursor = 14 };

    CMessage() = default;
    virtual ~CMessage() = default;

    virtual void OnChar(UINT ch, UINT repeat, UINT flags) {}
    virtual void OnLButtonDblClk(UINT flags, int x, int y) {}
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags) {}
    virtual void OnLButtonDown(UINT flags, int x, int y) {}
    virtual void OnLButtonUp(UINT flags, int x, int y) {}
    virtual void Reserved6(uint32_t, uint32_t, uint32_t) {}
    virtual void Reserved7(uint32_t) {}
    virtual void Reserved8(UINT flags, int x, int y) {}
    virtual void OnRButtonDown(UINT flags, int x, int y) {}
    // Regions show their context menu here.
    virtual void OnRButtonUp(UINT flags, int x, int y) {}
    virtual void Reserved11(UINT flags, int x, int y) {}
    virtual void OnMouseMove(UINT flags, int x, int y) {}
    virtual void OnMouseLeave(WPARAM, LPARAM) {}
    // x, y: a client point. Regions call it from their right-button handlers.
    virtual void OnContextMenu(UINT flags, int x, int y) {}
    virtual void Reserved15(uint32_t, uint32_t, uint32_t) {}
    virtual void Reserved16(uint32_t, uint32_t, uint32_t) {}
    virtual void Reserved17(uint32_t, uint32_t, uint32_t) {}
    // TRUE when handled.
    virtual BOOL OnMouseWheel(UINT flags, short delta, int x, int y) { return FALSE; }
    virtual void OnSize(UINT type, int cx, int cy) {}
    virtual void Reserved20(uint32_t, uint32_t, uint32_t) {}
    virtual void OnTimer(UINT_PTR id) {}
    // With a cursor kind of 1 or more: sets that cursor and gives TRUE; else
    // FALSE, so the view's own cursor handling runs.
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

    // Makes the cursor of the current kind the cursor now; a kind outside 1
    // to 21 changes nothing. TRUE.
    BOOL SetCursorOfKind();

    // How a cursor kind becomes the cursor on screen: installed by the window
    // side (chartcore_ui); without it nothing is shown.
    using CursorSetter = void (*)(int32_t kind);
    static void SetCursorSetter(CursorSetter setter);

    int32_t m_nCursorKind = kNoCursor;
};

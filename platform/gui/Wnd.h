#pragma once
// The window base of the program, over QWidget. A CWnd object exists before and
// after its window: Create makes the QWidget, DestroyWindow (or the parent going
// away) removes it and the object stays. Qt events are translated at the
// QWidget boundary into messages (number, wParam, lParam) that go through
// WindowProc to the On... handlers, so a window overrides the handlers it
// needs, or WindowProc for its own message numbers.
//
// PostMessage queues the message on the GUI thread and may be called from any
// thread; SendMessage calls WindowProc at once, and from another thread waits
// until the GUI thread has run it. Workers never touch widgets: they post, and
// a worker that may outlive its window posts through a CWndHandle.
//
// A window may delete its own object inside any of its handlers or timers
// (PostNcDestroy(){ delete this; } after DestroyWindow): the layer touches
// nothing of the object once a handler returns into a deleted one.

#include <QCursor>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <QRegion>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/Geometry.h"
#include "platform/gui/Messages.h"

class QWidget;
class QEvent;
class CCmdUI;
class CWndMailbox;
class CWndWidget;
class CWndLink;

using HCURSOR = const QCursor*;

// One window (not the CWnd object) as seen from any thread. It may be copied
// and kept after the window and its object are gone: posting and sending
// through it then fail, and a message posted to a window is never delivered
// to a later window created on the same object.
class CWndHandle {
public:
    CWndHandle() = default;
    bool IsWindow() const;
    // FALSE when the window is gone.
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // On the GUI thread at once; from another thread it waits until the GUI
    // thread has run it, or gives 0 as soon as the window is being destroyed.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

private:
    friend class CWnd;
    CWndHandle(std::shared_ptr<CWndLink> link, std::uint64_t window) : m_link(std::move(link)), m_window(window) {}
    std::shared_ptr<CWndLink> m_link;
    std::uint64_t m_window = 0;
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // --- Creation ---------------------------------------------------------
    // rect is in the parent's client coordinates for WS_CHILD windows, in
    // screen coordinates otherwise. A popup or top-level window is owned by
    // parent (or by the main window when parent is null). OnCreate returning
    // -1 refuses the window.
    virtual BOOL Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id = 0);
    virtual BOOL CreateEx(DWORD exStyle, const std::string& text, DWORD style, const CRect& rect, CWnd* parent,
                          UINT id = 0);
    // Takes over an existing widget (a control made by a dialog template): its
    // input reaches this object's handlers; a handler that calls the base
    // handler lets the control process the event too.
    BOOL Attach(QWidget* widget);
    QWidget* Detach();
    virtual BOOL DestroyWindow();
    BOOL IsWindow() const { return m_hWnd != nullptr; }
    // The handle of the window now; empty without a window. Any thread.
    CWndHandle GetHandle() const;
    QWidget* GetSafeHwnd() const { return m_hWnd.data(); }
    QWidget* GetWidget() const { return m_hWnd.data(); }
    // The CWnd of a widget; plain Qt widgets get a wrapper that lives as long as they do.
    static CWnd* FromHandle(QWidget* widget);
    // The CWnd of a widget only when one was created or attached for it.
    static CWnd* FromHandlePermanent(QWidget* widget);

    // --- Identity and family ------------------------------------------------
    UINT GetDlgCtrlID() const { return m_nID; }
    void SetDlgCtrlID(UINT id);
    CWnd* GetDlgItem(UINT id) const;
    QWidget* GetDlgItemWidget(UINT id) const;
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    BOOL IsChild(const CWnd* wnd) const;
    DWORD GetStyle() const { return m_style; }
    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);

    // --- Text -------------------------------------------------------------
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void SetDlgItemText(UINT id, const std::string& text);
    std::string GetDlgItemText(UINT id) const;
    void SetDlgItemInt(UINT id, int value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(UINT id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(UINT id, UINT check);
    UINT IsDlgButtonChecked(UINT id) const;

    // --- Geometry ---------------------------------------------------------
    void GetWindowRect(CRect* rc) const; // screen coordinates
    void GetClientRect(CRect* rc) const;
    CRect GetClientRect() const;
    void ClientToScreen(CPoint* p) const;
    void ClientToScreen(CRect* rc) const;
    void ScreenToClient(CPoint* p) const;
    void ScreenToClient(CRect* rc) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const CRect& rc, BOOL repaint = TRUE) { MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), repaint); }
    // after is ignored but for "topmost" raising (non-null raises the window).
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);

    // --- State ------------------------------------------------------------
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    void BringWindowToTop();
    void SetForegroundWindow();
    void SetFont(CFont* font, BOOL redraw = TRUE);
    const LOGFONT& GetLogFont() const { return m_font; }
    void SetIcon(const QIcon& icon, BOOL big);
    // The cursor shown over the window when OnSetCursor leaves it alone.
    void SetClassCursor(HCURSOR cursor);
    // Fills the background before each paint; CLR_NONE (the default) leaves it.
    void SetBackgroundColor(COLORREF colour);

    // --- Scroll bars ------------------------------------------------------
    // The window's own bars (SB_HORZ, SB_VERT). A bar shows while its range is
    // wider than its page (with SIF_DISABLENOSCROLL it stays, disabled), and
    // the client area leaves it out. Using a bar sends WM_HSCROLL/WM_VSCROLL;
    // only SetScrollInfo and SetScrollPos move it (a dragged thumb shows the
    // track position until released). Return the position now.
    int SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    // Moves what the client area (or rect) shows by dx, dy; the uncovered part
    // is painted next. Without a rect the child windows move with it.
    void ScrollWindow(int dx, int dy, const CRect* rect = nullptr, const CRect* clip = nullptr);

    // --- Painting ---------------------------------------------------------
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const CRect* rc, BOOL erase = TRUE);
    void UpdateWindow(); // paints what is invalid now
    BOOL RedrawWindow(const CRect* rc = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    // --- Input ------------------------------------------------------------
    CWnd* SetCapture();
    static BOOL ReleaseCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* WindowFromPoint(CPoint screen);

    // --- Timers and messages ------------------------------------------------
    // Starts (or restarts) timer id; WM_TIMER reaches OnTimer(id). 0 without a window.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(UINT_PTR id);
    // Any thread. FALSE when the object has no window.
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // GUI thread: at once; other threads: waits for the GUI thread. 0 without a window.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // What the system does with a message nobody handles.
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Asked for key and mouse messages first, from the target up through its parents.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Asked for the enable and check state of each menu item and tool button.
    virtual void OnUpdateCmdUI(CCmdUI* cmdUI);

protected:
    // Handlers. Mouse points are client coordinates, except OnMouseWheel (screen,
    // as WM_MOUSEWHEEL gives it) and OnContextMenu (screen). Keys are virtual keys.
    virtual int OnCreate();
    virtual void OnDestroy();
    // Called after the window is gone; a self-owning window may delete itself here.
    virtual void PostNcDestroy();
    virtual void OnPaint();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
    virtual void OnMouseLeave();
    // TRUE when the handler set the cursor (with ::SetCursor).
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnSysKeyUp(UINT vk, UINT repeat, UINT flags);
    // The character as a Unicode code point.
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    // A committed input-method character (a code point); the default passes it on as WM_CHAR.
    virtual LRESULT OnImeChar(WPARAM ch, LPARAM flags);
    // The window that had the focus (null when none of this program's) and the one taking it.
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    // Inside a dialog: the DLGC_* keys this child keeps (Tab, Enter and Escape go to the dialog otherwise).
    virtual UINT OnGetDlgCode();
    // The capture went to wnd (null when released).
    virtual void OnCaptureChanged(CWnd* wnd);
    // bar is null for the window's own scroll bars; pos is the track position of thumb codes.
    virtual void OnHScroll(UINT code, UINT pos, CWnd* bar);
    virtual void OnVScroll(UINT code, UINT pos, CWnd* bar);
    virtual void OnContextMenu(CWnd* wnd, CPoint screenPoint);
    virtual void OnTimer(UINT_PTR id);
    // TRUE when handled. wParam: low word the id, high word the notification code.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnClose();
    virtual void OnCancelMode();
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    // Lets the control (or Qt) process the event being handled as it would without us.
    void Default();
    // Runs the messages posted and sent to this window that wait in the queue,
    // and nothing else (no input, no other window's messages).
    void DeliverQueuedMessages();

    // The widget Create makes; dialogs make a QDialog.
    virtual QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags);
    // The region being painted while OnPaint runs (client coordinates).
    const QRegion& PaintRegion() const { return m_paintRegion; }
    bool IsPainting() const { return m_inPaint; }

    UINT m_nID = 0;

private:
    friend class CWndWidget;
    friend class CWndMailbox;
    friend class CWndHandle;
    friend class CWndEventFilter;
    friend struct CWndBridge;
    friend class CPaintDC;
    friend class CClientDC;

    void BindWidget(QWidget* w, bool owned);
    void WidgetGone();
    bool HandleQtEvent(QEvent* e, bool ownWidget);
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    bool DispatchWithPreTranslate(UINT msg, WPARAM wParam, LPARAM lParam);
    void RunPaint(const QRegion& region);
    void FireTimer(int qtTimerId);
    // Ends the window for posters and senders on other threads.
    void EndHandle();
    // WM_SIZE when the client size differs from the one last sent (also for hidden windows).
    void SendSizeIfChanged();
    void LayoutScrollBars();
    void ScrollBarUsed(int bar, UINT code, int pos);
    // Tab, Enter or Escape pressed in a child of a dialog that does not want it.
    bool DialogTakesKey(UINT vk);

    QPointer<QWidget> m_hWnd;
    bool m_ownsWidget = false;
    bool m_isWrapper = false;
    std::atomic<bool> m_destroyed{true};
    bool m_passToDefault = false;
    bool m_inPaint = false;
    QRegion m_paintRegion;

protected:
    // Dialogs: input that no handler takes goes on to the Qt widget (Enter, Escape, Tab).
    bool m_inputToWidgetByDefault = false;

private:
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    LOGFONT m_font;
    HCURSOR m_classCursor = nullptr;
    COLORREF m_background = CLR_NONE;
    std::unique_ptr<CWndMailbox> m_mailbox;
    // Shared with handles and with the layer's own frames: outlives the object.
    std::shared_ptr<CWndLink> m_link;
    QObject* m_filter = nullptr;
    std::map<UINT_PTR, int> m_timers; // id -> Qt timer id
    CSize m_sentSize{-1, -1};
    struct ScrollBarState;
    std::unique_ptr<ScrollBarState> m_bars[2];
};

// A context for painting a window; only inside OnPaint does it draw. Its clip
// box is the region being painted.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    CRect PaintRect() const { return m_rcPaint; }

private:
    CRect m_rcPaint;
};

// A context of a window outside painting: it measures text with the window's
// font. It does not draw: keep what should appear as state and Invalidate.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
};

// Sets the cursor of the window the mouse is over (inside OnSetCursor, the
// window asking); returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);

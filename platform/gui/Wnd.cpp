/*
 * Wraps Qt widgets in CWnd objects that work with Windows-style messages. A Qt event enters
 * through CWndBridge::Event, HandleQtEvent translates it, and Dispatch runs WindowProc, which
 * picks the On... handler. Posted messages, sends from other threads and timers arrive at a
 * mailbox object and end in the same Dispatch. A link shared with the window's handles records
 * whether the object lives and which window number is current. Since a handler may destroy the
 * window or delete the object, code that goes on after a Dispatch first looks at a local copy of
 * that link or at m_hWnd.
 */
#include "platform/gui/Wnd.h"
#include "platform/gui/WidgetEventScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QDialog>
#include <QInputMethodEvent>
#include <QStyle>
#include <QTimer>
#include <QPointer>
#include <QtMath>
#include <QScreen>
#include <QTextEdit>
#include <QThread>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/gui/FontFaceMap.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/KeyMap.h"
#include "platform/gui/Menu.h"
#include "platform/gui/NoActivation.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"
#include "platform/text/Format.h"

namespace {

// The owner pointer and the control id live on the widget as dynamic properties, so they can be
// found from a bare QWidget, and the id can be read before a CWnd is attached.
const char* const kOwnerProperty = "moraine_cwnd";
const char* const kIdProperty = "moraine_ctrl_id";

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

// Set from each mouse, wheel and key event before its message is dispatched, for
// CurrentEventModifiers and CurrentEventButtons; key events leave the buttons as they were.
thread_local Qt::KeyboardModifiers t_mods;
thread_local Qt::MouseButtons t_buttons;
thread_local CWnd* t_cursorWnd = nullptr;
// Qt events of the layer's widgets being handled on this thread; a widget is
// not deleted under its own event handler but hidden and deleted later.
thread_local int t_widgetEventDepth = 0;
CWnd* g_capture = nullptr;
// Each binding of a widget takes the next number and none is used twice. Zero is kept for "no
// window", hence the start at 1.
std::atomic<std::uint64_t> g_nextWindow{1};

struct DepthScope {
    DepthScope() { ++t_widgetEventDepth; }
    ~DepthScope() { --t_widgetEventDepth; }
};

// A send from another thread waiting for the GUI thread.
struct PendingSend {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    LRESULT result = 0;
    void Complete(LRESULT r)
    {
        // The first result wins. The handler's answer, the end of the window and the destructor of
        // the posted event may each call this, and the later calls must not overwrite what the
        // sender is about to read.
        std::lock_guard<std::mutex> lock(m);
        if (done)
            return;
        done = true;
        result = r;
        cv.notify_all();
    }
};

struct PostedMessage : QEvent {
    PostedMessage(std::uint64_t win, UINT m, WPARAM w, LPARAM l, std::shared_ptr<PendingSend> s = nullptr)
        : QEvent(kPostedMessage), window(win), msg(m), wParam(w), lParam(l), send(std::move(s))
    {
    }
    // A send whose message dies undelivered (its window went) does not keep its sender waiting.
    ~PostedMessage() override
    {
        if (send)
            send->Complete(0);
    }
    std::uint64_t window;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<PendingSend> send;
};

UINT mouseFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m)
{
    UINT f = 0;
    if (b & Qt::LeftButton) f |= MK_LBUTTON;
    if (b & Qt::RightButton) f |= MK_RBUTTON;
    if (b & Qt::MiddleButton) f |= MK_MBUTTON;
    if (m & Qt::ShiftModifier) f |= MK_SHIFT;
    if (m & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

// Each coordinate keeps its low 16 bits: -1 is stored as 0xFFFF and WindowProc reads it back as -1
// with GET_X_LPARAM. Points outside -32768 to 32767 do not survive the trip.
LPARAM packPoint(int x, int y) { return MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)); }

// Holds the wrapper CWnd of a plain widget; deleted with the widget.
class WrapperHolder : public QObject {
public:
    WrapperHolder(QWidget* w, CWnd* wnd) : QObject(w), wnd_(wnd) {}
    ~WrapperHolder() override { delete wnd_; }

private:
    CWnd* wnd_;
};

// The widget that had the focus before the change being handled: Qt sends
// FocusOut and FocusIn before it reports the change.
QPointer<QWidget>& previousFocus()
{
    static QPointer<QWidget> w;
    return w;
}

void trackFocus()
{
    static bool connected = false;
    if (connected || !qApp)
        return;
    connected = true;
    previousFocus() = QApplication::focusWidget();
    // The connection ends with this copy of the layer, not with the
    // application: a driver library holds a copy of its own and may be
    // unloaded while the application lives on, and the application must not
    // then call into the unloaded code when it ends.
    static QObject layerLifetime;
    QObject::connect(qApp, &QApplication::focusChanged, &layerLifetime,
                     [](QWidget*, QWidget* now) { previousFocus() = now; });
}

CWnd* windowOfWidget(QWidget* w) { return w ? CWnd::FromHandle(w) : nullptr; }

// The mouse point of a Qt position: the pixel it lies in, not the nearest corner.
QPoint pixelOf(const QPointF& p) { return QPoint(qFloor(p.x()), qFloor(p.y())); }

} // namespace

struct CWnd::ScrollBarState {
    SCROLLINFO info;
    bool keep = false; // SIF_DISABLENOSCROLL: shown disabled when not needed
    QPointer<QScrollBar> bar;
    // The highest position the thumb can reach, where the last page just fits. With nMin 0, nMax
    // 99 and nPage 10 it is 90; with no page it is nMax. It never falls below nMin, which the
    // clamp in SetScrollInfo depends on.
    int MaxPos() const
    {
        const int page = static_cast<int>(info.nPage);
        return std::max(info.nMin, page > 0 ? info.nMax - page + 1 : info.nMax);
    }
    // The range counts both ends, so 0 to 99 holds 100 units: a page of 99 still needs the bar and
    // a page of 100 does not. The sum is done in 64 bits so that a wide range cannot overflow an
    // int.
    bool Needed() const { return info.nMax > info.nMin && (info.nPage == 0 || static_cast<long long>(info.nPage) <= static_cast<long long>(info.nMax) - info.nMin); }
    bool Shown() const { return Needed() || keep; }
};

// What handles and the layer's own frames share with a CWnd: whether the
// object lives, and which window (if any) it has now.
class CWndLink {
public:
    std::atomic<bool> objectAlive{true};
    std::mutex m;
    CWndMailbox* mailbox = nullptr; // null once the object is gone
    std::uint64_t window = 0;       // the live window, 0 when none
    // Sends from other threads whose message has not been picked up yet; End releases them.
    // Guarded by m, like the two fields above.
    std::vector<std::shared_ptr<PendingSend>> pending;

    // The window ends: waiting senders are released with 0.
    void End()
    {
        // The list is taken over under the lock but completed outside it, so that no sender's
        // mutex is locked while the link's mutex is held.
        std::vector<std::shared_ptr<PendingSend>> waiting;
        {
            std::lock_guard<std::mutex> lock(m);
            window = 0;
            waiting.swap(pending);
        }
        for (auto& p : waiting)
            p->Complete(0);
    }
    bool Post(std::uint64_t win, UINT msg, WPARAM w, LPARAM l, std::shared_ptr<PendingSend> send = nullptr);
    bool IsCurrent(std::uint64_t win)
    {
        std::lock_guard<std::mutex> lock(m);
        return win != 0 && window == win;
    }
};

// Receives posted messages, cross-thread sends and timers of one CWnd.
class CWndMailbox : public QObject {
public:
    explicit CWndMailbox(CWnd* owner) : owner_(owner)
    {
        // A CWnd may be constructed on a worker thread. Its mailbox moves to the application's
        // thread, because Qt delivers posted events and timers on the thread an object belongs to.
        if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
            moveToThread(QCoreApplication::instance()->thread());
    }
    bool event(QEvent* e) override
    {
        if (e->type() == kPostedMessage) {
            auto* pm = static_cast<PostedMessage*>(e);
            // Only the window it was posted to gets it, never a later one on the same object.
            if (!owner_->m_link->IsCurrent(pm->window) || !owner_->IsWindow())
                return true;
            std::shared_ptr<PendingSend> send = pm->send;
            if (send) {
                // The send leaves the waiting list before the handler runs. If the handler
                // destroys the window, End would otherwise answer the sender with 0 and the
                // handler's own result would be lost.
                std::lock_guard<std::mutex> lock(owner_->m_link->m);
                auto& v = owner_->m_link->pending;
                v.erase(std::remove(v.begin(), v.end(), send), v.end());
            }
            // The handler may delete the CWnd and this mailbox with it, so only locals are used
            // after this call.
            const LRESULT r = owner_->Dispatch(pm->msg, pm->wParam, pm->lParam);
            if (send)
                send->Complete(r);
            return true;
        }
        return QObject::event(e);
    }

protected:
    void timerEvent(QTimerEvent* e) override { owner_->FireTimer(e->timerId()); }

public:
    CWnd* Owner() const { return owner_; }

private:
    CWnd* owner_;
};

bool CWndLink::Post(std::uint64_t win, UINT msg, WPARAM w, LPARAM l, std::shared_ptr<PendingSend> send)
{
    // The window number is compared and the event queued under one lock. A false result means the
    // window has ended or was replaced; nothing is queued and the caller has no answer to wait
    // for.
    std::lock_guard<std::mutex> lock(m);
    if (!mailbox || win == 0 || window != win)
        return false;
    if (send)
        pending.push_back(send);
    // Under the lock: the object cannot delete its mailbox meanwhile.
    QCoreApplication::postEvent(mailbox, new PostedMessage(win, msg, w, l, std::move(send)));
    return true;
}

bool CWndHandle::IsWindow() const { return m_link && m_link->IsCurrent(m_window); }

BOOL CWndHandle::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    return m_link && m_link->Post(m_window, msg, wParam, lParam);
}

LRESULT CWndHandle::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    if (!m_link)
        return 0;
    QCoreApplication* app = QCoreApplication::instance();
    // On the application's thread the message is dispatched directly, since waiting for the event
    // loop from inside it would never end. The lock is released before Dispatch because handlers
    // take the same mutex, for instance through GetHandle or DestroyWindow.
    if (app && QThread::currentThread() == app->thread()) {
        CWnd* wnd = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_link->m);
            if (m_link->mailbox && m_link->window == m_window && m_window != 0)
                wnd = m_link->mailbox->Owner();
        }
        return wnd && wnd->IsWindow() ? wnd->Dispatch(msg, wParam, lParam) : 0;
    }
    auto send = std::make_shared<PendingSend>();
    if (!m_link->Post(m_window, msg, wParam, lParam, send))
        return 0;
    // The worker sleeps until the handler has returned or the window ends, in which case the
    // result is 0. It therefore must not hold anything the handler needs.
    std::unique_lock<std::mutex> lock(send->m);
    send->cv.wait(lock, [&] { return send->done; });
    return send->result;
}

// The widget of a window made by Create.
class CWndWidget : public CRoutedWidget<QWidget> {
public:
    CWndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags f) : CRoutedWidget<QWidget>(parent, f), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The owner is looked up afresh because the property is cleared when the CWnd lets go of
        // the widget. A widget waiting for deleteLater may still be painted, and then there is
        // nobody to paint it.
        if (CWnd* o = OwnerOfWidget(this))
            CWndBridge::Paint(o, e->region());
    }

private:
    CWnd* owner_;
};

// Hands the input of an attached widget to its CWnd.
class CWndEventFilter : public QObject {
public:
    explicit CWndEventFilter(CWnd* owner) : owner_(owner) {}
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // Paint events are left to the attached control, which draws itself. Everything else goes
        // to the CWnd, and a true result keeps the event from the control.
        if (obj == owner_->GetWidget() && e->type() != QEvent::Paint)
            return CWndBridge::Event(owner_, e);
        return false;
    }

private:
    CWnd* owner_;
};

CWnd* OwnerOfWidget(const QWidget* w)
{
    if (!w)
        return nullptr;
    QVariant v = w->property(kOwnerProperty);
    return v.isValid() ? static_cast<CWnd*>(v.value<void*>()) : nullptr;
}

void SetOwnerOfWidget(QWidget* w, CWnd* wnd)
{
    // Setting an invalid QVariant removes the dynamic property, so OwnerOfWidget gives null
    // afterwards.
    if (w)
        w->setProperty(kOwnerProperty, wnd ? QVariant::fromValue(static_cast<void*>(wnd)) : QVariant());
}

Qt::KeyboardModifiers CurrentEventModifiers() { return t_mods; }
Qt::MouseButtons CurrentEventButtons() { return t_buttons; }

namespace {

// The window that takes the activation when `gone`, the active window, goes
// (hidden or destroyed): its owner, or else the program's main window, as on
// the desktop; null when `gone` is not the active window. Where no window
// manager hands the activation on (offscreen, some X11 set-ups) the keys typed
// next would otherwise reach no window. The caller activates it once `gone` is
// gone, at once: a queued call could outlive a library that made the window.
QWidget* NextActiveWindow(QWidget* gone)
{
    if (!gone || !gone->isWindow() || !gone->isVisible() || QApplication::activeWindow() != gone)
        return nullptr;
    // Candidates are tried in order: the window of the parent widget, the main window, then a
    // visible QMainWindow among the top-level widgets. A hidden candidate falls through to the
    // next step.
    QWidget* next = gone->parentWidget() ? gone->parentWidget()->window() : nullptr;
    if (!next || !next->isVisible())
        if (CWnd* main = AfxGetMainWnd())
            next = main->GetWidget();
    // A library with windows of its own may not know the program's main window.
    if (!next || !next->isVisible())
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != gone && top->isVisible() && top->inherits("QMainWindow"))
                next = top;
    return next && next != gone && next->isVisible() ? next : nullptr;
}

void ActivateAfter(const QPointer<QWidget>& next)
{
    // The pointer is guarded because handlers that run while the old window goes may destroy this
    // one too. A modal dialog keeps the activation it has.
    if (next && next->isVisible() && !QApplication::activeModalWidget())
        next->activateWindow();
}

} // namespace

bool CWndBridge::Event(CWnd* wnd, QEvent* e)
{
    // Everything run below this point counts as inside a widget event, so a DestroyWindow called
    // by a handler defers the deletion of the widget.
    DepthScope depth;
    return wnd->HandleQtEvent(e, wnd->m_ownsWidget);
}
void CWndBridge::Paint(CWnd* wnd, const QRegion& region)
{
    DepthScope depth;
    wnd->RunPaint(region);
}
void CWndBridge::Gone(CWnd* wnd) { wnd->WidgetGone(); }

// Raises the same counter as DepthScope, so scopes and layer events may nest in any order;
// DestroyWindow only asks whether it is above zero.
CWidgetEventScope::CWidgetEventScope() { ++t_widgetEventDepth; }
CWidgetEventScope::~CWidgetEventScope() { --t_widgetEventDepth; }

CWnd::CWnd()
    : m_font(DefaultGuiLogFont()), m_mailbox(std::make_unique<CWndMailbox>(this)), m_link(std::make_shared<CWndLink>())
{
    m_link->mailbox = m_mailbox.get();
}

// The order matters: the link is marked dead and waiting senders are released first, then the
// mailbox pointer is cleared under the lock so that no other thread can post to it. The widget
// forgets its owner before it is deleted, so events sent during its destruction do not find this
// object. A widget that was only attached is left alive.
CWnd::~CWnd()
{
    m_link->objectAlive = false;
    EndHandle();
    {
        std::lock_guard<std::mutex> lock(m_link->m);
        m_link->mailbox = nullptr;
    }
    if (g_capture == this)
        g_capture = nullptr;
    if (t_cursorWnd == this)
        t_cursorWnd = nullptr;
    QWidget* w = m_hWnd.data();
    if (w) {
        SetOwnerOfWidget(w, nullptr);
        if (m_filter)
            w->removeEventFilter(m_filter);
        if (m_ownsWidget)
            delete w;
    }
    delete m_filter;
}

QWidget* CWnd::CreateWidget(QWidget* parent, Qt::WindowFlags flags) { return new CWndWidget(this, parent, flags); }

BOOL CWnd::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, text, style, rect, parent, id);
}

// Makes the widget, binds it, applies style and geometry, and only then dispatches WM_CREATE, so
// OnCreate already finds a live handle and the final rectangle. It fails if this object has a
// window, if a child has no parent widget, or if CreateWidget returns null.
BOOL CWnd::CreateEx(DWORD exStyle, const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (IsWindow())
        return FALSE;
    const bool child = (style & WS_CHILD) != 0;
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    if (child && !parentWidget)
        return FALSE;
    // A top-level window without a parent is owned by the main window, except the main window
    // itself. As its Qt child it is also deleted with it.
    if (!child && !parentWidget && AfxGetMainWnd() && AfxGetMainWnd() != this)
        parentWidget = AfxGetMainWnd()->GetWidget();

    // Children are plain widgets. A top-level window without a caption is frameless, as a tool tip
    // with WS_EX_TOOLWINDOW and as a tool window otherwise; one with a caption shows just the
    // buttons its style bits name.
    Qt::WindowFlags flags = Qt::Widget;
    if (!child) {
        if (!(style & WS_CAPTION)) {
            flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::ToolTip : (Qt::Tool | Qt::FramelessWindowHint);
            flags |= Qt::FramelessWindowHint;
        } else {
            flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
            if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
        }
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
    }
    QWidget* w = CreateWidget(parentWidget, flags);
    if (!w)
        return FALSE;
    m_style = style;
    m_exStyle = exStyle;
    m_nID = id;
    BindWidget(w, true);
    w->setMouseTracking(true);
    w->setAttribute(Qt::WA_InputMethodEnabled);
    trackFocus();
    // Children with WS_TABSTOP take the focus by Tab and click, other children by click only, and
    // top-level windows by both.
    w->setFocusPolicy(child ? ((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus) : Qt::StrongFocus);
    if (!child && (exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)))
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setWindowTitle(ToQString(text));
    w->setFont(MakeQFont(m_font));
    CRect rc = rect;
    rc.NormalizeRect();
    w->setGeometry(ToQRect(rc));
    if (style & WS_DISABLED)
        w->setEnabled(false);
    // A result of -1 from OnCreate refuses the window; it is taken down again and the caller gets
    // FALSE.
    if (Dispatch(WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // OnCreate may have destroyed the window, so each branch asks again. A window that stays
    // hidden gets no resize event from Qt, so its first WM_SIZE is sent by hand.
    if (IsWindow() && (style & WS_VISIBLE))
        w->show();
    else if (IsWindow())
        SendSizeIfChanged();
    return IsWindow();
}

CWndHandle CWnd::GetHandle() const
{
    // The number is read under the lock and copied into the handle, which goes stale for good once
    // this window ends, even if the same object gets another one.
    std::lock_guard<std::mutex> lock(m_link->m);
    return m_link->window ? CWndHandle(m_link, m_link->window) : CWndHandle();
}

void CWnd::EndHandle() { m_link->End(); }

// Shared by CreateEx and Attach. It resets what belongs to the previous window: the size last
// reported becomes -1 by -1, so that even an empty window gets its first WM_SIZE, and the scroll
// bar states are dropped. The new window number makes older handles and queued messages miss.
void CWnd::BindWidget(QWidget* w, bool owned)
{
    m_hWnd = w;
    m_ownsWidget = owned;
    m_destroyed = false;
    m_sentSize = CSize(-1, -1);
    m_bars[0].reset();
    m_bars[1].reset();
    {
        std::lock_guard<std::mutex> lock(m_link->m);
        m_link->window = g_nextWindow.fetch_add(1);
    }
    SetOwnerOfWidget(w, this);
    w->setProperty(kIdProperty, m_nID);
    if (!owned) {
        // With the mailbox as context the connection ends together with this CWnd, and Detach can
        // cut exactly this one.
        QObject::connect(w, &QObject::destroyed, m_mailbox.get(), [this] { WidgetGone(); });
    }
}

// Binds a widget made elsewhere, without owning it. The control id comes from the widget's
// property, or is 0 when none was set, and the visible bit from its present state. A widget that
// already belongs to another CWnd is refused unless that one is just a wrapper.
BOOL CWnd::Attach(QWidget* widget)
{
    if (!widget || IsWindow())
        return FALSE;
    if (CWnd* previous = OwnerOfWidget(widget)) {
        // A wrapper made by FromHandle gives way to the class that binds the control.
        if (!previous->m_isWrapper)
            return FALSE;
        previous->Detach();
    }
    QVariant id = widget->property(kIdProperty);
    m_nID = id.isValid() ? id.toUInt() : 0;
    m_style = WS_CHILD | (widget->isVisible() ? WS_VISIBLE : 0);
    BindWidget(widget, false);
    // The filter is made once and reused when the object is attached again after a Detach; the
    // destructor deletes it.
    if (!m_filter)
        m_filter = new CWndEventFilter(this);
    widget->installEventFilter(m_filter);
    return TRUE;
}

// Lets go of the widget without deleting it and without WM_DESTROY. Timers are stopped and waiting
// senders released, since neither may reach this object on behalf of a window it no longer has.
// Ownership of the widget is left to the caller.
QWidget* CWnd::Detach()
{
    QWidget* w = m_hWnd.data();
    if (!w)
        return nullptr;
    if (m_filter)
        w->removeEventFilter(m_filter);
    QObject::disconnect(w, &QObject::destroyed, m_mailbox.get(), nullptr);
    SetOwnerOfWidget(w, nullptr);
    for (auto& [id, qt] : m_timers)
        m_mailbox->killTimer(qt);
    m_timers.clear();
    m_hWnd = nullptr;
    m_destroyed = true;
    EndHandle();
    return w;
}

// Returns FALSE when there is no window. The successor for the activation is looked up first,
// because once this window is hidden or deleted it is no longer the active one and
// NextActiveWindow would find nothing to hand over.
BOOL CWnd::DestroyWindow()
{
    QWidget* w = m_hWnd.data();
    if (!w)
        return FALSE;
    const QPointer<QWidget> nextActive = NextActiveWindow(w);
    if (m_ownsWidget) {
        // Inside an event of a widget (maybe this one or a parent's) the widget
        // is not deleted under Qt's feet: its windows end now, the widget later.
        const bool defer = t_widgetEventDepth > 0;
        WidgetGone(); // may delete this object: only locals from here on
        SetOwnerOfWidget(w, nullptr);
        if (defer) {
            // Deleting the widget would have ended the windows inside it as well. With the
            // deletion put off, their CWnd objects are told here, so they do not outlast the
            // parent until the event loop runs.
            const auto kids = w->findChildren<QWidget*>();
            for (QWidget* k : kids)
                if (CWnd* o = OwnerOfWidget(k))
                    CWndBridge::Gone(o);
            w->hide();
            w->deleteLater();
        } else {
            delete w;
        }
    } else {
        // An attached widget is released first and then deleted from the event loop, so its
        // destruction is no longer reported to this object.
        Detach();
        w->deleteLater();
    }
    ActivateAfter(nextActive);
    return TRUE;
}

// Ends the window exactly once, whether DestroyWindow asked for it or the widget was destroyed
// from outside. The sequence is: handles die, a mouse capture is given up, WM_DESTROY runs while
// m_hWnd is still set, timers stop, and PostNcDestroy comes last. After each dispatch the link
// tells whether the object still exists.
void CWnd::WidgetGone()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Workers see the window gone before OnDestroy, so one that sends to it
    // is released and OnDestroy can wait for it without pumping events.
    EndHandle();
    auto link = m_link;
    if (g_capture == this) {
        // A drag in progress ends here: the window hears it lost the mouse
        // while it still exists, as with a ReleaseCapture.
        g_capture = nullptr;
        if (m_hWnd) {
            m_hWnd->releaseMouse();
            Dispatch(WM_CAPTURECHANGED, 0, 0);
        }
        if (!link->objectAlive)
            return;
    }
    if (m_hWnd)
        Dispatch(WM_DESTROY, 0, 0);
    if (!link->objectAlive)
        return;
    for (auto& [id, qt] : m_timers)
        m_mailbox->killTimer(qt);
    m_timers.clear();
    if (m_hWnd)
        SetOwnerOfWidget(m_hWnd.data(), nullptr);
    // Cleared before PostNcDestroy, so an override that deletes the object there does not make the
    // destructor delete the widget a second time.
    m_hWnd = nullptr;
    PostNcDestroy();
}

CWnd* CWnd::FromHandlePermanent(QWidget* widget) { return OwnerOfWidget(widget); }

// Finds the CWnd of a widget, or makes a plain wrapper for one that has none. The wrapper belongs
// to the widget through its holder, so callers must not delete it or keep it longer than the
// widget. Null gives null.
CWnd* CWnd::FromHandle(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (CWnd* w = OwnerOfWidget(widget))
        return w;
    auto* wrapper = new CWnd;
    wrapper->Attach(widget);
    wrapper->m_isWrapper = true;
    new WrapperHolder(widget, wrapper);
    return wrapper;
}

void CWnd::SetDlgCtrlID(UINT id)
{
    m_nID = id;
    if (m_hWnd)
        m_hWnd->setProperty(kIdProperty, id);
}

// Searches the whole tree below this widget, not just direct children, and returns the first
// match. Separate windows that happen to be Qt children are skipped, as they are not controls of
// this one.
QWidget* CWnd::GetDlgItemWidget(UINT id) const
{
    if (!m_hWnd)
        return nullptr;
    const auto kids = m_hWnd->findChildren<QWidget*>();
    for (QWidget* k : kids) {
        QVariant v = k->property(kIdProperty);
        if (v.isValid() && v.toUInt() == id && !k->isWindow())
            return k;
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(UINT id) const { return FromHandle(GetDlgItemWidget(id)); }

// Prefers the nearest ancestor that already has a CWnd, which may lie several widgets up when
// plain Qt containers are in between. Only when no ancestor has one is the direct parent wrapped.
CWnd* CWnd::GetParent() const
{
    if (!m_hWnd)
        return nullptr;
    for (QWidget* p = m_hWnd->parentWidget(); p; p = p->parentWidget())
        if (CWnd* w = OwnerOfWidget(p))
            return w;
    return m_hWnd->parentWidget() ? FromHandle(m_hWnd->parentWidget()) : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (!m_hWnd)
        return nullptr;
    return FromHandle(m_hWnd->window());
}

BOOL CWnd::IsChild(const CWnd* wnd) const
{
    if (!m_hWnd || !wnd || !wnd->m_hWnd)
        return FALSE;
    return m_hWnd->isAncestorOf(wnd->m_hWnd.data());
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    DWORD old = m_style;
    m_style = (m_style & ~remove) | add;
    if (m_hWnd && m_hWnd->isWindow()) {
        Qt::WindowFlags f = m_hWnd->windowFlags();
        f.setFlag(Qt::WindowMinimizeButtonHint, (m_style & WS_MINIMIZEBOX) != 0);
        f.setFlag(Qt::WindowMaximizeButtonHint, (m_style & WS_MAXIMIZEBOX) != 0);
        if (m_style & WS_SYSMENU)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (f != m_hWnd->windowFlags()) {
            // Qt hides a window when its flags are set, so a visible one must be shown again.
            bool vis = m_hWnd->isVisible();
            m_hWnd->setWindowFlags(f);
            if (vis)
                m_hWnd->show();
        }
    }
    return old != m_style;
}

// The text goes where the kind of widget keeps it: caption, content, group title, or the window
// title for everything else. A combo box that is not editable keeps its current choice.
void CWnd::SetWindowText(const std::string& text)
{
    QWidget* w = m_hWnd.data();
    if (!w)
        return;
    const QString t = ToQString(text);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) pe->setPlainText(t);
    else if (auto* te = qobject_cast<QTextEdit*>(w)) te->setPlainText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t);
    else if (auto* c = qobject_cast<QComboBox*>(w)) { if (c->isEditable()) c->setEditText(t); }
    else w->setWindowTitle(t);
}

std::string CWnd::GetWindowText() const
{
    QWidget* w = m_hWnd.data();
    if (!w)
        return {};
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQString(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return FromQString(l->text());
    if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQString(e->text());
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) return FromQString(pe->toPlainText());
    if (auto* te = qobject_cast<QTextEdit*>(w)) return FromQString(te->toPlainText());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return FromQString(g->title());
    if (auto* c = qobject_cast<QComboBox*>(w)) return FromQString(c->currentText());
    return FromQString(w->windowTitle());
}

void CWnd::SetDlgItemText(UINT id, const std::string& text)
{
    if (CWnd* w = GetDlgItem(id))
        w->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(UINT id) const
{
    CWnd* w = GetDlgItem(id);
    return w ? w->GetWindowText() : std::string();
}

void CWnd::SetDlgItemInt(UINT id, int value, BOOL isSigned)
{
    SetDlgItemText(id, isSigned ? Format("%d", value) : Format("%u", static_cast<unsigned>(value)));
}

UINT CWnd::GetDlgItemInt(UINT id, BOOL* translated, BOOL) const
{
    std::string t = GetDlgItemText(id);
    size_t used = 0;
    double v = ParseDouble(t, &used);
    // Something must have been parsed and no decimal point may occur, so "12" is accepted while
    // "12.0" and an empty field give 0 with *translated false. A negative number wraps: -5 comes
    // back as 4294967291, which the caller casts to int.
    bool ok = used > 0 && t.find('.') == std::string::npos;
    if (translated)
        *translated = ok;
    return ok ? static_cast<UINT>(static_cast<long long>(v)) : 0;
}

void CWnd::CheckDlgButton(UINT id, UINT check)
{
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id))) {
        // The value 2 means half checked, which only a check box can show; on other buttons it
        // counts as checked.
        if (auto* cb = qobject_cast<QCheckBox*>(b); cb && check == 2) {
            cb->setTristate(true);
            cb->setCheckState(Qt::PartiallyChecked);
        } else {
            b->setChecked(check != 0);
        }
    }
}

UINT CWnd::IsDlgButtonChecked(UINT id) const
{
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id));
    if (!b)
        return 0;
    if (auto* cb = qobject_cast<QCheckBox*>(b); cb && cb->checkState() == Qt::PartiallyChecked)
        return 2;
    return b->isChecked() ? 1 : 0;
}

void CWnd::GetWindowRect(CRect* rc) const
{
    if (!rc)
        return;
    if (!m_hWnd) {
        rc->SetRectEmpty();
        return;
    }
    // WS_CAPTION consists of two style bits and both must be set. Only then does the rectangle
    // include the window frame; a child's geometry is relative to its parent and is moved to
    // screen coordinates below.
    const bool framed = m_hWnd->isWindow() && (m_style & WS_CAPTION) == WS_CAPTION;
    QRect g = framed ? m_hWnd->frameGeometry() : m_hWnd->geometry();
    if (!m_hWnd->isWindow())
        g.moveTopLeft(m_hWnd->parentWidget()->mapToGlobal(g.topLeft()));
    *rc = FromQRect(g);
}

void CWnd::GetClientRect(CRect* rc) const
{
    if (!rc)
        return;
    if (!m_hWnd) {
        *rc = CRect();
        return;
    }
    *rc = CRect(0, 0, m_hWnd->width(), m_hWnd->height());
    // Visible scroll bars are not part of the client area. A widget 200 wide with a vertical bar
    // of 16 gives right = 184; the limit keeps the rectangle from turning inside out when the
    // widget is narrower than its bar.
    if (m_bars[SB_VERT] && m_bars[SB_VERT]->Shown() && m_bars[SB_VERT]->bar)
        rc->right = std::max<int>(rc->left, rc->right - m_bars[SB_VERT]->bar->width());
    if (m_bars[SB_HORZ] && m_bars[SB_HORZ]->Shown() && m_bars[SB_HORZ]->bar)
        rc->bottom = std::max<int>(rc->top, rc->bottom - m_bars[SB_HORZ]->bar->height());
}

CRect CWnd::GetClientRect() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc;
}

void CWnd::ClientToScreen(CPoint* p) const
{
    if (p && m_hWnd)
        *p = FromQPoint(m_hWnd->mapToGlobal(ToQPoint(*p)));
}

void CWnd::ClientToScreen(CRect* rc) const
{
    if (!rc || !m_hWnd)
        return;
    QPoint d = m_hWnd->mapToGlobal(QPoint(0, 0));
    rc->OffsetRect(d.x(), d.y());
}

void CWnd::ScreenToClient(CPoint* p) const
{
    if (p && m_hWnd)
        *p = FromQPoint(m_hWnd->mapFromGlobal(ToQPoint(*p)));
}

void CWnd::ScreenToClient(CRect* rc) const
{
    if (!rc || !m_hWnd)
        return;
    QPoint d = m_hWnd->mapToGlobal(QPoint(0, 0));
    rc->OffsetRect(-d.x(), -d.y());
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (!m_hWnd)
        return;
    m_hWnd->setGeometry(x, y, std::max(0, width), std::max(0, height));
    SendSizeIfChanged(); // Qt tells a hidden window only when it shows
    // The WM_SIZE handler may have destroyed the window, hence the second test.
    if (repaint && m_hWnd)
        m_hWnd->update();
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = m_hWnd.data();
    if (!w)
        return FALSE;
    const bool framed = w->isWindow() && (m_style & WS_CAPTION) == WS_CAPTION;
    QRect g = w->geometry();
    if (!(flags & SWP_NOMOVE))
        g.moveTopLeft(QPoint(x, y));
    if (!(flags & SWP_NOSIZE))
        g.setSize(QSize(std::max(0, cx), std::max(0, cy)));
    // For a top-level window move() places the frame while setGeometry() places the area inside
    // it, so the two kinds of window need different calls.
    if (framed) {
        // The position of a captioned window is that of its frame.
        if (!(flags & SWP_NOMOVE))
            w->move(x, y);
        if (!(flags & SWP_NOSIZE))
            w->resize(g.size());
    } else {
        w->setGeometry(g);
    }
    SendSizeIfChanged();
    if (!m_hWnd)
        return TRUE;
    if (flags & SWP_HIDEWINDOW) {
        const QPointer<QWidget> nextActive = NextActiveWindow(w);
        w->hide();
        ActivateAfter(nextActive);
    }
    if (flags & SWP_SHOWWINDOW) {
        // SWP_NOACTIVATE shows the window without taking the activation. The other branch clears
        // the attribute that CreateEx or an earlier quiet show may have left set.
        if (flags & SWP_NOACTIVATE) {
            ShowWithoutActivation(w);
        } else {
            w->setAttribute(Qt::WA_ShowWithoutActivating, false);
            w->show();
        }
    }
    if (!(flags & SWP_NOZORDER) && after)
        w->raise();
    return TRUE;
}

// Returns whether the window was visible before, not whether the call worked. The WS_VISIBLE bit
// is then taken from the widget itself, since a child of a hidden parent stays invisible even
// after show().
BOOL CWnd::ShowWindow(int cmd)
{
    QWidget* w = m_hWnd.data();
    if (!w)
        return FALSE;
    BOOL was = w->isVisible();
    switch (cmd) {
    case SW_HIDE: {
        const QPointer<QWidget> nextActive = NextActiveWindow(w);
        w->hide();
        ActivateAfter(nextActive);
        break;
    }
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        ShowWithoutActivation(w);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_RESTORE: w->showNormal(); break;
    default:
        // A show that activates, unless the window never takes activation:
        // an earlier SW_SHOWNOACTIVATE must not keep it from the user.
        if (w->isWindow() && !(m_exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)))
            w->setAttribute(Qt::WA_ShowWithoutActivating, false);
        w->show();
        break;
    }
    if (w->isVisible())
        m_style |= WS_VISIBLE;
    else
        m_style &= ~WS_VISIBLE;
    return was;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->isVisible(); }

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (!m_hWnd)
        return FALSE;
    BOOL wasDisabled = !m_hWnd->isEnabled();
    m_hWnd->setEnabled(enable != 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_hWnd->isEnabled(); }
BOOL CWnd::IsIconic() const { return m_hWnd && m_hWnd->isMinimized(); }

void CWnd::BringWindowToTop()
{
    if (m_hWnd)
        m_hWnd->raise();
}

void CWnd::SetForegroundWindow()
{
    if (m_hWnd) {
        m_hWnd->window()->raise();
        m_hWnd->window()->activateWindow();
    }
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    if (!font)
        return;
    // Kept even without a widget: CreateEx applies it to the window made later, and CPaintDC and
    // CClientDC start with it.
    m_font = font->LogFont();
    if (m_hWnd) {
        m_hWnd->setFont(font->ToQFont());
        if (redraw)
            m_hWnd->update();
    }
}

void CWnd::SetIcon(const QIcon& icon, BOOL)
{
    if (m_hWnd)
        m_hWnd->setWindowIcon(icon);
}

void CWnd::SetClassCursor(HCURSOR cursor)
{
    m_classCursor = cursor;
    if (m_hWnd) {
        if (cursor)
            m_hWnd->setCursor(*cursor);
        else
            m_hWnd->unsetCursor();
    }
}

void CWnd::SetBackgroundColor(COLORREF colour) { m_background = colour; }

void CWnd::Invalidate(BOOL) { if (m_hWnd) m_hWnd->update(); }

void CWnd::InvalidateRect(const CRect* rc, BOOL)
{
    if (!m_hWnd)
        return;
    if (rc)
        m_hWnd->update(ToQRect(*rc));
    else
        m_hWnd->update();
}

void CWnd::UpdateWindow()
{
    if (m_hWnd && m_hWnd->isVisible())
        m_hWnd->repaint();
}

BOOL CWnd::RedrawWindow(const CRect* rc, UINT flags)
{
    if (!m_hWnd)
        return FALSE;
    // RDW_UPDATENOW paints before this call returns; otherwise the area is only marked and Qt
    // paints it later, possibly joined with other updates.
    if (flags & RDW_UPDATENOW) {
        if (rc)
            m_hWnd->repaint(ToQRect(*rc));
        else
            m_hWnd->repaint();
    } else {
        InvalidateRect(rc);
    }
    return TRUE;
}

// Sends the mouse to this window until ReleaseCapture or the end of the window. The previous
// holder is told only after the new one is in place, so its OnCaptureChanged sees the new holder
// both as its argument and in GetCapture. A hidden window is recorded as holder but does not grab
// the mouse.
CWnd* CWnd::SetCapture()
{
    CWnd* old = g_capture;
    if (!m_hWnd)
        return old;
    if (g_capture && g_capture != this && g_capture->m_hWnd)
        g_capture->m_hWnd->releaseMouse();
    g_capture = this;
    if (m_hWnd->isVisible())
        m_hWnd->grabMouse();
    if (old && old != this)
        old->Dispatch(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(this));
    return old;
}

BOOL CWnd::ReleaseCapture()
{
    CWnd* c = g_capture;
    // Cleared before the message goes out, so that GetCapture gives null inside OnCaptureChanged
    // and a ReleaseCapture called from there finds nothing left to release.
    g_capture = nullptr;
    if (c && c->m_hWnd)
        c->m_hWnd->releaseMouse();
    if (c && c->m_hWnd)
        c->Dispatch(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

CWnd* CWnd::GetCapture() { return g_capture; }

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (m_hWnd)
        m_hWnd->setFocus(Qt::OtherFocusReason);
    return old;
}

// A plain Qt widget with the focus gets a wrapper here, so null means that no widget has the
// focus.
CWnd* CWnd::GetFocus() { return FromHandle(QApplication::focusWidget()); }

CWnd* CWnd::WindowFromPoint(CPoint screen) { return FromHandle(QApplication::widgetAt(ToQPoint(screen))); }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs)
{
    if (!m_hWnd)
        return 0;
    // Setting an id that is already running replaces its timer, so one id never fires from two Qt
    // timers.
    KillTimer(id);
    int qt = m_mailbox->startTimer(static_cast<int>(elapseMs), Qt::PreciseTimer);
    if (qt == 0)
        return 0;
    m_timers[id] = qt;
    return id == 0 ? 1 : id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return FALSE;
    m_mailbox->killTimer(it->second);
    m_timers.erase(it);
    return TRUE;
}

void CWnd::FireTimer(int qtTimerId)
{
    for (auto& [id, qt] : m_timers) {
        if (qt == qtTimerId) {
            // The id is copied and the loop left right after the dispatch, because the handler may
            // call SetTimer or KillTimer and change the map being walked.
            const UINT_PTR user = id;
            Dispatch(WM_TIMER, user, 0); // may delete this object
            return;
        }
    }
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return GetHandle().PostMessage(msg, wParam, lParam); }

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // On the mailbox's own thread the handler runs before this returns. From another thread the
    // handle queues the message and waits for the answer.
    if (QThread::currentThread() == m_mailbox->thread())
        return IsWindow() ? Dispatch(msg, wParam, lParam) : 0;
    return GetHandle().SendMessage(msg, wParam, lParam);
}

// Runs one message and keeps track of whether its handler asked for the default. The flag starts
// cleared for this message; afterwards a flag set by the message stays set, and otherwise the
// value of the surrounding message returns. HandleQtEvent reads it to decide whether Qt goes on
// with the event.
LRESULT CWnd::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto link = m_link; // the handler may delete this object
    const bool savedPass = m_passToDefault;
    m_passToDefault = false;
    LRESULT r = WindowProc(msg, wParam, lParam);
    if (!link->objectAlive)
        return r;
    if (!m_passToDefault)
        m_passToDefault = savedPass;
    return r;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::OnUpdateCmdUI(CCmdUI*) {}

void CWnd::Default() { m_passToDefault = true; }

// Handles the messages already posted to this window now, in their order, instead of at the next
// turn of the event loop. Other kinds of events stay queued.
void CWnd::DeliverQueuedMessages() { QCoreApplication::sendPostedEvents(m_mailbox.get(), kPostedMessage); }

// Marks the message as left to the default. The action taken for WM_CLOSE is to destroy the
// window, which may delete this object, so nothing follows it.
LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    m_passToDefault = true;
    switch (msg) {
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_SETICON: SetIcon(QIcon(), static_cast<BOOL>(wParam)); return 0;
    case WM_SETTEXT: return 0;
    default: return 0;
    }
}

// Unpacks the message words into the arguments of one virtual handler. The point is decoded for
// every message but means something only where a position was packed: client pixels for the mouse
// buttons and moves, screen pixels for the wheel and the context menu. An override that does not
// know a message should pass it on here, so that DefWindowProc sees it.
LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const UINT flags = static_cast<UINT>(wParam);
    switch (msg) {
    case WM_CREATE: return OnCreate();
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_SIZE: OnSize(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_MOVE: OnMove(pt.x, pt.y); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, pt); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, pt); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, pt); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, pt); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, pt); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, pt); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, pt); return 0;
    case WM_MBUTTONUP: OnMButtonUp(flags, pt); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, pt); return 0;
    case WM_MOUSEWHEEL: return OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt);
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_SETCURSOR:
        return OnSetCursor(reinterpret_cast<CWnd*>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                           HIWORD(static_cast<std::uintptr_t>(lParam)));
    case WM_KEYDOWN: OnKeyDown(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_KEYUP: OnKeyUp(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_SYSKEYDOWN: OnSysKeyDown(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_SYSKEYUP: OnSysKeyUp(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_CHAR: OnChar(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_IME_CHAR: return OnImeChar(wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode();
    case WM_CAPTURECHANGED: OnCaptureChanged(reinterpret_cast<CWnd*>(lParam)); return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(static_cast<std::uintptr_t>(wParam)), HIWORD(static_cast<std::uintptr_t>(wParam)), reinterpret_cast<CWnd*>(lParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(static_cast<std::uintptr_t>(wParam)), HIWORD(static_cast<std::uintptr_t>(wParam)), reinterpret_cast<CWnd*>(lParam));
        return 0;
    case WM_SETFOCUS: OnSetFocus(reinterpret_cast<CWnd*>(wParam)); return 0;
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<CWnd*>(wParam)); return 0;
    case WM_CONTEXTMENU: OnContextMenu(reinterpret_cast<CWnd*>(wParam), pt); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    // A command nobody handled goes through DefWindowProc to set the default flag; the result is 0
    // either way.
    case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : (DefWindowProc(msg, wParam, lParam), 0);
    case WM_NOTIFY: {
        LRESULT r = 0;
        if (!OnNotify(wParam, lParam, &r))
            DefWindowProc(msg, wParam, lParam);
        return r;
    }
    case WM_CLOSE: OnClose(); return 0;
    case WM_CANCELMODE: OnCancelMode(); return 0;
    case WM_ACTIVATE: OnActivate(LOWORD(wParam), reinterpret_cast<CWnd*>(lParam), HIWORD(wParam)); return 0;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;
    case WM_SETICON:
        if (lParam)
            SetIcon(*reinterpret_cast<const QIcon*>(lParam), static_cast<BOOL>(wParam));
        return 0;
    default: return DefWindowProc(msg, wParam, lParam);
    }
}

int CWnd::OnCreate() { return 0; }
void CWnd::OnDestroy() {}
void CWnd::PostNcDestroy() {}
// The DC is opened and closed without drawing, which leaves the background RunPaint has filled.
void CWnd::OnPaint() { CPaintDC dc(this); }
// The base versions of the input handlers call Default(), which is how an attached control gets to
// keep an event nobody overrode. An override that does not call the base or Default() claims the
// event for itself.
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
// FALSE makes HandleQtEvent ignore the wheel event, so that Qt offers it to the parent widget.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { Default(); return FALSE; }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
// Text committed by an input method arrives as ordinary characters unless a window overrides this.
LRESULT CWnd::OnImeChar(WPARAM ch, LPARAM flags) { return Dispatch(WM_CHAR, ch, flags); }
UINT CWnd::OnGetDlgCode() { return 0; }
void CWnd::OnCaptureChanged(CWnd*) {}
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnTimer(UINT_PTR) {}
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnCancelMode() {}
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSysCommand(UINT id, LPARAM)
{
    // The low four bits of a system command are not part of its code and are masked off, so 0xF063
    // is compared as 0xF060.
    if ((id & 0xFFF0) == SC_CLOSE)
        SendMessage(WM_CLOSE);
    else if ((id & 0xFFF0) == SC_MINIMIZE)
        ShowWindow(SW_MINIMIZE);
    else if ((id & 0xFFF0) == SC_MAXIMIZE)
        ShowWindow(SW_SHOWMAXIMIZED);
    else if ((id & 0xFFF0) == SC_RESTORE)
        ShowWindow(SW_RESTORE);
}

// Fills the background and lets the window paint over it. The painter lives in its own block
// because Qt allows one active painter per widget, and the CPaintDC of the handler opens the next.
// The region and the m_inPaint flag are valid only during the dispatch; a CPaintDC made at another
// time gets no painter.
void CWnd::RunPaint(const QRegion& region)
{
    if (m_background != CLR_NONE && m_hWnd) {
        QPainter p(m_hWnd.data());
        p.fillRect(region.boundingRect(), ToQColor(m_background));
    }
    m_inPaint = true;
    m_paintRegion = region;
    auto link = m_link;
    Dispatch(WM_PAINT, 0, 0);
    if (!link->objectAlive)
        return;
    m_inPaint = false;
    m_paintRegion = QRegion();
}

// Offers an input message to PreTranslateMessage of this window and then of its parents up to the
// top-level window, so that accelerators and dialogs can take it first. True means that one of
// them used it or that this window is gone, and the message was not dispatched here. False means
// that it was dispatched normally.
bool CWnd::DispatchWithPreTranslate(UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto self = m_link;
    MSG m;
    m.hwnd = this;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    QPoint g = QCursor::pos();
    m.ptX = g.x();
    m.ptY = g.y();
    // The link is copied before each call because a parent may delete itself while translating;
    // the walk then stops, as its own parent can no longer be asked.
    for (CWnd* w = this; w; w = w->GetParent()) {
        auto link = w->m_link;
        if (w->PreTranslateMessage(&m))
            return true;
        if (!link->objectAlive || !w->m_hWnd || w->m_hWnd->isWindow())
            break;
    }
    if (!self->objectAlive || !m_hWnd)
        return true;
    Dispatch(msg, wParam, lParam);
    return false;
}

// Translates one Qt event into messages. The result tells Qt whether the event is finished: true
// stops it, false lets the widget's own handling run. Focus, move, show and activation events are
// only reported and return false, while input goes through finish.
bool CWnd::HandleQtEvent(QEvent* e, bool ownWidget)
{
    if (!m_hWnd)
        return false;
    auto link = m_link; // a handler may delete this object
    // True when the handler destroyed the window or deleted the object.
    auto gone = [&] { return !link->objectAlive || !m_hWnd; };
    m_passToDefault = false;
    bool consumed = true;
    // A window of the layer's own normally swallows its input. For an attached control, or when
    // m_inputToWidgetByDefault is set, the event is kept from the widget only if the handler did
    // not ask for the default. A deleted object counts as finished.
    auto finish = [&](bool handledByUs) {
        if (!link->objectAlive)
            return true;
        // An attached control keeps its own behaviour unless our handler took the event.
        if (!ownWidget || m_inputToWidgetByDefault)
            return handledByUs && !m_passToDefault;
        return handledByUs;
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        t_mods = me->modifiers();
        t_buttons = me->buttons();
        const QPoint p = pixelOf(me->position());
        // On a release Qt no longer lists the released button, so WM_LBUTTONUP comes without
        // MK_LBUTTON.
        const UINT flags = mouseFlags(me->buttons(), me->modifiers());
        UINT msg = 0;
        const bool press = e->type() == QEvent::MouseButtonPress;
        const bool dbl = e->type() == QEvent::MouseButtonDblClick;
        switch (me->button()) {
        case Qt::LeftButton: msg = dbl ? WM_LBUTTONDBLCLK : press ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case Qt::RightButton: msg = dbl ? WM_RBUTTONDBLCLK : press ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        // A middle double click is reported as a second press, since WindowProc has no message of
        // its own for it.
        case Qt::MiddleButton: msg = dbl || press ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        default: return false;
        }
        DispatchWithPreTranslate(msg, flags, packPoint(p.x(), p.y()));
        if (gone())
            return true;
        if (ownWidget && msg == WM_RBUTTONUP && !m_passToDefault)
            return true;
        return finish(true);
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        t_mods = me->modifiers();
        t_buttons = me->buttons();
        const QPoint p = pixelOf(me->position());
        CWnd* prevCursorWnd = t_cursorWnd;
        // Tells the free function SetCursor which window is being asked, so a cursor set inside
        // OnSetCursor lands on this widget even if another one lies under the pointer. If the
        // handler returns 0, the class cursor is applied below.
        t_cursorWnd = this;
        LRESULT setCursor = Dispatch(WM_SETCURSOR, reinterpret_cast<WPARAM>(this), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (gone())
            return true;
        if (!setCursor && m_hWnd && ownWidget) {
            if (m_classCursor)
                m_hWnd->setCursor(*m_classCursor);
            else
                m_hWnd->unsetCursor();
        }
        t_cursorWnd = prevCursorWnd;
        DispatchWithPreTranslate(WM_MOUSEMOVE, mouseFlags(me->buttons(), me->modifiers()), packPoint(p.x(), p.y()));
        return finish(true);
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        t_mods = we->modifiers();
        t_buttons = we->buttons();
        const QPoint g = pixelOf(we->globalPosition());
        const int delta = we->angleDelta().y();
        // The turn is packed as a 16-bit value: -120 becomes 0xFF88 and reaches OnMouseWheel as
        // -120 again. The point is in screen pixels, unlike that of the other mouse messages.
        LRESULT handled = Dispatch(WM_MOUSEWHEEL,
                                   MAKEWPARAM(mouseFlags(we->buttons(), we->modifiers()), static_cast<unsigned>(static_cast<short>(delta))),
                                   packPoint(g.x(), g.y()));
        if (!handled) {
            e->ignore();
            return false;
        }
        return finish(true);
    }
    case QEvent::Leave:
        Dispatch(WM_MOUSELEAVE, 0, 0);
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        t_mods = ke->modifiers();
        const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
        const bool press = e->type() == QEvent::KeyPress;
        const bool alt = ke->modifiers().testFlag(Qt::AltModifier);
        // F10 arrives as a system key, as Alt combinations do, but without
        // the Alt bit: a bare F10 must not match the Alt+F10 accelerator.
        const bool system = alt || vk == VK_F10;
        // The dialog takes Tab, Enter and Escape before the control's own
        // handlers, unless the control asks for them; Qt then moves the
        // focus or hands the key to the dialog.
        if (DialogTakesKey(vk))
            return gone() ? true : false;
        if (gone())
            return true;
        // The low word is the repeat count, always 1 here, because Qt sends auto-repeat as
        // separate events. A press carries the repeat bit only when it is one of those; a release
        // also carries it, meaning that the key was down before.
        std::uint32_t lp = 1;
        if (alt) lp |= KF_ALTDOWN_BIT;
        if (press && ke->isAutoRepeat()) lp |= KF_REPEAT_BIT;
        if (!press) lp |= KF_REPEAT_BIT | KF_UP_BIT;
        bool used = false;
        if (vk) {
            UINT msg = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
            used = DispatchWithPreTranslate(msg, vk, static_cast<LPARAM>(static_cast<std::int32_t>(lp)));
            if (gone())
                return true;
            // An attached control whose handler left the key to the default gets the Qt event
            // itself, with no WM_CHAR first, so its own editing inserts the text once.
            if (!used && !ownWidget && m_passToDefault)
                return false;
        }
        if (press && !used && !ke->text().isEmpty() && !alt) {
            // Going through UCS-4 gives one WM_CHAR per code point, where a character outside the
            // basic plane would otherwise come as two surrogates. Keys used by PreTranslateMessage
            // and Alt combinations produce no characters.
            for (char32_t ch : ke->text().toUcs4()) {
                Dispatch(WM_CHAR, ch, static_cast<LPARAM>(lp & 0xFFFF));
                if (gone())
                    return true;
            }
        }
        return finish(true);
    }
    case QEvent::InputMethod: {
        if (!ownWidget)
            return false; // a control keeps its own input-method editing
        auto* ie = static_cast<QInputMethodEvent*>(e);
        // Only committed text is passed on; an event that merely changes the composition has an
        // empty commit string and sends nothing.
        for (char32_t ch : ie->commitString().toUcs4()) {
            Dispatch(WM_IME_CHAR, ch, 1);
            if (gone())
                return true;
        }
        e->accept();
        return true;
    }
    case QEvent::FocusIn: {
        QWidget* before = previousFocus().data();
        // The window that lost the focus goes along as wParam, null when there was none or when it
        // is this widget itself.
        Dispatch(WM_SETFOCUS, reinterpret_cast<WPARAM>(before == m_hWnd ? nullptr : windowOfWidget(before)), 0);
        return false;
    }
    case QEvent::FocusOut: {
        QWidget* after = QApplication::focusWidget();
        Dispatch(WM_KILLFOCUS, reinterpret_cast<WPARAM>(after == m_hWnd ? nullptr : windowOfWidget(after)), 0);
        return false;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        Dispatch(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), packPoint(ce->globalPos().x(), ce->globalPos().y()));
        return finish(true);
    }
    case QEvent::Resize:
        // The bars are placed first because the size reported next is the client area without
        // them.
        LayoutScrollBars();
        SendSizeIfChanged();
        return false;
    case QEvent::Move: {
        auto* mv = static_cast<QMoveEvent*>(e);
        Dispatch(WM_MOVE, 0, packPoint(mv->pos().x(), mv->pos().y()));
        return false;
    }
    case QEvent::Show: Dispatch(WM_SHOWWINDOW, TRUE, 0); return false;
    case QEvent::Hide: Dispatch(WM_SHOWWINDOW, FALSE, 0); return false;
    case QEvent::WindowActivate: Dispatch(WM_ACTIVATE, WA_ACTIVE, 0); return false;
    case QEvent::WindowDeactivate: Dispatch(WM_ACTIVATE, WA_INACTIVE, 0); return false;
    case QEvent::Close:
        if (ownWidget) {
            // Ignoring the event keeps Qt from closing the widget. What happens is left to
            // OnClose, whose base version destroys the window and which an override may turn into
            // a refusal.
            e->ignore();
            Dispatch(WM_CLOSE, 0, 0);
            return true;
        }
        return false;
    default: consumed = false; break;
    }
    return consumed;
}

// Sends WM_SIZE only when the client size differs from the one last sent, so resize events,
// MoveWindow and scroll bar changes can all call it without repeating a size.
void CWnd::SendSizeIfChanged()
{
    if (!m_hWnd)
        return;
    const CRect rc = GetClientRect();
    const CSize size(rc.Width(), rc.Height());
    if (size == m_sentSize)
        return;
    // Stored before the dispatch, so a handler that gets back here with an unchanged size does not
    // start an endless round.
    m_sentSize = size;
    const UINT type = m_hWnd->isMinimized() ? SIZE_MINIMIZED : m_hWnd->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    Dispatch(WM_SIZE, type, MAKELPARAM(static_cast<unsigned>(size.cx), static_cast<unsigned>(size.cy)));
}

// Tells whether the surrounding dialog should have the key instead of this control. It concerns
// only Tab, Escape and Return in a control inside a QDialog. The control is asked through
// WM_GETDLGCODE: DLGC_WANTALLKEYS keeps all three, DLGC_WANTTAB keeps just Tab.
bool CWnd::DialogTakesKey(UINT vk)
{
    if (vk != VK_TAB && vk != VK_ESCAPE && vk != VK_RETURN)
        return false;
    if (m_hWnd->isWindow() || !qobject_cast<QDialog*>(m_hWnd->window()))
        return false;
    const auto code = static_cast<UINT>(Dispatch(WM_GETDLGCODE, vk, 0));
    if (code & DLGC_WANTALLKEYS)
        return false;
    return !(vk == VK_TAB && (code & DLGC_WANTTAB));
}

// Puts the vertical bar at the right edge and the horizontal one at the bottom, each shortened by
// the other so that the corner stays free. In a widget of 300 by 200 with two bars 16 thick, the
// vertical bar starts at x = 284 and is 184 high, the horizontal one starts at y = 184 and is 284
// wide.
void CWnd::LayoutScrollBars()
{
    if (!m_hWnd)
        return;
    ScrollBarState* v = m_bars[SB_VERT].get();
    ScrollBarState* h = m_bars[SB_HORZ].get();
    const bool vShown = v && v->Shown() && v->bar;
    const bool hShown = h && h->Shown() && h->bar;
    const int w = m_hWnd->width();
    const int ht = m_hWnd->height();
    if (v && v->bar) {
        const int ext = v->bar->sizeHint().width();
        v->bar->setGeometry(w - ext, 0, ext, ht - (hShown ? h->bar->sizeHint().height() : 0));
        v->bar->setVisible(vShown);
    }
    if (h && h->bar) {
        const int ext = h->bar->sizeHint().height();
        h->bar->setGeometry(0, ht - ext, w - (vShown ? v->bar->sizeHint().width() : 0), ext);
        h->bar->setVisible(hShown);
    }
}

// Updates the fields named in fMask, creates the Qt bar on first use, and returns the position
// after limiting it. The state kept here is the authority and the QScrollBar just shows it.
// Without a widget only the state changes.
int CWnd::SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    auto& st = m_bars[bar];
    if (!st)
        st = std::make_unique<ScrollBarState>();
    if (info->fMask & SIF_RANGE) {
        st->info.nMin = info->nMin;
        st->info.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        st->info.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        st->info.nPos = info->nPos;
    // The flag holds until the range is next set without it; a call that changes just the position
    // or page leaves it alone.
    st->keep = (info->fMask & SIF_DISABLENOSCROLL) != 0 ? true : (info->fMask & SIF_RANGE ? false : st->keep);
    // With a range of 0 to 99 and a page of 10, position 95 becomes 90. A larger page can
    // therefore move the position even if the caller did not set one.
    st->info.nPos = std::clamp(st->info.nPos, st->info.nMin, st->MaxPos());
    st->info.nTrackPos = st->info.nPos;
    if (!m_hWnd)
        return st->info.nPos;
    if (!st->bar) {
        auto* sb = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, m_hWnd.data());
        sb->setTracking(false);
        sb->setFocusPolicy(Qt::NoFocus);
        st->bar = sb;
        using A = QAbstractSlider::SliderAction;
        // Qt emits this after it has moved the slider position but before it applies the value, so
        // putting the position back here undoes the step. The window hears the scroll code and
        // moves the bar by calling SetScrollInfo or SetScrollPos.
        QObject::connect(sb, &QAbstractSlider::actionTriggered, m_mailbox.get(), [this, bar](int action) {
            UINT code = SB_ENDSCROLL;
            switch (action) {
            case A::SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case A::SliderSingleStepSub: code = SB_LINEUP; break;
            case A::SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case A::SliderPageStepSub: code = SB_PAGEUP; break;
            case A::SliderToMinimum: code = SB_TOP; break;
            case A::SliderToMaximum: code = SB_BOTTOM; break;
            default: return; // thumb moves come as sliderMoved
            }
            // The bar moves only when the window sets its position.
            m_bars[bar]->bar->setSliderPosition(m_bars[bar]->info.nPos);
            ScrollBarUsed(bar, code, m_bars[bar]->info.nPos);
        });
        QObject::connect(sb, &QAbstractSlider::sliderMoved, m_mailbox.get(), [this, bar](int pos) {
            m_bars[bar]->info.nTrackPos = pos;
            ScrollBarUsed(bar, SB_THUMBTRACK, pos);
        });
        QObject::connect(sb, &QAbstractSlider::sliderReleased, m_mailbox.get(), [this, bar] {
            // The handlers may delete the object or drop the bar, so both are tested after each
            // message. At the end the thumb goes to the stored position: a window that ignored the
            // drag sees it jump back.
            auto link = m_link;
            const int track = m_bars[bar]->info.nTrackPos;
            ScrollBarUsed(bar, SB_THUMBPOSITION, track);
            if (!link->objectAlive || !m_bars[bar] || !m_bars[bar]->bar)
                return;
            ScrollBarUsed(bar, SB_ENDSCROLL, 0);
            if (!link->objectAlive || !m_bars[bar] || !m_bars[bar]->bar)
                return;
            m_bars[bar]->bar->setValue(m_bars[bar]->info.nPos);
        });
    }
    QScrollBar* sb = st->bar;
    // While the thumb is held, setValue would emit sliderMoved. Blocked, a position set from
    // within the scroll handler does not come back as another scroll message.
    const QSignalBlocker block(sb);
    sb->setRange(st->info.nMin, st->MaxPos());
    sb->setPageStep(std::max(1, static_cast<int>(st->info.nPage)));
    sb->setValue(st->info.nPos);
    sb->setEnabled(st->Needed());
    LayoutScrollBars();
    // Showing or hiding a bar changes the client area, so WM_SIZE may follow. Its handler can set
    // scroll info again or destroy the window, hence the tests of m_hWnd and m_bars below.
    SendSizeIfChanged();
    if (redraw && m_hWnd)
        sb->update();
    return m_bars[bar] ? m_bars[bar]->info.nPos : 0;
}

void CWnd::ScrollBarUsed(int bar, UINT code, int pos)
{
    // The message has room for 16 bits of the position: 70000 arrives as 4464. For a drag,
    // GetScrollInfo with SIF_TRACKPOS gives the full value.
    Dispatch(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<unsigned>(pos) & 0xFFFF), 0);
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const
{
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    // A bar never set up reads as a default SCROLLINFO, and the result is then FALSE. The mask
    // parameter decides which fields are written; info->fMask is not looked at.
    const SCROLLINFO have = m_bars[bar] ? m_bars[bar]->info : SCROLLINFO();
    if (mask & SIF_RANGE) {
        info->nMin = have.nMin;
        info->nMax = have.nMax;
    }
    if (mask & SIF_PAGE)
        info->nPage = have.nPage;
    if (mask & SIF_POS)
        info->nPos = have.nPos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = have.nTrackPos;
    return m_bars[bar] != nullptr;
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw)
{
    const int old = GetScrollPos(bar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(bar, &si, redraw);
    return old;
}

int CWnd::GetScrollPos(int bar) const
{
    return (bar == SB_HORZ || bar == SB_VERT) && m_bars[bar] ? m_bars[bar]->info.nPos : 0;
}

// Shifts the pixels of the client area, or of the given rectangle, limited by the clip. A call
// with no movement or no window does nothing.
void CWnd::ScrollWindow(int dx, int dy, const CRect* rect, const CRect* clip)
{
    if (!m_hWnd || (dx == 0 && dy == 0))
        return;
    QRect area = ToQRect(rect ? *rect : GetClientRect());
    if (clip)
        area &= ToQRect(*clip);
    // Scrolling a rectangle in Qt does not move child widgets, so for a scroll of the whole area
    // they are moved here by the same distance. The window's own scroll bars stay in place, and so
    // do separate windows.
    if (!rect) {
        const auto kids = m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* k : kids) {
            const bool ownBar = (m_bars[0] && k == m_bars[0]->bar) || (m_bars[1] && k == m_bars[1]->bar);
            if (!ownBar && !k->isWindow())
                k->move(k->pos() + QPoint(dx, dy));
        }
    }
    m_hWnd->scroll(dx, dy, area);
}

// Takes the window's font in every case but starts painting only during RunPaint, clipped to the
// region being painted. Made outside a paint it has no painter, since Qt lets a widget be painted
// only from its paint event.
CPaintDC::CPaintDC(CWnd* wnd)
{
    if (!wnd || !wnd->m_hWnd)
        return;
    CFont font;
    font.CreateFontIndirect(&wnd->m_font);
    m_s.fontVal = font;
    if (wnd->m_inPaint) {
        m_rcPaint = FromQRect(wnd->m_paintRegion.boundingRect());
        QRegion clip = wnd->m_paintRegion;
        BeginOn(wnd->m_hWnd.data(), nullptr, &clip);
        m_deviceRect = QRect(0, 0, wnd->m_hWnd->width(), wnd->m_hWnd->height());
    }
}

CPaintDC::~CPaintDC() = default;

// Carries the window's font and size and does not begin painting on the widget; a null window
// leaves the defaults.
CClientDC::CClientDC(CWnd* wnd)
{
    if (wnd) {
        CFont font;
        font.CreateFontIndirect(&wnd->m_font);
        m_s.fontVal = font;
        if (wnd->m_hWnd)
            m_deviceRect = QRect(0, 0, wnd->m_hWnd->width(), wnd->m_hWnd->height());
    }
}

// Returns the cursor set by the previous call, null at first. The shape goes to the window being
// asked for its cursor during a mouse move, and otherwise to the widget under the pointer; a null
// cursor gives the widget back its inherited shape.
HCURSOR SetCursor(HCURSOR cursor)
{
    static HCURSOR current = nullptr;
    HCURSOR old = current;
    current = cursor;
    QWidget* w = t_cursorWnd ? t_cursorWnd->GetWidget() : QApplication::widgetAt(QCursor::pos());
    if (w) {
        if (cursor)
            w->setCursor(*cursor);
        else
            w->unsetCursor();
    }
    return old;
}

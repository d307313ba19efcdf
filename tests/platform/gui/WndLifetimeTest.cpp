// Window lifetimes: windows that delete themselves inside their own handlers,
// posted messages that die with their window, handles kept by workers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <atomic>
#include <cstring>
#include <new>
#include <functional>
#include <thread>

#include "platform/gui/GuiApp.h"
#include "platform/gui/Wnd.h"
#include "tests/support/gui/GuiTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MORAINE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MORAINE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MORAINE_POISON(p, n) ((void)(p), (void)(n))
#define MORAINE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

using guitest::EnsureQApplication;

namespace {

constexpr UINT WM_TEST_PING = WM_USER + 11;
constexpr unsigned char kFreed = 0xDD;

enum class Trigger { KeyDown, Timer, Paint, Posted, MouseDown };

// A window that destroys its window and deletes itself inside one handler.
// Its memory is kept after delete, filled with a mark (and poisoned under
// ASan): any write by the layer after the delete shows in the mark.
class SelfDeletingWnd : public CWnd {
public:
    explicit SelfDeletingWnd(Trigger t, int* deletions) : trigger_(t), deletions_(deletions) {}
    ~SelfDeletingWnd() override { ++*deletions_; }

    static void* operator new(std::size_t n)
    {
        EXPECT_LE(n, sizeof(storage));
        return storage;
    }
    static void operator delete(void* p)
    {
        std::memset(p, kFreed, sizeof(SelfDeletingWnd));
        MORAINE_POISON(p, sizeof(SelfDeletingWnd));
    }
    static bool MemoryUntouchedSinceDelete()
    {
        MORAINE_UNPOISON(storage, sizeof(SelfDeletingWnd));
        for (std::size_t i = 0; i < sizeof(SelfDeletingWnd); ++i)
            if (storage[i] != kFreed)
                return false;
        return true;
    }

protected:
    void OnKeyDown(UINT, UINT, UINT) override { Go(Trigger::KeyDown); }
    void OnTimer(UINT_PTR) override { Go(Trigger::Timer); }
    void OnPaint() override
    {
        { CPaintDC dc(this); }
        Go(Trigger::Paint);
    }
    void OnLButtonDown(UINT, CPoint) override { Go(Trigger::MouseDown); }
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg == WM_TEST_PING) {
            Go(Trigger::Posted);
            return 0;
        }
        return CWnd::WindowProc(msg, w, l);
    }
    void PostNcDestroy() override { delete this; }

private:
    void Go(Trigger t)
    {
        if (t == trigger_)
            DestroyWindow();
    }
    Trigger trigger_;
    int* deletions_;
    alignas(std::max_align_t) static unsigned char storage[1024];
};
alignas(std::max_align_t) unsigned char SelfDeletingWnd::storage[1024];

class RecordingWnd : public CWnd {
public:
    std::atomic<int> pings{0};

protected:
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg == WM_TEST_PING) {
            ++pings;
            return static_cast<LRESULT>(w + 1);
        }
        return CWnd::WindowProc(msg, w, l);
    }
};

class WndLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQApplication();
        ASSERT_TRUE(host.Create("host", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 200, 120), nullptr));
    }
    CWnd host;
};

TEST_F(WndLifetimeTest, WindowDeletingItselfInsideAHandlerIsNotTouchedAfterwards)
{
    const struct {
        Trigger trigger;
        const char* name;
    } cases[] = {
        {Trigger::KeyDown, "key down"}, {Trigger::Timer, "timer"},         {Trigger::Paint, "paint"},
        {Trigger::Posted, "posted"},    {Trigger::MouseDown, "mouse down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int deletions = 0;
        auto* wnd = new SelfDeletingWnd(c.trigger, &deletions);
        ASSERT_TRUE(wnd->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 40), &host));
        QPointer<QWidget> widget = wnd->GetWidget();
        switch (c.trigger) {
        case Trigger::KeyDown: guitest::SendKey(widget, Qt::Key_Escape); break;
        case Trigger::Timer: wnd->SetTimer(7, 1); break;
        case Trigger::Paint: widget->repaint(); break;
        case Trigger::Posted: wnd->PostMessage(WM_TEST_PING); break;
        case Trigger::MouseDown:
            guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
            break;
        }
        ASSERT_TRUE(guitest::WaitUntil([&] { return deletions == 1; }));
        EXPECT_TRUE(SelfDeletingWnd::MemoryUntouchedSinceDelete());
        // The widget itself goes once its event has been handled.
        EXPECT_TRUE(guitest::WaitUntil([&] { return widget.isNull(); }));
        guitest::PumpFor(5);
        EXPECT_EQ(deletions, 1);
    }
}

TEST_F(WndLifetimeTest, MessagePostedToAWindowDiesWithIt)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create("", WS_CHILD, CRect(0, 0, 10, 10), &host));
    EXPECT_TRUE(wnd.PostMessage(WM_TEST_PING));
    const CWndHandle first = wnd.GetHandle();
    wnd.DestroyWindow();
    // A new window on the same object does not get what was posted to the old one.
    ASSERT_TRUE(wnd.Create("", WS_CHILD, CRect(0, 0, 10, 10), &host));
    EXPECT_FALSE(first.IsWindow());
    EXPECT_FALSE(first.PostMessage(WM_TEST_PING));
    guitest::PumpFor(20);
    EXPECT_EQ(wnd.pings.load(), 0);
    EXPECT_TRUE(wnd.GetHandle().PostMessage(WM_TEST_PING));
    EXPECT_TRUE(guitest::WaitUntil([&] { return wnd.pings.load() == 1; }));
}

TEST_F(WndLifetimeTest, WorkerKeepingAHandleOutlivesTheWindowObject)
{
    auto* wnd = new RecordingWnd;
    ASSERT_TRUE(wnd->Create("", WS_CHILD, CRect(0, 0, 10, 10), &host));
    const CWndHandle handle = wnd->GetHandle();
    EXPECT_EQ(handle.SendMessage(WM_TEST_PING, 1), 2);
    EXPECT_TRUE(handle.PostMessage(WM_TEST_PING)); // still queued when the object goes
    delete wnd;
    BOOL posted = TRUE;
    LRESULT sent = -1;
    std::thread worker([&] {
        posted = handle.PostMessage(WM_TEST_PING);
        sent = handle.SendMessage(WM_TEST_PING, 5);
    });
    worker.join();
    guitest::PumpFor(10);
    EXPECT_FALSE(posted);
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(handle.IsWindow());
}

TEST_F(WndLifetimeTest, WorkerSendingWhileTheGuiThreadDestroysAndWaitsIsReleased)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create("", WS_CHILD, CRect(0, 0, 10, 10), &host));
    const CWndHandle handle = wnd.GetHandle();
    std::atomic<bool> sending{false};
    LRESULT sent = -1;
    std::thread worker([&] {
        sending = true;
        sent = handle.SendMessage(WM_TEST_PING, 1);
    });
    while (!sending)
        std::this_thread::yield();
    // The GUI thread runs no events from here: destroying the window releases the sender.
    wnd.DestroyWindow();
    worker.join();
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(wnd.pings.load(), 0);
}

} // namespace

namespace {

// Hiding or destroying the active window hands the activation to its owner,
// else to the main window, as the desktop does: the keys typed next reach a
// window even where no window manager hands the activation on.
TEST(WndActivation, TheActiveWindowGoingHandsTheActivationOn)
{
    EnsureQApplication();
    CWnd main;
    ASSERT_TRUE(main.Create("main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr));
    AfxSetMainWnd(&main);
    struct Case {
        const char* how;
        bool owned;
        std::function<void(CWnd&)> go;
    };
    const Case cases[] = {
        {"hidden", false, [](CWnd& w) { w.ShowWindow(SW_HIDE); }},
        {"destroyed", false, [](CWnd& w) { w.DestroyWindow(); }},
        {"hidden, owned", true, [](CWnd& w) { w.ShowWindow(SW_HIDE); }},
        {"moved away hidden", false, [](CWnd& w) { w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CWnd other;
        ASSERT_TRUE(other.Create("other", WS_POPUP | WS_VISIBLE, CRect(10, 10, 100, 100), c.owned ? &main : nullptr));
        other.GetWidget()->activateWindow();
        guitest::PumpFor(30);
        ASSERT_EQ(QApplication::activeWindow(), other.GetWidget());
        c.go(other);
        guitest::PumpFor(30);
        EXPECT_EQ(QApplication::activeWindow(), main.GetWidget());
    }
    // A window that was not the active one takes nothing from the active one.
    CWnd background;
    ASSERT_TRUE(background.Create("background", WS_POPUP | WS_VISIBLE, CRect(20, 20, 90, 90), nullptr));
    CWnd active;
    ASSERT_TRUE(active.Create("active", WS_POPUP | WS_VISIBLE, CRect(30, 30, 80, 80), nullptr));
    active.GetWidget()->activateWindow();
    guitest::PumpFor(30);
    background.ShowWindow(SW_HIDE);
    guitest::PumpFor(30);
    EXPECT_EQ(QApplication::activeWindow(), active.GetWidget());
    AfxSetMainWnd(nullptr);
}

} // namespace

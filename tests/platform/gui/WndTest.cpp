// Window base: input translation, timers, posted and sent messages, ids.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/gui/KeyMap.h"
#include "platform/gui/Wnd.h"
#include "tests/support/gui/GuiTestSupport.h"

using guitest::EnsureQApplication;

namespace {

// Lies above WM_USER, the range left to applications, so the number clashes with no system
// message.
constexpr UINT WM_TEST_PING = WM_USER + 7;

// One handler call in flat form, whose fields depend on msg. Mouse calls keep the flags in a and
// the point in x and y; the wheel puts its delta in x; key calls put the key in a, and WM_KEYDOWN
// adds the repeat count in x.
struct Event {
    UINT msg;
    UINT a; // flags or key
    int x;
    int y;
};

// A window like a chart region's host: records every handler call.
class RecordingWnd : public CWnd {
public:
    std::vector<Event> events;
    std::vector<UINT_PTR> timers;
    // Gets one entry per ping, so its size is also the number of pings delivered. No lock guards
    // it: the tests read it on the GUI thread and expect every push to happen there too.
    std::vector<std::thread::id> pingThreads;
    // Counts over the life of the object, not of one window, so a second Create and destroy brings
    // it to 2.
    int destroyed = 0;

protected:
    void OnLButtonDown(UINT f, CPoint p) override { events.push_back({WM_LBUTTONDOWN, f, p.x, p.y}); }
    void OnLButtonUp(UINT f, CPoint p) override { events.push_back({WM_LBUTTONUP, f, p.x, p.y}); }
    void OnLButtonDblClk(UINT f, CPoint p) override { events.push_back({WM_LBUTTONDBLCLK, f, p.x, p.y}); }
    void OnRButtonDown(UINT f, CPoint p) override { events.push_back({WM_RBUTTONDOWN, f, p.x, p.y}); }
    void OnMouseMove(UINT f, CPoint p) override { events.push_back({WM_MOUSEMOVE, f, p.x, p.y}); }
    BOOL OnMouseWheel(UINT f, short d, CPoint p) override
    {
        events.push_back({WM_MOUSEWHEEL, f, d, 0});
        return TRUE;
    }
    void OnKeyDown(UINT vk, UINT rep, UINT) override { events.push_back({WM_KEYDOWN, vk, static_cast<int>(rep), 0}); }
    void OnSysKeyDown(UINT vk, UINT, UINT) override { events.push_back({WM_SYSKEYDOWN, vk, 0, 0}); }
    void OnChar(UINT ch, UINT, UINT) override { events.push_back({WM_CHAR, ch, 0, 0}); }
    void OnTimer(UINT_PTR id) override { timers.push_back(id); }
    void OnDestroy() override { ++destroyed; }
    // Answers the ping with w + 1, so a sender can tell a real answer from the 0 that a missing
    // window gives: 41 comes back as 42, and even 0 comes back as 1.
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg == WM_TEST_PING) {
            pingThreads.push_back(std::this_thread::get_id());
            return static_cast<LRESULT>(w + 1);
        }
        return CWnd::WindowProc(msg, w, l);
    }
};

class WndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQApplication();
        ASSERT_TRUE(host.Create("host", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr));
        // The tests rely on these numbers: the child sits at (10, 20) in the host, its client area
        // is 200 by 150 (210 - 10 and 170 - 20), and its id is 1234.
        ASSERT_TRUE(wnd.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 20, 210, 170), &host, 1234));
    }
    QWidget* W() { return wnd.GetWidget(); }
    // Declared before wnd, so it is destroyed after it: the child object goes first, then its
    // parent.
    CWnd host;
    RecordingWnd wnd;
};

TEST_F(WndTest, MouseHandlersGetClientPointsAndKeyFlags)
{
    guitest::SendMouse(W(), QEvent::MouseButtonPress, QPoint(5, 6), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    // For a move no button changes state, so MK_LBUTTON must come from the set of held buttons,
    // the argument after it.
    guitest::SendMouse(W(), QEvent::MouseMove, QPoint(7, 8), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    // The released button is no longer among the held ones, which is why the flags of WM_LBUTTONUP
    // are expected to be 0.
    guitest::SendMouse(W(), QEvent::MouseButtonRelease, QPoint(9, 10), Qt::LeftButton, Qt::NoButton);
    guitest::SendMouse(W(), QEvent::MouseButtonDblClick, QPoint(9, 10), Qt::LeftButton, Qt::LeftButton);
    // (199, 149) is the last pixel inside the 200 by 150 client area.
    guitest::SendMouse(W(), QEvent::MouseButtonPress, QPoint(199, 149), Qt::RightButton, Qt::RightButton);
    guitest::SendWheel(W(), QPoint(3, 3), -120);
    std::vector<Event> mouse;
    for (const Event& e : wnd.events)
        mouse.push_back(e);
    // Nothing was filtered out, so six inputs must give exactly six handler calls. The check is
    // fatal because the lines below index up to mouse[5].
    ASSERT_EQ(mouse.size(), 6u);
    EXPECT_EQ(mouse[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(mouse[0].a, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(mouse[0].x, 5);
    EXPECT_EQ(mouse[0].y, 6);
    EXPECT_EQ(mouse[1].msg, WM_MOUSEMOVE);
    EXPECT_EQ(mouse[1].a, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(mouse[2].msg, WM_LBUTTONUP);
    EXPECT_EQ(mouse[2].a, 0u);
    EXPECT_EQ(mouse[3].msg, WM_LBUTTONDBLCLK);
    EXPECT_EQ(mouse[4].msg, WM_RBUTTONDOWN);
    EXPECT_EQ(mouse[4].x, 199);
    EXPECT_EQ(mouse[4].y, 149);
    EXPECT_EQ(mouse[5].msg, WM_MOUSEWHEEL);
    EXPECT_EQ(mouse[5].x, -120);
}

// Compares message and key in order, so a missing, extra or misplaced WM_CHAR fails. A key sent
// with text gives a key message followed by a character; PageDown carries no text and gives the
// key message alone.
TEST_F(WndTest, KeysArriveAsVirtualKeysThenCharacters)
{
    guitest::SendKey(W(), Qt::Key_A, Qt::NoModifier, "a");
    guitest::SendKey(W(), Qt::Key_PageDown);
    guitest::SendKey(W(), Qt::Key_5, Qt::KeypadModifier, "5");
    guitest::SendKey(W(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
    // Alt turns the key into WM_SYSKEYDOWN, and OnChar is not called although the event carries
    // the text "f".
    guitest::SendKey(W(), Qt::Key_F, Qt::AltModifier, "f");
    std::vector<std::pair<UINT, UINT>> got;
    for (const Event& e : wnd.events)
        got.emplace_back(e.msg, e.a);
    std::vector<std::pair<UINT, UINT>> want = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYDOWN, VK_NEXT}, {WM_KEYDOWN, VK_NUMPAD5}, {WM_CHAR, '5'},
        {WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, VK_ESCAPE}, {WM_SYSKEYDOWN, 'F'},
    };
    EXPECT_EQ(got, want);
}

TEST(KeyMapTest, TableRoundTripsAndKeypadIsToldApart)
{
    struct Case {
        int qt;
        bool keypad;
        UINT vk;
    };
    const Case cases[] = {
        {Qt::Key_Return, false, VK_RETURN}, {Qt::Key_Enter, true, VK_RETURN}, {Qt::Key_Up, false, VK_UP},
        {Qt::Key_F12, false, VK_F12},       {Qt::Key_Z, false, 'Z'},          {Qt::Key_0, false, '0'},
        {Qt::Key_0, true, VK_NUMPAD0},      {Qt::Key_Plus, true, VK_ADD},     {Qt::Key_Plus, false, VK_OEM_PLUS},
        {Qt::Key_Minus, false, VK_OEM_MINUS}, {Qt::Key_Minus, true, VK_SUBTRACT}, {Qt::Key_Delete, false, VK_DELETE},
        {Qt::Key_Home, true, VK_HOME},
    };
    // Several Qt keys may share one virtual key: Return and the keypad's Enter both give
    // VK_RETURN. For digits and signs the keypad modifier decides, so Key_0 gives '0' or
    // VK_NUMPAD0.
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyFromQt(c.qt, c.keypad ? Qt::KeypadModifier : Qt::NoModifier), c.vk) << c.qt;
    }
    // The reverse look-up gives the key a user presses for each virtual key.
    struct Back {
        UINT vk;
        int qt;
        bool keypad;
    };
    // Not a plain mirror of the table above: VK_OEM_PLUS comes from Key_Plus there but leads back
    // to Key_Equal, the unshifted key, and VK_RETURN leads back to Key_Return only.
    const Back back[] = {
        {VK_RETURN, Qt::Key_Return, false}, {VK_F5, Qt::Key_F5, false},       {'Q', Qt::Key_Q, false},
        {'7', Qt::Key_7, false},            {VK_NUMPAD7, Qt::Key_7, true},    {VK_DIVIDE, Qt::Key_Slash, true},
        {VK_OEM_4, Qt::Key_BracketLeft, false}, {VK_OEM_PLUS, Qt::Key_Equal, false}, {VK_TAB, Qt::Key_Tab, false},
        {VK_PRIOR, Qt::Key_PageUp, false},  {VK_DECIMAL, Qt::Key_Period, true}, {VK_ESCAPE, Qt::Key_Escape, false},
    };
    for (const Back& b : back) {
        // Starts as the opposite of the expected value, so a look-up that leaves the flag unset
        // fails.
        bool keypad = !b.keypad;
        EXPECT_EQ(QtKeyFromVirtualKey(b.vk, &keypad), b.qt) << b.vk;
        EXPECT_EQ(keypad, b.keypad) << b.vk;
    }
    // 0 means that the key has no virtual key.
    EXPECT_EQ(VirtualKeyFromQt(Qt::Key_unknown, Qt::NoModifier), 0u);
}

TEST_F(WndTest, TimersFireByIdUntilKilled)
{
    EXPECT_EQ(wnd.SetTimer(1010, 5), 1010u);
    // Two ticks from one SetTimer show that the timer repeats.
    ASSERT_TRUE(guitest::WaitUntil([&] { return wnd.timers.size() >= 2; }));
    EXPECT_EQ(wnd.timers[0], 1010u);
    EXPECT_TRUE(wnd.KillTimer(1010));
    // The id is no longer known after the first kill, so the second reports failure.
    EXPECT_FALSE(wnd.KillTimer(1010));
    const size_t n = wnd.timers.size();
    // Covers several periods of 5 ms, enough for a timer still running to add a tick.
    guitest::PumpFor(30);
    EXPECT_EQ(wnd.timers.size(), n);
    CWnd noWindow;
    // A timer needs a window; without one SetTimer returns 0 instead of the id.
    EXPECT_EQ(noWindow.SetTimer(1, 5), 0u);
}

TEST_F(WndTest, PostFromWorkerReachesGuiThreadAndSendWaitsForResult)
{
    LRESULT sent = 0;
    std::thread worker([&] {
        wnd.PostMessage(WM_TEST_PING, 1, 0);
        // Blocks the worker until the GUI thread has handled the message and returned 41 + 1.
        sent = wnd.SendMessage(WM_TEST_PING, 41, 0);
    });
    // The loop must run before the join: joining first would leave the worker waiting for a GUI
    // thread that waits for the worker. After the join, sent can be read without a race.
    ASSERT_TRUE(guitest::WaitUntil([&] { return wnd.pingThreads.size() == 2; }));
    worker.join();
    EXPECT_EQ(sent, 42);
    for (auto id : wnd.pingThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
    // Posted: not delivered before the loop runs.
    wnd.PostMessage(WM_TEST_PING, 0, 0);
    EXPECT_EQ(wnd.pingThreads.size(), 2u);
    guitest::WaitUntil([&] { return wnd.pingThreads.size() == 3; });
    // Sent from the GUI thread itself, the message is handled within the call, with no turn of the
    // loop in between.
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PING, 9, 0), 10);
}

TEST_F(WndTest, DestroyKeepsObjectAndDropsLaterMessages)
{
    // Queued before the window goes, and must be dropped with it: pingThreads is still empty after
    // the loop has run.
    wnd.PostMessage(WM_TEST_PING, 0, 0);
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.destroyed, 1);
    EXPECT_FALSE(wnd.IsWindow());
    EXPECT_FALSE(wnd.DestroyWindow());
    EXPECT_FALSE(wnd.PostMessage(WM_TEST_PING, 0, 0));
    // The handler would have returned 1 for this message, so 0 shows that it was not reached.
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PING, 0, 0), 0);
    guitest::PumpFor(20);
    EXPECT_TRUE(wnd.pingThreads.empty());
    // The parent going away destroys the child window too.
    ASSERT_TRUE(wnd.Create("", WS_CHILD, CRect(0, 0, 10, 10), &host, 5));
    host.DestroyWindow();
    EXPECT_FALSE(wnd.IsWindow());
    EXPECT_EQ(wnd.destroyed, 2);
}

TEST_F(WndTest, ControlsAreFoundByIdAndTheirTextIsTheWindowText)
{
    EXPECT_EQ(host.GetDlgItem(1234), &wnd);
    // Owned by the host's widget through Qt parenting, so the test does not delete it.
    auto* edit = new QLineEdit(host.GetWidget());
    CWnd attached;
    // This property gives a plain Qt widget its control id; GetDlgItem finds the widget by it
    // although no CWnd created it.
    edit->setProperty("moraine_ctrl_id", 1001u);
    CWnd* e = host.GetDlgItem(1001);
    ASSERT_NE(e, nullptr);
    // Text outside ASCII shows that the window text is taken as UTF-8 and comes back unchanged.
    e->SetWindowText("代码600000");
    EXPECT_EQ(edit->text(), QString::fromUtf8("代码600000"));
    EXPECT_EQ(host.GetDlgItemText(1001), "代码600000");
    host.SetDlgItemInt(1001, -25);
    BOOL ok = FALSE;
    // The cast makes the result signed again for the comparison with -25. Since ok starts as
    // FALSE, TRUE must come from the call.
    EXPECT_EQ(static_cast<int>(host.GetDlgItemInt(1001, &ok)), -25);
    EXPECT_TRUE(ok);
    EXPECT_EQ(host.GetDlgItem(999), nullptr);
}

TEST_F(WndTest, CoordinatesConvertBetweenClientAndScreen)
{
    CPoint p(0, 0);
    wnd.ClientToScreen(&p);
    CPoint back = p;
    wnd.ScreenToClient(&back);
    EXPECT_EQ(back, CPoint(0, 0));
    CPoint hostOrigin(0, 0);
    host.ClientToScreen(&hostOrigin);
    // Measured against the host's own client origin, so the result does not depend on where the
    // desktop places the host or how tall its caption is.
    EXPECT_EQ(p, CPoint(hostOrigin.x + 10, hostOrigin.y + 20));
    CRect rc = wnd.GetClientRect();
    EXPECT_EQ(rc, CRect(0, 0, 200, 150));
}

} // namespace

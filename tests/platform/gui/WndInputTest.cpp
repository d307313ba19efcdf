// Window input the grid and the dialogs rely on: input-method text, dialog
// keys from a focused child, focus partners, capture, scroll bars, sizing of
// hidden windows, mouse points at fractional positions.
#include <gtest/gtest.h>

#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/NoActivation.h"
#include "platform/gui/Wnd.h"
#include "tests/support/gui/GuiTestSupport.h"

using guitest::EnsureQApplication;

namespace {

// Feeds Qt events and window calls to CWnd windows and checks which Win32-style handlers run, in
// what order and with what values. InputWnd's handlers each append a Seen record, and the tests
// filter that log by message or read it whole where the order between messages matters. The two
// numbers in a record depend on the message: a key or character, a scroll code and position, a
// width and height, or a point. The window pointer is the other party in a focus or capture
// change. The fixture supplies a visible host with one tab-stop child, and tests about dialogs and
// activation add their own windows.
struct Seen {
    UINT msg;
    UINT a;
    UINT b;
    CWnd* wnd;
};

class InputWnd : public CWnd {
public:
    std::vector<Seen> seen;
    // The answer to the dialog's question of which keys this window wants; 0 claims none, so Tab
    // and Escape go to the dialog.
    UINT dlgCode = 0;
    bool imeOnly = false;

protected:
    void OnKeyDown(UINT vk, UINT, UINT) override { seen.push_back({WM_KEYDOWN, vk, 0, nullptr}); }
    void OnChar(UINT ch, UINT, UINT) override { seen.push_back({WM_CHAR, ch, 0, nullptr}); }
    // The base handler is what turns the input-method character into an OnChar call, so returning
    // 0 without calling it, as imeOnly does, leaves WM_IME_CHAR as the only record.
    LRESULT OnImeChar(WPARAM ch, LPARAM flags) override
    {
        seen.push_back({WM_IME_CHAR, static_cast<UINT>(ch), 0, nullptr});
        return imeOnly ? 0 : CWnd::OnImeChar(ch, flags);
    }
    UINT OnGetDlgCode() override { return dlgCode; }
    void OnSetFocus(CWnd* old) override { seen.push_back({WM_SETFOCUS, 0, 0, old}); }
    void OnKillFocus(CWnd* next) override { seen.push_back({WM_KILLFOCUS, 0, 0, next}); }
    void OnCaptureChanged(CWnd* w) override { seen.push_back({WM_CAPTURECHANGED, 0, 0, w}); }
    void OnDestroy() override { seen.push_back({WM_DESTROY, 0, 0, nullptr}); }
    // Only a line down moves the position; other codes are recorded and ignored, which lets the
    // scroll bar test see that the bar does not move by itself.
    void OnVScroll(UINT code, UINT pos, CWnd*) override
    {
        seen.push_back({WM_VSCROLL, code, pos, nullptr});
        if (code == SB_LINEDOWN)
            SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + 1);
    }
    void OnSize(UINT, int cx, int cy) override { seen.push_back({WM_SIZE, static_cast<UINT>(cx), static_cast<UINT>(cy), nullptr}); }
    void OnLButtonDown(UINT, CPoint p) override { seen.push_back({WM_LBUTTONDOWN, static_cast<UINT>(p.x), static_cast<UINT>(p.y), nullptr}); }

public:
    // Returns copies in order of arrival. The order relative to other messages is lost, so a test
    // about that must read seen directly.
    std::vector<Seen> Of(UINT msg) const
    {
        std::vector<Seen> out;
        for (const auto& s : seen)
            if (s.msg == msg)
                out.push_back(s);
        return out;
    }
};

class CancelDialog : public CDialog {
public:
    int cancels = 0;
    // Does not call the base handler, so the dialog stays open after Escape and further keys can
    // still be sent to it.
    void OnCancel() override { ++cancels; }
};

class WndInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQApplication();
        ASSERT_TRUE(host.Create("host", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr));
        ASSERT_TRUE(wnd.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 200, 150), &host));
    }
    // Declared before wnd so that it is destroyed after it: the child goes before its parent.
    CWnd host;
    InputWnd wnd;
};

TEST_F(WndInputTest, CommittedInputMethodTextArrivesAsImeCharsThenChars)
{
    EXPECT_TRUE(wnd.GetWidget()->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent commit;
    // One commit of two characters has to be split into one message for each, U+5E73 and then
    // U+5B89.
    commit.setCommitString(QString::fromUtf8("平安"));
    QApplication::sendEvent(wnd.GetWidget(), &commit);
    const auto ime = wnd.Of(WM_IME_CHAR);
    const auto chars = wnd.Of(WM_CHAR);
    ASSERT_EQ(ime.size(), 2u);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(ime[0].a, 0x5E73u);
    EXPECT_EQ(ime[1].a, 0x5B89u);
    EXPECT_EQ(chars[0].a, 0x5E73u);
    EXPECT_EQ(chars[1].a, 0x5B89u);
    // A window that takes WM_IME_CHAR itself gets no characters besides.
    wnd.seen.clear();
    wnd.imeOnly = true;
    QInputMethodEvent again;
    again.setCommitString(QString::fromUtf8("银"));
    QApplication::sendEvent(wnd.GetWidget(), &again);
    EXPECT_EQ(wnd.Of(WM_IME_CHAR).size(), 1u);
    EXPECT_TRUE(wnd.Of(WM_CHAR).empty());
}

TEST_F(WndInputTest, DialogKeysFromAFocusedChildReachTheDialogUnlessTheChildWantsThem)
{
    CancelDialog dlg;
    ASSERT_TRUE(dlg.Create("dlg", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 240, 160), nullptr, 0));
    InputWnd first;
    InputWnd second;
    ASSERT_TRUE(first.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 40), &dlg, 1));
    ASSERT_TRUE(second.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 50, 100, 90), &dlg, 2));
    first.SetFocus();
    guitest::SendKey(first.GetWidget(), Qt::Key_Tab, Qt::NoModifier, "\t");
    // Asks the dialog for its focus widget, which Qt keeps even while the window is not active, so
    // no wait for activation is needed.
    EXPECT_EQ(dlg.GetWidget()->focusWidget(), second.GetWidget());
    guitest::SendKey(second.GetWidget(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(dlg.cancels, 1);
    // The dialog took Tab and Escape before either child could see them as key presses.
    EXPECT_TRUE(first.Of(WM_KEYDOWN).empty());
    EXPECT_TRUE(second.Of(WM_KEYDOWN).empty());
    // A child asking for all keys keeps them.
    second.dlgCode = DLGC_WANTALLKEYS;
    guitest::SendKey(second.GetWidget(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
    guitest::SendKey(second.GetWidget(), Qt::Key_Tab, Qt::NoModifier, "\t");
    // The count is still the 1 from the first Escape; this time both keys went to the child
    // instead.
    EXPECT_EQ(dlg.cancels, 1);
    ASSERT_EQ(second.Of(WM_KEYDOWN).size(), 2u);
    EXPECT_EQ(second.Of(WM_KEYDOWN)[0].a, UINT(VK_ESCAPE));
    EXPECT_EQ(second.Of(WM_KEYDOWN)[1].a, UINT(VK_TAB));
    // Outside a dialog, Tab is an ordinary key.
    guitest::SendKey(wnd.GetWidget(), Qt::Key_Tab, Qt::NoModifier, "\t");
    ASSERT_EQ(wnd.Of(WM_KEYDOWN).size(), 1u);
}

TEST_F(WndInputTest, AttachedControlsLeaveDialogKeysToTheDialogUnlessTheyAskForThem)
{
    CancelDialog dlg;
    ASSERT_TRUE(dlg.Create("dlg", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 240, 160), nullptr, 0));
    auto* edit = new QLineEdit(dlg.GetWidget());
    auto* next = new QLineEdit(dlg.GetWidget());
    edit->show();
    next->show();
    InputWnd bound;
    ASSERT_TRUE(bound.Attach(edit));
    edit->setFocus();
    guitest::SendKey(edit, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(dlg.GetWidget()->focusWidget(), next);
    // The key is sent straight to edit although the focus has moved on to next; what counts is the
    // widget that receives it.
    guitest::SendKey(edit, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(dlg.cancels, 1);
    guitest::SendKey(edit, Qt::Key_A, Qt::NoModifier, "a");
    ASSERT_EQ(bound.Of(WM_KEYDOWN).size(), 1u);
    // Recorded as the virtual key, which is the capital letter even though the text typed is a
    // small one.
    EXPECT_EQ(bound.Of(WM_KEYDOWN)[0].a, UINT('A'));
    bound.dlgCode = DLGC_WANTTAB;
    // The first Tab moved the focus to next, so it is brought back before the second try.
    edit->setFocus();
    guitest::SendKey(edit, Qt::Key_Tab, Qt::NoModifier, "\t");
    ASSERT_EQ(bound.Of(WM_KEYDOWN).size(), 2u);
    EXPECT_EQ(bound.Of(WM_KEYDOWN)[1].a, UINT(VK_TAB));
    // Lets go of the edit, which is a Qt child of the dialog's widget, before bound goes out of
    // scope.
    bound.Detach();
}

TEST_F(WndInputTest, FocusHandlersGetTheOtherWindowAndCaptureChangesAreTold)
{
    InputWnd other;
    ASSERT_TRUE(other.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 160, 100, 190), &host));
    // Qt gives a widget the keyboard focus only in the active window, and activation may arrive
    // later through the event loop, so each step waits before the next one relies on it.
    host.GetWidget()->activateWindow();
    ASSERT_TRUE(guitest::WaitUntil([&] { return host.GetWidget()->isActiveWindow(); }));
    wnd.SetFocus();
    ASSERT_TRUE(guitest::WaitUntil([&] { return wnd.GetWidget()->hasFocus(); }));
    other.SetFocus();
    ASSERT_TRUE(guitest::WaitUntil([&] { return other.GetWidget()->hasFocus(); }));
    ASSERT_EQ(wnd.Of(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(wnd.Of(WM_KILLFOCUS)[0].wnd, &other);
    ASSERT_EQ(other.Of(WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(other.Of(WM_SETFOCUS)[0].wnd, &wnd);

    // The capture goes from wnd to other and is then released. Each window hears once, on losing
    // it: wnd is told of other, and other is told of null because nobody follows.
    wnd.SetCapture();
    other.SetCapture();
    CWnd::ReleaseCapture();
    ASSERT_EQ(wnd.Of(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(wnd.Of(WM_CAPTURECHANGED)[0].wnd, &other);
    ASSERT_EQ(other.Of(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(other.Of(WM_CAPTURECHANGED)[0].wnd, nullptr);

    // A window destroyed while it holds the mouse hears of it first.
    InputWnd dragging;
    ASSERT_TRUE(dragging.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host));
    dragging.SetCapture();
    // Drops the records made while the window was created, so that the capture change must be
    // entry 0 and the destruction entry 1, with nothing else between or after.
    dragging.seen.clear();
    dragging.DestroyWindow();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ASSERT_EQ(dragging.seen.size(), 2u);
    EXPECT_EQ(dragging.seen[0].msg, UINT(WM_CAPTURECHANGED));
    EXPECT_EQ(dragging.seen[0].wnd, nullptr);
    EXPECT_EQ(dragging.seen[1].msg, UINT(WM_DESTROY));
}

// Counts the activations a window is given.
class ActivationCounter : public QObject {
public:
    int activations = 0;
    // Only counts: the comparison adds 0 or 1, and returning false lets the event go on to the
    // window.
    bool eventFilter(QObject*, QEvent* event) override
    {
        activations += event->type() == QEvent::WindowActivate;
        return false;
    }
};

// A window shown without activation (a driver's window that connects by
// itself) leaves the keyboard where the user works, even on a platform that
// activates whatever it shows; the user's own activation of it stays.
TEST_F(WndInputTest, AWindowShownWithoutActivationLeavesTheActiveWindowActive)
{
    host.GetWidget()->activateWindow();
    ASSERT_TRUE(guitest::WaitUntil([&] { return host.GetWidget()->isActiveWindow(); }));
    for (const bool bySetWindowPos : {false, true}) {
        SCOPED_TRACE(bySetWindowPos ? "SetWindowPos" : "ShowWindow");
        CWnd shown;
        // Created without WS_VISIBLE so that the counter is installed before the window is first
        // shown and cannot miss that activation.
        ASSERT_TRUE(shown.Create("status", WS_POPUP | WS_CAPTION, CRect(320, 0, 520, 100), nullptr));
        ActivationCounter counter;
        shown.GetWidget()->installEventFilter(&counter);
        if (bySetWindowPos)
            shown.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        else
            shown.ShowWindow(SW_SHOWNOACTIVATE);
        ASSERT_TRUE(shown.GetWidget()->isVisible());
        // The offscreen platform activates it; the activation goes straight back.
        EXPECT_TRUE(guitest::WaitUntil([&] { return counter.activations > 0 && host.GetWidget()->isActiveWindow(); }))
            << "activations of the shown window: " << counter.activations;
        // An explicit activation after the first one was handed back must stick, so the hand-back
        // may not go on working for as long as the window is shown.
        shown.GetWidget()->activateWindow();
        EXPECT_TRUE(guitest::WaitUntil([&] { return shown.GetWidget()->isActiveWindow(); })) << "the user's own";
        shown.GetWidget()->removeEventFilter(&counter);
        shown.DestroyWindow();
        // Makes host active again so that the SetWindowPos round starts from the same state as the
        // ShowWindow round.
        host.GetWidget()->activateWindow();
        ASSERT_TRUE(guitest::WaitUntil([&] { return host.GetWidget()->isActiveWindow(); }));
    }
}

// A pop-up that gives its activation back (a notice fading in) whose
// activation comes after a modal dialog was shown gives it to the dialog,
// where the user types, not to the window that was active before the pop-up.
TEST_F(WndInputTest, AnActivationHandedBackGoesToAModalDialogShownSince)
{
    host.GetWidget()->activateWindow();
    ASSERT_TRUE(guitest::WaitUntil([&] { return host.GetWidget()->isActiveWindow(); }));
    QWidget popup(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    popup.resize(120, 40);
    // Called while host is active and the dialog does not exist yet. A target fixed at this moment
    // would be host, so the test tells it apart from one chosen when the activation arrives.
    HandBackActivation(&popup);
    popup.setAttribute(Qt::WA_ShowWithoutActivating, true);
    popup.show();
    QDialog modal(host.GetWidget());
    modal.setModal(true);
    modal.show();
    modal.activateWindow();
    ASSERT_TRUE(guitest::WaitUntil([&] { return modal.isActiveWindow(); }));
    ActivationCounter counter;
    popup.installEventFilter(&counter);
    popup.activateWindow(); // the pop-up's activation, come late
    // The dialog is active already, so that condition alone would pass at once; the count makes
    // sure the pop-up was really activated before the dialog is found active.
    EXPECT_TRUE(guitest::WaitUntil([&] { return counter.activations > 0 && modal.isActiveWindow(); }))
        << "activations of the pop-up: " << counter.activations;
    popup.removeEventFilter(&counter);
}

TEST_F(WndInputTest, ScrollBarReportsItsUseAndMovesOnlyWhenTheWindowSetsIt)
{
    // The client area before there is a scroll bar, kept to measure what the bar takes and to
    // check that it is all given back.
    const CRect full = wnd.GetClientRect();
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 95; // beyond the last page: kept to 90
    // The highest position is nMax - nPage + 1 = 99 - 10 + 1 = 90, where the last page shows 90 to
    // 99; the call returns the position it settled on.
    EXPECT_EQ(wnd.SetScrollInfo(SB_VERT, &si), 90);
    auto* bar = wnd.GetWidget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The bar's width comes off the client area, and the window must be told so by a WM_SIZE with
    // the narrower width.
    EXPECT_EQ(wnd.GetClientRect().Width(), full.Width() - bar->width());
    EXPECT_EQ(wnd.Of(WM_SIZE).back().a, UINT(full.Width() - bar->width()));
    wnd.SetScrollPos(SB_VERT, 3);

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); // the handler moves it
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);   // this one it leaves
    // From 3 the line down made it 4; the page down was reported but changed nothing.
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 4);
    EXPECT_EQ(bar->value(), 4);
    // Plays a drag of the thumb: moving it while it is down reports SB_THUMBTRACK, and letting go
    // reports SB_THUMBPOSITION and then SB_ENDSCROLL. With the line and the page before, that
    // makes five records.
    bar->setSliderDown(true);
    bar->setSliderPosition(40);
    bar->setSliderDown(false);
    const auto used = wnd.Of(WM_VSCROLL);
    ASSERT_EQ(used.size(), 5u);
    EXPECT_EQ(used[0].a, UINT(SB_LINEDOWN));
    EXPECT_EQ(used[1].a, UINT(SB_PAGEDOWN));
    EXPECT_EQ(used[2].a, UINT(SB_THUMBTRACK));
    EXPECT_EQ(used[2].b, 40u);
    EXPECT_EQ(used[3].a, UINT(SB_THUMBPOSITION));
    EXPECT_EQ(used[3].b, 40u);
    EXPECT_EQ(used[4].a, UINT(SB_ENDSCROLL));
    SCROLLINFO got;
    EXPECT_TRUE(wnd.GetScrollInfo(SB_VERT, &got));
    // The dragged place stays readable as the track position while the real position is still 4.
    EXPECT_EQ(got.nTrackPos, 40);
    EXPECT_EQ(got.nPos, 4);
    EXPECT_EQ(bar->value(), 4); // the handler did not take the thumb position

    // A range that fits the page hides the bar and gives the width back.
    si.fMask = SIF_RANGE | SIF_PAGE;
    // The page is still 10 and the range 0 to 5 holds only six positions, so there is nothing to
    // scroll. SIF_POS is left out of the mask, so the old nPos of 95 plays no part in this call.
    si.nMax = 5;
    wnd.SetScrollInfo(SB_VERT, &si);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(wnd.GetClientRect(), full);
}

TEST_F(WndInputTest, HiddenWindowsAreToldTheirSizeAtOnce)
{
    InputWnd pane;
    // Without WS_VISIBLE the pane stays hidden through both resizes below; creating it already
    // reports its size once.
    ASSERT_TRUE(pane.Create("", WS_CHILD, CRect(0, 0, 40, 30), &host));
    ASSERT_EQ(pane.Of(WM_SIZE).size(), 1u);
    pane.MoveWindow(0, 0, 120, 80);
    ASSERT_EQ(pane.Of(WM_SIZE).size(), 2u);
    EXPECT_EQ(pane.Of(WM_SIZE)[1].a, 120u);
    EXPECT_EQ(pane.Of(WM_SIZE)[1].b, 80u);
    // SWP_NOMOVE makes the two zeros meaningless, while the size still applies and is reported.
    pane.SetWindowPos(nullptr, 0, 0, 60, 50, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_EQ(pane.Of(WM_SIZE).size(), 3u);
    EXPECT_EQ(pane.Of(WM_SIZE)[2].a, 60u);
    // Showing it later does not repeat the size it already has.
    pane.ShowWindow(SW_SHOW);
    // Qt may deliver a resize event of its own when a hidden widget is first shown; pumping lets
    // it arrive, and it must not add a fourth record.
    guitest::PumpFor(5);
    EXPECT_EQ(pane.Of(WM_SIZE).size(), 3u);
}

TEST_F(WndInputTest, MousePointsAreThePixelUnderTheCursor)
{
    // Both fractions lie above one half, so rounding would give 13 and 31, the neighbouring pixel;
    // cutting them off gives 12 and 30, the pixel that holds the point.
    const QPointF at(12.7, 30.6);
    QMouseEvent press(QEvent::MouseButtonPress, at, wnd.GetWidget()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(wnd.GetWidget(), &press);
    ASSERT_EQ(wnd.Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(wnd.Of(WM_LBUTTONDOWN)[0].a, 12u);
    EXPECT_EQ(wnd.Of(WM_LBUTTONDOWN)[0].b, 30u);
}

} // namespace

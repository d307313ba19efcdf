// Tip, progress, popup text and title tip windows on the offscreen platform.
#include <gtest/gtest.h>

#include <QCursor>
#include <QPushButton>

#include "controls/popups/PopupText.h"
#include "controls/popups/ProgressWnd.h"
#include "controls/popups/QVTipWnd.h"
#include "controls/popups/TitleTip.h"
#include "platform/core/Registry.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/TextMetrics.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Keeps the client position of every left press that reaches it, so a test can see whether a popup
// passed its click on.
class ClickOwner : public CWnd {
public:
    std::vector<CPoint> clicks;

protected:
    void OnLButtonDown(UINT, CPoint p) override { clicks.push_back(p); }
};

// Gives each test a visible owner window, fixed text metrics and a registry file of its own.
// Members are destroyed in reverse order, so the owner window goes before the metrics and the
// directory.
class PopupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Saved window positions go to a file in the temporary directory, so one test's position
        // cannot affect another's.
        SetRegistryFile(dir.File("registry.ini"));
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr));
        owner.GetWidget()->activateWindow();
    }
    // Tips are requested in owner coordinates but the cursor is placed in screen coordinates; this
    // converts between the two.
    CPoint OwnerToScreen(int x, int y)
    {
        CPoint p(x, y);
        owner.ClientToScreen(&p);
        return p;
    }
    TempDir dir;
    ScopedFixedTextMetrics metrics;
    ClickOwner owner;
};

TEST_F(PopupsTest, TipShowsAfterItsDelayOnlyWhenTheMouseRestsAndHidesOnAKey)
{
    CQVTipWnd tip;
    ASSERT_TRUE(tip.Create(&owner));
    // The delay is static and so shared by all tips; each tip test sets its own.
    CQVTipWnd::SetTipDelay(30);
    tip.RequestTip(20, 20, "标题", "第一行\r\n第二行");
    // Twice the delay passes, so the tip is hidden because it is not enabled and not because it is
    // too early.
    guitest::PumpFor(60);
    EXPECT_FALSE(tip.IsShown()); // not enabled
    tip.m_bEnabled = TRUE;
    // The cursor has to be on the requested point when the delay ends, so it is placed before the
    // request.
    QCursor::setPos(ToQPoint(OwnerToScreen(20, 20)));
    tip.RequestTip(20, 20, "标题", "第一行\r\n第二行");
    EXPECT_FALSE(tip.IsShown());
    ASSERT_TRUE(guitest::WaitUntil([&] { return tip.IsShown(); }));
    EXPECT_EQ(CQVTipWnd::CurrentTip(), &tip);
    // Height: three lines of 12 + 3, inflated by 2 above and below; offset 10, 5.
    CRect rc;
    tip.GetWindowRect(&rc);
    const CPoint at = OwnerToScreen(20, 20);
    EXPECT_EQ(rc.top, at.y - 2 + 5);
    // 3 * 15 + 4 gives 49: the title and the two text lines, plus the margins.
    EXPECT_EQ(rc.Height(), 3 * 15 + 4);
    EXPECT_EQ(rc.left, at.x - 4 + 10);
    // The widest line has three characters of 12 pixels, which makes 36, plus 4 on either side.
    EXPECT_EQ(rc.Width(), 36 + 8);
    QImage shot = guitest::RenderWindow(&tip);
    guitest::SaveTestImage(shot, "tip");
    EXPECT_EQ(guitest::PixelRgb(shot, 0, 0), 0xFFFF00u);
    EXPECT_EQ(guitest::PixelRgb(shot, 2, 1 + 15 - 1), 0xFFFF00u); // line under the title band
    // Row 2 lies in the title band and row 47 (49 - 2) in the body, which have different colours.
    EXPECT_EQ(guitest::PixelRgb(shot, 1, 2), 0x1084C6u);
    EXPECT_EQ(guitest::PixelRgb(shot, 1, rc.Height() - 2), 0x101042u);
    // The key goes to the owner, not to the tip: the tip has to notice input meant for other
    // windows.
    guitest::SendKey(owner.GetWidget(), Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_FALSE(tip.IsShown());
    EXPECT_EQ(CQVTipWnd::CurrentTip(), nullptr);
}

TEST_F(PopupsTest, TipMovedByTheMouseDoesNotShowAndClicksGoToTheOwner)
{
    CQVTipWnd tip;
    ASSERT_TRUE(tip.Create(&owner));
    tip.m_bEnabled = TRUE;
    CQVTipWnd::SetTipDelay(20);
    QCursor::setPos(ToQPoint(OwnerToScreen(51, 50)));
    tip.RequestTip(50, 50, "", "x"); // the cursor is one pixel off
    guitest::PumpFor(60);
    EXPECT_FALSE(tip.IsShown());
    tip.RequestTip(51, 50, "", "x");
    ASSERT_TRUE(guitest::WaitUntil([&] { return tip.IsShown(); }));
    guitest::SendMouse(tip.GetWidget(), QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(tip.IsShown());
    ASSERT_EQ(owner.clicks.size(), 1u);
    // The click at (3, 3) in the tip is converted to the screen and then to the owner, which gives
    // the position the owner must have recorded.
    CPoint tipOrigin(3, 3);
    tip.ClientToScreen(&tipOrigin);
    owner.ScreenToClient(&tipOrigin);
    EXPECT_EQ(owner.clicks[0], tipOrigin);
    // A point outside the owner's client area asks for nothing.
    tip.RequestTip(-1, 5, "", "x");
    guitest::PumpFor(40);
    EXPECT_FALSE(tip.IsShown());
}

TEST_F(PopupsTest, SecondTipHidesTheFirst)
{
    CQVTipWnd a, b;
    ASSERT_TRUE(a.Create(&owner));
    ASSERT_TRUE(b.Create(&owner));
    a.m_bEnabled = b.m_bEnabled = TRUE;
    CQVTipWnd::SetTipDelay(10);
    QCursor::setPos(ToQPoint(OwnerToScreen(30, 30)));
    a.RequestTip(30, 30, "", "a");
    ASSERT_TRUE(guitest::WaitUntil([&] { return a.IsShown(); }));
    // The cursor moves to the second tip's point, otherwise the second tip would not show and
    // could not replace the first.
    QCursor::setPos(ToQPoint(OwnerToScreen(31, 31)));
    b.RequestTip(31, 31, "", "b");
    ASSERT_TRUE(guitest::WaitUntil([&] { return b.IsShown(); }));
    EXPECT_FALSE(a.IsShown());
}

TEST_F(PopupsTest, ProgressCaptionShowsPercentAndCancelSavesThePosition)
{
    CProgressWnd progress(&owner, "导入数据");
    ASSERT_TRUE(progress.IsWindow());
    EXPECT_TRUE(progress.IsWindowVisible());
    progress.SetRange(0, 100);
    progress.SetPos(50);
    EXPECT_EQ(progress.GetWindowText(), "导入数据 [50%]");
    // One step adds 1 to the position and refreshes the caption as well.
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 51);
    EXPECT_EQ(progress.GetWindowText(), "导入数据 [51%]");
    // An empty range has no width to divide by; the percentage is then 0.
    progress.SetRange(0, 0);
    progress.SetPos(0);
    EXPECT_EQ(progress.GetPercent(), 0);
    EXPECT_EQ(progress.GetWindowText(), "导入数据 [0%]");
    progress.SetText("第%d个文件", 3);
    EXPECT_EQ(progress.GetText(), "第3个文件");
    EXPECT_EQ(progress.GetDlgItemText(CProgressWnd::IDC_CANCEL), " 取消 ");
    // Moves the window away from where it opened, so the saved position can be told from the
    // default one.
    progress.GetWidget()->move(40, 60);
    // The result tells a working loop whether to go on: true here, false once the button has been
    // clicked.
    EXPECT_TRUE(progress.PeekAndPump());
    static_cast<QPushButton*>(progress.GetDlgItemWidget(CProgressWnd::IDC_CANCEL))->click();
    EXPECT_TRUE(progress.m_bCancelled);
    EXPECT_FALSE(progress.IsWindowVisible());
    EXPECT_FALSE(progress.PeekAndPump());
    std::string x, y;
    ASSERT_TRUE(RegGetString(CProgressWnd::ProfileKey(), "X", x));
    ASSERT_TRUE(RegGetString(CProgressWnd::ProfileKey(), "Y", y));
    CRect rc;
    progress.GetWindowRect(&rc);
    EXPECT_EQ(x, std::to_string(rc.left));
    // The next window opens where this one was.
    CProgressWnd next(&owner, "");
    CRect rc2;
    next.GetWindowRect(&rc2);
    EXPECT_EQ(rc2.TopLeft(), rc.TopLeft());
    // An empty caption is replaced by the default one, with no percentage until a position is set.
    EXPECT_EQ(next.GetWindowText(), " 进程 ");
    next.Clear();
    EXPECT_FALSE(next.m_bCancelled);
}

TEST_F(PopupsTest, ProgressCancelsOnEscapeAndIgnoresASavedPositionOffScreen)
{
    // Only X is off the screen, yet the whole saved position is given up and the window is
    // centred.
    RegSetString(CProgressWnd::ProfileKey(), "X", "99999");
    RegSetString(CProgressWnd::ProfileKey(), "Y", "10");
    CProgressWnd progress(nullptr, "计算");
    CRect rc;
    progress.GetWindowRect(&rc);
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    EXPECT_LT(rc.right, sw);
    // The tolerance allows for rounding when the widths are halved.
    EXPECT_NEAR(rc.CenterPoint().x, sw / 2, 2);
    QKeyEvent* esc = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    // Qt owns a posted event and deletes it, so there is no delete here. The key waits in the
    // queue until PeekAndPump handles it, and that same call already reports the cancel.
    QCoreApplication::postEvent(progress.GetWidget(), esc);
    EXPECT_FALSE(progress.PeekAndPump(TRUE));
    EXPECT_TRUE(progress.m_bCancelled);
    progress.DestroyWindow();
    EXPECT_EQ(progress.SetPos(5), progress.GetPos()); // no window: nothing happens
}

TEST_F(PopupsTest, PopupTextSizesToItsTextAndCancelsWhenTheMouseLeaves)
{
    CPopupText popup;
    const CPoint at = OwnerToScreen(10, 10);
    ASSERT_TRUE(popup.Create(at, &owner));
    popup.SetText("万科A");
    CRect rc;
    popup.GetWindowRect(&rc);
    // One narrow character of 6, two wide ones of 12 and a margin of 8 make 38.
    EXPECT_EQ(rc.Width(), 6 + 12 + 12 + 8);
    EXPECT_EQ(rc.Height(), 12 + 8);
    // The cursor is put on the popup before it is shown, because the popup cancels itself once the
    // mouse is elsewhere.
    QCursor::setPos(ToQPoint(at));
    popup.ShowDelayed(0);
    EXPECT_TRUE(popup.IsWindowVisible());
    // Stays up for a while with the mouse at rest, so the later hiding is due to the mouse leaving
    // and not to a time limit.
    guitest::PumpFor(250);
    EXPECT_TRUE(popup.IsWindowVisible());
    QCursor::setPos(QPoint(5, 5)); // a third window's place
    ASSERT_TRUE(guitest::WaitUntil([&] { return !popup.IsWindowVisible(); }, 1000));
    EXPECT_TRUE(popup.m_bCancelled);
}

TEST_F(PopupsTest, TitleTipShowsOnlyForTextThatDoesNotFit)
{
    CTitleTip tip;
    ASSERT_TRUE(tip.Create(&owner));
    QApplication::setActiveWindow(owner.GetWidget());
    tip.Show(CRect(10, 10, 100, 30), "短", 2);
    EXPECT_FALSE(tip.IsWindowVisible());
    // Ten characters of 12 pixels need 120, but the rectangle is only 30 wide. The single
    // character above fits in its 90.
    tip.Show(CRect(10, 10, 40, 30), "一段很长的单元格文字", 2);
    EXPECT_TRUE(tip.IsWindowVisible());
    // The move is sent to the owner at a point outside the cell's rectangle, and that is enough to
    // hide the tip.
    guitest::SendMouse(owner.GetWidget(), QEvent::MouseMove, QPoint(200, 200), Qt::NoButton);
    EXPECT_FALSE(tip.IsWindowVisible());
}

} // namespace

// The small self-painting controls: the shaded progress bar, the wall clock,
// the hyperlink and its link table, the label, the colour static, the tab
// control and the header bar, each checked at the pixels it paints.

#include "controls/ui/ColorStatic.h"
#include "controls/ui/HeaderToolbar.h"
#include "controls/ui/Label.h"
#include "controls/ui/MacProgressCtrl.h"
#include "controls/ui/WallClockST.h"
#include "controls/ui/XHyperLink.h"
#include "controls/ui/XTabCtrl.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/WebUrlOpener.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QTabBar>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Qt's pixel value (0xRRGGBB) of a COLORREF (0x00BBGGRR).
unsigned Rgb(COLORREF c)
{
    // COLORREF keeps red in its low byte and Qt's pixel value keeps it in bits 16 to 23, so red
    // and blue trade places. RGB(0, 0, 26) is 0x1A0000 as a COLORREF and comes out as 0x00001A.
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// A parent that records what its children send it.
class CRecordingParent : public CWnd {
public:
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Grows in order of arrival and is not emptied between steps, so a test that counts one click
    // clears it first or sends nothing watched before.
    std::vector<Message> received;
    std::vector<UINT> watched;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The copy is taken before the base class handles the message, and the message still goes
        // on to it, so watching does not change how the parent behaves. A value listed twice in
        // watched would be recorded twice.
        for (UINT w : watched)
            if (w == msg)
                received.push_back({msg, wParam, lParam});
        return CWnd::WindowProc(msg, wParam, lParam);
    }
};

// Links handed to the desktop, captured instead of opened.
class CapturedLinks {
public:
    CapturedLinks()
    {
        // The launcher holds this object's address, so it must not outlive the object; the
        // destructor takes it out again. Answering true reports the link as opened, which lets the
        // calling control go on as after a real launch.
        m_previous = SetWebUrlLauncher([this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        });
    }
    // Puts back the launcher that was there before, so that a later test does not write into a
    // destroyed list.
    ~CapturedLinks() { SetWebUrlLauncher(std::move(m_previous)); }
    std::vector<std::string> opened;

private:
    WebUrlLauncher m_previous;
};

// Gives the tests a visible parent window that records three messages. A control declared in a
// test body is destroyed before this fixture's parent, so children go before the window that holds
// them.
class SmallControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget, hence before the parent is
        // created.
        guitest::EnsureQApplication();
        parent.watched = {WM_PROGRESS_STEP, WM_COMMAND, WM_XHYPERLINK_CLICKED()};
        // A fatal failure here makes gtest skip the test body, so no test goes on to create
        // children under a parent that failed.
        ASSERT_TRUE(parent.Create("parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr));
    }
    void Click(CWnd& wnd, QPoint at = QPoint(3, 3))
    {
        // The held-buttons argument is the state after the event: left is down at the press and
        // nothing is held at the release, as Qt reports a real click.
        guitest::SendMouse(wnd.GetWidget(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(wnd.GetWidget(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    CRecordingParent parent;
};

TEST(MacProgressShades, LightenAndDarkenLeaveAChannelThatWouldPassItsBound)
{
    // A channel moves by 51 only if the result stays within 0 to 255; otherwise it keeps its value
    // and is not clamped. 204 lightens to exactly 255, but 205 would reach 256 and stays 205.
    // Downwards, 51 becomes 0 while 50 and 40 stay.
    struct Case {
        COLORREF in;
        COLORREF lighter;
        COLORREF darker;
    } cases[] = {
        {RGB(204, 0, 255), RGB(255, 51, 255), RGB(153, 0, 204)},
        {RGB(40, 100, 51), RGB(91, 151, 102), RGB(40, 49, 0)},
        {RGB(205, 50, 0), RGB(205, 101, 51), RGB(154, 50, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMacProgressCtrl::Lighten(c.in, 51), c.lighter) << std::hex << c.in;
        EXPECT_EQ(CMacProgressCtrl::Darken(c.in, 51), c.darker) << std::hex << c.in;
    }
}

TEST(MacProgressShades, TheBarEndFollowsThePositionAndEqualBoundsGiveNoBar)
{
    // The bar is 200 wide, so position 33 of 0..100 ends at 200 * 33 / 100 = 66. Positions outside
    // the range stop at the ends: 150 gives 200 and -10 gives 0. Equal bounds would divide by
    // zero, so they give 0 whatever the position.
    struct Case {
        int lower, upper, position, right;
    } cases[] = {{0, 100, 0, 0}, {0, 100, 50, 100}, {0, 100, 100, 200}, {0, 100, 33, 66},
                 {5, 5, 5, 0},   {5, 5, 9, 0},      {0, 100, 150, 200}, {0, 100, -10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CMacProgressCtrl::BarRight(0, 200, c.lower, c.upper, c.position), c.right)
            << c.lower << ".." << c.upper << " at " << c.position;
}

TEST_F(SmallControlsTest, TheProgressBarPaintsShadesAndNothingAtEqualBounds)
{
    CMacProgressCtrl bar;
    ASSERT_TRUE(bar.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 26), &parent, 100));
    // The expected shades fit steps of 51 from this colour. Three lighter steps take red and green
    // from 0 to 153, while blue goes 128, 179, 230 and stays there because 281 is too large. Two
    // darker steps take blue to 77 and then 26.
    bar.SetBarColor(RGB(0, 0, 128));
    bar.SetRange(0, 10);
    bar.SetPos(10);
    QImage full = guitest::RenderWindow(&bar);
    guitest::SaveTestImage(full, "mac-progress-full");
    // The light middle band and the darker rows at top and bottom.
    EXPECT_EQ(guitest::PixelRgb(full, 100, 8), Rgb(RGB(153, 153, 230))) << "L3 in the middle (blue stays at 230)";
    EXPECT_EQ(guitest::PixelRgb(full, 100, 15), Rgb(RGB(0, 0, 26))) << "D2 on the bottom row";
    EXPECT_EQ(guitest::PixelRgb(full, 0, 5), Rgb(RGB(0, 0, 128))) << "C down the left column";

    // Equal bounds are tried at zero and away from zero, with the position on the bound, after a
    // full bar has been painted. Both must leave the button face colour with nothing of the old
    // bar.
    for (int bounds : {0, 7}) {
        bar.SetRange(bounds, bounds);
        bar.SetPos(bounds);
        QImage empty = guitest::RenderWindow(&bar);
        // Samples a grid instead of all pixels. The fatal check inside stops at the first wrong
        // one, so a bar painted by mistake gives one failure and not hundreds.
        for (int x = 0; x < empty.width(); x += 7)
            for (int y = 0; y < empty.height(); y += 3)
                ASSERT_EQ(guitest::PixelRgb(empty, x, y), Rgb(GetSysColor(COLOR_BTNFACE))) << x << "," << y;
    }
    // SendMessage returns after the message has been handled, so the parent's record can be read
    // at once. The count of one also shows that the SetRange and SetPos calls above sent the
    // parent nothing it watches.
    bar.SendMessage(WM_PROGRESS_STEP, 7, 9);
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0].wParam, 7u);
    EXPECT_EQ(parent.received[0].lParam, 9);
}

TEST_F(SmallControlsTest, TheClockShowsItsHandsWhereTheTimePointsThem)
{
    CWallClockST clock;
    ASSERT_TRUE(clock.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 101));
    // 15:30:15 is shown on a twelve-hour dial, so the hour reads 3.
    clock.SetTime(FromChinaTime(2024, 5, 6, 15, 30, 15));
    EXPECT_EQ(clock.Hour(), 3);
    // The hour hand moves on with the minutes: 3 * 30 degrees plus 30 * 0.5 gives 105. The other
    // two hands go 6 degrees a unit, so 30 minutes is 180 and 15 seconds is 90.
    EXPECT_DOUBLE_EQ(CWallClockST::HourHandAngle(3, 30), 105.0);
    EXPECT_DOUBLE_EQ(CWallClockST::MinuteHandAngle(30), 180.0);
    EXPECT_DOUBLE_EQ(CWallClockST::SecondHandAngle(15), 90.0);
    const QImage img = guitest::RenderWindow(&clock);
    guitest::SaveTestImage(img, "wall-clock-3-30-15");
    // Logical 1000 units over 200 pixels, centre (100, 100), y upwards.
    auto at = [&](double degrees, double radius) {
        // Angles run clockwise from twelve o'clock, so x takes the sine and y the negated cosine,
        // because image rows grow downwards. The factor 0.2 is 200 pixels over 1000 units: 105
        // degrees at radius 150 is 30 pixels out, at pixel (129, 108).
        const double a = degrees * 3.14159265358979323846 / 180;
        return guitest::PixelRgb(img, int(std::lround(100 + std::sin(a) * radius * 0.2)),
                                 int(std::lround(100 - std::cos(a) * radius * 0.2)));
    };
    const unsigned hand = Rgb(CWallClockST::kHandColour);
    const unsigned dial = Rgb(RGB(255, 255, 255));
    EXPECT_EQ(at(105, 150), hand) << "hour hand";
    EXPECT_EQ(at(180, 300), hand) << "minute hand";
    EXPECT_EQ(at(90, 350), hand) << "second hand";
    // The second hand points to 90 degrees, so its tail lies opposite at 270; radius 40 is 8
    // pixels left of the centre, at (92, 100).
    EXPECT_EQ(at(270, 40), hand) << "the second hand's tail";
    // These directions lie clear of the hands at 90, 105 and 180 degrees, so a hand drawn at a
    // wrong angle, such as straight up, would darken one of them.
    for (double empty : {0.0, 45.0, 135.0, 225.0, 315.0})
        EXPECT_EQ(at(empty, 300), dial) << empty;
    // One o'clock is at 30 degrees; radius 430 is 86 pixels out, which lands on pixel (143, 26).
    EXPECT_EQ(at(30, 430), Rgb(RGB(0, 0, 0))) << "the one o'clock mark";
}

TEST(HyperLinkTable, OnlyWebAndMailLinksOpen)
{
    guitest::EnsureQApplication();
    CapturedLinks links;
    // The accepted targets have an http, https or mailto scheme, in either letter case, with
    // something after it. A bare scheme, an address with a space, a plain path and a host without
    // a scheme are all refused, as are other schemes.
    struct Case {
        const char* target;
        bool opens;
    } cases[] = {
        {"http://example.org/a?b=1", true},
        {"https://example.org", true},
        {"mailto:service@example.org", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"C:\\Windows\\notepad.exe", false},
        {"javascript:alert(1)", false},
        {"mailto:", false},
        {"http://", false},
        {"http://example.org/a b", false},
        {"example.org", false},
    };
    for (const Case& c : cases) {
        // The captured list grows through the whole table, so each row is judged by how much it
        // adds.
        const size_t before = links.opened.size();
        const int result = CXHyperLink::GotoURL(c.target);
        // A result above 32 means success, the convention of ShellExecute. The launcher's count is
        // checked beside it, so a refused target must both report failure and reach no launcher.
        EXPECT_EQ(result > 32, c.opens) << c.target;
        EXPECT_EQ(links.opened.size() - before, c.opens ? 1u : 0u) << c.target;
    }
}

TEST_F(SmallControlsTest, AHyperLinkClickOpensItsTargetAndTellsTheParent)
{
    CapturedLinks links;
    CXHyperLink link;
    link.m_bNotifyParent = TRUE;
    // No target is set beforehand, so the link takes its caption as the address.
    ASSERT_TRUE(link.Create("https://example.org/help", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30), &parent, 102));
    EXPECT_EQ(link.GetURL(), "https://example.org/help") << "the caption is the target";
    Click(link);
    EXPECT_EQ(links.opened, std::vector<std::string>{"https://example.org/help"});
    EXPECT_TRUE(link.m_bVisited);
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0].msg, WM_XHYPERLINK_CLICKED());
    // The notification carries the control's id, 102, in wParam, which is how a parent with
    // several links tells them apart.
    EXPECT_EQ(parent.received[0].wParam, 102u);

    // A target that is no link is not followed and leaves the link unvisited.
    CXHyperLink local;
    // The target is given before the window exists, and the caption passed to Create is a
    // different text. The window text must remain that caption.
    local.SetURL("file:///home");
    ASSERT_TRUE(local.Create("主页", WS_CHILD | WS_VISIBLE, CRect(10, 40, 200, 60), &parent, 103));
    EXPECT_EQ(local.GetWindowText(), "主页");
    Click(local);
    EXPECT_FALSE(local.m_bVisited);
    // Still the one link from the first click, so the file target did not reach the launcher.
    EXPECT_EQ(links.opened.size(), 1u);
    guitest::SaveTestImage(guitest::RenderWindow(&parent), "hyperlinks");
}

TEST(LabelGradient, StepsFollowTheWidth)
{
    // There is one step per pixel up to 100 steps, and at least one even at width 0, which keeps
    // the step count usable as a divisor. At width 300 the first boundary is 300 * 1 / 100 = 3; at
    // 150 it is 1.5, cut to 1.
    struct Case {
        int width, steps, stepWidth;
    } cases[] = {{40, 40, 1}, {300, 100, 3}, {0, 1, 0}, {150, 100, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CLabel::GradientSteps(c.width), c.steps) << c.width;
        EXPECT_EQ(CLabel::GradientStepLeft(c.width, 1), c.stepWidth) << c.width;
        // Boundaries are computed from the step number, not by adding up step widths. At width
        // 150, a hundred steps of 1 would end at 100 and leave a third of the label unpainted.
        EXPECT_EQ(CLabel::GradientStepLeft(c.width, c.steps), c.width) << "the last step reaches the edge";
    }
    // A step's colour is the start plus the difference times step over count: 200 * 50 / 100 = 100
    // for red. Step 99 of 100 from 200 down to 0 gives 200 - 198 = 2, so the last step stops just
    // short of the end colour.
    EXPECT_EQ(CLabel::GradientStepColour(RGB(0, 0, 0), RGB(200, 100, 0), 0, 100), RGB(0, 0, 0));
    EXPECT_EQ(CLabel::GradientStepColour(RGB(0, 0, 0), RGB(200, 100, 0), 50, 100), RGB(100, 50, 0));
    EXPECT_EQ(CLabel::GradientStepColour(RGB(200, 0, 0), RGB(0, 0, 0), 99, 100), RGB(2, 0, 0));
}

TEST(LabelText, TheStaticStyleGivesTheFormat)
{
    // A tab in the text adds DT_EXPANDTABS. SS_CENTERIMAGE centres the text in place of the side
    // asked for, even together with SS_RIGHT. Vertical centring works in DrawText for a single
    // line alone, so a text with a line break gets plain DT_CENTER.
    struct Case {
        DWORD style;
        const char* text;
        UINT format;
    } cases[] = {
        {SS_RIGHT, "a\tb", DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS},
        {SS_CENTER, "a", DT_CENTER | DT_WORDBREAK},
        {SS_LEFTNOWORDWRAP, "a", DT_LEFT},
        {SS_LEFT, "a", DT_LEFT | DT_WORDBREAK},
        {SS_CENTERIMAGE, "one line", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {SS_CENTERIMAGE | SS_RIGHT, "two\r\nlines", DT_CENTER},
    };
    // DT_NOPREFIX is expected in all rows, so an ampersand in a label is drawn as itself and does
    // not underline the next letter.
    for (const Case& c : cases)
        EXPECT_EQ(CLabel::TextFormat(c.style, c.text), c.format | DT_NOPREFIX) << c.text;
}

TEST_F(SmallControlsTest, ABlinkingLabelHidesItsTextEveryOtherPhase)
{
    CLabel label;
    ASSERT_TRUE(label.Create("闪烁文字", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 24), &parent, 104));
    label.SetTextColor(RGB(0, 0, 0)).SetBold(TRUE);
    // Text counts as shown when any pixel differs from the label's face colour. This works because
    // the label has nothing else to paint, such as a border, that would differ.
    auto hasText = [&] {
        const QImage img = guitest::RenderWindow(&label);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (guitest::PixelRgb(img, x, y) != Rgb(label.FaceColour()))
                    return true;
        return false;
    };
    EXPECT_TRUE(hasText());
    // Blinking starts in the hidden phase, so the text goes at once and without a timer tick.
    label.BlinkText(TRUE);
    EXPECT_FALSE(hasText()) << "phase 0 draws the text in the face colour";
    // The tick is sent by hand, so the phase flips at a known moment and the test does not wait
    // for real time.
    label.SendMessage(WM_TIMER, 1, 0);
    EXPECT_TRUE(hasText());
    label.SendMessage(WM_TIMER, 1, 0);
    EXPECT_FALSE(hasText());
    // The last phase was the hidden one, so stopping must also bring the text back and not just
    // end the ticks.
    label.BlinkText(FALSE);
    EXPECT_TRUE(hasText());
}

TEST_F(SmallControlsTest, ALabelLinkOpensMailOrTellsTheParentInstead)
{
    CapturedLinks links;
    CLabel mail;
    ASSERT_TRUE(mail.Create("service@example.org", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &parent, 105));
    // The label's text is a bare address; the link puts "mailto:" in front when it is clicked.
    mail.SetMailtoLink(TRUE);
    Click(mail);
    EXPECT_EQ(links.opened, std::vector<std::string>{"mailto:service@example.org"});

    CLabel notifying;
    ASSERT_TRUE(notifying.Create("http://example.org", WS_CHILD | WS_VISIBLE, CRect(0, 30, 200, 50), &parent, 106));
    // The second TRUE asks for a message to the parent in place of opening the link.
    notifying.SetUrlLink(TRUE, TRUE);
    // Drops whatever the first label sent, so that the count below belongs to this click.
    parent.received.clear();
    Click(notifying);
    EXPECT_EQ(links.opened.size(), 1u) << "nothing more opened";
    ASSERT_EQ(parent.received.size(), 1u);
    // The control id 106 is in the low word and the notification code in the high word, the usual
    // WM_COMMAND layout.
    EXPECT_EQ(parent.received[0].wParam, MAKEWPARAM(106, LABEL_CLICKED));
}

TEST_F(SmallControlsTest, ADisabledColourStaticShowsTheGreyBackground)
{
    CColorStatic swatch;
    ASSERT_TRUE(swatch.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &parent, 107));
    swatch.SetBkColor(RGB(255, 0, 0));
    EXPECT_EQ(guitest::PixelRgb(guitest::RenderWindow(&swatch), 20, 10), 0xFF0000u);
    swatch.EnableWindow(FALSE);
    // Disabling paints 200 in all three channels, although the red set above is still the
    // control's own colour.
    EXPECT_EQ(guitest::PixelRgb(guitest::RenderWindow(&swatch), 20, 10), 0xC8C8C8u);
    swatch.SetFontPoint(90, "宋体");
    EXPECT_NE(swatch.OwnFont(), nullptr);
    // A size of 0 makes no font. The font made by the call before must go too, and not stay in use
    // under the failed request.
    swatch.SetFontPoint(0, "宋体");
    EXPECT_EQ(swatch.OwnFont(), nullptr) << "a font that cannot be made leaves none";
}

TEST_F(SmallControlsTest, ADisabledTabSnapsBackAndTheFirstWindowIsShown)
{
    // Declared before the pages, so C++ destroys the pages first and the tab control after them.
    CXTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 108));
    CWnd pages[3];
    const char* captions[] = {"板块", "自选", "指数"};
    for (int i = 0; i < 3; ++i) {
        // The pages are created visible, so the two found hidden below were hidden by the tab
        // control as it took them in.
        ASSERT_TRUE(pages[i].Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &tabs, 200 + i));
        tabs.AddTabWindow(&pages[i], captions[i]);
    }
    EXPECT_TRUE(pages[0].IsWindowVisible());
    EXPECT_FALSE(pages[1].IsWindowVisible());
    EXPECT_FALSE(pages[2].IsWindowVisible());
    // The state array runs parallel to the tabs. Refusing a disabled tab returns FALSE and leaves
    // both the selection and the shown page as they were.
    tabs.m_arrTabStates[2] = FALSE;
    EXPECT_FALSE(tabs.SelectTabWindow(2));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_TRUE(tabs.SelectTabWindow(1));
    EXPECT_TRUE(pages[1].IsWindowVisible());
    EXPECT_FALSE(pages[0].IsWindowVisible());
    // The mouse chooses the disabled tab: back to the one before.
    tabs.TabBar()->setCurrentIndex(2);
    // The bar signals the change inside setCurrentIndex, so the snap back is already done here. It
    // returns to 1, the tab chosen last, and not to the first tab.
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_TRUE(pages[1].IsWindowVisible());
    EXPECT_FALSE(pages[2].IsWindowVisible());
    EXPECT_EQ(tabs.TabTextColour(2), GetSysColor(COLOR_GRAYTEXT));
    // An enabled tab chosen through the same bar must still switch pages after the snap back.
    tabs.TabBar()->setCurrentIndex(0);
    EXPECT_TRUE(pages[0].IsWindowVisible());
    EXPECT_FALSE(pages[1].IsWindowVisible());
    guitest::SaveTestImage(guitest::RenderWindow(&tabs), "xtab-disabled");
}

TEST(HeaderBand, TheGradientRunsFromTheStartColumnTowardTheEnd)
{
    // Written as raw COLORREF values, with red in the low byte: 0x0000FF is red and 0xFF0000 is
    // blue.
    const COLORREF red = 0x0000FF, blue = 0xFF0000;
    EXPECT_EQ(CHeaderToolbar::GradientColumn(red, blue, 0, 200), red);
    const COLORREF last = CHeaderToolbar::GradientColumn(red, blue, 199, 200);
    // Columns are weighted by x over the width, not over width - 1. At 199 of 200, red keeps 255 /
    // 200 = 1.275, cut to 1, and blue has 255 * 199 / 200 = 253.725, cut to 253. The pure end
    // colour is therefore not reached.
    EXPECT_EQ(GetRValue(last), 1);
    EXPECT_EQ(GetBValue(last), 253);
    EXPECT_NE(last, blue);
}

TEST_F(SmallControlsTest, TheHeaderBandIsAsWideAsItsParentAndTwoPixelsTaller)
{
    CHeaderToolbar bar;
    bar.m_nHeaderHeight = 20;
    ASSERT_TRUE(bar.Create(&parent, 109));
    // The width of 200 given here does not decide the band: HeaderRect must still report the
    // parent's client width. The height is the 20 set above plus 2.
    bar.MoveWindow(0, 0, 200, 22);
    guitest::PumpFor(20);
    EXPECT_EQ(bar.HeaderRect(), CRect(0, 0, parent.GetClientRect().Width(), 22));
    // Without caption and bitmap only the band: the grey brush everywhere.
    const QImage plain = guitest::RenderWindow(&bar);
    EXPECT_EQ(guitest::PixelRgb(plain, 5, 5), 0x808080u);
    EXPECT_EQ(guitest::PixelRgb(plain, 150, 15), 0x808080u);
    bar.m_strCaption = "工作区";
    bar.m_nFillMode = 1;
    bar.m_crGradientStart = 0x0000FF;
    bar.m_crGradientEnd = 0xFF0000;
    bar.Invalidate();
    const QImage caption = guitest::RenderWindow(&bar);
    guitest::SaveTestImage(caption, "header-band");
    // The start colour was set as 0x0000FF, red as a COLORREF; the same red is 0xFF0000 in Qt's
    // order. The pixel is taken in row 1 of the leftmost column, where the gradient has not yet
    // moved.
    EXPECT_EQ(guitest::PixelRgb(caption, 0, 1), 0xFF0000u) << "pure red at the left column";
    // Glyph edges may be blended with the band, so one fully white pixel is enough. The red to
    // blue gradient has no white of its own, so a hit can come from the caption. Both loops stop
    // at the first hit.
    bool white = false;
    for (int x = 5; x < 80 && !white; ++x)
        for (int y = 0; y < 22 && !white; ++y)
            white = guitest::PixelRgb(caption, x, y) == 0xFFFFFFu;
    EXPECT_TRUE(white) << "the caption in white";
}

} // namespace

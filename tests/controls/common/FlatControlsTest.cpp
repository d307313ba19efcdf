// The program's button, flat edit, flat combo box and colouring rich edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include "controls/common/QVButton.h"
#include "controls/common/QVFlatComboBox.h"
#include "controls/common/QVFlatEdit.h"
#include "controls/common/QVRichEditCtrl.h"
#include "platform/gui/GuiApp.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Drives the four controls as real child windows of one owner and checks them by reported
// commands, rendered pixels and text formats. The fixture makes the owner window afresh for each
// test, and the controls are locals of the test body, so they are destroyed before their owner.
// Button clicks travel as WM_COMMAND to the owner, which logs them. Pixel tests draw a control, or
// call its draw function on an image, and compare single points, while the rich edit test reads
// colours from the text document. The saved images are extra output and decide no result.
class Owner : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> commands; // id, code

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The low word of wParam is the control's id and the high word its notification code, so a
        // click on button 1 is logged as {1, BN_CLICKED}.
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
};

class FlatControlsTest : public ::testing::Test {
protected:
    FlatControlsTest()
    {
        // Qt needs its application object before the first widget, so this must come before
        // Create.
        guitest::EnsureQApplication();
        owner.Create("controls", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(40, 40, 360, 260), nullptr);
        owner.SetBackgroundColor(RGB(240, 240, 240));
    }
    Owner owner;
};

TEST_F(FlatControlsTest, AButtonReportsItsClickAndKeepsOneTooltip)
{
    CQVButton button;
    ASSERT_TRUE(button.Create("确定", WS_VISIBLE, CRect(20, 20, 110, 46), &owner, 1));
    CQVButton disabled;
    ASSERT_TRUE(disabled.Create("取消", WS_VISIBLE | WS_DISABLED, CRect(130, 20, 220, 46), &owner, 2));
    // Switching off a tooltip the button never had does nothing.
    disabled.SetTooltipText(nullptr);
    EXPECT_FALSE(disabled.HasTooltip());

    button.SetTooltipText("first");
    button.SetTooltipText("second");
    EXPECT_TRUE(button.IsTooltipActive());
    EXPECT_EQ(button.GetButton()->toolTip().toStdString(), "second");
    // A null text empties the Qt tooltip and makes it inactive, but HasTooltip stays true. The
    // button above, which never had a text, reports false after the same call.
    button.SetTooltipText(nullptr);
    EXPECT_TRUE(button.HasTooltip());
    EXPECT_FALSE(button.IsTooltipActive());
    EXPECT_TRUE(button.GetButton()->toolTip().isEmpty());

    // click() runs its handlers before it returns, so the command can be checked without pumping
    // events.
    button.GetButton()->click();
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], (std::pair<UINT, UINT>{1, BN_CLICKED}));
    guitest::SaveTestImage(guitest::RenderWindow(&owner), "flat-buttons");
}

TEST_F(FlatControlsTest, AFlatEditIsFramedInTheBorderColour)
{
    CQVFlatEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(20, 20, 200, 44), &owner, 3));
    edit.SetWindowText("600000 浦发银行");
    const QImage image = guitest::RenderWindow(&edit);
    guitest::SaveTestImage(guitest::RenderWindow(&owner), "flat-edit");
    EXPECT_EQ(guitest::PixelRgb(image, 0, 0), 0x1084C6u);
    EXPECT_EQ(guitest::PixelRgb(image, image.width() - 1, image.height() / 2), 0x1084C6u);
    // Three pixels in from the right and two down is already background, so the frame is at most
    // two pixels thick there.
    EXPECT_EQ(guitest::PixelRgb(image, image.width() - 3, 2), 0xFFFFFFu);
}

// The arrow's top row: five pixels from its corner.
QPoint ArrowCorner(const CRect& client, bool pressed)
{
    // The arrow has rows of five, three and one pixels. Its corner is two left of the centre and
    // one above it: with left 162 and right 178 after deflating, (340 - 4) / 2 = 168, and the row
    // covers 168 to 172 around 170.
    CRect button = CQVFlatComboBox::DropButtonRect(client);
    button.DeflateRect(1, 1);
    const int shift = pressed ? 1 : 0;
    return QPoint((button.right + button.left - 4) / 2 + shift, (button.bottom + button.top - 2) / 2 + shift);
}

TEST_F(FlatControlsTest, TheComboArrowMovesWhenPressedAndGreysWhenDisabled)
{
    CQVFlatComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE, CRect(20, 20, 200, 44), &owner, 4));
    combo.AddString("实线");
    combo.AddString("虚线");
    EXPECT_EQ(combo.SetCurSel(1), 1);
    guitest::SaveTestImage(guitest::RenderWindow(&owner), "flat-combo");

    const CRect client(0, 0, 180, 24);
    const unsigned text = GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF;
    for (int state : {FLATCOMBO_NORMAL, FLATCOMBO_HOT, FLATCOMBO_PRESSED}) {
        QImage image(180, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the drawing context before the image's pixels are read.
            CDC dc(&image);
            combo.DrawCombo(&dc, client, state);
        }
        const QPoint p = ArrowCorner(client, state == FLATCOMBO_PRESSED);
        EXPECT_EQ(guitest::PixelRgb(image, p.x(), p.y()), text) << state;
        EXPECT_EQ(guitest::PixelRgb(image, p.x() + 4, p.y()), text) << state;
        EXPECT_EQ(guitest::PixelRgb(image, p.x() + 2, p.y() + 2), text) << state;
        EXPECT_NE(guitest::PixelRgb(image, p.x() + 1, p.y() + 2), text) << state;
        EXPECT_EQ(guitest::PixelRgb(image, 0, 0), 0x1084C6u) << state;
    }
    // The grey arrow comes from the window's disabled state. The state passed to DrawCombo is
    // still the normal one, so the arrow is not shifted.
    combo.EnableWindow(FALSE);
    QImage image(180, 24, QImage::Format_RGB32);
    {
        CDC dc(&image);
        combo.DrawCombo(&dc, client, FLATCOMBO_NORMAL);
    }
    const QPoint p = ArrowCorner(client, false);
    EXPECT_EQ(guitest::PixelRgb(image, p.x(), p.y()), GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF);
}

QColor ColourAt(QTextEdit* edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat().foreground().color();
}

TEST_F(FlatControlsTest, TheRichEditColoursItsRangesAndKeepsTheSelection)
{
    CQVRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_VISIBLE, CRect(10, 10, 310, 200), &owner, 5));
    rich.SetText("盈利 +12.5%\n亏损 -3.2%\n合计 +9.3%");
    QTextEdit* edit = rich.GetTextEdit();
    // Set before colouring so that the GetSel below can show that ApplyColors puts the selection
    // back.
    rich.SetSel(2, 4);

    // No ranges: nothing changes.
    rich.ApplyColors();
    EXPECT_EQ(ColourAt(edit, 3), ColourAt(edit, 0));

    // Ranges count characters, not bytes, and leave out their end: 3 to 9 covers the six
    // characters of "+12.5%", and 13 to 18 covers "-3.2%". An end of -1 runs to the end of the
    // text.
    rich.m_colors[0] = {3, 9, RGB(255, 0, 0)};
    rich.m_colors[1] = {13, 18, RGB(0, 128, 0)};
    rich.m_colors[2] = {22, -1, RGB(255, 0, 0)};
    // ApplyColors looks at this count, so filling m_colors alone would colour nothing.
    rich.m_nColorCount = 3;
    rich.ApplyColors();
    EXPECT_EQ(ColourAt(edit, 3), QColor(255, 0, 0));
    EXPECT_EQ(ColourAt(edit, 14), QColor(0, 128, 0));
    EXPECT_EQ(ColourAt(edit, 25), QColor(255, 0, 0));
    EXPECT_NE(ColourAt(edit, 0), QColor(255, 0, 0));
    int start = 0, end = 0;
    rich.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    rich.SetSel(0, 0);
    guitest::SaveTestImage(guitest::RenderWindow(&owner), "rich-edit-colours");

    // Clearing resets the count and the table entries, even entry 99, which was not set here, and
    // turns the text black. Unlike ApplyColors it does not restore the selection: the whole text
    // ends up selected.
    rich.ClearColors();
    EXPECT_EQ(rich.m_nColorCount, 0);
    EXPECT_EQ(rich.m_colors[99].colour, RGB(0, 0, 255));
    EXPECT_EQ(ColourAt(edit, 3), QColor(0, 0, 0));
    rich.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, static_cast<int>(edit->toPlainText().size()));
}

} // namespace

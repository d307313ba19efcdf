// Quick tools on screen: the default bar's buttons, the on colour, the dialog
// that edits a tool and its refusals, and keystrokes as Qt keys.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QShortcut>
#include <fstream>

#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/GdiObjects.h"
#include "shell/accel/AccelToolGroup.h"
#include "shell/accel/QuickToolState.h"
#include "shell/accel/ui/AccelKeys.h"
#include "shell/accel/ui/AddAccelToolDlg.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// Everything but panning is fixed at off, so at most the pan button can take the on colour.
class PanChart : public IQuickToolChart {
public:
    bool pan = false;
    int CurrentDrawingTool() const override { return 0; }
    bool IsIntradayMode() const override { return false; }
    bool IsCrosshairOn() const override { return false; }
    bool IsAutoPageTurning() const override { return false; }
    bool IsPanMode() const override { return pan; }
    bool IsMeasureMode() const override { return false; }
    int ExRightsAdjustFlags() const override { return 0; }
};

// Counts the pixels of exactly this colour, given as 0xRRGGBB. The right and bottom edges of the
// rectangle are left out, and blended pixels at the rim of a glyph do not match, so text is
// checked against a low threshold and not an exact count.
int CountColour(const QImage& img, const CRect& rc, unsigned rgb)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += guitest::PixelRgb(img, x, y) == rgb;
    return n;
}

TEST(QuickToolDrawTest, DefaultBarShowsSixTextButtonsAndTheOnOneInItsColour)
{
    guitest::EnsureQApplication();
    PanChart chart;
    CAccelToolGroup bar;
    bar.CreateDefaults();
    bar.m_pChart = &chart;
    chart.pan = true;
    // Six buttons, 20 wide and 22 apart, start at x = 1: the last one runs from 111 to 131 and
    // fits the width of 134.
    QImage img(6 * 22 + 2, 24, QImage::Format_RGB32);
    // The ground is opaque black, so the colours counted later can only come from drawing.
    img.fill(0xFF000000);
    {
        // The device context lives in its own block, so painting has ended before the image is
        // saved and read.
        CDC dc(&img);
        CPen frame(PS_SOLID, 1, RGB(128, 0, 0));
        // The selected pen draws the outline. Its RGB(128, 0, 0) is the 0x800000 expected at the
        // corners below.
        dc.SelectObject(&frame);
        dc.SetBkMode(TRANSPARENT);
        for (int i = 0; i < bar.GetCount(); ++i) {
            bar.GetItem(i)->m_rect = CRect(1 + i * 22, 2, 1 + i * 22 + 20, 22);
            bar.GetItem(i)->Draw(&dc, RGB(192, 192, 192));
        }
    }
    guitest::SaveTestImage(img, "quick-tool-bar");
    const unsigned on = 0x00E0E0;
    const CRect first = bar.GetItem(0)->m_rect;
    const CRect second = bar.GetItem(1)->m_rect;
    EXPECT_GT(CountColour(img, first, on), 5);   // "移" while panning
    EXPECT_EQ(CountColour(img, second, on), 0);  // "测" is off
    EXPECT_GT(CountColour(img, second, 0xC0C0C0), 5);
    EXPECT_EQ(guitest::PixelRgb(img, first.left, first.top), 0x800000u);          // the outline
    // The rectangle is (1, 2, 21, 22) and excludes its right and bottom edge, so the last outline
    // pixel is at (20, 21).
    EXPECT_EQ(guitest::PixelRgb(img, first.right - 1, first.bottom - 1), 0x800000u);
    // An item without a place draws nothing.
    CAccelToolItem unplaced;
    // The item has a text to draw, so the image stays blank because of the empty rectangle and not
    // for want of a name.
    unplaced.m_strShortName = "空";
    QImage blank(10, 10, QImage::Format_RGB32);
    blank.fill(0xFF000000);
    {
        CDC dc(&blank);
        unplaced.Draw(&dc, RGB(255, 255, 255));
    }
    // 10 by 10 pixels, still black without exception.
    EXPECT_EQ(CountColour(blank, CRect(0, 0, 10, 10), 0), 100);

    // Without a colour given, an off button is written in the scheme's text colour.
    QImage schemed(22, 24, QImage::Format_RGB32);
    schemed.fill(0xFF000000);
    {
        CDC dc(&schemed);
        dc.SetBkMode(TRANSPARENT);
        // The second button sits at x = 23 in the bar's image, outside this narrow one, so it is
        // moved to the first place before drawing.
        bar.GetItem(1)->m_rect = CRect(1, 2, 21, 22);
        bar.GetItem(1)->Draw(&dc);
    }
    const COLORREF text = CurrentSchemeDrawObjects().SchemeColor(1); // the text on charts
    // A COLORREF keeps red in its lowest byte, while the image is compared as 0xRRGGBB, so red and
    // blue change places: RGB(192, 0, 0) is 0x0000C0 and becomes 0xC00000.
    const unsigned rgb = (GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text);
    // The counted area lies one pixel inside the button, so the outline cannot pass for text.
    EXPECT_GT(CountColour(schemed, CRect(2, 3, 20, 21), rgb), 5);
}

class AddToolDialogTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::EnsureQApplication(); }
    // Opens the dialog over the item, sets the controls, presses OK.
    void Press(CAddAccelToolDLg& dlg, const std::string& shortName, UINT useIcon, UINT custom,
               const std::string& iconFile)
    {
        // The controls exist only after Create, so they are set afterwards and replace what the
        // item put into them. A failed assertion here leaves Press alone; the calling test goes
        // on.
        ASSERT_TRUE(dlg.Create(CAddAccelToolDLg::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
        dlg.SetDlgItemText(CAddAccelToolDLg::IDC_SHORT_NAME, shortName);
        dlg.SetDlgItemText(CAddAccelToolDLg::IDC_ICON_FILE, iconFile);
        dlg.CheckDlgButton(CAddAccelToolDLg::IDC_USE_ICON, useIcon);
        dlg.CheckDlgButton(CAddAccelToolDLg::IDC_CUSTOM_ICON, custom);
        // SendMessage returns after the command has been handled, so the caller can look at the
        // item and the messages at once.
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    }
    TempDir dir;
};

TEST_F(AddToolDialogTest, OkRefusesWhatCannotMakeAButton)
{
    const std::string icon = dir.File("tool.ICO");
    // One byte that is no icon image is enough: the accepted case below needs the file to exist,
    // not to hold a picture.
    std::ofstream(icon) << "x";
    // With useIcon 0 the short name is required. With useIcon 1 the name may be empty, and custom
    // chooses what is needed instead: 1 an icon file that exists, 0 a built-in image, where -1
    // means none chosen.
    struct Case {
        const char* what;
        const char* shortName;
        UINT useIcon, custom;
        std::string iconFile;
        int image;
        const char* message; // empty: accepted
    } cases[] = {
        {"blank short name", "  ", 0, 1, "", -1, "请输入简称"},
        {"icon file not chosen", "", 1, 1, "", -1, "请选择图标"},
        {"icon file missing", "", 1, 1, dir.File("gone.ico"), -1, "指定的文件不存在"},
        {"built-in image not chosen", "", 1, 0, "", -1, "请选择图标"},
        {"text button", " 移 ", 0, 1, "", -1, ""},
        {"icon file", "", 1, 1, icon, -1, ""},
        {"built-in image", "", 1, 0, "", 3, ""},
    };
    for (const Case& c : cases) {
        // New boxes for each case, so the texts compared below belong to this case alone.
        ScriptedMessageBoxes boxes;
        CAccelToolItem item;
        item.m_strCaption = "工具";
        // The image index has no control in Press; it reaches the dialog through the item, so it
        // is set before ExchangeItem.
        item.m_nImageIndex = c.image;
        CAddAccelToolDLg dlg;
        // FALSE loads the dialog from the item. The dialog also remembers the item, because OK
        // writes the accepted values back to it.
        dlg.ExchangeItem(&item, FALSE);
        Press(dlg, c.shortName, c.useIcon, c.custom, c.iconFile);
        if (*c.message) {
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message}) << c.what;
            // After a refusal the dialog stays open, so the user can correct the entry.
            EXPECT_TRUE(dlg.GetWidget()->isVisible()) << c.what;
            EXPECT_EQ(item.m_bUseIcon, 0u) << c.what; // nothing copied
        } else {
            EXPECT_TRUE(boxes.Texts().empty()) << c.what;
            EXPECT_EQ(item.m_bUseIcon, c.useIcon) << c.what;
            EXPECT_EQ(item.m_strIconFile, c.iconFile) << c.what;
            EXPECT_EQ(item.m_strCaption, "工具") << c.what;
        }
        // A refused dialog still has its window, so it is closed here before the dialog and its
        // item go out of scope.
        dlg.DestroyWindow();
    }
    ScriptedMessageBoxes boxes;
    CAccelToolItem item;
    CAddAccelToolDLg dlg;
    dlg.ExchangeItem(&item, FALSE);
    Press(dlg, " 移 ", 0, 1, "");
    EXPECT_EQ(item.m_strShortName, "移"); // trimmed
    dlg.DestroyWindow();
}

TEST_F(AddToolDialogTest, BrowseFillsTheIconFileAndTheDialogLooksRight)
{
    ScriptedFileDialogs files;
    // The answer is queued before the button is pressed; no real file dialog opens that a test
    // would have to close.
    files.Answer("/home/user/图标/权.ico");
    CAccelToolItem item;
    item.m_strCaption = "价格复权";
    item.m_strShortName = "权";
    item.m_strDescription = "切换复权方式";
    item.m_bCustomIcon = 1;
    CAddAccelToolDLg dlg;
    dlg.ExchangeItem(&item, FALSE);
    ASSERT_TRUE(dlg.Create(CAddAccelToolDLg::IDD, nullptr));
    // The message a click sends: the control's id in the low word, the notification in the high
    // word.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAddAccelToolDLg::IDC_BROWSE, BN_CLICKED), 0);
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_EQ(files.Shown()[0].filter, "图标文件(*.ico;*.bmp)|*.ico;*.bmp||");
    EXPECT_EQ(files.Shown()[0].defaultExt, "ico");
    EXPECT_EQ(dlg.GetDlgItemText(CAddAccelToolDLg::IDC_ICON_FILE), "/home/user/图标/权.ico");
    EXPECT_EQ(dlg.GetDlgItemText(CAddAccelToolDLg::IDC_CAPTION), "价格复权");
    EXPECT_EQ(dlg.IsDlgButtonChecked(CAddAccelToolDLg::IDC_CUSTOM_ICON), 1u);
    // The Windows filter pairs a label with its patterns, split by bars and semicolons. Qt wants
    // the patterns in brackets with spaces between them, so *.ico;*.bmp becomes (*.ico *.bmp).
    EXPECT_EQ(QtFileFilter("图标文件(*.ico;*.bmp)|*.ico;*.bmp||"), "图标文件(*.ico;*.bmp) (*.ico *.bmp)");
    dlg.GetWidget()->adjustSize();
    guitest::SaveTestImage(guitest::RenderWindow(&dlg), "add-quick-tool-dialog");
    dlg.DestroyWindow();
}

TEST(AccelKeysTest, EntriesBecomeQtKeystrokes)
{
    guitest::EnsureQApplication();
    struct Case {
        // An entry holds flags, virtual key and command. Letters and digits are their own
        // character codes, while 116 is F5 and 34 is Page Down. The command plays no part in the
        // keystroke, and an entry of zeros gives an empty one.
        ACCEL entry;
        const char* keys;
    } cases[] = {
        {{FVIRTKEY | FCONTROL, '3', 23484}, "Ctrl+3"},
        {{FVIRTKEY, 116, 32874}, "F5"},
        {{FVIRTKEY | FALT, 'Q', 57665}, "Alt+Q"},
        {{FVIRTKEY | FCONTROL | FALT, 'W', 23021}, "Ctrl+Alt+W"},
        {{FVIRTKEY | FCONTROL, 34, 10009}, "Ctrl+PgDown"},
        {{FVIRTKEY | FSHIFT, 'U', 23324}, "Shift+U"},
        {{0, 0, 0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeySequenceFromAccel(c.entry).toString().toStdString(), c.keys) << c.keys;
    // Hot keys use the MOD_ flags, whose values differ from the accelerator's F flags, so they
    // need a conversion of their own.
    EXPECT_EQ(KeySequenceFromHotKey(MOD_CONTROL | MOD_ALT, 'H').toString().toStdString(), "Ctrl+Alt+H");

    CWnd frame;
    // The hot keys become QShortcut children of the window's widget, so a real window is needed.
    ASSERT_TRUE(frame.Create("frame", WS_POPUP, CRect(0, 0, 50, 50), nullptr));
    CShortcutHotKeys keys;
    EXPECT_TRUE(keys.RegisterHotKey(&frame, 0, MOD_CONTROL | MOD_ALT, 'H'));
    EXPECT_FALSE(keys.RegisterHotKey(&frame, 1, MOD_CONTROL | MOD_ALT, 'H')); // taken
    // A hot key without a key code is refused.
    EXPECT_FALSE(keys.RegisterHotKey(&frame, 2, 0, 0));
    EXPECT_TRUE(keys.UnregisterHotKey(&frame, 0));
    // The id was given up one line earlier, so there is nothing left to remove.
    EXPECT_FALSE(keys.UnregisterHotKey(&frame, 0));

    // A new key for an id replaces its old one: the old key is free again.
    EXPECT_TRUE(keys.RegisterHotKey(&frame, 0, MOD_CONTROL | MOD_ALT, 'H'));
    EXPECT_TRUE(keys.RegisterHotKey(&frame, 0, MOD_CONTROL | MOD_ALT, 'J'));
    // Id 0 went from H to J, and one shortcut is left: the old object is gone, not just switched
    // off. That is why id 1 can take H next.
    EXPECT_EQ(frame.GetWidget()->findChildren<QShortcut*>().size(), 1);
    EXPECT_TRUE(keys.RegisterHotKey(&frame, 1, MOD_CONTROL | MOD_ALT, 'H'));
}

TEST(AccelKeysTest, AWindowThatGoesTakesItsHotKeysAlongWithoutHarm)
{
    guitest::EnsureQApplication();
    // Declared outside the block so that it outlives the window. Qt deletes the shortcut together
    // with its parent widget, and the service must not delete it again when it ends.
    CShortcutHotKeys keys;
    {
        CWnd frame;
        ASSERT_TRUE(frame.Create("frame", WS_POPUP, CRect(0, 0, 50, 50), nullptr));
        EXPECT_TRUE(keys.RegisterHotKey(&frame, 0, MOD_CONTROL | MOD_ALT, 'H'));
    }
    // The service ends after the window (as at the program's close): nothing is deleted twice.
}

} // namespace

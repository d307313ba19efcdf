// The period combo, the tree base, the colour button and its popups, the pen
// pickers, the colour list box, the market selector and the owner-drawn list.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>
#include <tuple>
#include <vector>

#include "controls/ColourPickerTables.h"
#include "controls/ui/BaseTreeCtrl.h"
#include "controls/ui/ColorListBox.h"
#include "controls/ui/ColorPaletteWnd.h"
#include "controls/ui/ColorPicker.h"
#include "controls/ui/ColorPickerWnd.h"
#include "controls/ui/ComListCtrl.h"
#include "controls/ui/CycleComboBox.h"
#include "controls/ui/PenComboBoxes.h"
#include "controls/ui/QVSelectMarketCtrl.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "tests/controls/ui/UiTestSupport.h"

namespace {

// Gives each test an owner window that records its messages. Controls that are locals of a test
// body are destroyed before this fixture, so their parent outlives them.
class PickersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // A fatal failure in SetUp keeps the test body from running, so tests can use the owner
        // without checking it.
        ASSERT_TRUE(owner.Create("设置", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr));
        owner.SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
    }
    uitest::OwnerWnd owner;
};

// Returns the entries in list order as UTF-8, ready to compare with the literals in the tests.
std::vector<std::string> ComboTexts(QComboBox* combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo->count(); ++i)
        out.push_back(combo->itemText(i).toStdString());
    return out;
}

// Covers three ways to fill the combo. FillExceptMask and FillForFormula replace the entries,
// while FillRange appends, so the last part depends on the two entries left by the step before it.
TEST_F(PickersTest, ThePeriodComboOffersTheMaskedPeriodsAndReportsTheDayWithoutASelection)
{
    CCycleComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE, CRect(10, 10, 150, 34), &owner, 1201));
    EXPECT_EQ(combo.GetSelectedCycle(), 8); // empty
    combo.FillExceptMask(0);
    const std::vector<std::string> texts = ComboTexts(combo.GetComboBox());
    ASSERT_EQ(texts.size(), 15u);
    EXPECT_EQ(texts.front(), "实时");
    EXPECT_EQ(texts.back(), "多分钟");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "多日"), 0);
    EXPECT_TRUE(combo.m_bFilled);
    // The result is 15 although the rows run from 0 to 14, so it is not a row index. Which period
    // is selected is read back with GetSelectedCycle.
    EXPECT_EQ(combo.SelectCycle(10), 15);
    EXPECT_EQ(combo.GetSelectedCycle(), 10);
    combo.SelectCycle(16); // not listed: nothing changes
    EXPECT_EQ(combo.GetSelectedCycle(), 10);
    uitest::Picture(owner, "cycle-combo");

    // A set bit leaves its period out. With bits 1 and 2 set the list starts at "1分钟" instead of
    // "实时".
    combo.FillExceptMask((1u << 1) | (1u << 2));
    EXPECT_EQ(ComboTexts(combo.GetComboBox())[0], "1分钟");
    // 0xFFFF without bits 8 and 9 is 0xFCFF, so just periods 8 and 9 are left in the list. The
    // second argument, 9, is the period selected afterwards.
    combo.FillForFormula(0xFFFF & ~((1u << 8) | (1u << 9)), 9, TRUE);
    EXPECT_EQ(ComboTexts(combo.GetComboBox()), (std::vector<std::string>{"日线", "周线"}));
    EXPECT_EQ(combo.GetSelectedCycle(), 9);

    // A range adds to what is there; when a period stands twice the last is selected.
    combo.m_nFirstCycle = 8;
    // First and last are both 8, so the range adds a single entry and the periods listed become 8,
    // 9, 8. Selecting 8 then gives row 2, not row 0.
    combo.m_nLastCycle = 8;
    combo.FillRange();
    combo.SelectCycle(8);
    EXPECT_EQ(combo.GetComboBox()->currentIndex(), 2);
}

// Follows one drag from start to end. A drag in progress means three things together: IsDragging
// is true, the tree holds the mouse capture, and a drop target may be highlighted. EndDrag must
// undo all three.
TEST_F(PickersTest, TheTreeDragsAnItemImageAndEndsOnlyADragItBegan)
{
    CBaseTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(10, 10, 210, 210), &owner, 1202));
    tree.EndDrag(); // never begun: nothing
    EXPECT_FALSE(tree.IsDragging());
    HTREEITEM root = tree.InsertItem("技术指标", 0, 1);
    // The two numbers are the images for the normal and the selected state; GetItemImage below
    // returns the first, 2.
    HTREEITEM child = tree.InsertItem("MACD", 2, 3, root);
    tree.GetTree()->expandAll();
    tree.SetItemData(child, 42);
    EXPECT_EQ(tree.GetItemData(child), 42u);
    EXPECT_EQ(tree.GetItemText(child), "MACD");
    EXPECT_EQ(tree.GetItemImage(child), 2);
    // Lets the expanded tree lay itself out, so that the child's rectangle below is a real place.
    guitest::PumpFor(20);
    // A null item is refused and starts nothing, so the real drag that follows begins from a clean
    // state.
    EXPECT_FALSE(tree.BeginDrag(nullptr, 0, 0));
    const QRect rect = tree.GetTree()->visualItemRect(child);
    ASSERT_TRUE(tree.BeginDrag(child, rect.center().x(), rect.center().y()));
    EXPECT_TRUE(tree.IsDragging());
    // With the capture, the tree goes on receiving the mouse when it leaves the control during a
    // drag.
    EXPECT_EQ(CWnd::GetCapture(), &tree);
    tree.SelectDropTarget(root);
    EXPECT_EQ(tree.GetDropHilightItem(), root);
    uitest::Picture(owner, "tree-drag");
    tree.EndDrag();
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// The centre of a picker cell in the popup's client coordinates.
CPoint CellCentre(int row, int column)
{
    // The row gives y and the column gives x, the reverse of the argument order. Adding 9 moves
    // the point off the cell's top left corner into its inside.
    return CPoint(kPickerCellOrigin + kPickerCellSize * column + 9, kPickerCellOrigin + kPickerCellSize * row + 9);
}

// Sends a left button event of the given type. Qt reports the buttons still held after the event,
// so a release carries none and a press carries the left one.
void Press(CWnd& wnd, QEvent::Type type, CPoint at)
{
    guitest::SendMouse(wnd.GetWidget(), type, ToQPoint(at), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
}

// Adds a colour button to the owner, set to orange and to the picker popup. The owner's messages
// are emptied at the end of SetUp, so Commands counts what the test itself causes.
class ColourPickerTest : public PickersTest {
protected:
    void SetUp() override
    {
        // The base part comes first because it creates the window that the button needs as its
        // parent.
        PickersTest::SetUp();
        ASSERT_TRUE(button.Create(CRect(20, 20, 80, 42), &owner, 1300));
        button.SetColour(RGB(0xFF, 0x66, 0x00), COLORPICKER_PICKER);
        guitest::PumpFor(10);
        owner.messages.clear();
    }
    // Counts by message alone, without looking at the control id; the button is the only control
    // in these tests.
    int Commands() const { return owner.Count(WM_COMMAND); }
    CColorPicker button;
};

TEST_F(ColourPickerTest, ReleasingOnTheButtonLeavesThePickerOpenAndAClickOutsideClosesItUnchanged)
{
    // The popup opens on the press, not on the release, so its pointer can be read at once.
    Press(button, QEvent::MouseButtonPress, CPoint(10, 10));
    CColorPickerWnd* picker = button.GetPickerWindow();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->IsWindowVisible());
    CRect onScreen, buttonRect;
    picker->GetWindowRect(&onScreen);
    button.GetWindowRect(&buttonRect);
    // A CRect's bottom is exclusive, so bottom - 1 is the button's last row: the popup overlaps
    // the button by one pixel.
    EXPECT_EQ(onScreen.TopLeft(), CPoint(buttonRect.left, buttonRect.bottom - 1));
    EXPECT_EQ(onScreen.Size(), CSize(kPickerWidth, kPickerHeight));
    // The release of that click lands above the popup, on the button.
    Press(*picker, QEvent::MouseButtonRelease, CPoint(10, -10));
    // Gives a close that the release might have caused the chance to happen before the popup is
    // checked.
    guitest::PumpFor(10);
    ASSERT_EQ(button.GetPickerWindow(), picker);
    EXPECT_TRUE(picker->IsWindowVisible());
    // Hovering a cell highlights it.
    guitest::SendMouse(picker->GetWidget(), QEvent::MouseMove, ToQPoint(CellCentre(2, 5)), Qt::NoButton);
    // The inner parentheses keep the commas in the braces from being read as separate macro
    // arguments.
    EXPECT_TRUE((picker->GetHover() == SPickerHit{PickerHitKind::Cell, 2, 5}));
    guitest::SaveTestImage(picker->GetWidget()->grab().toImage(), "colour-picker");
    // The point lies 40 pixels left of the popup, so this press is a click outside.
    Press(*picker, QEvent::MouseButtonPress, CPoint(-40, 60));
    ASSERT_TRUE(guitest::WaitUntil([&] { return button.GetPickerWindow() == nullptr; }));
    // The button's notice to its owner is posted, not sent. Without draining the queue, a count of
    // 0 could simply mean that it had not arrived yet.
    ASSERT_TRUE(owner.DrainPosted());
    EXPECT_EQ(button.GetColour(), RGB(0xFF, 0x66, 0x00));
    EXPECT_EQ(Commands(), 0);
}

TEST_F(ColourPickerTest, ACellChoosesItsColourAndTheSameColourPostsNothing)
{
    struct Case {
        int row, column;
        COLORREF colour;
        int commands;
    };
    // The order matters, as the button keeps its colour between the cases. Cell 1,1 holds the
    // orange from SetUp, so choosing it changes nothing and posts 0 commands; cell 2,5 holds
    // another colour and posts 1.
    const Case cases[] = {{1, 1, RGB(0xFF, 0x66, 0x00), 0}, {2, 5, RGB(0x33, 0x66, 0xFF), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        owner.messages.clear();
        Press(button, QEvent::MouseButtonPress, CPoint(10, 10));
        CColorPickerWnd* picker = button.GetPickerWindow();
        ASSERT_NE(picker, nullptr);
        guitest::SendMouse(picker->GetWidget(), QEvent::MouseMove, ToQPoint(CellCentre(c.row, c.column)), Qt::NoButton);
        Press(*picker, QEvent::MouseButtonPress, CellCentre(c.row, c.column));
        Press(*picker, QEvent::MouseButtonRelease, CellCentre(c.row, c.column));
        ASSERT_TRUE(guitest::WaitUntil([&] { return button.GetPickerWindow() == nullptr; }));
        ASSERT_TRUE(owner.DrainPosted());
        EXPECT_EQ(button.GetColour(), c.colour);
        // A changed colour tells the owner once, as a click of the button.
        std::vector<std::tuple<UINT, WPARAM, LPARAM>> commands;
        std::ranges::copy_if(owner.messages, std::back_inserter(commands),
                             [](const auto& m) { return std::get<0>(m) == WM_COMMAND; });
        // The first parameter packs the id 1300 and BN_CLICKED; the second is the address of the
        // button object itself.
        const std::tuple<UINT, WPARAM, LPARAM> click{WM_COMMAND, MAKEWPARAM(1300, BN_CLICKED),
                                                     reinterpret_cast<LPARAM>(&button)};
        // The parentheses select the constructor that makes c.commands copies of click: an empty
        // vector for 0, a single entry for 1. Braces would list elements instead.
        EXPECT_EQ(commands, decltype(commands)(c.commands, click));
    }
    uitest::Picture(owner, "colour-button");
}

// Goes through the custom colour dialog twice, once accepted and once rejected, and then closes
// the popup with Escape. The colour accepted in the first round is the one that the later steps
// must leave alone.
TEST_F(ColourPickerTest, AColourNotAmongTheFortyShowsBesideOtherColoursAndTheDialogMayChooseIt)
{
    const COLORREF odd = RGB(12, 34, 56);
    button.SetColour(odd, COLORPICKER_PICKER);
    guitest::PumpFor(10);
    owner.messages.clear();
    Press(button, QEvent::MouseButtonPress, CPoint(10, 10));
    CColorPickerWnd* picker = button.GetPickerWindow();
    ASSERT_NE(picker, nullptr);
    const QImage shown = guitest::RenderWindow(picker);
    // A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the value is
    // converted first. The mask removes the alpha byte, which PixelRgb does not return.
    EXPECT_EQ(guitest::PixelRgb(shown, 136, 110), ToQRgb(odd) & 0xFFFFFF);
    guitest::SaveTestImage(shown, "colour-picker-custom");
    // "其他颜色...": the popup hides while the colour dialog is up.
    const CPoint custom(70, 110);
    guitest::SendMouse(picker->GetWidget(), QEvent::MouseMove, ToQPoint(custom), Qt::NoButton);
    Press(*picker, QEvent::MouseButtonPress, custom);
    Press(*picker, QEvent::MouseButtonRelease, custom);
    // The dialog does not block: it is up as soon as the release returns, and the test can operate
    // it from here.
    QColorDialog* dialog = picker->GetColourDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(picker->IsWindowVisible());
    // The dialog starts from the button's present colour.
    EXPECT_EQ(FromQColor(dialog->currentColor()), odd);
    dialog->setCurrentColor(QColor(200, 100, 50));
    dialog->accept();
    ASSERT_TRUE(guitest::WaitUntil([&] { return button.GetPickerWindow() == nullptr; }));
    ASSERT_TRUE(owner.DrainPosted());
    EXPECT_EQ(button.GetColour(), RGB(200, 100, 50));
    EXPECT_EQ(Commands(), 1);

    // Cancelling the dialog keeps the colour; Escape closes the popup unchanged.
    owner.messages.clear();
    Press(button, QEvent::MouseButtonPress, CPoint(10, 10));
    // The earlier popup is gone and each press opens another, so the pointer must be fetched again
    // and the old one not used.
    picker = button.GetPickerWindow();
    guitest::SendMouse(picker->GetWidget(), QEvent::MouseMove, ToQPoint(custom), Qt::NoButton);
    Press(*picker, QEvent::MouseButtonPress, custom);
    Press(*picker, QEvent::MouseButtonRelease, custom);
    ASSERT_NE(picker->GetColourDialog(), nullptr);
    picker->GetColourDialog()->reject();
    ASSERT_TRUE(guitest::WaitUntil([&] { return button.GetPickerWindow() == nullptr; }));
    Press(button, QEvent::MouseButtonPress, CPoint(10, 10));
    picker = button.GetPickerWindow();
    guitest::SendKey(picker->GetWidget(), Qt::Key_Escape);
    ASSERT_TRUE(guitest::WaitUntil([&] { return button.GetPickerWindow() == nullptr; }));
    // One drain after both closes lets the final count of 0 cover the rejected dialog and the
    // Escape together.
    ASSERT_TRUE(owner.DrainPosted());
    EXPECT_EQ(button.GetColour(), RGB(200, 100, 50));
    EXPECT_EQ(Commands(), 0);
}

// Runs as one long drag: the button goes down once, the moves carry it held, and the release at
// the end takes the last colour. Each move replaces the colour before it, so a step checks its
// result before the next move.
TEST_F(ColourPickerTest, ThePaletteFollowsThePressAndReadsTheProgramsOwnWindows)
{
    button.SetColour(RGB(255, 255, 255), COLORPICKER_PALETTE);
    owner.SetBackgroundColor(RGB(10, 120, 30));
    owner.Invalidate();
    // The palette reads a pixel from the screen picture of the owner, so the green background must
    // be painted before the drag gets there.
    guitest::PumpFor(20);
    owner.messages.clear();
    Press(button, QEvent::MouseButtonPress, CPoint(10, 10));
    CColorPaletteWnd* palette = button.GetPaletteWindow();
    ASSERT_NE(palette, nullptr);
    CRect onScreen, buttonRect;
    palette->GetWindowRect(&onScreen);
    button.GetWindowRect(&buttonRect);
    EXPECT_EQ(onScreen.TopLeft(), CPoint(buttonRect.left, buttonRect.bottom - 1));
    // Over a cell: its colour.
    const CPoint cell(6 * 10 + 4, 0 * 10 + 4); // column 6, row 0: green 255
    guitest::SendMouse(palette->GetWidget(), QEvent::MouseMove, ToQPoint(cell), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(palette->GetColour(), RGB(0, 255, 0));
    // In row 0 the cell index equals the column, here 6. Outside the cells it is -1, as the next
    // steps show.
    EXPECT_EQ(palette->GetSelectedCell(), 6);
    guitest::SaveTestImage(palette->GetWidget()->grab().toImage(), "colour-palette");
    // Below the cells: the first colour again.
    guitest::SendMouse(palette->GetWidget(), QEvent::MouseMove, QPoint(100, 135), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(palette->GetColour(), RGB(255, 255, 255));
    EXPECT_EQ(palette->GetSelectedCell(), -1);
    // Over the owner window, outside the palette: the pixel there.
    CPoint overOwner(300, 250);
    // The point is given in the owner's client area but the event needs the palette's, so it is
    // converted by way of the screen.
    owner.ClientToScreen(&overOwner);
    palette->ScreenToClient(&overOwner);
    guitest::SendMouse(palette->GetWidget(), QEvent::MouseMove, ToQPoint(overOwner), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(palette->GetColour(), RGB(10, 120, 30));
    // Releasing takes the colour under the pointer and closes the palette; the waits that follow
    // let both take effect.
    Press(*palette, QEvent::MouseButtonRelease, overOwner);
    ASSERT_TRUE(guitest::WaitUntil([&] { return CColorPaletteWnd::Current() == nullptr; }));
    ASSERT_TRUE(owner.DrainPosted());
    EXPECT_EQ(button.GetColour(), RGB(10, 120, 30));
    EXPECT_EQ(Commands(), 1);
}

TEST_F(PickersTest, APaletteNearTheBottomOfTheScreenOpensAboveTheButton)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Declared before the button, so the button is destroyed while its parent still exists.
    CWnd low;
    // The window ends 10 pixels above the screen's bottom, which leaves no room for the palette
    // under the button.
    ASSERT_TRUE(low.Create("低", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                           CRect(200, screen.bottom() - 60, 400, screen.bottom() - 10), nullptr));
    CColorPicker button;
    ASSERT_TRUE(button.Create(CRect(10, 10, 70, 32), &low, 1301));
    button.SetColour(RGB(0, 0, 0), COLORPICKER_PALETTE);
    Press(button, QEvent::MouseButtonPress, CPoint(5, 5));
    CColorPaletteWnd* palette = button.GetPaletteWindow();
    ASSERT_NE(palette, nullptr);
    CRect onScreen, buttonRect;
    palette->GetWindowRect(&onScreen);
    button.GetWindowRect(&buttonRect);
    // Above the button the two edges just meet, as the exclusive bottom equals the button's top.
    // Below the button they overlap by one row.
    EXPECT_EQ(onScreen.bottom, buttonRect.top);
    // Ends the drag that the press began before the local windows go out of scope.
    Press(*palette, QEvent::MouseButtonRelease, CPoint(-100, -100));
}

TEST_F(PickersTest, ThePenPickersFillOnceAndRefuseAValueTheyDoNotHave)
{
    CPenThickCB thick;
    CPenStyleCB style;
    ASSERT_TRUE(thick.Create(WS_VISIBLE, CRect(10, 10, 110, 32), &owner, 1401));
    ASSERT_TRUE(style.Create(WS_VISIBLE, CRect(10, 40, 110, 62), &owner, 1402));
    // Without items both pickers fall back to the value 1, which is a width of one pixel here and
    // PS_DASH in the next line.
    EXPECT_EQ(thick.GetSelValue(), 1); // empty
    EXPECT_EQ(style.GetSelValue(), PS_DASH);
    thick.InitItems(RGB(0, 0, 128), RGB(255, 255, 0));
    style.InitItems(RGB(0, 0, 128), RGB(255, 255, 0));
    thick.InitItems(RGB(1, 1, 1), RGB(2, 2, 2)); // later calls do nothing
    EXPECT_EQ(thick.GetComboBox()->count(), 10);
    EXPECT_EQ(thick.m_crSelectedBack, RGB(0, 0, 128));
    EXPECT_EQ(style.GetComboBox()->count(), 5);
    EXPECT_EQ(thick.GetSelValue(), 1);
    EXPECT_EQ(style.GetSelValue(), PS_SOLID);
    // SelectValue returns the row, not the value: the widths start at 1, so width 4 is in row 3.
    EXPECT_EQ(thick.SelectValue(4), 3);
    EXPECT_EQ(thick.GetSelValue(), 4);
    EXPECT_EQ(style.SelectValue(PS_DASHDOT), 3);
    // The five styles are the values 0 to 4. A value that is not there returns -1 and leaves the
    // earlier selection in place.
    EXPECT_EQ(style.SelectValue(5), -1);
    EXPECT_EQ(style.GetSelValue(), PS_DASHDOT);

    // Item 3 of the widths, selected: a four-pixel line of the selected colour on its background.
    QImage item(60, 18, QImage::Format_RGB32);
    {
        CDC dc(&item);
        thick.DrawItem(&dc, CRect(0, 0, 60, 18), 3, true, false);
    }
    // Samples above the line for the background. Row 9, the middle of the 18, must then hit the
    // line itself, and x 2 must miss it.
    EXPECT_EQ(guitest::PixelRgb(item, 30, 2), ToQRgb(RGB(0, 0, 128)) & 0xFFFFFF);
    EXPECT_EQ(guitest::PixelRgb(item, 30, 9), ToQRgb(RGB(255, 255, 0)) & 0xFFFFFF);
    EXPECT_EQ(guitest::PixelRgb(item, 2, 9), ToQRgb(RGB(0, 0, 128)) & 0xFFFFFF); // left of left + 5
    uitest::Picture(owner, "pen-pickers");
    thick.GetComboBox()->showPopup();
    guitest::PumpFor(30);
    // The drop-down list lives in a window of its own, reached through the view, so it has to be
    // captured separately from the owner.
    if (QWidget* popup = thick.GetComboBox()->view()->window())
        guitest::SaveTestImage(popup->grab().toImage(), "pen-thick-list");
    thick.GetComboBox()->hidePopup();
}

TEST_F(PickersTest, TheColourListDrawsASelectedItemsTextInTheHighlightTextColourOnItsOwnFill)
{
    CColorListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(10, 10, 200, 120), &owner, 1501));
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(255, 255, 0)};
    const char* names[] = {"获利盘", "套牢盘", "平均成本"};
    // AddColor returns the row of the entry it adds, and SetColor attaches the colour to that row.
    for (int i = 0; i < 3; ++i)
        list.SetColor(list.AddColor(names[i]), colours[i]);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetColor(1), RGB(0, 128, 0));
    QImage item(120, 16, QImage::Format_RGB32);
    {
        CDC dc(&item);
        list.DrawItem(&dc, CRect(0, 0, 120, 16), 1, true, false, true);
    }
    // Far to the right of the text, so this is pure fill: the item keeps its own green although it
    // is drawn as selected.
    EXPECT_EQ(guitest::PixelRgb(item, 110, 8), ToQRgb(RGB(0, 128, 0)) & 0xFFFFFF);
    // Counts pixels that match the highlight text colour exactly. Smoothed glyph edges differ from
    // it, so the test asks for more than 10 and not for an exact number.
    int highlightText = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            highlightText += guitest::PixelRgb(item, x, y) == (ToQRgb(GetSysColor(COLOR_HIGHLIGHTTEXT)) & 0xFFFFFF);
    EXPECT_GT(highlightText, 10);
    list.GetList()->setCurrentRow(1);
    uitest::Picture(owner, "colour-list");
}

TEST_F(PickersTest, TheMarketSelectorHidesDollarMarketsAndWalksTheCheckedItems)
{
    // The selector stores and returns the addresses; the values serve no purpose in the test
    // beyond telling the objects apart.
    int sh = 1, sz = 2, internal = 3, pufa = 4, wanke = 5;
    CQVSelectMarketCtrl selector;
    ASSERT_TRUE(selector.Create(WS_VISIBLE, CRect(10, 10, 250, 250), &owner, 1601));
    selector.FillMarkets({{"SH", "上海证券交易所", &sh}, {"$$", "系统板块", &internal}, {"SZ", "深圳证券交易所", &sz}}, TRUE);
    // TRUE leaves out the market whose code starts with a dollar sign. The rows close up, so SZ,
    // given third, stands in row 1.
    ASSERT_EQ(selector.GetItemCount(), 2);
    EXPECT_EQ(selector.GetList()->item(1)->text().toStdString(), "深圳证券交易所");
    selector.CheckMarket("XX"); // no such market: nothing
    EXPECT_TRUE(selector.GetCheck(0) && selector.GetCheck(1));
    // Adding securities puts checks on them and takes the checks off the markets, so SZ has to be
    // checked again for the walk.
    selector.AddSecurities({{"SH600000", "浦发银行", &pufa}, {"SZ000002", "万科A", &wanke}});
    EXPECT_FALSE(selector.GetCheck(0));
    selector.CheckMarket("SZ");
    std::vector<std::pair<int, void*>> walk;
    void* object = nullptr;
    // The returned kind is 1 for a market and 0 for a security, and -1 ends the walk. SH is
    // unchecked and skipped, which gives SZ first and then the two securities.
    for (int kind = selector.GetFirstCheckedMarket(&object); kind != -1; kind = selector.GetNextCheckedMarket(&object))
        walk.emplace_back(kind, object);
    EXPECT_EQ(walk, (std::vector<std::pair<int, void*>>{{1, &sz}, {0, &pufa}, {0, &wanke}}));
    uitest::Picture(owner, "market-selector");

    CQVSelectMarketCtrl empty;
    ASSERT_TRUE(empty.Create(WS_VISIBLE, CRect(260, 10, 300, 50), &owner, 1602));
    EXPECT_EQ(empty.GetFirstCheckedMarket(&object), -1);
}

TEST_F(PickersTest, TheListHeaderFallsFrom171_199_235To11_39_75OverTwentyOneRows)
{
    CComHeaderCtrl header;
    header.m_arrCaptions = {"标题", "时间"};
    // One digit for each column: 0 aligns left and 2 aligns right, as the columns inserted in the
    // next test confirm.
    header.m_strAlignments = "02";
    QImage image(200, 21, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        // The two columns end at 150 in a header 200 wide, so the paint must also cover the rest
        // up to 199.
        header.Paint(&dc, 200, 21, {{0, 80}, {80, 150}});
    }
    guitest::SaveTestImage(image, "list-header");
    // Takes points close to both ends of the two columns and of the empty rest. Each channel falls
    // by 160 over 20 steps, 8 a row, so row 10 is 80 darker than row 0: 171, 199, 235 become 91,
    // 119, 155.
    for (int x : {1, 79, 81, 149, 151, 199}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(guitest::PixelRgb(image, x, 0), ToQRgb(RGB(171, 199, 235)) & 0xFFFFFF);
        EXPECT_EQ(guitest::PixelRgb(image, x, 10), ToQRgb(RGB(91, 119, 155)) & 0xFFFFFF);
        EXPECT_EQ(guitest::PixelRgb(image, x, 20), ToQRgb(RGB(11, 39, 75)) & 0xFFFFFF);
    }
    // Each column's left edge stays as it was: the columns stand apart.
    EXPECT_EQ(guitest::PixelRgb(image, 0, 10), 0xFFFFFFu);
    EXPECT_EQ(guitest::PixelRgb(image, 80, 10), 0xFFFFFFu);
}

TEST_F(PickersTest, TheOwnerDrawnListTakesItsRowHeightAndColours)
{
    CComListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 380, 200), &owner, 1701));
    EXPECT_EQ(list.InsertColumn(0, "标题", HEADER_FORMAT_LEFT, 220), 0);
    EXPECT_EQ(list.InsertColumn(1, "时间", HEADER_FORMAT_RIGHT, 120), 1);
    // The formats given to InsertColumn are collected in the header as one string, in column
    // order.
    EXPECT_EQ(list.m_header.m_strAlignments, "02");
    list.SetRowHeight(25);
    list.SetTextColor(RGB(0, 0, 160));
    const char* titles[] = {"沪指收涨1.2%", "两市成交额破万亿", "央行公开市场操作"};
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, titles[i]);
        list.SetItemText(i, 1, "09:3" + std::to_string(i));
    }
    // The row colour applies to the whole of row 1; the text colour applies to the single cell at
    // row 2, column 1.
    list.AddRowBkColor(1, RGB(255, 240, 200));
    list.AddCellTextColor(2, 1, RGB(200, 0, 0));
    // Item rectangles and the rendered picture are valid only after the list has been laid out
    // with its new row height.
    guitest::PumpFor(20);
    QTreeWidget* tree = list.GetTree();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tree->visualItemRect(tree->topLevelItem(i)).height(), 25);
    const QImage shown = guitest::RenderWindow(&list);
    const int headerTop = list.GetHeaderView()->mapTo(tree, QPoint(0, 0)).y();
    // Row 1 of the header is one step down its gradient, so each channel is 8 less than at the
    // top: 163, 191, 227. At x 200 the point is inside the first column, which is 220 wide.
    EXPECT_EQ(guitest::PixelRgb(shown, 200, headerTop + 1), ToQRgb(RGB(171 - 8, 199 - 8, 235 - 8)) & 0xFFFFFF);
    // visualItemRect is relative to the viewport, which starts below the header, so the rectangle
    // is moved into the tree's coordinates before the picture is sampled.
    const QRect second = tree->visualItemRect(tree->topLevelItem(1)).translated(tree->viewport()->mapTo(tree, QPoint(0, 0)));
    EXPECT_EQ(guitest::PixelRgb(shown, 200, second.top() + 3), ToQRgb(RGB(255, 240, 200)) & 0xFFFFFF);
    uitest::Picture(owner, "owner-drawn-list");
}

} // namespace

// The symbol picker as a user works it: its tabs, choosing an icon (an empty
// cell after the last image gives none), a character on a scrolled page,
// clearing the selection, and the icon-only modal form that a double click
// confirms. The pages are saved as pictures.

#include "drawings/PaintObjList.h"
#include "drawings/SpecialCharTable.h"
#include "drawings/ui/DrawingPanelWiring.h"
#include "drawings/ui/SpecialCharDlg.h"
#include "drawings/ui/SpecialIconDlg.h"
#include "drawings/ui/SpecialWordDlg.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/ImageList.h"
#include "shell/accel/ui/AddAccelToolDlg.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

// Three and two images of 16 pixels in the two shared lists.
QImage Strip(int count, QColor colour)
{
    // Image i covers x from 16 * i to 16 * i + 15 and holds a 12 pixel square with a 2 pixel
    // margin: for i = 2 the square starts at x = 34. Each square is darker than the one before.
    // The white around it is the mask colour given to Add.
    QImage strip(16 * count, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    for (int i = 0; i < count; ++i)
        p.fillRect(16 * i + 2, 2, 12, 12, colour.darker(100 + 40 * i));
    return strip;
}

// Turns a cell position into a point well inside it: with 40 pixel cells, column 1, row 0 gives
// (60, 20).
QPoint CellCentre(int column, int row, int cell) { return QPoint(column * cell + cell / 2, row * cell + cell / 2); }

// A double click on icon cell n of the modal picker showing now.
bool DoubleClickIcon(QWidget* dialog, int n)
{
    // The Qt children carry no hint of their role, so each is mapped back to its CWnd wrapper and
    // recognised by that type. False means the dialog has no icon cells.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (dynamic_cast<CSpecialIconStatic*>(CWnd::FromHandlePermanent(w))) {
            // Row 0 is fixed, so n must be less than the number of icon columns.
            const QPoint at = CellCentre(n, 0, kIconCell);
            guitest::SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            guitest::SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton);
            // The sequence ends here without a release, because the double click itself confirms
            // the modal form.
            guitest::SendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
            return true;
        }
    return false;
}

void Press(CWnd& w, QPoint at)
{
    guitest::SendMouse(w.GetWidget(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w.GetWidget(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

// Gives the picker a known set of five icons across two lists: 0 to 2 come from the first, 3 and 4
// from the second.
class SpecialCharDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        ASSERT_TRUE(m_first.Create(16, 16));
        // Add cuts the 48 pixel strip into three images and returns the index of the first, 0 in
        // an empty list.
        ASSERT_EQ(m_first.Add(Strip(3, QColor(200, 0, 0)), RGB(255, 255, 255)), 0);
        ASSERT_TRUE(m_second.Create(16, 16));
        ASSERT_EQ(m_second.Add(Strip(2, QColor(0, 0, 200)), RGB(255, 255, 255)), 0);
        SetSharedImageLists(&m_first, &m_second);
        ASSERT_TRUE(m_owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr));
    }
    // Tests of the modal form never call Open, so there may be no dialog. An open one is destroyed
    // while the shared lists are still installed.
    void TearDown() override
    {
        if (m_dlg && m_dlg->IsWindow())
            m_dlg->DestroyDialog();
        SetSharedImageLists(nullptr, nullptr);
    }
    CSpecialCharDlg& Open(BOOL wordPage)
    {
        m_dlg = std::make_unique<CSpecialCharDlg>(&m_owner);
        // Must be set before Create, where it decides whether the character page exists.
        m_dlg->m_bWordPage = wordPage;
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form.
        EXPECT_TRUE(m_dlg->Create(FALSE));
        m_dlg->ShowWindow(SW_SHOW);
        guitest::PumpFor(50);
        return *m_dlg;
    }
    CSpecialIconStatic& Icons() { return m_dlg->IconPage()->Icons(); }
    // Usable only after Open(TRUE); without the character page WordPage() is null.
    CSpecialStatic& Characters() { return m_dlg->WordPage()->Characters(); }

    CImageList m_first, m_second;
    CWnd m_owner;
    // Declared after the image lists and the owner, so it is destroyed before them.
    std::unique_ptr<CSpecialCharDlg> m_dlg;
};

} // namespace

TEST_F(SpecialCharDlgTest, WithoutTheWordPageOnlyTheIconTabIsOfferedAndNoCharacterIsGiven)
{
    CSpecialCharDlg& dlg = Open(FALSE);
    ASSERT_EQ(dlg.Tabs().GetItemCount(), 1);
    EXPECT_EQ(dlg.Tabs().TabBar()->tabText(0).toStdString(), "图标");
    EXPECT_EQ(dlg.WordPage(), nullptr);
    Press(Icons(), CellCentre(1, 0, kIconCell));
    SSpecialSelection selection;
    ASSERT_TRUE(dlg.GetSelection(selection));
    // Form 0 is an icon, and the icon field then holds its index; a character gives form 1 and its
    // text.
    EXPECT_EQ(selection.form, 0u);
    EXPECT_EQ(selection.icon, 1);
    EXPECT_EQ(dlg.GetWindowText(), "选择符号");
}

TEST_F(SpecialCharDlgTest, AnEmptyCellAfterTheLastIconIsSelectedButGivesNoSymbol)
{
    CSpecialCharDlg& dlg = Open(TRUE);
    ASSERT_EQ(dlg.Tabs().GetItemCount(), 2);
    EXPECT_EQ(dlg.Tabs().TabBar()->tabText(1).toStdString(), "特殊符号");
    Press(Icons(), CellCentre(4, 0, kIconCell)); // icons 0..4 exist: 3 + 2
    SSpecialSelection selection;
    EXPECT_TRUE(dlg.GetSelection(selection));
    EXPECT_EQ(selection.icon, 4);
    // Index 5 is one past the last of the 3 + 2 icons. The cell still takes the selection, so
    // HasSelection is true while GetSelection has nothing to hand out.
    Press(Icons(), CellCentre(5, 0, kIconCell));
    EXPECT_TRUE(dlg.HasSelection());
    EXPECT_FALSE(dlg.GetSelection(selection));
    guitest::SaveTestImage(guitest::RenderWindow(&dlg), "symbol-picker-icons");
}

TEST_F(SpecialCharDlgTest, ACharacterIsChosenOnAPageScrolledByTheWheelAndClearingDropsBothSelections)
{
    CSpecialCharDlg& dlg = Open(TRUE);
    // An icon is chosen first so that clearing at the end has a selection on both pages to drop.
    Press(Icons(), CellCentre(2, 0, kIconCell));
    ASSERT_TRUE(dlg.Tabs().SelectTabWindow(1));
    guitest::PumpFor(30);
    const SCharGrid grid = Characters().Grid();
    ASSERT_GT(grid.visibleRows, 0);
    guitest::SendWheel(Characters().GetWidget(), QPoint(20, 20), -120); // towards the user: one page down
    EXPECT_EQ(Characters().Position(), 1);
    Press(Characters(), CellCentre(2, 0, grid.cell));
    // One full page has been scrolled past, then the third cell is pressed: with 10 columns and 4
    // visible rows this would be 10 * 4 + 2 = 42.
    const int index = kCharColumns * grid.visibleRows + 2;
    EXPECT_EQ(Characters().Selected(), index);
    SSpecialSelection selection;
    ASSERT_TRUE(dlg.GetSelection(selection));
    EXPECT_EQ(selection.form, 1u);
    EXPECT_EQ(selection.text, SpecialCharTable()[static_cast<size_t>(index)].text);
    guitest::SaveTestImage(guitest::RenderWindow(&dlg), "symbol-picker-characters");

    dlg.ClearSelection();
    EXPECT_FALSE(dlg.HasSelection());
    EXPECT_EQ(Characters().Selected(), -1);
    EXPECT_EQ(Icons().Selected(), -1);
    EXPECT_FALSE(dlg.GetSelection(selection));
}

TEST_F(SpecialCharDlgTest, TheIconOnlyModalFormEndsWithTheIconADoubleClickChose)
{
    bool clicked = false;
    // Arranged beforehand, since PickIcon returns only when its dialog has ended. Icon 3 is the
    // first image of the second list, so the result also proves that numbering runs on across the
    // lists.
    guitest::WhenDialogOpens([&clicked](QWidget* dialog) { clicked = DoubleClickIcon(dialog, 3); });
    EXPECT_EQ(CSpecialCharDlg::PickIcon(&m_owner), 3);
    EXPECT_TRUE(clicked);
}

TEST_F(SpecialCharDlgTest, TheQuickToolEditorsBrowseButtonPicksABuiltInImageInThePicker)
{
    CPaintObjList list;
    // Connects the picker that the editor's browse button opens, so it has to precede DoModal.
    InstallDrawingPanelAndPicker(&list);
    CAddAccelToolDLg editor(&m_owner);
    editor.m_bUseIcon = TRUE;
    editor.m_bCustomIcon = FALSE;
    std::string pickerTitle;
    guitest::WhenDialogOpens([&pickerTitle](QWidget* accel) {
        // "..." opens the picker in a loop of its own; it is worked from there.
        guitest::WhenDialogOpensOver(accel, [&pickerTitle](QWidget* now) {
            pickerTitle = now->windowTitle().toStdString();
            DoubleClickIcon(now, 2);
        });
        // The click returns only after the nested picker has closed. Only then is the editor
        // itself closed, which lets DoModal return.
        for (QPushButton* button : accel->findChildren<QPushButton*>())
            if (button->text() == "...")
                button->click();
        accel->close();
    });
    editor.DoModal();
    // Undone before the local drawing list, whose address was handed over, goes out of scope.
    RemoveDrawingPanelAndPicker();
    EXPECT_EQ(pickerTitle, "选择符号");
    EXPECT_EQ(editor.m_nImageIndex, 2);
}

TEST_F(SpecialCharDlgTest, TheIconOnlyModalFormCancelledGivesNoIcon)
{
    guitest::WhenDialogOpens([](QWidget* dialog) { dialog->close(); });
    // Cancelling gives -1 because 0 is a valid icon index.
    EXPECT_EQ(CSpecialCharDlg::PickIcon(&m_owner), -1);
}

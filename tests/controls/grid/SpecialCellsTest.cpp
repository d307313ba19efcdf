// The check-box, numeric, drop-down list, date-time and link cells.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QUrl>

#include "controls/grid/GridCellCheck.h"
#include "controls/grid/GridCellCombo.h"
#include "controls/grid/GridCellDateTime.h"
#include "controls/grid/GridCellNumeric.h"
#include "controls/grid/GridURLCell.h"
#include "controls/grid/InPlaceDateTime.h"
#include "platform/gui/WebUrlOpener.h"
#include "tests/controls/grid/GridFixture.h"

using namespace gridtest;

namespace {

using SpecialCellsTest = GridTest;

// Toggling is tried on two cells of the same type that differ in one state bit, so a failure on
// the second cell points at the read-only test and not at the hit test.
TEST_F(SpecialCellsTest, ACheckBoxClickTogglesAnEditableCellOnly)
{
    MakeGrid(4, 3);
    ASSERT_TRUE(grid.SetCellType(1, 1, RUNTIME_CLASS(CGridCellCheck)));
    ASSERT_TRUE(grid.SetCellType(2, 1, RUNTIME_CLASS(CGridCellCheck)));
    auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(1, 1));
    auto* readOnly = dynamic_cast<CGridCellCheck*>(grid.GetCell(2, 1));
    ASSERT_TRUE(check && readOnly);
    // Before the first draw the state changes without a rectangle.
    EXPECT_FALSE(check->SetCheck(TRUE));
    // The result is the state before the call: FALSE from the first call, then TRUE here. The box
    // is therefore unchecked again, and the click below has to check it.
    EXPECT_TRUE(check->SetCheck(FALSE));
    // The flag is OR-ed into the current state so that the other state bits of the cell survive.
    grid.SetItemState(2, 1, grid.GetItemState(2, 1) | CELLSTATE_READONLY);
    // The grid is drawn before GetCheckRect is asked, because the clicks are aimed at the boxes as
    // they were last drawn.
    guitest::RenderWindow(&grid);
    const CRect box = check->GetCheckRect();
    CRect text, cell;
    grid.GetCellRect(1, 1, &cell);
    text = cell;
    // GetTextRect narrows the rectangle it is given, so it receives a copy of the cell's
    // rectangle. The text may start no further left than the right edge of the box.
    check->GetTextRect(&text);
    EXPECT_GE(text.left, box.right);
    Click(QPoint(box.CenterPoint().x, box.CenterPoint().y));
    EXPECT_TRUE(check->m_bChecked);
    const CRect roBox = readOnly->GetCheckRect();
    Click(QPoint(roBox.CenterPoint().x, roBox.CenterPoint().y));
    EXPECT_FALSE(readOnly->m_bChecked);
    guitest::SaveTestImage(guitest::RenderWindow(&grid), "grid-check-cell");
}

TEST_F(SpecialCellsTest, ANumericCellTakesDigitsAndCommitsThem)
{
    MakeGrid(4, 3);
    ASSERT_TRUE(grid.SetCellType(1, 1, RUNTIME_CLASS(CGridCellNumeric)));
    // The cell starts empty, so the editor can hold nothing but what is typed.
    grid.SetItemText(1, 1, "");
    grid.SetFocusCell(1, 1);
    // This first key goes to the grid, which opens the editor and passes the digit on. The later
    // keys are sent straight to the line edit.
    Key(Qt::Key_4, Qt::NoModifier, "4");
    CInPlaceEdit* edit = Editor(1, 1);
    ASSERT_TRUE(edit);
    QLineEdit* line = edit->GetLineEdit();
    // The digit may arrive only after events have been processed. The result of the wait is not
    // tested here; a digit that never came would show in the "42" check below.
    guitest::WaitUntil([&] { return line->text() == "4"; });
    // The letter and the minus sign after a digit are refused, so "4" followed by a, 2 and -
    // leaves "42".
    for (auto [key, text] : {std::pair{Qt::Key_A, "a"}, {Qt::Key_2, "2"}, {Qt::Key_Minus, "-"}})
        Key(key, Qt::NoModifier, text, line);
    EXPECT_EQ(line->text().toStdString(), "42");
    Key(Qt::Key_Return, Qt::NoModifier, "\r", line);
    EXPECT_EQ(grid.GetItemText(1, 1), "42");
    EXPECT_TRUE(grid.GetModified(1, 1));
}

} // namespace

namespace {

using ListCellTest = gridtest::GridTest;
using namespace gridtest;

// Turns one cell into a list cell with three choices, at indices 0 to 2, and the given style. The
// grid keeps the cell; the caller only borrows the pointer. EXPECT is used because the ASSERT
// macros work only in functions that return void.
CGridCellCombo* MakeListCell(CGridCtrl& grid, int row, int col, DWORD style)
{
    EXPECT_TRUE(grid.SetCellType(row, col, RUNTIME_CLASS(CGridCellCombo)));
    auto* cell = dynamic_cast<CGridCellCombo*>(grid.GetCell(row, col));
    cell->SetOptions({"上海", "深圳", "香港"});
    cell->SetStyle(style);
    return cell;
}

TEST_F(ListCellTest, AChoiceFromTheListIsCommittedWithEnter)
{
    MakeGrid(4, 3);
    CGridCellCombo* cell = MakeListCell(grid, 1, 1, CBS_DROPDOWNLIST);
    grid.SetItemText(1, 1, "深圳");
    // Cleared after the text is set, so that the modified flag checked at the end can come only
    // from the commit.
    grid.SetModified(FALSE, 1, 1);
    guitest::SaveTestImage(guitest::RenderWindow(&grid), "grid-list-cell");
    // The editor is opened by a mouse button code and not a character, so nothing is typed into
    // it.
    grid.OnEditCell(1, 1, CPoint(-1, -1), VK_LBUTTON);
    CInPlaceList* list = cell->GetInPlaceList();
    ASSERT_TRUE(list);
    EXPECT_EQ(cell->GetEditWnd(), nullptr); // a drop-down list has no typing part
    QComboBox* combo = list->GetComboBox();
    EXPECT_EQ(combo->count(), 3);
    // The editor opens on the entry that equals the cell's text, here index 1.
    EXPECT_EQ(combo->currentText().toStdString(), "深圳");
    guitest::SaveTestImage(guitest::RenderWindow(&grid), "grid-list-cell-editing");
    // Index 2 is the third choice. Picking it changes the combo box; the cell is checked only
    // after Return, which also ends the edit.
    combo->setCurrentIndex(2);
    Key(Qt::Key_Return, Qt::NoModifier, "\r", combo);
    EXPECT_EQ(grid.GetItemText(1, 1), "香港");
    EXPECT_TRUE(grid.GetModified(1, 1));
    EXPECT_FALSE(cell->IsEditing());
}

TEST_F(ListCellTest, EscapePutsBackATextThatIsNotAmongTheChoices)
{
    MakeGrid(4, 3);
    CGridCellCombo* cell = MakeListCell(grid, 1, 1, CBS_DROPDOWNLIST);
    // This text is deliberately not one of the three choices.
    grid.SetItemText(1, 1, "北京");
    grid.SetModified(FALSE, 1, 1);
    grid.OnEditCell(1, 1, CPoint(-1, -1), VK_LBUTTON);
    CInPlaceList* list = cell->GetInPlaceList();
    ASSERT_TRUE(list);
    QComboBox* combo = list->GetComboBox();
    // With no matching entry nothing is selected, and the old text is carried as the placeholder.
    // GetEditText still returns it, so opening the list does not lose a value the choices don't
    // contain.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText().toStdString(), "北京");
    EXPECT_EQ(list->GetEditText(), "北京");
    // A real choice is made first, so Escape has something to discard: both the text and the
    // cleared modified flag must be as they were before the edit.
    combo->setCurrentIndex(0);
    Key(Qt::Key_Escape, Qt::NoModifier, "\x1b", combo);
    EXPECT_EQ(grid.GetItemText(1, 1), "北京");
    EXPECT_FALSE(grid.GetModified(1, 1));
}

TEST_F(ListCellTest, AnEditableListTakesTheTypedKey)
{
    MakeGrid(4, 3);
    CGridCellCombo* cell = MakeListCell(grid, 1, 1, CBS_DROPDOWN);
    grid.SetItemText(1, 1, "");
    // The character that opens the editor becomes its first text, replacing nothing because the
    // cell is empty.
    grid.OnEditCell(1, 1, CPoint(-1, -1), 'X');
    CInPlaceList* list = cell->GetInPlaceList();
    ASSERT_TRUE(list);
    // With CBS_DROPDOWN the list window itself serves as the edit window; with CBS_DROPDOWNLIST
    // the same call gives nullptr.
    EXPECT_EQ(cell->GetEditWnd(), list);
    QComboBox* combo = list->GetComboBox();
    EXPECT_EQ(combo->currentText().toStdString(), "X");
    // Tab commits just as Return does, and the typed text need not be among the choices.
    Key(Qt::Key_Tab, Qt::NoModifier, "\t", combo);
    EXPECT_EQ(grid.GetItemText(1, 1), "X");
}

TEST_F(ListCellTest, TheDropWidthStopsAt200Pixels)
{
    MakeGrid(4, 3);
    CGridCellCombo* cell = MakeListCell(grid, 1, 1, CBS_DROPDOWNLIST);
    // At more than one pixel per letter this choice is wider than 200 pixels, so the limit and not
    // the text decides the width.
    cell->SetOptions({std::string(200, 'W'), "a"});
    grid.OnEditCell(1, 1, CPoint(-1, -1), VK_LBUTTON);
    ASSERT_TRUE(cell->GetInPlaceList());
    EXPECT_EQ(cell->GetInPlaceList()->GetDropWidth(), 200);
}

using DateTimeCellTest = gridtest::GridTest;

TEST_F(DateTimeCellTest, ATypedDateIsWrittenIntoTheCellWithEnterAndEscapeKeepsTheTime)
{
    MakeGrid(4, 3);
    ASSERT_TRUE(grid.SetCellType(1, 1, RUNTIME_CLASS(CGridCellDateTime)));
    auto* cell = dynamic_cast<CGridCellDateTime*>(grid.GetCell(1, 1));
    // Midnight in local time. The checks below convert back in local time too, so the compared
    // dates do not depend on the time zone of the machine.
    const QDateTime start(QDate(2024, 3, 15), QTime(0, 0));
    cell->SetTime(static_cast<std::time_t>(start.toSecsSinceEpoch()));
    // The time and the shown text are set separately, and both are checked after each edit, since
    // a commit has to change the two together.
    grid.SetItemText(1, 1, "2024-03-15");
    grid.SetColumnWidth(1, 120);

    // The key that opens the editor reaches the picker: the year field becomes "2".
    grid.OnEditCell(1, 1, CPoint(-1, -1), '2');
    CInPlaceDateTime* picker = cell->GetPicker();
    ASSERT_TRUE(picker);
    // The cell's GetPicker gives the in-place window, and that window's GetPicker gives the Qt
    // control inside it.
    QDateTimeEdit* edit = picker->GetPicker();
    EXPECT_EQ(edit->text().left(1).toStdString(), "2");
    guitest::SaveTestImage(guitest::RenderWindow(&grid), "grid-date-cell-editing");
    edit->setDate(QDate(2025, 1, 2));
    Key(Qt::Key_Return, Qt::NoModifier, "\r", edit);
    EXPECT_EQ(grid.GetItemText(1, 1), "2025-01-02");
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(cell->GetTime()).date(), QDate(2025, 1, 2));

    // A second edit starts from the committed date. The picker is fetched again because the
    // earlier pointers belong to the edit that Return ended.
    grid.OnEditCell(1, 1, CPoint(-1, -1), VK_LBUTTON);
    ASSERT_TRUE(cell->GetPicker());
    edit = cell->GetPicker()->GetPicker();
    edit->setDate(QDate(2030, 6, 1));
    Key(Qt::Key_Escape, Qt::NoModifier, "\x1b", edit);
    // Escape drops 1 June 2030: neither the text nor the stored time moves from 2 January 2025.
    EXPECT_EQ(grid.GetItemText(1, 1), "2025-01-02");
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(cell->GetTime()).date(), QDate(2025, 1, 2));
}

// Replaces the launcher for web links with one that only records them, so no browser starts. The
// launcher is shared by the whole process, so the one found at the start is kept and put back at
// the end.
class UrlCellTest : public gridtest::GridTest {
protected:
    UrlCellTest()
    {
        // SetWebUrlLauncher returns the launcher it replaces. The new one holds a pointer to this
        // fixture and must not stay installed after it is gone.
        previous_ = SetWebUrlLauncher([this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        });
    }
    // The destructor body runs before the members are destroyed, so the recording launcher is
    // uninstalled while its vector still exists.
    ~UrlCellTest() override { SetWebUrlLauncher(previous_); }

    // Links in the order they were launched. Each test gets its own fixture, so the list starts
    // empty.
    std::vector<std::string> opened;

private:
    WebUrlLauncher previous_;
};

TEST_F(UrlCellTest, OnlyAClickOnTheLinkWordOpensIt)
{
    MakeGrid(4, 3);
    grid.SetColumnWidth(1, 300);
    ASSERT_TRUE(grid.SetCellType(1, 1, RUNTIME_CLASS(CGridURLCell)));
    ASSERT_TRUE(grid.SetCellType(2, 1, RUNTIME_CLASS(CGridURLCell)));
    grid.SetItemText(1, 1, "see http://a.cn/x now");
    grid.SetItemText(2, 1, "open file:///etc/passwd");
    // Right alignment puts the end of the link at the right edge of the cell, where the points
    // further down are aimed.
    grid.SetItemFormat(2, 1, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    guitest::SaveTestImage(guitest::RenderWindow(&grid), "grid-url-cell");
    auto* cell = dynamic_cast<CGridURLCell*>(grid.GetCell(1, 1));
    // A link cell refuses to start an edit.
    EXPECT_FALSE(cell->Edit(1, 1, CRect(), CPoint(), 0, 0));

    // Fixed metrics: every character is equally wide, so character n lies at n widths.
    const std::string text = grid.GetItemText(1, 1);
    const int textWidth = cell->GetTextExtent(text).cx;
    const double per = static_cast<double>(textWidth) / static_cast<double>(text.size());
    // Aims at the middle of a character, measured from the cell's own left edge. In the 21
    // characters of the text the link takes indices 4 to 16, so 6 is on it, 1 is in "see" and 19
    // is in "now".
    const auto at = [&](size_t index) { return CPoint(static_cast<int>((index + 0.5) * per), 5); };
    std::string url;
    EXPECT_TRUE(cell->OverUrl(at(6), url));
    EXPECT_EQ(url, "http://a.cn/x");
    EXPECT_FALSE(cell->OverUrl(at(1), url));
    EXPECT_FALSE(cell->OverUrl(at(19), url));
    // A click beside the link goes first, while the list is still empty, to show that it launches
    // nothing.
    cell->OnClick(at(1));
    EXPECT_TRUE(opened.empty());
    cell->OnClick(at(6));
    EXPECT_EQ(opened, std::vector<std::string>{"http://a.cn/x"});

    // A file link is shown as a link but never opened.
    auto* file = dynamic_cast<CGridURLCell*>(grid.GetCell(2, 1));
    CRect rc;
    grid.GetCellRect(2, 1, &rc);
    // The point is relative to the cell, so only the width of the rectangle is used, not its
    // position.
    EXPECT_TRUE(file->OverUrl(CPoint(rc.Width() - 5, 5), url));
    EXPECT_EQ(url, "file:///etc/passwd");
    file->OnClick(CPoint(rc.Width() - 5, 5));
    // The one entry is the web link clicked before.
    EXPECT_EQ(opened.size(), 1u);
}

TEST(UrlTextTest, ALinkPrefixCountsOnlyAtTheStartOfAWord)
{
    EXPECT_TRUE(CGridURLCell::HasUrl("www.sina.com.cn"));
    EXPECT_TRUE(CGridURLCell::HasUrl("行情 https://x.cn"));
    EXPECT_FALSE(CGridURLCell::HasUrl("abchttp://x.cn"));
    EXPECT_FALSE(CGridURLCell::HasUrl("HTTP://x.cn")); // prefixes are case-sensitive
    EXPECT_FALSE(CGridURLCell::HasUrl(""));
}

TEST(WebUrlOpenerTest, OnlyWellFormedWebLinksReachTheLauncher)
{
    std::vector<std::string> launched;
    // The launcher refers to a local vector, so it has to be replaced before this test returns.
    // The checks below are the EXPECT kind, which do not leave the function early and skip the
    // last line.
    WebUrlLauncher previous = SetWebUrlLauncher([&](const QUrl& url) {
        launched.push_back(url.toString().toStdString());
        return true;
    });
    const struct {
        const char* text;
        bool opens;
    } cases[] = {
        {"http://www.example.com/", true},
        {"https://quote.example.cn/a?b=1&c=%E4%B8%AD", true},
        {"HTTPS://Example.com", true},
        {"file:///etc/passwd", false},
        {"mailto:a@example.com", false},
        {"ftp://ftp.example.com/", false},
        {"telnet://host", false},
        {"javascript:alert(1)", false},
        {"www.example.com", false}, // no scheme
        {"http://", false},         // no host
        {"http:///path", false},
        {"http://exa mple.com", false},
        {"http://example.com/\n--flag", false},
        {"", false},
    };
    // The message names the text whose result was wrong, as all fourteen cases share one check.
    for (const auto& c : cases)
        EXPECT_EQ(OpenWebUrl(c.text) == TRUE, c.opens) << c.text;
    // Counts the launcher calls themselves, so a link that was launched although the function
    // reported a refusal would still be caught.
    EXPECT_EQ(launched.size(), 3u);
    SetWebUrlLauncher(previous);
}

} // namespace

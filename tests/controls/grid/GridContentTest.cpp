// Sorting, the clipboard, drag and drop and printing of the grid.
#include <QClipboard>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPrinter>
#include <cstdio>

#include "tests/controls/grid/GridFixture.h"
#include "tests/support/TempDir.h"

using namespace gridtest;

namespace {

// Adds two helpers to the grid fixture: one reads a column as it stands after a sort or move, the
// other gives the point to click in a header.
class GridContentTest : public GridTest {
protected:
    std::vector<std::string> Column(int col)
    {
        std::vector<std::string> v;
        // Starts below the fixed rows, so expected lists hold data cells only and their first
        // entry is the row after the headers.
        for (int r = grid.GetFixedRowCount(); r < grid.GetRowCount(); ++r)
            v.push_back(grid.GetItemText(r, col));
        return v;
    }
    // Row 0 is the header row in these grids.
    QPoint Header(int col) { return Centre(0, col); }
};

TEST_F(GridContentTest, HeaderClickSortsAndASecondClickReverses)
{
    MakeGrid(5, 3);
    const char* names[] = {"中国", "b", "阿里", "a"};
    for (int r = 1; r < 5; ++r) {
        grid.SetItemText(r, 1, names[r - 1]);
        grid.SetItemText(r, 2, "row" + std::to_string(r));
    }
    // Row 3 stays third in ascending order and becomes second in descending order, so the two
    // height checks show that a height travels with its row.
    grid.SetRowHeight(3, 31); // the row of 阿里 keeps its height
    grid.SetHeaderSort(TRUE);
    Click(Header(1));
    // GBK order: ASCII first, then 阿 (B0A2) before 中 (D6D0).
    EXPECT_EQ(Column(1), (std::vector<std::string>{"a", "b", "阿里", "中国"}));
    // The second column was numbered before the sort, so it shows that whole rows moved, not just
    // the texts of the sorted column.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"row4", "row2", "row3", "row1"}));
    EXPECT_EQ(grid.GetRowHeight(3), 31);
    EXPECT_EQ(grid.GetSortColumn(), 1);
    EXPECT_TRUE(grid.GetSortAscending());
    Click(Header(1));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"中国", "阿里", "b", "a"}));
    EXPECT_FALSE(grid.GetSortAscending());
    EXPECT_EQ(grid.GetRowHeight(2), 31);
    guitest::SaveTestImage(guitest::RenderWindow(&grid), "grid-sorted-descending");
}

// A three-way compare for the grid's sort: the first two arguments are cell pointers passed as
// integers, the third is not used. Text that is not a number counts as 0, as atof gives it.
int CompareNumbers(LPARAM a, LPARAM b, LPARAM)
{
    const double x = std::atof(reinterpret_cast<CGridCellBase*>(a)->GetText().c_str());
    const double y = std::atof(reinterpret_cast<CGridCellBase*>(b)->GetText().c_str());
    return x < y ? -1 : (x > y ? 1 : 0);
}

TEST_F(GridContentTest, SortWithACallersCompareAndInVirtualMode)
{
    MakeGrid(6, 2);
    const char* values[] = {"10", "9", "-1", "100", "9"};
    for (int r = 1; r < 6; ++r)
        grid.SetItemText(r, 1, values[r - 1]);
    grid.SetCompareFunction(CompareNumbers);
    EXPECT_TRUE(grid.SortByColumn(1, TRUE));
    // As text, "10" and "100" would come before "9"; this order appears only if the numbers are
    // compared.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"-1", "9", "9", "10", "100"}));

    // The grid's number compare reads the number a text starts with, 0 without one.
    const char* texts[] = {" +2.5", "10%", "abc", "-3", "9"};
    for (int r = 1; r < 6; ++r)
        grid.SetItemText(r, 1, texts[r - 1]);
    grid.SetCompareFunction(CGridCtrl::CompareCellNumber);
    EXPECT_TRUE(grid.SortByColumn(1, FALSE));
    // The texts read as 2.5, 10, 0, -3 and 9, so descending order is 10, 9, 2.5, 0, -3. The cells
    // keep their text unchanged, including the leading blank and the percent sign.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"10%", "9", " +2.5", "abc", "-3"}));

    // A virtual grid without a compare function is left as it is.
    grid.SetVirtualMode(TRUE);
    // CompareCellNumber is still set from above, but it does not serve virtual mode, which needs
    // its own function working on row numbers.
    EXPECT_FALSE(grid.SortByColumn(1, TRUE));
    // Indexed by row number, with entry 0 standing for the header row. The array is static so that
    // the lambda can use it without a capture.
    static const int keys[] = {0, 5, 3, 4, 1, 2};
    grid.SetVirtualCompareFunction([](int a, int b) { return keys[a] < keys[b]; });
    EXPECT_TRUE(grid.SortByColumn(1, FALSE));
    // Rows 1 to 5 have the keys 5, 3, 4, 1, 2; from high to low that is rows 1, 3, 2, 5, 4. The
    // header row stays in front.
    EXPECT_EQ(grid.RowOrder(), (std::vector<int>{0, 1, 3, 2, 5, 4}));
}

TEST_F(GridContentTest, CopyOfASelectionWithHolesGivesEmptyFields)
{
    MakeGrid(5, 5);
    grid.SetColumnWidth(3, 0); // hidden: no field
    grid.SelectRange(1, 1, 1, 4);
    // The selected bit is added to the state read back, so the cell's other state bits are kept.
    grid.SetItemState(2, 2, grid.GetItemState(2, 2) | CELLSTATE_SELECTED);
    grid.SetItemState(3, 4, grid.GetItemState(3, 4) | CELLSTATE_SELECTED);
    std::unique_ptr<QMimeData> data = grid.CopyTextFromGrid();
    ASSERT_TRUE(data);
    // The fields are columns 1, 2 and 4. A cell that is not selected leaves an empty field so the
    // others stay in their columns; row 4, with nothing selected, gives no line, and the last line
    // has no line end.
    EXPECT_EQ(data->text().toStdString(), "1,1\t1,2\t1,4\r\n\t2,2\t\r\n\t\t3,4");

    grid.ResetSelectedRange();
    // With nothing selected there is no data object at all, so callers have to test the pointer.
    EXPECT_FALSE(grid.CopyTextFromGrid());
}

TEST_F(GridContentTest, PasteSplitsLinesAndFieldsAndDropsWhatDoesNotFit)
{
    MakeGrid(6, 4);
    // Pastes through a local data object rather than the clipboard, so the test neither depends on
    // the clipboard's content nor changes it.
    auto paste = [&](const char* text, CCellID at) {
        QMimeData data;
        data.setText(QString::fromUtf8(text));
        return grid.PasteTextToGrid(at, &data, TRUE);
    };
    // A comma and a tab both separate fields, even within one text: this gives two rows of two
    // cells from (2, 1) on.
    ASSERT_TRUE(paste("1,2\r\n3\t4", CCellID(2, 1)));
    EXPECT_EQ(grid.GetItemText(2, 1), "1");
    EXPECT_EQ(grid.GetItemText(2, 2), "2");
    EXPECT_EQ(grid.GetItemText(3, 1), "3");
    EXPECT_EQ(grid.GetItemText(3, 2), "4");
    EXPECT_EQ(grid.GetItemText(2, 3), "2,3");
    // After a paste the selection covers exactly the cells that were filled.
    EXPECT_EQ(Selected(), CellRange(2, 1, 3, 2));
    EXPECT_TRUE(grid.GetModified(3, 2));

    // Surplus fields and lines are dropped; a read-only cell keeps its text.
    grid.SetItemState(5, 3, grid.GetItemState(5, 3) | CELLSTATE_READONLY);
    // The grid ends at row 5 and column 3, so from (4, 2) only two by two cells fit: c, f and the
    // line with g are dropped. Blanks around a field are trimmed, and e meets the read-only cell.
    ASSERT_TRUE(paste(" a , b , c \r\nd,e,f\r\ng\r\n", CCellID(4, 2)));
    EXPECT_EQ(grid.GetItemText(4, 2), "a");
    EXPECT_EQ(grid.GetItemText(4, 3), "b");
    EXPECT_EQ(grid.GetItemText(5, 2), "d");
    EXPECT_EQ(grid.GetItemText(5, 3), "5,3");

    // The owner may refuse the change.
    owner.endEditAnswer = -1;
    // The paste still reports success when the owner turns the change down; only the cell's text
    // shows the refusal.
    ASSERT_TRUE(paste("x", CCellID(1, 1)));
    EXPECT_EQ(grid.GetItemText(1, 1), "1,1");
}

TEST_F(GridContentTest, CutAndPasteGoThroughTheClipboard)
{
    MakeGrid(4, 4);
    grid.SetItemText(1, 1, "a");
    grid.SetItemText(2, 1, "b");
    grid.SelectRange(1, 1, 2, 1);
    grid.SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
    // One selected column gives one field per line, so there are line breaks but no tabs.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a\r\nb");
    EXPECT_EQ(grid.GetItemText(1, 1), "");
    grid.SelectRange(1, 3, 1, 3);
    // Only (1, 3) is selected, yet both lines are pasted: the text's shape sets the size and the
    // cell gives the top left corner.
    grid.SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    EXPECT_EQ(grid.GetItemText(1, 3), "a");
    EXPECT_EQ(grid.GetItemText(2, 3), "b");
}

// Drags as a user would: the grid's drag loop sends Qt's drag events to the grid.
QPoint g_dropAt;
// Takes the place of the real drag loop, which would wait for a user. It sends enter, move and
// drop directly to the grid's widget, so the grid has handled the drop before this returns. The
// signature has no room for a position, hence g_dropAt, which each test sets before it starts a
// drag.
DROPEFFECT DropOnPoint(CGridCtrl* grid, QMimeData* data, DROPEFFECT allowed)
{
    QWidget* w = grid->GetWidget();
    // Copy is offered in every case; move only if the grid allows it.
    const Qt::DropActions actions = (allowed & DROPEFFECT_MOVE ? Qt::MoveAction : Qt::IgnoreAction) | Qt::CopyAction;
    QDragEnterEvent enter(g_dropAt, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent move(g_dropAt, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QDropEvent drop(g_dropAt, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    // The result tells the drag's source what happened: an accepted drop counts as a move,
    // anything else as nothing done.
    return drop.isAccepted() ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

TEST_F(GridContentTest, DraggingAHeaderMovesTheColumn)
{
    MakeGrid(4, 5);
    grid.SetColumnsReorderable(true);
    grid.SetColumnWidth(1, 45);
    // The runner is shared by all grids, so the old one is kept and put back at the end; otherwise
    // later tests would drag through this function.
    const auto old = CGridCtrl::SetDragRunner(DropOnPoint);
    g_dropAt = Header(3);
    const QPoint from = Header(1);
    guitest::SendMouse(W(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Moving 8 pixels with the left button held is what turns the press into a drag; the drop runs
    // inside this call.
    guitest::SendMouse(W(), QEvent::MouseMove, from + QPoint(8, 0), Qt::NoButton, Qt::LeftButton);
    guitest::SendMouse(W(), QEvent::MouseButtonRelease, from + QPoint(8, 0), Qt::LeftButton, Qt::NoButton);
    // Column 1 lands on position 3 and the columns between move one to the left: the row's texts
    // 1, 2, 3 become 2, 3, 1. The width of 45 goes along.
    EXPECT_EQ(grid.GetItemText(2, 3), "2,1");
    EXPECT_EQ(grid.GetItemText(2, 1), "2,2");
    EXPECT_EQ(grid.GetItemText(2, 2), "2,3");
    EXPECT_EQ(grid.GetColumnWidth(3), 45);
    EXPECT_EQ(grid.GetMouseMode(), GRIDMOUSE_IDLE);

    // Dropped on itself or below the headers nothing moves.
    for (QPoint at : {Header(2), Centre(2, 4)}) {
        g_dropAt = at;
        const QPoint p = Header(2);
        guitest::SendMouse(W(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(W(), QEvent::MouseMove, p + QPoint(8, 0), Qt::NoButton, Qt::LeftButton);
        guitest::SendMouse(W(), QEvent::MouseButtonRelease, p + QPoint(8, 0), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(grid.GetItemText(2, 2), "2,3");
    }
    CGridCtrl::SetDragRunner(old);
}

TEST_F(GridContentTest, DraggedTextMovesToTheDropCell)
{
    MakeGrid(4, 4);
    grid.EnableDragAndDrop(TRUE);
    const auto old = CGridCtrl::SetDragRunner(DropOnPoint);
    grid.SetItemText(1, 1, "moved");
    // The cell is selected before the press, so the drag carries its text instead of starting a
    // new selection.
    grid.SelectRange(1, 1, 1, 1);
    g_dropAt = Centre(3, 3);
    const QPoint from = Centre(1, 1);
    guitest::SendMouse(W(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(W(), QEvent::MouseMove, from + QPoint(5, 5), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(grid.GetItemText(3, 3), "moved");
    // The source cell is emptied because the runner reported a move.
    EXPECT_EQ(grid.GetItemText(1, 1), "");
    CGridCtrl::SetDragRunner(old);

    // A row drop outside virtual mode has no row order to move.
    grid.MoveRowAfter(1, 2);
    EXPECT_EQ(grid.GetItemText(2, 1), "2,1");
}

// Returns what a shell command prints. Its exit status is not looked at, and a command that cannot
// start gives an empty string, so callers must check the text itself.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST_F(GridContentTest, PrintingToAPdfGivesPagesWithTheFooter)
{
    // 120 rows are too many for one page, which the footer check needs in order to see the count
    // run on.
    MakeGrid(120, 5);
    owner.SetWindowText("Quotes");
    TempDir dir;
    const std::string path = dir.Path() + "/grid.pdf";
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    ASSERT_TRUE(grid.PrintTo(printer));

    const std::string info = RunCommand("pdfinfo '" + path + "'");
    int pages = 0;
    const size_t at = info.find("Pages:");
    // Stops here if pdfinfo gave no page count, since the parse below relies on the position
    // found.
    ASSERT_NE(at, std::string::npos) << info;
    // The 6 skips the label "Pages:"; atoi passes over the blanks that follow it.
    pages = std::atoi(info.c_str() + at + 6);
    EXPECT_GE(pages, 2);
    const std::string text = RunCommand("pdftotext -layout '" + path + "' -");
    // Each page must carry its own number and the same total, so the total has to be known before
    // the first footer is drawn.
    for (int p = 1; p <= pages; ++p)
        EXPECT_NE(text.find("Page " + std::to_string(p) + " of " + std::to_string(pages)), std::string::npos) << text;
    EXPECT_NE(text.find("Quotes"), std::string::npos);
    // The text of the last cell, row 119 and column 4, which shows that printing reached the end
    // of the grid.
    EXPECT_NE(text.find("119,4"), std::string::npos);
    // Leaves the first page as a small picture for people to look at; nothing is checked on it.
    RunCommand("pdftoppm -png -r 40 -f 1 -l 1 '" + path + "' '" + std::string(MORAINE_TEST_TMP) + "/gui-images/grid-print'");
}

} // namespace

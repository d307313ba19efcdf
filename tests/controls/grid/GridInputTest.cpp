// The grid under synthetic keys and mouse: selection, Tab, dividers, editing.
#include "tests/controls/grid/GridFixture.h"

using gridtest::GridTest;

TEST_F(GridTest, ShiftWithArrowsExtendsTheSelectionFromTheAnchor)
{
    MakeGrid(10, 6);
    Click(2, 2);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
    EXPECT_EQ(Selected(), CellRange(2, 2, 2, 2));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 3));
    EXPECT_EQ(Selected(), CellRange(2, 2, 4, 3));
    EXPECT_EQ(grid.GetSelectedCount(), 6);
    // Without Shift the anchor moves with the focus.
    Key(Qt::Key_Down);
    EXPECT_EQ(Selected(), CellRange(5, 3, 5, 3));
    // Up stops at the first scrollable row.
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Up);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 3));
    EXPECT_GE(owner.Count(LVN_ITEMCHANGED), 5);
}

TEST_F(GridTest, ListModeSelectsWholeRows)
{
    MakeGrid(10, 6);
    grid.SetListMode(TRUE);
    Click(2, 3);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), CellRange(2, 1, 3, 5));
    grid.SetRowsSelectFromColumn0(true);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), CellRange(2, 0, 4, 5));
}

TEST_F(GridTest, TabWrapsToTheNextRowAndShiftTabBack)
{
    MakeGrid(6, 4);
    grid.SetRowHeight(3, 0); // a hidden row is skipped
    Click(2, 3);
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 2));
    EXPECT_EQ(Selected(), CellRange(4, 2, 4, 2)); // Tab never extends
    EXPECT_TRUE(grid.SendMessage(WM_GETDLGCODE) & DLGC_WANTTAB);
    grid.SetHandleTabKey(FALSE);
    EXPECT_FALSE(grid.SendMessage(WM_GETDLGCODE) & DLGC_WANTTAB);
}

TEST_F(GridTest, PageKeysOnAGridThatDoesNotScrollGoToTheEnds)
{
    MakeGrid(5, 3);
    Click(2, 1);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
}

TEST_F(GridTest, ArrowsScrollTheFocusIntoView)
{
    MakeGrid(100, 30, 1, 1, CSize(300, 200));
    EXPECT_TRUE(grid.GetScrollBarState() & 0x2);
    Click(1, 1);
    for (int i = 0; i < 40; ++i)
        Key(Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(41, 1));
    EXPECT_TRUE(grid.GetVisibleNonFixedCellRange().InRange(41, 1));
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(99, 29));
    EXPECT_TRUE(grid.GetVisibleNonFixedCellRange().InRange(99, 29));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 0);
    EXPECT_EQ(grid.GetScrollPos32(SB_HORZ), 0);
}

TEST_F(GridTest, CtrlClickOnASelectedCellDeselectsJustThatCell)
{
    MakeGrid(8, 6);
    Click(1, 1);
    Click(3, 3, Qt::ShiftModifier);
    ASSERT_EQ(grid.GetSelectedCount(), 9);
    Click(2, 2, Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelectedCount(), 8);
    EXPECT_FALSE(grid.IsCellSelected(2, 2));
    EXPECT_TRUE(grid.IsCellSelected(3, 3));
    // Ctrl and a new block keeps the old selection.
    Click(6, 5, Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelectedCount(), 9);
}

TEST_F(GridTest, HeaderClicksSelectColumnsAndRowsAndTheCornerEverything)
{
    MakeGrid(5, 4);
    Click(0, 2);
    EXPECT_EQ(Selected(), CellRange(1, 2, 4, 2));
    Click(3, 0);
    EXPECT_EQ(Selected(), CellRange(3, 1, 3, 3));
    Click(0, 0);
    EXPECT_EQ(grid.GetSelectedCount(), 12);
}

TEST_F(GridTest, DraggingAColumnDividerSizesTheColumnLeftOfIt)
{
    MakeGrid(5, 4);
    // Column 1 spans 60..119; its divider is its last pixels.
    const int header = Centre(0, 1).y();
    guitest::SendMouse(W(), QEvent::MouseMove, QPoint(118, header), Qt::NoButton);
    EXPECT_EQ(grid.GetMouseMode(), GRIDMOUSE_OVER_COLUMN_DIVIDER);
    guitest::SendMouse(W(), QEvent::MouseButtonPress, QPoint(118, header), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(grid.GetMouseMode(), GRIDMOUSE_SIZING_COLUMN);
    guitest::SendMouse(W(), QEvent::MouseMove, QPoint(150, header), Qt::NoButton, Qt::LeftButton);
    guitest::SendMouse(W(), QEvent::MouseButtonRelease, QPoint(150, header), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid.GetColumnWidth(1), 90);
    ASSERT_EQ(grid.widthChanges.size(), 1u);
    EXPECT_EQ(grid.widthChanges[0], std::make_pair(1, 90));
    EXPECT_EQ(grid.GetMouseMode(), GRIDMOUSE_IDLE);

    // Near a column's left edge the divider is the one of the column before; past its start it hides.
    guitest::SendMouse(W(), QEvent::MouseButtonPress, QPoint(151, header), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(W(), QEvent::MouseButtonRelease, QPoint(40, header), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid.GetColumnWidth(1), 0);
    grid.SetColumnWidth(1, 60);
    grid.EnableColumnHide(FALSE);
    guitest::SendMouse(W(), QEvent::MouseButtonPress, QPoint(118, header), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(W(), QEvent::MouseButtonRelease, QPoint(20, header), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid.GetColumnWidth(1), 1);
}

TEST_F(GridTest, AHiddenColumnIsNeverUnderThePoint)
{
    MakeGrid(5, 4);
    grid.SetColumnWidth(2, 0);
    EXPECT_EQ(grid.GetCellFromPt(CPoint(125, 30)).col, 3);
    EXPECT_EQ(grid.GetCellFromPt(CPoint(30, 30), FALSE).col, -1);
    EXPECT_EQ(grid.GetCellFromPt(CPoint(30, 30), TRUE).col, 0);
}

TEST_F(GridTest, TypingReplacesTheTextAndEscapeRestoresIt)
{
    MakeGrid(5, 4);
    grid.SetModified(FALSE);
    Click(2, 2);
    Key(Qt::Key_X, Qt::NoModifier, "x");
    CInPlaceEdit* edit = Editor(2, 2);
    ASSERT_NE(edit, nullptr);
    guitest::PumpFor(20); // the first key arrives posted
    EXPECT_EQ(edit->GetWindowText(), "x");
    EXPECT_TRUE(grid.IsItemEditing(2, 2));
    Key(Qt::Key_Y, Qt::NoModifier, "y", edit->GetWidget());
    EXPECT_EQ(edit->GetWindowText(), "xy");
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), edit->GetWidget());
    EXPECT_EQ(grid.GetItemText(2, 2), "2,2");
    EXPECT_FALSE(grid.IsItemEditing(2, 2));
    EXPECT_FALSE(grid.GetModified(2, 2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(W()->findChild<QLineEdit*>(), nullptr);

    // Enter commits, and the owner hears of it.
    Key(Qt::Key_Z, Qt::NoModifier, "z");
    guitest::PumpFor(20);
    ASSERT_NE(Editor(2, 2), nullptr);
    Key(Qt::Key_Return, Qt::NoModifier, "\r", Editor(2, 2)->GetWidget());
    EXPECT_EQ(grid.GetItemText(2, 2), "z");
    EXPECT_TRUE(grid.GetModified(2, 2));
    EXPECT_EQ(owner.Count(LVN_ENDLABELEDITA), 1);
}

TEST_F(GridTest, TheOwnerMayRefuseAnEdit)
{
    MakeGrid(5, 4);
    Click(2, 2);
    owner.endEditAnswer = -1;
    Key(Qt::Key_Q, Qt::NoModifier, "q");
    guitest::PumpFor(20);
    ASSERT_NE(Editor(2, 2), nullptr);
    Key(Qt::Key_Return, Qt::NoModifier, "\r", Editor(2, 2)->GetWidget());
    EXPECT_EQ(grid.GetItemText(2, 2), "2,2");
    owner.beginEditAnswer = -1;
    Key(Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_EQ(Editor(2, 2), nullptr);
}

TEST_F(GridTest, TabMovesTheEditOnToTheNextCell)
{
    MakeGrid(5, 4);
    Click(2, 2);
    Key(Qt::Key_A, Qt::NoModifier, "a");
    guitest::PumpFor(20);
    ASSERT_NE(Editor(2, 2), nullptr);
    Key(Qt::Key_Tab, Qt::NoModifier, "\t", Editor(2, 2)->GetWidget());
    EXPECT_EQ(grid.GetItemText(2, 2), "a");
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
    CInPlaceEdit* next = Editor(2, 3);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetWindowText(), "2,3");
    // The opening key selected the text, so typing replaces it.
    Key(Qt::Key_B, Qt::NoModifier, "b", next->GetWidget());
    EXPECT_EQ(next->GetWindowText(), "b");
    // Opened by a key, arrows end the edit and move on too.
    Key(Qt::Key_Down, Qt::NoModifier, {}, next->GetWidget());
    EXPECT_EQ(grid.GetItemText(2, 3), "b");
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 3));
    ASSERT_NE(Editor(3, 3), nullptr);
}

TEST_F(GridTest, ASecondClickOnTheFocusCellEditsWithTheCaretAtTheEnd)
{
    MakeGrid(5, 4);
    Click(1, 1);
    EXPECT_EQ(Editor(1, 1), nullptr);
    Click(1, 1);
    CInPlaceEdit* edit = Editor(1, 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetWindowText(), "1,1");
    EXPECT_FALSE(edit->GetLineEdit()->hasSelectedText());
    // Opened by the mouse, arrows move the caret instead of leaving.
    Key(Qt::Key_Left, Qt::NoModifier, {}, edit->GetWidget());
    EXPECT_EQ(Editor(1, 1), edit);
    Key(Qt::Key_9, Qt::NoModifier, "9", edit->GetWidget());
    EXPECT_EQ(edit->GetWindowText(), "1,91");
    // Read-only cells do not edit.
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), edit->GetWidget());
    grid.SetItemState(1, 2, grid.GetItemState(1, 2) | CELLSTATE_READONLY);
    Click(1, 2);
    Click(1, 2);
    EXPECT_EQ(Editor(1, 2), nullptr);
}

TEST_F(GridTest, TheEditorGrowsWithItsTextUpToTheGridEdge)
{
    MakeGrid(5, 4, 1, 1, CSize(300, 200));
    Click(1, 3);
    Key(Qt::Key_W, Qt::NoModifier, "w");
    guitest::PumpFor(20);
    CInPlaceEdit* edit = Editor(1, 3);
    ASSERT_NE(edit, nullptr);
    const int startWidth = edit->GetWidget()->width();
    for (int i = 0; i < 12; ++i)
        Key(Qt::Key_W, Qt::NoModifier, "w", edit->GetWidget());
    EXPECT_GT(edit->GetWidget()->width(), startWidth);
    EXPECT_LE(edit->GetWidget()->geometry().right() + 1, grid.GetClientRect().right);
}

TEST_F(GridTest, ARightClickMovesTheFocusAndKeepsTheSelection)
{
    MakeGrid(6, 4);
    Click(1, 1);
    Click(2, 2, Qt::ShiftModifier);
    guitest::SendMouse(W(), QEvent::MouseButtonPress, Centre(4, 3), Qt::RightButton, Qt::RightButton);
    guitest::SendMouse(W(), QEvent::MouseButtonRelease, Centre(4, 3), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 3));
    EXPECT_EQ(Selected(), CellRange(1, 1, 2, 2));
    EXPECT_EQ(owner.Count(NM_RCLICK), 1);
}

TEST_F(GridTest, ScrollBarsFollowWhatDoesNotFit)
{
    MakeGrid(50, 10, 1, 1, CSize(200, 150));
    EXPECT_EQ(grid.GetScrollBarState(), 3);
    // The wheel posts three lines a notch.
    guitest::SendWheel(W(), QPoint(50, 50), -120);
    guitest::PumpFor(20);
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 60);
    EXPECT_EQ(grid.GetTopleftNonFixedCell(), CCellID(4, 1));
    // At the end a line down changes nothing.
    grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    const int bottom = grid.GetScrollPos32(SB_VERT);
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), bottom);
    // Fixed cells that fill the window leave nothing to scroll.
    grid.SetFixedColumnCount(4);
    EXPECT_EQ(grid.GetScrollBarState(), 0);
    SCROLLINFO si;
    grid.GetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(si.nMax, 0);
}

TEST_F(GridTest, DoubleClickingADividerSizesTheColumnToItsCells)
{
    MakeGrid(10, 4);
    grid.SetColumnWidth(1, 20);
    // Column 1 now spans 60..79: "0,1" in a fixed cell needs 3 x 6 + two 6-pixel margins + 2.
    const QPoint divider(78, Centre(0, 1).y());
    guitest::SendMouse(W(), QEvent::MouseMove, divider, Qt::NoButton);
    guitest::SendMouse(W(), QEvent::MouseButtonDblClick, divider, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(grid.GetColumnWidth(1), 32);
}

TEST_F(GridTest, ShiftTabMovesTheEditBack)
{
    MakeGrid(5, 4);
    Click(2, 2);
    Key(Qt::Key_F2);
    ASSERT_NE(Editor(2, 2), nullptr);
    Key(Qt::Key_Backtab, Qt::ShiftModifier, {}, Editor(2, 2)->GetWidget());
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
    EXPECT_NE(Editor(2, 1), nullptr);
    EXPECT_EQ(Editor(2, 2), nullptr);
}

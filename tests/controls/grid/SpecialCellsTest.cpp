// The check-box and numeric cells.
#include "controls/grid/GridCellCheck.h"
#include "controls/grid/GridCellNumeric.h"
#include "tests/controls/grid/GridFixture.h"

using namespace gridtest;

namespace {

using SpecialCellsTest = GridTest;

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
    EXPECT_TRUE(check->SetCheck(FALSE));
    grid.SetItemState(2, 1, grid.GetItemState(2, 1) | CELLSTATE_READONLY);
    guitest::RenderWindow(&grid);
    const CRect box = check->GetCheckRect();
    CRect text, cell;
    grid.GetCellRect(1, 1, &cell);
    text = cell;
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
    grid.SetItemText(1, 1, "");
    grid.SetFocusCell(1, 1);
    Key(Qt::Key_4, Qt::NoModifier, "4");
    CInPlaceEdit* edit = Editor(1, 1);
    ASSERT_TRUE(edit);
    QLineEdit* line = edit->GetLineEdit();
    guitest::WaitUntil([&] { return line->text() == "4"; });
    for (auto [key, text] : {std::pair{Qt::Key_A, "a"}, {Qt::Key_2, "2"}, {Qt::Key_Minus, "-"}})
        Key(key, Qt::NoModifier, text, line);
    EXPECT_EQ(line->text().toStdString(), "42");
    Key(Qt::Key_Return, Qt::NoModifier, "\r", line);
    EXPECT_EQ(grid.GetItemText(1, 1), "42");
    EXPECT_TRUE(grid.GetModified(1, 1));
}

} // namespace

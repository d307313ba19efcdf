#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "controls/grid/InPlaceEdit.h"
#include "controls/paramgrid/DBCParamGrid.h"
#include "platform/gui/TextMetrics.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

TEST(ParamGridTest, ASingleClickEditsTheCellAndTheValueIsCommitted)
{
    guitest::EnsureQApplication();
    ScopedFixedTextMetrics metrics;
    CWnd owner;
    ASSERT_TRUE(owner.Create("params", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(40, 40, 400, 500), nullptr));
    owner.GetWidget()->activateWindow();
    QApplication::setActiveWindow(owner.GetWidget());
    CDBCParamGrid grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 320, 440), &owner, 301));
    EXPECT_EQ(grid.GetRowCount(), 17);
    EXPECT_EQ(grid.GetColumnCount(), 5);
    EXPECT_EQ(grid.GetRowHeight(3), 24);
    EXPECT_EQ(grid.GetColumnWidth(2), 60);
    grid.SetItemText(0, 1, "Name");
    grid.SetItemText(2, 1, "N");
    grid.SetItemText(2, 2, "12");

    CRect rc;
    ASSERT_TRUE(grid.GetCellRect(2, 2, &rc));
    const QPoint p(rc.CenterPoint().x, rc.CenterPoint().y);
    guitest::SendMouse(grid.GetWidget(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(grid.GetWidget(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    auto* edit = dynamic_cast<CInPlaceEdit*>(grid.GetCell(2, 2)->GetEditWnd());
    ASSERT_TRUE(edit);
    guitest::SaveTestImage(guitest::RenderWindow(&grid), "param-grid-editing");
    QLineEdit* line = edit->GetLineEdit();
    line->setText("20");
    guitest::SendKey(line, Qt::Key_Return, Qt::NoModifier, "\r");
    guitest::SendKey(line, Qt::Key_Return, Qt::NoModifier, "\r", QEvent::KeyRelease);
    EXPECT_EQ(grid.GetItemText(2, 2), "20");

    // Without the flag a click only selects.
    grid.SetClickEdits(FALSE);
    guitest::SendMouse(grid.GetWidget(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(grid.GetWidget(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(grid.GetCell(2, 2)->IsEditing());
}

} // namespace

/*
 * Checks a parameter grid inside a visible owner window: its preset layout, editing by a single
 * click, and drawing cell images from a shared image list. Both tests set up the application and
 * fixed text metrics, then create the owner, then the grid in it. In the first, mouse events sent
 * to the grid open an in-place editor, and Return sent to its line edit writes the text back to
 * the cell. In the second, the image list is installed before the grid is created and removed
 * before the local list is destroyed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "controls/gdi/SmallImageList.h"
#include "controls/grid/InPlaceEdit.h"
#include "controls/paramgrid/DBCParamGrid.h"
#include "platform/gui/ImageList.h"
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
    // Rows, columns and sizes are already in place after Create; the test sets none of them.
    EXPECT_EQ(grid.GetRowCount(), 17);
    EXPECT_EQ(grid.GetColumnCount(), 5);
    EXPECT_EQ(grid.GetRowHeight(3), 24);
    EXPECT_EQ(grid.GetColumnWidth(2), 60);
    grid.SetItemText(0, 1, "Name");
    grid.SetItemText(2, 1, "N");
    grid.SetItemText(2, 2, "12");

    CRect rc;
    ASSERT_TRUE(grid.GetCellRect(2, 2, &rc));
    // The centre of the cell keeps the click away from its borders, where it might not count as a
    // click on the cell.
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

namespace {

TEST(ParamGridTest, TheGridDrawsFromTheProgramsSmallImageList)
{
    guitest::EnsureQApplication();
    ScopedFixedTextMetrics metrics;
    // Two 10 x 10 images (small enough for a cell less its margins): red and green.
    QImage strip(20, 10, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            strip.setPixel(x, y, qRgb(0, 160, 0));
    CImageList images;
    ASSERT_TRUE(images.Create(10, 10));
    // Add returns the index of the first image it took from the strip. The mask colour occurs
    // nowhere in the strip, so neither image has transparent pixels.
    ASSERT_EQ(images.Add(strip, RGB(255, 0, 255)), 0);
    SetSmallImageList(&images);

    CWnd owner;
    ASSERT_TRUE(owner.Create("params", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(40, 40, 400, 500), nullptr));
    CDBCParamGrid grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 320, 440), &owner, 301));
    EXPECT_EQ(grid.GetImageList(), &images);
    grid.SetItemText(1, 1, "N");
    // The last argument is the image index: 0 is the red half of the strip, 1 the green.
    grid.SetItemImage(1, 1, 1);
    const QImage image = guitest::RenderWindow(&grid);
    guitest::SaveTestImage(image, "param-grid-image");
    CRect rc;
    ASSERT_TRUE(grid.GetCellRect(1, 1, &rc));
    // One pixel of the exact green is enough, wherever the cell places its image: 160 is 0xA0,
    // which gives 0x00A000.
    bool green = false;
    for (int x = rc.left; x < rc.right; ++x)
        for (int y = rc.top; y < rc.bottom; ++y)
            green = green || guitest::PixelRgb(image, x, y) == 0x00A000u;
    EXPECT_TRUE(green);
    SetSmallImageList(nullptr);
}

} // namespace

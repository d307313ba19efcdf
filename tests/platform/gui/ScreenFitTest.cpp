// Where a top-level window goes on a screen that may hold less than it asks
// for: inside the free area with its frame, centred where it can be.

#include "platform/gui/ScreenFit.h"
#include "platform/gui/QtTranslations.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Checks the arithmetic that places a window's client rectangle in a free area, from a table of
// sizes and centres, and then the captions of Qt's standard message box buttons once the
// translations are installed. Only the second needs a QApplication, since it builds a widget.
TEST(ScreenFit, WindowsLieInsideTheFreeAreaWithTheirFrames)
{
    const QMargins frame(4, 30, 4, 4);
    const QRect area(0, 0, 800, 500); // a 1600 x 1000 screen at scale 2
    const struct {
        const char* what;
        QSize size;
        QPoint centre;
        // The client rectangle without its frame. QRect's centre counts the last pixel, so a width
        // of 400 centred on 400 starts at 400 - 399 / 2 = 201.
        QRect expected;
    } cases[] = {
        {"fits where it is centred", QSize(400, 300), QPoint(400, 250), QRect(201, 101, 400, 300)},
        {"centred on a point near the bottom: moved up", QSize(499, 388), QPoint(512, 384), QRect(263, 108, 499, 388)},
        {"near the top left corner: moved in", QSize(300, 200), QPoint(10, 10), QRect(4, 30, 300, 200)},
        {"taller than the area: cut to it", QSize(720, 540), QPoint(400, 250), QRect(41, 30, 720, 466)},
        {"wider and taller: both cut", QSize(2000, 1000), QPoint(400, 250), QRect(4, 30, 792, 466)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect r = FitInArea(c.size, c.centre, area, frame);
        EXPECT_EQ(r, c.expected);
        EXPECT_TRUE(area.contains(r.marginsAdded(frame)));
    }
    // The frame takes 4 + 4 across and 30 + 4 down, leaving 800 - 8 = 792 by 500 - 34 = 466.
    EXPECT_EQ(RoomInArea(area, frame), QSize(792, 466));
}

TEST(QtTranslations, StandardButtonsReadInChinese)
{
    guitest::EnsureQApplication();
    ASSERT_TRUE(InstallQtChineseTranslations()) << "qt6-translations-l10n is not installed";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text().toStdString(), "确定");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), "取消");
    // Searched for, not compared, so that a mnemonic beside the word does not matter.
    EXPECT_NE(box.button(QMessageBox::Yes)->text().toStdString().find("是"), std::string::npos);
    EXPECT_NE(box.button(QMessageBox::No)->text().toStdString().find("否"), std::string::npos);
}

} // namespace

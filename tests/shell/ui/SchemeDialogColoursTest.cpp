// A window given the scheme's colours takes them now and again when the
// user changes the scheme; one that is gone is skipped.

#include "foundation/profile/SettingsManager.h"
#include "platform/gui/QtConvert.h"
#include "shell/scheme/ui/SchemeDialogColours.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SchemeDialogColoursTest, AWindowTakesTheSchemeAndFollowsItsChange)
{
    guitest::EnsureQApplication();
    CSettingsManager settings;
    settings.m_nSchemeCount = 2;
    for (int s = 0; s < 2; ++s)
        for (int c = 0; c < kSchemeColorCount; ++c)
            settings.m_schemes[s][c] = s == 0 ? RGB(0, 0, c) : RGB(250, 250, 200 + c);
    settings.m_nCurrentScheme = 0;
    CSchemeDrawObjects objects(settings);
    CSchemeDrawObjects* old = GetSchemeDrawObjects();
    SetSchemeDrawObjects(&objects);

    // Under a style sheet, as in the main frame's work area, a palette
    // passes to no control by itself.
    QWidget area;
    area.setStyleSheet("QSplitter::handle { background: gray; }");
    auto* window = new QWidget(&area);
    auto* field = new QLineEdit(window);
    auto* own = new QLineEdit(window);
    QPalette ownColours = own->palette();
    ownColours.setColor(QPalette::Base, QColor(1, 2, 3));
    own->setPalette(ownColours);
    auto gone = std::make_unique<QWidget>();
    ApplySchemeToDialog(window);
    ApplySchemeToDialog(gone.get());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(window->palette().color(QPalette::WindowText), QColor(0, 0, 1));
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(0, 0, 8)); // the list background
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(0, 0, 10));
    EXPECT_TRUE(window->autoFillBackground());
    EXPECT_EQ(own->palette().color(QPalette::Base), QColor(1, 2, 3));
    // A control made later takes it when the window is shown.
    auto* later = new QLineEdit(window);
    area.show();
    EXPECT_EQ(later->palette().color(QPalette::Base), QColor(0, 0, 8));

    gone.reset();
    settings.m_nCurrentScheme = 1;
    objects.Rebuild(settings);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(250, 250, 200));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(250, 250, 210));
    EXPECT_EQ(later->palette().color(QPalette::Base), QColor(250, 250, 208));
    EXPECT_EQ(own->palette().color(QPalette::Base), QColor(1, 2, 3));
    SetSchemeDrawObjects(old);
}

} // namespace

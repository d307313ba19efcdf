// The appearance page as the user works it: a swatch colours the chosen
// entry in the preview, saving and deleting schemes update the combo, and
// the settings tree puts any later page under "外观".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "foundation/profile/SettingsManager.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "shell/settings/ui/CategoriesTreeNavigator.h"
#include "shell/settings/ui/FacePreview.h"
#include "shell/settings/ui/SetFaceDlg.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

// The tests work a shown CSetFaceDlg through mouse presses and command messages, then read the
// outcome from the combo, the editor and the pixels of the preview; the last test fills the
// settings tree on its own. SetUp needs the QApplication and the loaded schemes before it builds
// the page, and sets the name callback before a test clicks. The page is declared after the
// settings it works on, so it is destroyed before them.
class FacePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        settings.SetSystemFolder(dir.Path() + "/");
        settings.LoadSchemes();
        page = std::make_unique<CSetFaceDlg>(settings);
        // Takes the place of the name prompt. typedName is read at the click, so a test sets it
        // beforehand; an empty one counts as cancelled.
        page->m_askSchemeName = [this](std::string& name) {
            name = typedName;
            return !typedName.empty();
        };
        ASSERT_TRUE(page->Create(CSetFaceDlg::IDD));
        page->GetWidget()->resize(760, 480);
        page->GetWidget()->show();
        guitest::PumpFor(30);
    }
    // Sends what a button click would send. SendMessage returns after the handler has run, so
    // results can be checked on the next line.
    void Click(UINT id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    TempDir dir;
    CSettingsManager settings;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CSetFaceDlg> page;
    std::string typedName;
};

TEST_F(FacePageTest, ASwatchColoursTheChosenEntryInThePreview)
{
    EXPECT_EQ(page->Schemes()->count(), kBuiltinSchemeCount);
    EXPECT_EQ(page->Schemes()->currentIndex(), 0);
    EXPECT_EQ(page->Colours()->count(), 41);
    page->Colours()->setCurrentRow(0); // "背景"
    CFacePalette* palette = page->Palette();
    guitest::RenderWidget(palette); // the swatches' places come with a paint
    const QRect red = palette->SwatchRect(13);
    // An empty rectangle would send the press to a point outside the swatch.
    ASSERT_FALSE(red.isEmpty());
    guitest::SendMouse(palette, QEvent::MouseButtonPress, red.center(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(page->Editor().WorkingColor(0), RGB(255, 0, 0));
    EXPECT_TRUE(page->Editor().m_bChanged);
    const QImage preview = guitest::RenderWidget(page->Preview());
    // A point close to the right edge, expected to show plain background. The pixel is read as
    // RRGGBB, so red is 0xFF0000 here while RGB(255, 0, 0) has it in the low byte.
    EXPECT_EQ(guitest::PixelRgb(preview, preview.width() - 3, 30), 0xFF0000u);
    guitest::SaveTestImage(guitest::RenderWindow(page.get()), "face-page-red-background");
}

TEST_F(FacePageTest, SavedAndDeletedSchemesShowInTheCombo)
{
    typedName = "我的方案";
    Click(CSetFaceDlg::IDC_SAVE_SCHEME);
    ASSERT_EQ(page->Schemes()->count(), kBuiltinSchemeCount + 1);
    // The new scheme is appended, so its index equals the former count.
    EXPECT_EQ(page->Schemes()->currentIndex(), kBuiltinSchemeCount);
    EXPECT_EQ(page->Schemes()->currentText(), QStringLiteral("我的方案"));

    // Queued before the click, because deleting asks while the message is being handled.
    boxes.Answer(IDYES);
    Click(CSetFaceDlg::IDC_DELETE_SCHEME);
    EXPECT_EQ(page->Schemes()->count(), kBuiltinSchemeCount);
    // The selection moves to the scheme before the deleted one, here the last built-in.
    EXPECT_EQ(page->Schemes()->currentIndex(), kBuiltinSchemeCount - 1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"确定删除配色方案'我的方案'吗"});

    // Cancelled name: nothing.
    typedName.clear();
    Click(CSetFaceDlg::IDC_SAVE_SCHEME);
    EXPECT_EQ(page->Schemes()->count(), kBuiltinSchemeCount);
}

TEST(CategoriesTree, PagesAfterTheThirdGoUnderFace)
{
    guitest::EnsureQApplication();
    CCategoriesTreeNavigator tree;
    std::vector<int> shown;
    // Pages count from 0: 0 to 2 go under 常用设置, while 3 and 4 go under 外观.
    tree.Fill({"设置", "外挂", "快捷键", "外观", "新的一页"}, [&shown](int page) { shown.push_back(page); });
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("常用设置"));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("外观"));
    ASSERT_EQ(tree.topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree.PageNode(4)->parent(), tree.topLevelItem(1));
    tree.setCurrentItem(tree.PageNode(4));
    tree.setCurrentItem(tree.topLevelItem(0)); // a category shows no page
    // The callback ran once, for page 4; choosing the category afterwards added nothing.
    EXPECT_EQ(shown, std::vector<int>{4});
}

} // namespace

// The about box: its texts, the link it follows, and a picture of it.

#include "shell/ui/AboutDlg.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(AboutDlgTest, TheBoxShowsTheProductAndVersion)
{
    guitest::EnsureQApplication();
    CAboutDlg dlg({"冰碛分析系统", "专业版", "https://example.org", "123456"});
    ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX));
    EXPECT_EQ(dlg.GetWindowText(), "冰碛分析系统专业版");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_VERSION), "  V2.0.120505");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_MAKER), "");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_CONTACT), "QQ群:123456");
    auto* web = qobject_cast<QLabel*>(dlg.GetDlgItemWidget(IDC_ABOUT_WEB));
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->openExternalLinks());
    EXPECT_TRUE(web->text().contains("href=\"https://example.org\""));
    dlg.ShowWindow(SW_SHOW);
    guitest::SaveTestImage(guitest::RenderWindow(&dlg), "about_box");
    dlg.DestroyWindow();
}

TEST(AboutDlgTest, WithoutAWebAddressNothingIsFollowed)
{
    guitest::EnsureQApplication();
    struct Case {
        const char* website;
        const char* target;
        const char* contactLine;
    } cases[] = {
        {"", "#", ""},
        {"javascript:alert(1)", "javascript:alert(1)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.website);
        CAboutDlg dlg({"冰碛", "", c.website, ""});
        ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX));
        EXPECT_EQ(dlg.WebTarget(), c.target);
        EXPECT_EQ(dlg.GetWindowText(), "冰碛");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_CONTACT), c.contactLine);
        auto* web = qobject_cast<QLabel*>(dlg.GetDlgItemWidget(IDC_ABOUT_WEB));
        ASSERT_NE(web, nullptr);
        EXPECT_FALSE(web->openExternalLinks());
        EXPECT_EQ(web->text().toStdString(), std::string("网址:") + c.website);
        dlg.DestroyWindow();
    }
}

} // namespace

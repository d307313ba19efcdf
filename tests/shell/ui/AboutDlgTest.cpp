// The about box: its texts, the link it follows, and a picture of it.

#include "platform/gui/WebUrlOpener.h"
#include "shell/ui/AboutDlg.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Links handed to the desktop, captured instead of opened.
struct CapturedLinks {
    // The launcher being replaced goes into previous, and the destructor hands it back, so a test
    // that ends early on a failed ASSERT still restores it.
    CapturedLinks()
    {
        // The lambda holds this, so the object has to stay where it was built for as long as the
        // launcher is installed. Returning true reports the link as opened.
        previous = SetWebUrlLauncher([this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        });
    }
    ~CapturedLinks() { SetWebUrlLauncher(std::move(previous)); }
    std::vector<std::string> opened;
    WebUrlLauncher previous;
};

// A click is a press and a release at the same point inside the widget. The release carries
// Qt::NoButton because Qt reports the buttons still held after the event.
void Click(CWnd& wnd)
{
    guitest::SendMouse(wnd.GetWidget(), QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(wnd.GetWidget(), QEvent::MouseButtonRelease, QPoint(3, 3), Qt::LeftButton, Qt::NoButton);
}

TEST(AboutDlgTest, TheBoxShowsTheProductAndVersionAndItsLinkOpensTheSite)
{
    guitest::EnsureQApplication();
    CapturedLinks links;
    // The first two strings are joined into the window title, the third is the web address and the
    // fourth ends up behind "QQ群:".
    CAboutDlg dlg({"冰碛分析系统", "专业版", "https://example.org", "123456"});
    ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX));
    EXPECT_EQ(dlg.GetWindowText(), "冰碛分析系统专业版");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_VERSION), "  V2.0.120505");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_MAKER), "");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_CONTACT), "QQ群:123456");
    ASSERT_EQ(dlg.GetDlgItemWidget(IDC_ABOUT_WEB), dlg.WebLink().GetWidget()) << "the link holds the web line";
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_WEB), "网址:https://example.org");
    EXPECT_EQ(dlg.WebLink().GetURL(), "https://example.org");
    dlg.ShowWindow(SW_SHOW);
    guitest::SaveTestImage(guitest::RenderWindow(&dlg), "about_box");
    Click(dlg.WebLink());
    EXPECT_EQ(links.opened, std::vector<std::string>{"https://example.org"});
    EXPECT_TRUE(dlg.WebLink().m_bVisited);
    dlg.DestroyWindow();
}

TEST(AboutDlgTest, WithoutAWebAddressNothingIsFollowed)
{
    guitest::EnsureQApplication();
    CapturedLinks links;
    struct Case {
        const char* website;
        const char* target;
    } cases[] = {
        {"", "#"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"file:///etc/passwd", "file:///etc/passwd"},
    };
    // An empty address gives the target "#", while the script and file addresses stay as the
    // target unchanged. In all three rounds the click must leave the link unvisited.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.website);
        CAboutDlg dlg({"冰碛", "", c.website, ""});
        ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX));
        EXPECT_EQ(dlg.WebTarget(), c.target);
        EXPECT_EQ(dlg.GetWindowText(), "冰碛");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_CONTACT), "");
        // The web line shows the address as it was given, even when the click does not follow it.
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ABOUT_WEB), std::string("网址:") + c.website);
        Click(dlg.WebLink());
        EXPECT_FALSE(dlg.WebLink().m_bVisited);
        dlg.DestroyWindow();
    }
    // One capture spans all the rounds, so a link opened in any of them would show up here.
    EXPECT_TRUE(links.opened.empty());
}

} // namespace

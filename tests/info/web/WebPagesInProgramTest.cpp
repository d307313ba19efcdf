// Web pages as the user meets them in the real main frame, served by a small
// HTTP server of the test on 127.0.0.1: a link of the link tree opens in the
// chart's web region (网页浏览, from the side panel's region menu) and its
// page's title and text are read back from the page; a page from the
// internet ("remote.example", which the engine is told lies at 127.0.0.1)
// shown in the web pane cannot open a local file or a page of the local
// network, its pop-up opens in the pane only when the user clicked, back
// returns to it, and a download waits for a folder the user confirms.

#include "tests/app/inuse/ProgramInUse.h"

#include "info/WebUrl.h"
#include "info/ui/WebBroseRegion.h"
#include "info/ui/WebLinkTreeCtrl.h"
#include "info/ui/WebBrowseView.h"
#include "info/ui/WebUrlPanel.h"
#include "panels/ui/SheetPanelWnd.h"
#include "platform/gui/WebPageView.h"
#include "platform/gui/WebProfile.h"
#include "platform/gui/WebUrlOpener.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/net/LoopbackServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

// Long enough for the engine's first start on a loaded machine.
constexpr int kPageWaitMs = 60000;

// The pages of the test's web server, by path (query left out).
class CPageServer {
public:
    CPageServer()
        : m_server([this](nettest::PeerConnection& c) { Serve(c); })
    {
    }
    unsigned Port() const { return m_server.Port(); }
    std::string Local(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(Port()) + path;
    }
    std::string Remote(const std::string& path) const
    {
        return "http://remote.example:" + std::to_string(Port()) + path;
    }
    // How many times the path was asked for.
    int Requests(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests[path];
    }

private:
    void Serve(nettest::PeerConnection& c)
    {
        const std::string head = c.ReadUntil("\r\n\r\n", 2000);
        const size_t start = head.find(' ');
        if (start == std::string::npos)
            return;
        std::string path = head.substr(start + 1, head.find(' ', start + 1) - start - 1);
        path = path.substr(0, path.find('?'));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_requests[path];
        }
        std::string type = "text/html; charset=utf-8";
        std::string extra;
        std::string body;
        const std::string port = std::to_string(Port());
        if (path == "/quote") {
            body = "<html><head><title>浦发银行 行情</title></head><body style='background:#fff'>"
                   "<h1>浦发银行</h1><p>代码 600000 今日资讯</p></body></html>";
        } else if (path == "/remote") {
            body = "<html><head><title>远端页</title></head><body><h1>远端页</h1>"
                   "<p><a id='file' href='file:///etc/hostname'>本机文件</a></p>"
                   "<p><a id='local' href='http://127.0.0.1:" + port + "/inner'>内网页</a></p>"
                   "<p><a id='next' href='/next'>下一页</a></p>"
                   "<p><a id='popup' href='/popup' target='_blank'>弹出页</a></p>"
                   "<p><a id='file2' href='/table.csv'>下载表格</a></p>"
                   "<img src='http://127.0.0.1:" + port + "/inner-picture'></body></html>";
        } else if (path == "/next") {
            body = "<html><head><title>下一页</title></head><body>下一页</body></html>";
        } else if (path == "/popup") {
            body = "<html><head><title>弹出页</title></head><body>弹出页</body></html>";
        } else if (path == "/table.csv") {
            type = "text/csv";
            extra = "Content-Disposition: attachment; filename=\"table.csv\"\r\n";
            body = "代码,名称\r\n600000,浦发银行\r\n";
        } else {
            c.Write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        c.Write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\n" + extra +
                "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }

    std::mutex m_mutex;
    std::map<std::string, int> m_requests;
    nettest::LoopbackServer m_server;
};

// What the page's script gives, waited for with a deadline.
std::string PageScript(QWebEnginePage* page, const QString& script)
{
    std::string result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v.toString().toStdString();
        done = true;
    });
    guitest::WaitUntil([&] { return done; }, kPageWaitMs);
    return result;
}

// Clicks the page's element as a user does (a mouse click on the page).
void ClickElement(CWebPageView* view, const char* id)
{
    QWebEngineView* engine = view->EngineView();
    const std::string at = PageScript(engine->page(),
        QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                       "return Math.round(r.left+4)+','+Math.round(r.top+r.height/2);})()")
            .arg(QString::fromLatin1(id)));
    const size_t comma = at.find(',');
    ASSERT_NE(comma, std::string::npos) << at;
    const QPoint point(std::stoi(at.substr(0, comma)), std::stoi(at.substr(comma + 1)));
    QWidget* input = engine->focusProxy();
    ASSERT_TRUE(input);
    guitest::SendMouse(input, QEvent::MouseMove, point, Qt::NoButton);
    guitest::SendMouse(input, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(input, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}

bool LoadedWithTitle(CWebPageView* view, const std::string& title)
{
    return guitest::WaitUntil(
        [&] { return view->EngineView() && view->Title() == title && !view->EngineView()->page()->isLoading(); },
        kPageWaitMs);
}

bool Refused(CWebPageView* view, const std::string& address)
{
    return guitest::WaitUntil([&] {
        const auto& r = view->RefusedAddresses();
        return std::find(r.begin(), r.end(), address) != r.end();
    }, kPageWaitMs);
}

// The folders the engine keeps a profile's data in (cache, cookies, site
// storage) anywhere under the folder.
std::string EngineFoldersUnder(const std::string& folder)
{
    QStringList found;
    QDirIterator it(QString::fromStdString(folder), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        if (name.contains(QLatin1String("QtWebEngine")) || name == QLatin1String("Cache") ||
            name == QLatin1String("storage") || name == QLatin1String("cache"))
            found << path;
    }
    return found.join(QLatin1Char('\n')).toStdString();
}

class WebPagesInProgram : public ProgramInUse {
protected:
    void SetUp() override
    {
        // Before the engine starts: the test's "remote" host is the local server.
        const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
        const std::string all = std::string(flags ? flags : "") + " \"--host-resolver-rules=MAP remote.example 127.0.0.1\"";
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", all.c_str(), 1);
        if (!QCoreApplication::instance())
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // as the program does
        setenv("XDG_CACHE_HOME", m_dir.File("xdg-cache").c_str(), 1);
        ProgramInUse::SetUp();
        ASSERT_TRUE(OpenChart());
        m_previousLauncher = SetWebUrlLauncher([this](const QUrl& url) {
            m_launched.push_back(url.toString().toStdString());
            return true;
        });
    }
    void TearDown() override
    {
        SetWebUrlLauncher(m_previousLauncher);
        SetWebDownloadFolderPrompt(nullptr);
        ProgramInUse::TearDown();
    }
    CSheetPanelWnd* SidePanel() const
    {
        for (CBaseChartRegion* region : ChartView()->Logic().PageRegions())
            if (auto* panel = dynamic_cast<CSheetPanelWnd*>(region))
                return panel;
        return nullptr;
    }
    // A picture of the screen (what the display shows, the engine's drawing included).
    void SaveScreen(const std::string& name)
    {
        guitest::PumpFor(300);
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_TRUE(screen);
        guitest::SaveTestImage(screen->grabWindow(0).toImage(), name);
    }

    CPageServer m_server;
    WebUrlLauncher m_previousLauncher;
    std::vector<std::string> m_launched;
};

// 网页浏览 from the side panel's region menu, then the tab of a common link:
// the page for the chart's security is shown in the region, read back from
// the page itself; the profile's data lies in the data root.
TEST_F(WebPagesInProgram, CommonLinkOpensInTheChartsWebRegion)
{
    CWebUrlTree* links = CWebUrlTree::GetGlobal();
    ASSERT_TRUE(links);
    ASSERT_TRUE(links->AddLink(links->Group(0), new CWebUrlItem("本地行情", "BDHQ", m_server.Local("/quote?code=XXXXXX")), TRUE));
    ASSERT_TRUE(links->SetCommon("本地行情", TRUE));
    const int index = links->CommonIndexOf(links->FindLink("本地行情"));
    ASSERT_GE(index, 0);

    // The page's layout holds the web region (the add-region menu does not offer it).
    CSheetPanelWnd* panel = SidePanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->ToggleRegionOfKind(CWebBroseRegion::kKind));
    QWidget* view = ChartView()->GetWidget();
    auto* web = dynamic_cast<CWebBroseRegion*>(panel->FindRegion(CWebBroseRegion::kKind));
    ASSERT_TRUE(web);
    ASSERT_EQ(panel->ShownRegion(), web);
    ASSERT_TRUE(web->Page());

    // The user picks the link's tab.
    ChartView()->Invalidate();
    guitest::PumpFor(50);
    const CPoint tab = web->TabRect(index).CenterPoint();
    guitest::SendMouse(view, QEvent::MouseButtonPress, QPoint(tab.x, tab.y), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseButtonRelease, QPoint(tab.x, tab.y), Qt::LeftButton);
    EXPECT_EQ(web->CurrentIndex(), index);
    const std::string address = m_server.Local("/quote?code=600000");
    EXPECT_EQ(web->Address(), address);
    CWebPageView* page = web->Page();
    ASSERT_TRUE(LoadedWithTitle(page, "浦发银行 行情")) << page->Title();
    EXPECT_EQ(PageScript(page->EngineView()->page(), QStringLiteral("document.body.innerText")),
              "浦发银行\n\n代码 600000 今日资讯");
    EXPECT_EQ(page->PageAddress(), address);
    EXPECT_TRUE(m_launched.empty()) << "shown inside, not in the desktop's browser";

    // The page lies over the region's data area, shown.
    ASSERT_TRUE(guitest::WaitUntil([&] { return page->isVisible(); }));
    const CRect data = web->DataRect();
    EXPECT_EQ(page->geometry(), QRect(data.left, data.top, data.Width(), data.Height()));
    SaveScreen("web-region-page");

    // Cookies and cache in the data root, nothing in the user's folders.
    const std::string storage = WebStorageFolder();
    EXPECT_EQ(storage, m_dir.File("home") + "/WebData");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(storage)).isDir());
    EXPECT_EQ(EngineFoldersUnder(m_dir.File("xdg")), "");
    EXPECT_EQ(EngineFoldersUnder(m_dir.File("xdg-cache")), "");
    EXPECT_NE(EngineFoldersUnder(storage), "");
}

// A remote page in the web pane: its links to a local file and to the local
// network are refused (and its picture from the local network never asked
// for); a clicked pop-up opens in the pane, back returns; a download goes
// only to a folder the user confirmed.
TEST_F(WebPagesInProgram, RemotePageCannotReachThisMachineAndItsPopupsAndDownloadsAreTheUsers)
{
    CWebUrlTree* links = CWebUrlTree::GetGlobal();
    ASSERT_TRUE(links);
    ASSERT_TRUE(links->AddLink(links->Group(0), new CWebUrlItem("远端资讯", "YDZX", m_server.Remote("/remote")), TRUE));
    CWebUrlPanel* pane = GetWebUrlPanel(true);
    ASSERT_TRUE(pane);
    pane->Show();
    pane->Tree()->Refill();
    // The user clicks the link in the pane's link tree.
    QTreeWidgetItem* item = pane->Tree()->ItemOfLink(links->FindLink("远端资讯"));
    ASSERT_TRUE(item);
    pane->Tree()->scrollToItem(item);
    const QRect at = pane->Tree()->visualItemRect(item);
    guitest::SendMouse(pane->Tree()->viewport(), QEvent::MouseButtonPress, at.center(), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(pane->Tree()->viewport(), QEvent::MouseButtonRelease, at.center(), Qt::LeftButton, Qt::NoButton);
    const std::string remote = m_server.Remote("/remote");
    CWebPageView* page = pane->View()->Page();
    ASSERT_TRUE(LoadedWithTitle(page, "远端页")) << page->Title();
    EXPECT_EQ(page->PageAddress(), remote);
    EXPECT_EQ(pane->windowTitle().toStdString(), "资讯-远端资讯-SH600000");
    std::vector<std::string> visited;
    QObject::connect(page->EngineView()->page(), &QWebEnginePage::urlChanged,
                     [&](const QUrl& url) { visited.push_back(url.toString().toStdString()); });

    // The clicks reach the page in order: once the second is refused, the first was too.
    ClickElement(page, "file");
    ClickElement(page, "local");
    EXPECT_TRUE(Refused(page, m_server.Local("/inner")));
    guitest::PumpFor(200);
    EXPECT_EQ(page->PageAddress(), remote);
    EXPECT_EQ(page->Title(), "远端页");
    EXPECT_EQ(visited, std::vector<std::string>{});
    EXPECT_EQ(m_server.Requests("/inner"), 0);
    EXPECT_EQ(m_server.Requests("/inner-picture"), 0);
    SaveScreen("web-pane-remote-page");

    // A pop-up the page opens by itself is refused; one the user clicks opens in the pane.
    PageScript(page->EngineView()->page(), QStringLiteral("window.open('/popup'); 'ok'"));
    EXPECT_TRUE(Refused(page, m_server.Remote("/popup")));
    ClickElement(page, "popup");
    ASSERT_TRUE(LoadedWithTitle(page, "弹出页")) << page->Title();
    EXPECT_TRUE(page->BackButton()->isEnabled());
    page->BackButton()->click();
    ASSERT_TRUE(LoadedWithTitle(page, "远端页")) << page->Title();
    EXPECT_TRUE(page->ForwardButton()->isEnabled());

    // A download the user does not give a folder for is dropped.
    std::atomic<int> asked{0};
    std::string offered;
    SetWebDownloadFolderPrompt([&](const std::string& name) {
        ++asked;
        offered = name;
        return std::string();
    });
    ClickElement(page, "file2");
    ASSERT_TRUE(guitest::WaitUntil([&] { return asked == 1; }, kPageWaitMs));
    EXPECT_EQ(offered, "table.csv");
    const std::string folder = m_dir.File("downloads");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    SetWebDownloadFolderPrompt([&](const std::string&) {
        ++asked;
        return folder;
    });
    ClickElement(page, "file2");
    const QString saved = QString::fromStdString(folder + "/table.csv");
    ASSERT_TRUE(guitest::WaitUntil([&] { return QFileInfo(saved).size() > 0; }, kPageWaitMs));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files), QStringList{"table.csv"});
    EXPECT_TRUE(m_launched.empty());
}

} // namespace

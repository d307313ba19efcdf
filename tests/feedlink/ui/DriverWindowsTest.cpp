// The driver's windows against the loopback quote server: the login window
// with a Server.ini of its own servers, a login accepted and one refused, the
// download of day bars with progress and its stop, the communication settings
// saved and read again and a login through a real SOCKS5 proxy, the tray icon.

#include "feedlink/ui/CommSettingsDialog.h"
#include "feedlink/ui/LoginDialog.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Messages.h"
#include "platform/text/Gbk.h"
#include "tests/feedlink/HostRecorder.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/net/ProxyServer.h"
#include "tests/support/quoteserver/QuoteServerProcess.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using guitest::WaitUntil;

// Every test gets its own folder, recorder and session; the server, login and window are built on
// demand. The working order is StartServer, then OpenWindow, then LogIn, because the window's
// servers come from the Server.ini that StartServer writes. Members are destroyed in reverse
// order, so the folder goes last, after all that may still use files in it.
class DriverWindowsTest : public ::testing::Test {
protected:
    // The application object comes first, since no Qt widget may be created without one. The
    // descriptor ties the session to the recorder, which is where the tests look for logins and
    // delivered blocks.
    void SetUp() override
    {
        guitest::EnsureQApplication();
        std::filesystem::create_directories(dir.File("User"));
        session.SetDescriptor(recorder.Descriptor());
        session.SetInstallationIdSource([] { return 7u; });
    }
    void TearDown() override
    {
        // The window goes before the login object because it was built on a reference to it, and
        // both go while the session still exists.
        window.reset();
        login.reset();
    }

    // Starts the server and writes a Server.ini naming it among others.
    void StartServer(std::vector<std::string> args, const std::string& extra = {})
    {
        // A port of 0 means the script did not come up, and its first output line is then the
        // failure text. An ASSERT in a helper ends only that helper, not the test that called it.
        server = std::make_unique<QuoteServerProcess>(QUOTE_SERVER_SCRIPT, args);
        ASSERT_NE(server->Port(), 0) << server->FirstLine();
        const std::string port = std::to_string(server->Port());
        // The file is written in GBK, so the UTF-8 literal is converted first. CurrServer counts
        // from 0 while the ServerN keys count from 1: CurrServer=1 selects Server2, the only entry
        // with the port of the running server. The extra text comes last so that it can open a
        // section of its own.
        ASSERT_TRUE(WriteFileAtomically(ServerIniPath(dir.Path()), Utf8ToGbk(
                                        "[USER]\r\nCurrServer=1\r\nLoginWord=test\r\n[SERVERLIST]\r\n"
                                        "Server1=远程主站,192.0.2.1,83\r\nServer2=本机测试主站,127.0.0.1," +
                                            port + "\r\nServer3=备用主站,192.0.2.2,83\r\n" + extra)));
    }
    // Reads the folder's settings afresh on each call, which is how a test sees what an earlier
    // window saved. Before a second call, reset the window and then the login; otherwise assigning
    // the login destroys the one the old window was built on.
    void OpenWindow()
    {
        login = std::make_unique<DriverLogin>(session, dir.Path(), std::make_unique<ProxyPasswordStore>(dir.Path(), false));
        window = std::make_unique<LoginDialog>(*login, session);
        ASSERT_TRUE(window->Create(LoginDialog::IDD));
        window->ShowWindow(SW_SHOW);
    }
    // The cast result is used unchecked, so the id must belong to a push button. Qt's click() runs
    // the connected handlers before it returns and does nothing on a disabled button.
    void Click(CWnd& dlg, UINT id) { qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(id))->click(); }
    bool StatusIs(const std::string& text) { return window->GetDlgItemText(LoginDialog::IDC_STATUS) == text; }
    // Waits on the session alone, up to ten seconds, and prints the login's status text on a
    // timeout. The window's own text has to be waited for separately.
    void LogIn()
    {
        Click(*window, LoginDialog::IDC_CONNECT);
        ASSERT_TRUE(WaitUntil([&] { return session.IsLoggedIn(); }, 10000)) << login->Status();
    }

    TempDir dir;
    HostRecorder recorder;
    FeedSession session;
    std::unique_ptr<QuoteServerProcess> server;
    std::unique_ptr<DriverLogin> login;
    std::unique_ptr<LoginDialog> window;
};

TEST_F(DriverWindowsTest, LoginListsTheServersOfServerIniAndLogsInThenHides)
{
    StartServer({"--markets", "1000", "--securities", "4"});
    OpenWindow();
    auto* combo = qobject_cast<QComboBox*>(window->GetDlgItemWidget(LoginDialog::IDC_SERVER));
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0).toStdString(), "远程主站");
    // Index 1 is the second entry, the local server, as CurrServer=1 asks. A selection left at 0
    // would send the login to an address where no test server listens.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(window->GetDlgItemText(LoginDialog::IDC_USER), "test");
    EXPECT_EQ(window->GetDlgItemText(LoginDialog::IDC_CONNECT), "登录主站");
    EXPECT_TRUE(window->IsDlgButtonChecked(LoginDialog::IDC_RECONNECT));
    guitest::SaveTestImage(guitest::RenderWindow(window.get()), "feedlink-login-dialog");

    LogIn();
    // LogIn has waited for the session only, so the window gets time of its own to show the
    // result. The hidden window and the new button caption are checked after that text has
    // appeared.
    EXPECT_TRUE(WaitUntil([&] { return StatusIs("登陆成功！"); }));
    EXPECT_FALSE(window->GetWidget()->isVisible());
    EXPECT_EQ(window->GetDlgItemText(LoginDialog::IDC_CONNECT), "断开主站");
    EXPECT_EQ(recorder.logins, std::vector<std::string>{"test"});

    // The list may not be updated while connected, so this click changes nothing but the status.
    // The connect button now carries the disconnect caption, and the same id therefore ends the
    // connection on the next click.
    Click(*window, LoginDialog::IDC_UPDATE);
    EXPECT_TRUE(StatusIs("请断开主站后，再更新！"));
    Click(*window, LoginDialog::IDC_CONNECT);
    EXPECT_TRUE(StatusIs("连接已断开！"));
    EXPECT_EQ(window->GetDlgItemText(LoginDialog::IDC_CONNECT), "连接主站");
}

// The server answers the login with result 3, which the window must turn into readable text.
// Unlike after an accepted login the window stays visible, and the button offers a new connection
// rather than a disconnect.
TEST_F(DriverWindowsTest, RefusedLoginShowsItsTextAndOffersToConnectAgain)
{
    StartServer({"--login-result", "3"});
    OpenWindow();
    Click(*window, LoginDialog::IDC_CONNECT);
    ASSERT_TRUE(WaitUntil([&] { return StatusIs("验证出错:用户名或者密码错误"); }, 10000)) << login->Status();
    EXPECT_EQ(window->GetDlgItemText(LoginDialog::IDC_CONNECT), "连接主站");
    EXPECT_TRUE(window->GetWidget()->isVisible());
    guitest::SaveTestImage(guitest::RenderWindow(window.get()), "feedlink-login-refused");
}

TEST_F(DriverWindowsTest, NoSelectedServerOrAPlainHttpListIsRefusedWithAMessage)
{
    StartServer({}, "[SERVERSET]\r\nServerListUrl=http://127.0.0.1:1/list\r\n");
    OpenWindow();
    // Collects the texts of message boxes raised while it is in scope, so that a refusal can be
    // checked without anyone answering a dialog.
    ScriptedMessageBoxes boxes;
    // Index -1 is Qt's value for no selection. The refusal has to come before a connection object
    // is made, which HasConnection confirms.
    qobject_cast<QComboBox*>(window->GetDlgItemWidget(LoginDialog::IDC_SERVER))->setCurrentIndex(-1);
    Click(*window, LoginDialog::IDC_CONNECT);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择服务器！"});
    EXPECT_FALSE(login->HasConnection());

    Click(*window, LoginDialog::IDC_UPDATE);
    EXPECT_TRUE(StatusIs("正在更新列表，请稍后..."));
    // The update ends later than the click, so the failure text is waited for. The address is
    // refused for its scheme, and the three servers already listed must survive the failed update.
    ASSERT_TRUE(WaitUntil([&] { return StatusIs("更新列表失败！主站列表只从https地址更新"); }));
    EXPECT_EQ(login->Servers().size(), 3u);
}

TEST_F(DriverWindowsTest, DownloadFetchesDayBarsWithProgressAndStops)
{
    StartServer({"--markets", "1000", "--securities", "6"});
    OpenWindow();
    // The download window belongs to the login window and is reached through it, so it must not be
    // used after the login window is reset.
    DownloadDialog& download = window->Download();
    ScriptedMessageBoxes boxes;
    Click(download, DownloadDialog::IDC_START);
    EXPECT_EQ(download.GetDlgItemText(DownloadDialog::IDC_STATUS), "请先登陆服务器！");
    LogIn();
    // A login does not yet mean that the securities have arrived. Starting before all six are
    // known would give the download fewer items and the progress bar another maximum.
    ASSERT_TRUE(WaitUntil([&] { return session.Quotes().TotalCount() == 6; }, 10000));
    Click(download, DownloadDialog::IDC_START);
    // Exactly one text shows two things: having no data type ticked raises a box, and the earlier
    // attempt without a login reported only through the status line.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择下载数据类型！"});

    download.ShowWindow(SW_SHOW);
    download.CheckDlgButton(DownloadDialog::IDC_DAY, 1);
    auto* progress = qobject_cast<QProgressBar*>(download.GetDlgItemWidget(DownloadDialog::IDC_PROGRESS));
    int highest = 0;
    Click(download, DownloadDialog::IDC_START);
    // While a run is active the start button becomes the stop button and the type boxes are
    // locked, so the choice cannot change under the run.
    EXPECT_EQ(download.GetDlgItemText(DownloadDialog::IDC_START), "停止");
    EXPECT_FALSE(download.GetDlgItem(DownloadDialog::IDC_DAY)->IsWindowEnabled());
    guitest::SaveTestImage(guitest::RenderWindow(&download), "feedlink-download-dialog");
    // Progress is sampled on each turn of the wait, and only while the maximum is 6, one step per
    // security. The last value can pass between two samples, which is why a highest value of 5 is
    // enough below.
    ASSERT_TRUE(WaitUntil([&] {
        if (progress->maximum() == 6)
            highest = std::max(highest, progress->value());
        return download.GetDlgItemText(DownloadDialog::IDC_STATUS) == "下载完成！";
    }, 10000));
    EXPECT_GE(highest, 5);
    EXPECT_EQ(recorder.OfKind(DRIVER_DATA_DAY).size(), 6u);
    EXPECT_EQ(download.GetDlgItemText(DownloadDialog::IDC_START), "下载");

    // Again with 5-minute bars first, stopped after their first reply.
    recorder.blocks.clear();
    // The day box is still ticked from the first run, so this run has two types to fetch.
    // Five-minute bars go first, which leaves the day bars as proof of whether the stop took
    // effect.
    download.CheckDlgButton(DownloadDialog::IDC_MIN5, 1);
    Click(download, DownloadDialog::IDC_START);
    ASSERT_TRUE(WaitUntil([&] { return !recorder.OfKind(DRIVER_DATA_MIN5).empty(); }));
    // The same button now stops the run. Status and run state must be right as soon as the click
    // returns, without further events being pumped.
    Click(download, DownloadDialog::IDC_START);
    EXPECT_EQ(download.GetDlgItemText(DownloadDialog::IDC_STATUS), "下载已停止");
    EXPECT_FALSE(download.Run().IsRunning());
    // Gives late replies time to arrive. One more five-minute block may already have been on its
    // way, hence the limit of 2, but the run must not have moved on to day bars.
    guitest::PumpFor(300);
    EXPECT_LE(recorder.OfKind(DRIVER_DATA_MIN5).size(), 2u);
    EXPECT_TRUE(recorder.OfKind(DRIVER_DATA_DAY).empty());
}

TEST_F(DriverWindowsTest, SettingsAreCheckedSavedReadAgainAndUsedThroughAProxy)
{
    nettest::ProxyServer proxy;
    const std::string why = proxy.Start(nettest::ProxyServer::Microsocks, "puser", "ppass");
    ASSERT_TRUE(why.empty()) << why;
    StartServer({"--markets", "1000", "--securities", "3"});
    OpenWindow();

    // One press of OK in the settings window: the values typed and the refusal text expected. The
    // type is an index into the combo box.
    struct Case {
        int type;
        const char* address;
        const char* port;
        const char* seconds;
        const char* refusal; // empty: accepted
    };
    // Type 0 passes with no address and port 0, so those two are checked only when a proxy is
    // chosen. The other rows sit on the limits: port 65535 passes and 65536 does not, 10 seconds
    // pass and 9 do not. An address of one blank counts as missing.
    const Case cases[] = {
        {0, "", "0", "10", ""},
        {3, " ", "1080", "60", "请输入代理服务器地址!"},
        {3, "127.0.0.1", "0", "60", "请设置有效的代理服务器端口!"},
        {3, "127.0.0.1", "65536", "60", "请设置有效的代理服务器端口!"},
        {3, "127.0.0.1", "65535", "9", "断开时间请大于10秒"},
        {3, "127.0.0.1", "65535", "10", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // Each case works on a copy, so an accepted one does not alter the settings the login uses
        // later.
        ProxySettings target = login->Proxy();
        CommSettingsDialog dlg(target, "x");
        ASSERT_TRUE(dlg.Create(CommSettingsDialog::IDD));
        qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(CommSettingsDialog::IDC_TYPE))->setCurrentIndex(c.type);
        dlg.SetDlgItemText(CommSettingsDialog::IDC_ADDRESS, c.address);
        dlg.SetDlgItemText(CommSettingsDialog::IDC_PORT, c.port);
        dlg.SetDlgItemText(CommSettingsDialog::IDC_SECONDS, c.seconds);
        ScriptedMessageBoxes boxes;
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(boxes.Texts(), *c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
        // A refusal must leave the target untouched, an acceptance must store the seconds. The
        // comparison works for the refused rows only as long as the starting value is neither 9
        // nor 60.
        EXPECT_EQ(target.disconnectSeconds == static_cast<uint32_t>(std::atoi(c.seconds)), !*c.refusal);
    }

    // SOCKS4 with verification from an older file: the user fields are locked.
    ProxySettings socks4;
    socks4.type = ProxySettings::kSocks4;
    socks4.verifyUser = 1;
    CommSettingsDialog locked(socks4, "x");
    ASSERT_TRUE(locked.Create(CommSettingsDialog::IDD));
    EXPECT_FALSE(locked.GetDlgItem(CommSettingsDialog::IDC_VERIFY)->IsWindowEnabled());
    EXPECT_FALSE(locked.GetDlgItem(CommSettingsDialog::IDC_PASSWORD)->IsWindowEnabled());
    EXPECT_TRUE(locked.GetDlgItem(CommSettingsDialog::IDC_ADDRESS)->IsWindowEnabled());

    // This time a reference, so OK writes into the login's own settings and SaveServerIni can
    // store them.
    ProxySettings& p = login->Proxy();
    CommSettingsDialog dlg(p, login->Passwords().WhereText());
    ASSERT_TRUE(dlg.Create(CommSettingsDialog::IDD));
    qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(CommSettingsDialog::IDC_TYPE))->setCurrentIndex(3);
    // Changing a control from code does not count as a user's choice, so the notification is sent
    // by hand, here and for the check box. The password field must be enabled once both have been
    // handled.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CommSettingsDialog::IDC_TYPE, CBN_SELCHANGE), 0);
    dlg.CheckDlgButton(CommSettingsDialog::IDC_VERIFY, 1);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CommSettingsDialog::IDC_VERIFY, BN_CLICKED), 0);
    EXPECT_TRUE(dlg.GetDlgItem(CommSettingsDialog::IDC_PASSWORD)->IsWindowEnabled());
    dlg.SetDlgItemText(CommSettingsDialog::IDC_ADDRESS, " 127.0.0.1 ");
    dlg.SetDlgItemText(CommSettingsDialog::IDC_PORT, std::to_string(proxy.Port()));
    dlg.SetDlgItemText(CommSettingsDialog::IDC_USER, "puser");
    dlg.SetDlgItemText(CommSettingsDialog::IDC_PASSWORD, "ppass");
    dlg.SetDlgItemText(CommSettingsDialog::IDC_SECONDS, "30");
    dlg.ShowWindow(SW_SHOW);
    guitest::SaveTestImage(guitest::RenderWindow(&dlg), "feedlink-comm-settings-dialog");
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The blanks typed around the address are trimmed before it is stored.
    EXPECT_EQ(p.address, "127.0.0.1");
    ASSERT_TRUE(login->SaveServerIni());
    std::string ini;
    ASSERT_TRUE(ReadWholeFile(ServerIniPath(dir.Path()), ini));
    // The password must not stand readable in Server.ini, yet the new window below has to get it
    // back.
    EXPECT_EQ(ini.find("ppass"), std::string::npos) << ini;

    // A new window reads them back and logs in through the proxy.
    window.reset();
    // Both objects are rebuilt so that the values checked next come from disk and not from memory.
    // Combo index 3 returns as kSocks5.
    login.reset();
    OpenWindow();
    EXPECT_EQ(login->Proxy().type, ProxySettings::kSocks5);
    EXPECT_EQ(login->Proxy().port, proxy.Port());
    EXPECT_EQ(login->Proxy().user, "puser");
    EXPECT_EQ(login->Proxy().password, "ppass");
    EXPECT_EQ(login->Proxy().disconnectSeconds, 30u);
    LogIn();
}

TEST_F(DriverWindowsTest, TrayBringsTheWindowBackOnARightReleaseOrDoubleClickOnly)
{
    StartServer({});
    OpenWindow();
    EXPECT_EQ(window->Tray().Tip(), "接收系统(V1.0.120326)");
    window->ShowWindow(SW_HIDE);
    // A second tray object on the same window lets the test hand in mouse messages directly,
    // without an icon being clicked. The first three must leave the hidden window hidden; the
    // right button's release shows it.
    DriverTray tray;
    tray.Create(window.get(), LoginDialog::kShowMessage, "t");
    for (UINT mouse : {0x201u, 0x202u, 0x204u}) {
        tray.OnTrayNotification(mouse);
        EXPECT_FALSE(window->GetWidget()->isVisible()) << mouse;
    }
    tray.OnTrayNotification(DriverTray::kMouseRightUp);
    EXPECT_TRUE(window->GetWidget()->isVisible());
}

} // namespace

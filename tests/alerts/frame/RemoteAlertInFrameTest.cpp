// "远程预警服务器设置" as a user meets it in the program's main frame: opened
// by "远程预警" of the 分析 menu, a server added through "添加服务器" and its
// editor, connected to a Python alert server, the link dropped by the server
// and made again, and the server disconnected; the status bar's alert pane
// opens it too, with the alert monitor.

#include "tests/quotelists/wiring/QuoteListFrameFixture.h"

#include "alerts/remote/RemoteAlertClient.h"
#include "alerts/ui/AlertSecuritiesDlg.h"
#include "alerts/ui/RemoteAlertClientDlg.h"
#include "alerts/ui/RemoteAlertServerEditDlg.h"
#include "alerts/ui/RemoteAlertWiring.h"
#include "platform/core/File.h"
#include "shell/ui/QVStatusBar.h"
#include "tests/alerts/remote/AlertPeer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Works the remote alert dialog in the running main frame, with a separate peer process as the
// server. Open goes through the menu, AddThroughEditor fills in and confirms the editor, and Cell
// and WaitRow read the server list. The first test follows one server from being added through
// login, a dropped link and a new login to disconnection, checking the list against the lines the
// peer reports. The others cover refused input, changing and deleting a server, and the way in
// from the status bar.
class RemoteAlertInFrameTest : public QuoteListFrameTest {
protected:
    // 分析 > 远程预警 of the frame's menu bar.
    CRemoteAlertClientDlg* Open()
    {
        // Stays null if the menu or its entry is missing. The labels are compared with their &
        // mnemonics, so a changed shortcut letter counts as missing.
        QAction* entry = nullptr;
        for (QMenuBar* bar : session->Frame()->GetWidget()->findChildren<QMenuBar*>())
            for (QAction* top : bar->actions())
                if (top->text() == QStringLiteral("分析(&A)") && top->menu())
                    for (QAction* a : top->menu()->actions())
                        if (a->text() == QStringLiteral("远程预警(&A)"))
                            entry = a;
        EXPECT_NE(entry, nullptr);
        // EXPECT records the failure but goes on, and ASSERT can't be used in a function that
        // returns a value, so the null has to be caught here.
        if (!entry)
            return nullptr;
        entry->trigger();
        guitest::PumpFor(50);
        CRemoteAlertClientDlg* dlg = GetRemoteAlertClientDlg();
        // Tested in this order because the widget may be asked for only when there is a dialog and
        // it has a window.
        return dlg && dlg->IsWindow() && dlg->GetWidget()->isVisible() ? dlg : nullptr;
    }
    static QPushButton* Button(QWidget* dialog, const QString& text)
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    // Types the fields into the editor that "添加服务器" or "修改服务器" opens and presses 确定.
    void AddThroughEditor(CRemoteAlertClientDlg* dlg, const QString& button, std::vector<std::string> fields,
                          const std::string& picture = {})
    {
        // Must come before the click: the editor holds the click up until the callback has closed
        // it.
        WhenDialogOpensFill(fields, picture);
        Button(dlg->GetWidget(), button)->click();
    }
    void WhenDialogOpensFill(std::vector<std::string> fields, const std::string& picture)
    {
        // Captures copies, since the callback runs after this function has returned and its
        // parameters are gone.
        guitest::WhenDialogOpens([fields, picture](QWidget* dialog) {
            auto* editor = dynamic_cast<CRemoteAlertServerEditDlg*>(CWnd::FromHandlePermanent(dialog));
            ASSERT_NE(editor, nullptr);
            // The order here is the order of the fields in each test: name, address, port, user,
            // password. A shorter list leaves the remaining fields as they were.
            const UINT ids[] = {CRemoteAlertServerEditDlg::IDC_NAME, CRemoteAlertServerEditDlg::IDC_HOST,
                                CRemoteAlertServerEditDlg::IDC_PORT, CRemoteAlertServerEditDlg::IDC_USER,
                                CRemoteAlertServerEditDlg::IDC_PASSWORD};
            for (size_t i = 0; i < fields.size() && i < 5; ++i)
                editor->SetDlgItemText(ids[i], fields[i]);
            if (!picture.empty())
                guitest::SaveTestImage(guitest::RenderWidget(dialog), picture);
            Button(dialog, QStringLiteral("确定"))->click();
            // A refused editor stays open: the test's case ends it.
            if (dialog->isVisible())
                Button(dialog, QStringLiteral("取消"))->click();
        });
    }
    static std::string Cell(CRemoteAlertClientDlg* dlg, int row, int column)
    {
        // Null when there is no such row, which then reads as empty text, so a wait goes on
        // instead of crashing.
        QTreeWidgetItem* item = dlg->List()->topLevelItem(row);
        return item ? item->text(column).toStdString() : std::string();
    }
    // Waits until the row's count and state read so (the dialog refreshes every 1.5 s).
    static bool WaitRow(CRemoteAlertClientDlg* dlg, const std::string& count, const std::string& state,
                        int limitMs = 30000)
    {
        // Reads count and state in the same poll, so a row that shows them at different moments
        // does not pass. Only the first row is watched.
        return guitest::WaitUntil([&] { return Cell(dlg, 0, 1) == count && Cell(dlg, 0, 2) == state; }, limitMs);
    }
};

TEST_F(RemoteAlertInFrameTest, AServerAddedConnectsReconnectsAndDisconnects)
{
    // The first login is answered with three records and later ones with a status alone, so a
    // count of 3 after reconnecting can only be the old one kept.
    AlertPeer peer({"--on-login", "status:0,records:3", "--once", "--later-login", "status:0"});
    const uint16_t port = peer.WaitPort();
    // The peer reports its own port, and 0 means that none came in time.
    ASSERT_NE(port, 0);
    CRemoteAlertClientDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetWidget()->windowTitle().toStdString(), "远程预警服务器设置");
    ASSERT_EQ(dlg->List()->columnCount(), 3);
    EXPECT_EQ(dlg->List()->headerItem()->text(0).toStdString(), "服务器名称");
    EXPECT_EQ(dlg->List()->headerItem()->text(1).toStdString(), "预警数");
    EXPECT_EQ(dlg->List()->headerItem()->text(2).toStdString(), "工作状态");
    // With no server the connect and disconnect buttons do nothing.
    Button(dlg->GetWidget(), QStringLiteral("连接该服务器"))->click();
    Button(dlg->GetWidget(), QStringLiteral("断开该服务器"))->click();
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 0);
    guitest::SaveTestImage(guitest::RenderWidget(dlg->GetWidget()), "remote-alert-empty");

    AddThroughEditor(dlg, QStringLiteral("添加服务器"),
                     {"本机预警", "127.0.0.1", std::to_string(port), "trader", "secret"}, "remote-alert-editor");
    ASSERT_EQ(dlg->List()->topLevelItemCount(), 1);
    EXPECT_EQ(Cell(dlg, 0, 0), "本机预警");
    EXPECT_EQ(Cell(dlg, 0, 1), "0");
    // Kept at once, the password not in the file.
    const std::string ini = app->Globals().profile->m_strUserFolder + "RemoteAlert.ini";
    // Read while the dialog is still open, so the server must have been saved when it was added
    // and not on closing.
    std::string text;
    ASSERT_TRUE(ReadWholeFile(ini, text));
    EXPECT_NE(text.find("Host=127.0.0.1"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);

    // The connect button acts on the selected server, and the test selects it explicitly.
    dlg->List()->setCurrentItem(dlg->List()->topLevelItem(0));
    Button(dlg->GetWidget(), QStringLiteral("连接该服务器"))->click();
    std::string login;
    ASSERT_TRUE(peer.WaitLine("LOGIN 1", &login));
    // The user name is filled up with zeros to a fixed width: 12 hex digits and 28 zeros make 40,
    // or 20 bytes. That is also the longest name the editor accepts.
    EXPECT_NE(login.find(" 747261646572" + std::string(28, '0') + " 736563726574"), std::string::npos) << login;
    ASSERT_TRUE(WaitRow(dlg, "3", "工作中[验证通过]")) << Cell(dlg, 0, 1) << " " << Cell(dlg, 0, 2);
    guitest::SaveTestImage(guitest::RenderWidget(dlg->GetWidget()), "remote-alert-working");

    peer.Command("drop");
    // Losing the link changes the working state only. The three alerts and the passed login stay
    // in the row.
    ASSERT_TRUE(WaitRow(dlg, "3", "等待重连[验证通过]")) << Cell(dlg, 0, 2);
    guitest::SaveTestImage(guitest::RenderWidget(dlg->GetWidget()), "remote-alert-waiting");
    // The limit of 30 s leaves room for the wait before reconnecting and for the login itself.
    ASSERT_TRUE(peer.WaitLine("LOGIN 2", nullptr, 1, 30000)); // after the 10 s delay
    // Still 3: the new login neither clears the count nor adds to it.
    ASSERT_TRUE(WaitRow(dlg, "3", "工作中[验证通过]")) << Cell(dlg, 0, 2);
    guitest::SaveTestImage(guitest::RenderWidget(dlg->GetWidget()), "remote-alert-reconnected");

    Button(dlg->GetWidget(), QStringLiteral("断开该服务器"))->click();
    // Read without waiting, so the button itself has to update the row; the periodic refresh would
    // come too late.
    EXPECT_EQ(Cell(dlg, 0, 1), "3");
    EXPECT_EQ(Cell(dlg, 0, 2), "已经断开");
    // The peer's side of it: the second connection has really ended, not just the text in the
    // list.
    ASSERT_TRUE(peer.WaitLine("CLOSED 2"));
    guitest::SaveTestImage(guitest::RenderWidget(dlg->GetWidget()), "remote-alert-disconnected");
}

// One refused input: what names the case in a failure, fields are typed in the editor's order, and
// says is the first message expected.
struct SEditorCase {
    const char* what;
    std::vector<std::string> fields;
    const char* says;
};

TEST_F(RemoteAlertInFrameTest, TheEditorSaysWhatIsWrongAndDeleteAsksFirst)
{
    CRemoteAlertClientDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    // Gives the list its one server. Its name is the one taken in the last case, and the count of
    // 1 shows that no refused input was added.
    AddThroughEditor(dlg, QStringLiteral("添加服务器"), {"甲", "10.0.0.1", "7001", "u", "p"});
    ASSERT_EQ(dlg->List()->topLevelItemCount(), 1);
    // Each case has a single fault, so it is clear which message must come. The ports 0 and 65536
    // lie just outside the range, and 21 bytes is one more than allowed. Eleven Chinese characters
    // take 22 bytes in GBK and 33 in UTF-8, too long either way although fewer than 20 characters.
    const SEditorCase cases[] = {
        {"no name", {"", "10.0.0.2", "7002", "u", "p"}, "请输入服务器名称"},
        {"no port", {"乙", "10.0.0.2", "", "u", "p"}, "请输入服务器端口"},
        {"no address", {"乙", "", "7002", "u", "p"}, "请输入服务器地址"},
        {"a letter in the port", {"乙", "10.0.0.2", "7002a", "u", "p"}, "请输入数字"},
        {"port 0", {"乙", "10.0.0.2", "0", "u", "p"}, "服务器端口应在1到65535之间"},
        {"port 65536", {"乙", "10.0.0.2", "65536", "u", "p"}, "服务器端口应在1到65535之间"},
        {"a password of 21 bytes", {"乙", "10.0.0.2", "7002", "u", std::string(21, 'p')},
         "用户名和密码都不能超过20个字节"},
        {"a user of 11 Chinese characters", {"乙", "10.0.0.2", "7002", "一二三四五六七八九十一", "p"},
         "用户名和密码都不能超过20个字节"},
        {"a name taken", {"甲", "10.0.0.2", "7002", "u", "p"}, "该服务器已存在"},
    };
    for (const SEditorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the first text would still be the message of the case before.
        boxes.Clear();
        // After a refusal the helper cancels the editor, so each case starts with none open.
        AddThroughEditor(dlg, QStringLiteral("添加服务器"), c.fields);
        ASSERT_FALSE(boxes.Texts().empty());
        EXPECT_EQ(boxes.Texts().front(), c.says);
        EXPECT_EQ(dlg->List()->topLevelItemCount(), 1);
    }

    // "修改服务器" changes the selected one in place.
    dlg->List()->setCurrentItem(dlg->List()->topLevelItem(0));
    AddThroughEditor(dlg, QStringLiteral("修改服务器"), {"甲改", "10.0.0.9", "7009", "u2", "p2"});
    // Still one server: the edit replaced the fields of the old one and did not add a second.
    ASSERT_EQ(GetRemoteAlertClient()->ServerCount(), 1u);
    EXPECT_EQ(GetRemoteAlertClient()->ServerAt(0)->m_strHost, "10.0.0.9");
    EXPECT_EQ(GetRemoteAlertClient()->ServerAt(0)->m_nPort, 7009);
    // Waited for, unlike the client's own values above, because the row may change only at the
    // dialog's next refresh.
    ASSERT_TRUE(guitest::WaitUntil([&] { return Cell(dlg, 0, 0) == "甲改"; }));

    // "删除服务器" asks; No keeps the server, Yes removes it.
    dlg->List()->setCurrentItem(dlg->List()->topLevelItem(0));
    boxes.Clear();
    // Sets the reply that the message box gets, so it has to be set before the button that asks is
    // clicked.
    boxes.Answer(IDNO);
    Button(dlg->GetWidget(), QStringLiteral("删除服务器"))->click();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "确定要删除服务器「甲改」吗？");
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 1);
    boxes.Answer(IDYES);
    Button(dlg->GetWidget(), QStringLiteral("删除服务器"))->click();
    // Checked without waiting: the row must go together with the server.
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 0);
    EXPECT_EQ(GetRemoteAlertClient()->ServerCount(), 0u);
}

TEST_F(RemoteAlertInFrameTest, TheStatusBarsAlertPaneOpensItAndTheMonitor)
{
    CQVStatusBar* bar = session->Frame()->StatusBar();
    ASSERT_NE(bar, nullptr);
    // The status bar's full form, whose second row holds the alert pane.
    session->Frame()->ApplyStatusBarMode(0);
    guitest::PumpFor(50);
    // A hidden pane has no place to click, so the test stops here if the full form does not show
    // it.
    ASSERT_TRUE(bar->Layout().visible[PANE_ALERT]);
    const CRect pane = bar->Layout().panes[PANE_ALERT];
    // Three pixels in from the pane's corner, so the double click falls inside it and not on its
    // edge.
    guitest::SendMouse(bar->GetWidget(), QEvent::MouseButtonDblClick, QPoint(pane.left + 3, pane.top + 3),
                       Qt::LeftButton, Qt::LeftButton);
    guitest::PumpFor(50);
    CRemoteAlertClientDlg* dlg = GetRemoteAlertClientDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->GetWidget()->isVisible());
    // One double click must bring up both windows. The monitor is looked for among all the
    // top-level windows by the start of its title.
    bool monitorShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        monitorShown |= w->isVisible() && w->windowTitle().startsWith(QStringLiteral("预警 - "));
    EXPECT_TRUE(monitorShown);
    // Passes also when no box appeared at all; it fails only on a message that the function is not
    // yet provided.
    for (const std::string& t : boxes.Texts())
        EXPECT_EQ(t.find("尚未提供"), std::string::npos) << t;
}

} // namespace

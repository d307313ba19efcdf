// The clipboard monitor as a user meets it in the main frame: "监视剪贴板(&G)"
// of the tools menu switches the watching on, a copied line with a code and
// a name brings up the monitor listing both securities, and its commands act
// on the checked rows only.

#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/core/MessageBox.h"
#include "securities/Securities.h"
#include "securities/SecuritiesListCommands.h"
#include "securities/ui/ClipboardMonitor.h"
#include "securities/ui/SecuritiesCommands.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/securities/ui/BlockFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the monitor through a real frame but with recording services: view notifications are
// counted, the security asked for in the chart is remembered, and message boxes are answered with
// OK while their texts are kept. SetUp leaves the watching off, so SwitchOnAndCopy can turn it on
// through the menu and then copy a text. The tests send the window its commands and read the rows,
// marks and records. TearDown undoes the set-up in reverse order.
class ClipboardMonitorInFrameTest : public BlockWindowTest {
protected:
    void SetUp() override
    {
        BlockWindowTest::SetUp();
        SMainFrameContext context;
        context.settings = &settings;
        context.securities = &list;
        context.workSpaces = &workSpaces;
        context.statusBarPath = dir.File("bar.dat");
        context.document = this;
        context.askOnExit = false;
        frame = std::make_unique<CMainFrame>(context);
        ASSERT_TRUE(frame->CreateFrame(true));
        frame->GetWidget()->resize(1000, 700);
        frame->GetWidget()->show();
        SFrameCommandSources sources;
        sources.settings = &settings;
        sources.securities = &list;
        sources.blocks = manager.get();
        host = std::make_unique<CFrameCommandHost>(*frame, sources);
        frame->SetFrameCommandHandler(host.get());
        InstallSecuritiesWindows(&RegisterSubsystemCommand);
        // The menu item toggles, so the tests need a known start: one trigger gives 1 and a second
        // gives 0 again.
        settings.SetInt(SET_MONITOR_CLIPBOARD, 0);
        SClipboardMonitorServices services;
        services.settings = &settings;
        services.securities = &list;
        // These callbacks hold this, and the services point to the settings and the list, so the
        // monitor has to be removed before the fixture goes.
        services.window.notifyAllViews = [this] { ++notified; };
        services.window.showSecurityInChart = [this](CSecurities* s) { shown = s; };
        InstallClipboardMonitor(std::move(services));
        // The earlier handler is kept so that TearDown can put it back; the one set here also
        // holds this.
        previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previous);
        RemoveClipboardMonitor();
        RemoveSecuritiesWindows(&RegisterSubsystemCommand);
        frame->SetFrameCommandHandler(nullptr);
        host.reset();
        frame.reset();
        BlockWindowTest::TearDown();
    }
    // Null when no item directly inside a top menu has exactly this text, mnemonic included.
    QAction* MenuItem(const QString& text)
    {
        for (QAction* top : frame->CommandBars().MenuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* item : menu->actions())
                    if (item->text() == text)
                        return item;
        return nullptr;
    }
    void Copy(const char* text)
    {
        // The text is read as UTF-8. Events are run afterwards so that the clipboard's change
        // reaches the monitor before the test looks at its rows.
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        QApplication::processEvents();
    }
    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. The
    // result may be null, so each caller asserts on it.
    CMonitorCBDlg* SwitchOnAndCopy(const char* text)
    {
        QAction* item = MenuItem(QStringLiteral("监视剪贴板(&G)"));
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        EXPECT_EQ(settings.GetInt(SET_MONITOR_CLIPBOARD), 1);
        Copy(text);
        return GetClipboardMonitor();
    }
    // The row must exist, as topLevelItem gives null outside the list; the tests check the row
    // count first.
    void Check(CMonitorCBDlg* dlg, int row) { dlg->List()->topLevelItem(row)->setCheckState(0, Qt::Checked); }

    CSettingsManager settings;
    CWorkSpaceManager workSpaces;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CFrameCommandHost> host;
    MessageBoxHandler previous;
    std::vector<std::string> messages;
    int notified = 0;
    CSecurities* shown = nullptr;
};

TEST_F(ClipboardMonitorInFrameTest, ACopiedLineWithACodeAndANameListsBoth)
{
    CMonitorCBDlg* dlg = SwitchOnAndCopy("今日关注：600000 与 平安银行，其余略");
    ASSERT_TRUE(dlg && dlg->GetWidget() && dlg->GetWidget()->isVisible());
    EXPECT_EQ(dlg->GetWidget()->windowTitle().toStdString(), "从剪贴板监控到2只证券信息");
    ASSERT_EQ(dlg->List()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->List()->topLevelItem(0)->text(0).toStdString(), "SH600000");
    EXPECT_EQ(dlg->List()->topLevelItem(1)->text(1).toStdString(), "平安银行");
    EXPECT_TRUE(dlg->GetWidget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    guitest::SaveTestImage(guitest::RenderWidget(dlg->GetWidget()), "clipboard-monitor");

    // A copy without findings leaves the rows shown.
    Copy("没有证券的文字");
    // The rows on show and Found() part ways here: the two rows stay, but the latest copy found
    // nothing, so Found() is empty.
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 2);
    EXPECT_TRUE(dlg->Found().empty());
    // ...and checked rows no longer found are not acted on.
    Check(dlg, 0);
    EXPECT_TRUE(dlg->CollectChecked().empty());
}

TEST_F(ClipboardMonitorInFrameTest, EnterWithNothingCheckedTellsAndChangesNothing)
{
    CMonitorCBDlg* dlg = SwitchOnAndCopy("600000 000001 000002");
    ASSERT_TRUE(dlg && dlg->GetWidget());
    EXPECT_EQ(dlg->GetWidget()->windowTitle().toStdString(), "从剪贴板监控到3只证券信息");
    // SendMessage returns after the command has been handled, so the recorded messages can be
    // compared on the next line.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"请在左边勾选需要加入板块的证券"});
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(dlg->GetWidget()->isVisible());
}

TEST_F(ClipboardMonitorInFrameTest, ClearingMarksOfTwoCheckedKeepsTheOtherFlag)
{
    CMonitorCBDlg* dlg = SwitchOnAndCopy("600000 000001 000002");
    ASSERT_TRUE(dlg && dlg->List()->topLevelItemCount() == 3);
    for (CSecurities* s : {pf, pa, vk})
        s->SetMark(kSecurityMarkKeptFlag | 0x8);
    // The rows follow the copied codes, so 0, 1 and 2 are pf, pa and vk. Row 1 stays unchecked to
    // show that pa is left alone.
    Check(dlg, 0);
    Check(dlg, 2);
    // Clearing removes 0x8 but leaves the kept flag, and only for the checked rows.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MARK_CLEAR, 0), 0);
    EXPECT_EQ(pf->GetMark(), kSecurityMarkKeptFlag);
    EXPECT_EQ(pa->GetMark(), kSecurityMarkKeptFlag | 0x8);
    EXPECT_EQ(vk->GetMark(), kSecurityMarkKeptFlag);
    // An offset of 2 from the first mark sets 0x4, which is 1 << 2, again beside the kept flag.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MARK_FIRST + 2, 0), 0);
    EXPECT_EQ(pf->GetMark(), kSecurityMarkKeptFlag | 0x4);
    // One notification for each command, not for each security: two commands over two rows give 2,
    // not 4.
    EXPECT_EQ(notified, 2);

    // With all rows unchecked, clearing may only show the message; pf still has its 0x4
    // afterwards.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CMonitorCBDlg::IDC_CHECK_NONE, BN_CLICKED), 0);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MARK_CLEAR, 0), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"请在左边勾选需要批量标记的证券"});
    EXPECT_EQ(pf->GetMark(), kSecurityMarkKeptFlag | 0x4);
}

TEST_F(ClipboardMonitorInFrameTest, DoubleClickShowsTheRowsSecurityAndSwitchingOffStopsWatching)
{
    CMonitorCBDlg* dlg = SwitchOnAndCopy("万科A");
    ASSERT_TRUE(dlg && dlg->List()->topLevelItemCount() == 1);
    QTreeWidgetItem* row = dlg->List()->topLevelItem(0);
    // Emitted by hand in place of a real double click; the chart service then records the row's
    // security in shown.
    emit dlg->List()->itemDoubleClicked(row, 0);
    EXPECT_EQ(shown, vk);

    MenuItem(QStringLiteral("监视剪贴板(&G)"))->trigger();
    EXPECT_EQ(settings.GetInt(SET_MONITOR_CLIPBOARD), 0);
    // Two codes are copied on purpose: if watching were still on, the list would change from one
    // row to two.
    Copy("600000 000001");
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 1);
}

} // namespace

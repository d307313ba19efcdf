// The import of other programs' lists as a user reaches it in the main frame:
// "自选和委托导入(&T)" searches the home folder, lists the program folder
// found there, and "导入" puts its list into the chosen self-selected block;
// each order program is asked about and must be a runnable file.

#include "foundation/ini/GlobalObjects.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "securities/SecBlock.h"
#include "securities/ui/ImpSelfAndTrustDlg.h"
#include "securities/ui/SecuritiesCommands.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "foundation/profile/SettingsManager.h"
#include "tests/securities/ui/BlockFixture.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

// Runs the import dialog against a home folder made inside the fixture's own directory. Put writes
// the files of the pretended programs there, and OpenAnd opens the dialog from the menu and hands
// it to the test's callback. The tests then check the messages, the members of the self-selected
// block and the stored order programs. HOME, the global securities list and the global order
// programs are shared by the whole process, so SetUp replaces them and TearDown puts them back or
// clears them.
class ImpSelfAndTrustInFrameTest : public BlockWindowTest {
protected:
    void SetUp() override
    {
        BlockWindowTest::SetUp();
        CSecuritiesList::SetGlobal(&list);
        const char* home = std::getenv("HOME");
        // Copied into a string before setenv, which may invalidate the pointer from getenv. A
        // string cannot be built from null, so an unset HOME is kept as empty text.
        savedHome = home ? home : "";
        setenv("HOME", (dir.Path() + "/home").c_str(), 1);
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
        // Saved and emptied, so that a test can expect exactly the programs it imported, whatever
        // was stored before.
        savedTrusts = g_generalCalcParam.m_trustSet.m_arrPrograms;
        g_generalCalcParam.m_trustSet.m_arrPrograms.clear();
        previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            // A yes/no question is answered with Yes, so an order program that is asked about gets
            // accepted; the other boxes get OK.
            return (r.type & MB_YESNO) ? IDYES : IDOK;
        });
    }
    // The commands, the host and the frame go before the global list is cleared, and that happens
    // before the base fixture is torn down, so the global pointer does not outlast the list.
    void TearDown() override
    {
        SetMessageBoxHandler(previous);
        g_generalCalcParam.m_trustSet.m_arrPrograms = savedTrusts;
        RemoveSecuritiesWindows(&RegisterSubsystemCommand);
        frame->SetFrameCommandHandler(nullptr);
        host.reset();
        frame.reset();
        setenv("HOME", savedHome.c_str(), 1);
        CSecuritiesList::SetGlobal(nullptr);
        BlockWindowTest::TearDown();
    }
    // Writes a file below the pretended home, making its folders on the way, and returns its full
    // path. Binary mode keeps "\r\n" as given, and the temporary stream closes at the end of its
    // statement, so the file is complete on return.
    std::string Put(const std::string& relative, const std::string& bytes)
    {
        const std::string path = dir.Path() + "/home/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    QAction* MenuItem(const QString& text)
    {
        for (QAction* top : frame->CommandBars().MenuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* item : menu->actions())
                    if (item->text() == text)
                        return item;
        return nullptr;
    }
    // Opens the dialog from the menu and runs act on it while it is up.
    void OpenAnd(std::function<void(CImpSelfAndTrustDlg*, QWidget*)> act)
    {
        // The callback is set up first because the trigger does not return while the dialog is up,
        // so act has to end the dialog. The cast gives null if some other window opened, which is
        // why the tests assert on dlg first.
        guitest::WhenDialogOpens([act](QWidget* w) { act(dynamic_cast<CImpSelfAndTrustDlg*>(CWnd::FromHandle(w)), w); });
        QAction* item = MenuItem(QStringLiteral("自选和委托导入(&T)"));
        ASSERT_NE(item, nullptr);
        item->trigger();
    }

    CSettingsManager settings;
    CWorkSpaceManager workSpaces;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CFrameCommandHost> host;
    MessageBoxHandler previous;
    std::vector<std::string> messages;
    std::vector<STrustProgram> savedTrusts;
    std::string savedHome;
};

TEST_F(ImpSelfAndTrustInFrameTest, AHomeFolderProgramIsListedAndImported)
{
    // An order program has to be a runnable file, so the script is also given its execute
    // permission.
    const std::string runnable = Put("bin/order", "#!/bin/sh\n");
    ::chmod(runnable.c_str(), 0700);
    // Each line has one digit in front of the six-digit code: 1600000 comes out as pf and 0000002
    // as vk.
    Put(".wine/drive_c/new_tdx/T0002/blocknew/ZXG.blk", "1600000\r\n0000002\r\n");
    // Two order programs are listed: one with a Windows path, which is turned down, and one with
    // the runnable script, which is asked about. The text is converted because the file is read as
    // GBK.
    Put(".wine/drive_c/new_tdx/CONNECT.CFG", Utf8ToGbk("[EXTERN]\r\nWTPATH=C:\\new_tdx\\wt.exe\r\nWTNAME1=某证券\r\n"
                                                       "WTPATH1=" + runnable + "\r\n"));
    CSecBlock* self = manager->FindBlock("自选股");
    ASSERT_NE(self, nullptr);
    // Without this flag a dialog that never opened would skip the checks inside the callback
    // unnoticed.
    bool ran = false;
    OpenAnd([&](CImpSelfAndTrustDlg* dlg, QWidget* w) {
        ran = true;
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), "自选和委托导入");
        ASSERT_EQ(dlg->List()->topLevelItemCount(), 1);
        QTreeWidgetItem* row = dlg->List()->topLevelItem(0);
        EXPECT_EQ(row->text(0).toStdString(), "通达信");
        EXPECT_EQ(row->text(1).toStdString(), "是");
        EXPECT_EQ(row->text(2).toStdString(), "是");
        guitest::SaveTestImage(guitest::RenderWidget(w), "import-self-and-trust");
        // Pressing OK with no row checked just shows the message and leaves the dialog open, so
        // the same button can be pressed again once the row is checked.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(messages, std::vector<std::string>{"请选择要导入的软件名称"});
        row->setCheckState(0, Qt::Checked);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_TRUE(ran);
    // In order: the request to choose a program, the refused Windows path, the question about the
    // script, and the end of the import.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_NE(messages[1].find("不是可执行文件"), std::string::npos); // the Windows path
    EXPECT_NE(messages[2].find(runnable), std::string::npos);        // the question
    EXPECT_EQ(messages[3], "导入完成");
    EXPECT_EQ(self->Members(), (std::vector<CSecurities*>{pf, vk}));
    // Only the accepted program is stored, under the name given in the configuration file.
    ASSERT_EQ(g_generalCalcParam.m_trustSet.m_arrPrograms.size(), 1u);
    EXPECT_EQ(g_generalCalcParam.m_trustSet.m_arrPrograms[0].name, "某证券");
    EXPECT_EQ(g_generalCalcParam.m_trustSet.m_arrPrograms[0].path, runnable);
}

TEST_F(ImpSelfAndTrustInFrameTest, NothingFoundReportsOnImport)
{
    // Creates the home folder with nothing to import in it, so the search runs over a real folder
    // and finds no program.
    Put("docs/readme.txt", "x");
    OpenAnd([&](CImpSelfAndTrustDlg* dlg, QWidget* w) {
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->List()->topLevelItemCount(), 0);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(w->isVisible());
        // The refused import leaves the dialog open; it has to be cancelled, or the menu trigger
        // would not return.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(messages, std::vector<std::string>{"未发现导入的软件"});
}

// Builds a block file as 4 zero bytes followed by one 12-byte record for each code, filled up with
// zeros. Two codes give 4 + 2 * 12 = 28 bytes.
std::string Blk(std::initializer_list<const char*> codes)
{
    // The parentheses matter: braces would make a string of two characters instead of 4 zero
    // bytes.
    std::string bytes(4, '\0');
    for (const char* code : codes) {
        std::string record = code;
        record.resize(12, '\0');
        bytes += record;
    }
    return bytes;
}

TEST_F(ImpSelfAndTrustInFrameTest, ReplaceModeEmptiesTheTargetOnceForTwoPrograms)
{
    Put("tdx/T0002/blocknew/ZXG.blk", "1600000\r\n");
    // Holds 600000 as well, which the first program also brings, so the test covers a duplicate
    // across programs.
    Put("apps/dzh2/userData/block/自选股.blk", Blk({"SZ000001", "SH600000"}));
    CSecBlock* self = manager->FindBlock("自选股");
    ASSERT_NE(self, nullptr);
    // Already in the block before the import, so its absence afterwards shows that the block was
    // emptied.
    self->AddSecurity(vk, true);
    OpenAnd([&](CImpSelfAndTrustDlg* dlg, QWidget*) {
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->List()->topLevelItemCount(), 2);
        EXPECT_EQ(dlg->List()->topLevelItem(0)->text(0).toStdString(), "通达信");
        EXPECT_EQ(dlg->List()->topLevelItem(1)->text(0).toStdString(), "大智慧");
        for (int i = 0; i < 2; ++i)
            dlg->List()->topLevelItem(i)->setCheckState(0, Qt::Checked);
        // CheckDlgButton sets a single button, so append is switched off by hand before replace is
        // switched on.
        dlg->CheckDlgButton(CImpSelfAndTrustDlg::IDC_APPEND, 0);
        dlg->CheckDlgButton(CImpSelfAndTrustDlg::IDC_REPLACE, 1);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(messages, std::vector<std::string>{"导入完成"});
    // pf comes from the first program, then pa from the second, and the repeated 600000 adds
    // nothing. Emptying the block again for the second program would have left pa before pf.
    EXPECT_EQ(self->Members(), (std::vector<CSecurities*>{pf, pa}));
}

TEST_F(ImpSelfAndTrustInFrameTest, AFolderAddedByHandIsReadAsTheChosenProgram)
{
    Put("docs/readme.txt", "x");
    // Lies outside the pretended home, so the search does not find it and the list starts empty.
    const std::string chosen = dir.Path() + "/elsewhere/zhuce";
    std::filesystem::create_directories(chosen + "/userData/block");
    std::ofstream(chosen + "/userData/block/自选1.blk", std::ios::binary) << Blk({"SZ000002"});
    OpenAnd([&](CImpSelfAndTrustDlg* dlg, QWidget* w) {
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->List()->topLevelItemCount(), 0);
        // Set up before the command that opens the second dialog, because that command does not
        // return until the dialog is closed.
        guitest::WhenDialogOpensOver(w, [chosen](QWidget* top) {
            CWnd* manual = CWnd::FromHandle(top);
            manual->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); // no folder yet
            auto* kinds = qobject_cast<QComboBox*>(manual->GetDlgItemWidget(CManualAddSoftDlg::IDC_KIND));
            kinds->setCurrentIndex(4); // 大智慧
            // The spaces around the path are deliberate: the row must show the folder without
            // them.
            manual->SetDlgItemText(CManualAddSoftDlg::IDC_FOLDER, "  " + chosen + " ");
            manual->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CImpSelfAndTrustDlg::IDC_MANUAL, BN_CLICKED), 0);
        // The row is there as soon as the command returns, since the second dialog has closed by
        // then.
        ASSERT_EQ(dlg->List()->topLevelItemCount(), 1);
        EXPECT_EQ(dlg->List()->topLevelItem(0)->text(0).toStdString(), "大智慧");
        EXPECT_EQ(dlg->List()->topLevelItem(0)->text(4).toStdString(), chosen);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    // The one message comes from pressing OK without a folder; the second press succeeds silently,
    // and cancelling the import reports nothing.
    EXPECT_EQ(messages, std::vector<std::string>{"请选择安装目录"});
}

} // namespace

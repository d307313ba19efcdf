// The market manager as a user reaches it in the main frame: the tools
// menu's "市场管理(&M)" opens the one window with its two pages; markets move
// keeping their order numbers unique, kinds are added and refused as the
// rules say, a market's edit dialog checks its code, and Cancel leaves the
// definitions' save mark as it found it.

#include "platform/core/MessageBox.h"
#include "securities/MarketGroup.h"
#include "securities/ui/KindDefineDlg.h"
#include "securities/ui/MarketManagerDlg.h"
#include "securities/ui/SecuritiesCommands.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "foundation/profile/SettingsManager.h"
#include "tests/securities/ui/BlockFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using guitest::WhenDialogOpens;

// Each test gets its own real main frame over a default market group. The fixture itself is handed
// to the frame as its document, and the tests work the manager by menu action, by WM_COMMAND or by
// calling a page's handlers directly.
class MarketManagerInFrameTest : public BlockWindowTest {
protected:
    void SetUp() override
    {
        BlockWindowTest::SetUp();
        markets.Kinds().BuildDefaults();
        markets.BuildDefaultMarkets();
        // Clears the mark after the defaults are built, so that a later IsModified() can only come
        // from what the test did.
        markets.SetModified(false);
        SMainFrameContext context;
        context.settings = &settings;
        context.securities = &list;
        context.workSpaces = &workSpaces;
        context.statusBarPath = dir.File("bar.dat");
        context.document = this;
        context.askOnExit = false;
        frame = std::make_unique<CMainFrame>(context);
        // A fatal failure here leaves SetUp at once; googletest then skips the test body but still
        // runs TearDown, with frame set and host still null.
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
        // The services get a pointer to a member and a callback that captures this, while
        // googletest makes a new fixture for each test; TearDown therefore has to clear them.
        SetMarketManagerServices(&markets, [this] { ++restarts; });
    }
    void TearDown() override
    {
        RemoveSecuritiesWindows(&RegisterSubsystemCommand);
        SetMarketManagerServices(nullptr, nullptr);
        // The frame holds a bare pointer to host, so it is detached first; host was built on
        // *frame and goes before it.
        frame->SetFrameCommandHandler(nullptr);
        host.reset();
        frame.reset();
        BlockWindowTest::TearDown();
    }
    // Looks one level below the menu bar and returns the first item whose text matches exactly,
    // the "&" of the mnemonic included. Items inside nested submenus are not searched; no match
    // gives nullptr.
    QAction* MenuItem(const QString& text)
    {
        for (QAction* top : frame->CommandBars().MenuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* item : menu->actions())
                    if (item->text() == text)
                        return item;
        return nullptr;
    }
    CMarketManagerDlg* Open()
    {
        QAction* item = MenuItem(QStringLiteral("市场管理(&M)"));
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // Callers check the returned pointer themselves.
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        return GetMarketManager();
    }
    // The row must exist, since topLevelItem() gives nullptr outside the list. Selecting
    // explicitly matters because whether the current item also becomes selected depends on the
    // view's selection mode.
    static void Select(QTreeWidget* list, int row)
    {
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
    }

    CMarketGroup markets;
    // Counts runs of the restart callback given to SetMarketManagerServices.
    int restarts = 0;
    CSettingsManager settings;
    CWorkSpaceManager workSpaces;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CFrameCommandHost> host;
};

TEST_F(MarketManagerInFrameTest, TheToolsMenuOpensTheManagerAndMarketsMoveWithUniqueNumbers)
{
    CMarketManagerDlg* dlg = Open();
    ASSERT_TRUE(dlg && dlg->GetWidget() && dlg->GetWidget()->isVisible());
    EXPECT_EQ(dlg->GetWidget()->windowTitle().toStdString(), "市场管理");
    ASSERT_EQ(dlg->Tabs()->count(), 2);
    EXPECT_EQ(dlg->Tabs()->tabText(0).toStdString(), "市场及板块");
    EXPECT_EQ(dlg->Tabs()->tabText(1).toStdString(), "券种");
    QTreeWidget* list = dlg->MarketPage()->List();
    ASSERT_EQ(list->topLevelItemCount(), markets.GetMarketCount());
    ASSERT_GE(markets.GetMarketCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), markets.GetMarketAt(0)->m_strName);
    guitest::SaveTestImage(dlg->GetWidget()->grab().toImage(), "market-manager-markets");

    const std::string first = markets.GetMarketAt(0)->m_strCode;
    // Both numbers are copied before the move because they stay with the positions, not the
    // markets: with A=1 and B=2, moving A down gives B=1 and A=2.
    const uint32_t firstOrder = markets.GetMarketAt(0)->m_dwOrder, secondOrder = markets.GetMarketAt(1)->m_dwOrder;
    Select(list, 0);
    dlg->MarketPage()->OnMove(true); // the first cannot go up
    EXPECT_EQ(markets.GetMarketAt(0)->m_strCode, first);
    // A move that is refused must not set the mark either.
    EXPECT_FALSE(markets.IsModified());
    dlg->MarketPage()->OnMove(false);
    EXPECT_EQ(markets.GetMarketAt(1)->m_strCode, first);
    EXPECT_EQ(markets.GetMarketAt(1)->m_dwOrder, secondOrder);
    EXPECT_EQ(markets.GetMarketAt(0)->m_dwOrder, firstOrder);
    EXPECT_TRUE(markets.IsModified());
    EXPECT_EQ(dlg->MarketPage()->SelectedRow(), 0); // the selection keeps its place

    // The exchange buttons have nothing behind them: greyed, and their commands do nothing.
    for (UINT id : {CMarketDefineDlg::IDC_EXPORT, CMarketDefineDlg::IDC_IMPORT}) {
        ASSERT_TRUE(dlg->MarketPage()->GetDlgItem(id));
        EXPECT_FALSE(dlg->MarketPage()->GetDlgItem(id)->IsWindowEnabled()) << id;
    }
    {
        // No answers are scripted, as no box is expected. The commands are sent straight to the
        // page because a greyed button could not be clicked.
        ScriptedMessageBoxes boxes;
        dlg->MarketPage()->SendMessage(WM_COMMAND, CMarketDefineDlg::IDC_EXPORT, 0);
        dlg->MarketPage()->SendMessage(WM_COMMAND, CMarketDefineDlg::IDC_IMPORT, 0);
        EXPECT_TRUE(boxes.Texts().empty());
    }

    // Cancel: the mark as it was when the window opened, no restart offered.
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // The window was opened before the move, when SetUp had left the mark clear, so false is the
    // value to return to although the move had set it.
    EXPECT_FALSE(markets.IsModified());
    EXPECT_EQ(restarts, 0);
}

TEST_F(MarketManagerInFrameTest, SavingAChangeOffersTheRestart)
{
    CMarketManagerDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    dlg->SetDlgItemText(CMarketDefineDlg::IDC_COUNT, "51"); // not in 0..50
    {
        // The block ends this script before the next one starts, so the refusal's text is not
        // counted with the restart question's.
        ScriptedMessageBoxes boxes({IDOK});
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请输入0到50之间的整数"});
    }
    // A refused OK keeps the window, which the second attempt below uses again.
    EXPECT_TRUE(dlg->GetWidget()->isVisible());
    dlg->MarketPage()->SetDlgItemText(CMarketDefineDlg::IDC_COUNT, "3");
    ScriptedMessageBoxes boxes({IDNO});
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    // The new count is kept and marked even though the restart is declined; the answer decides
    // only whether the callback runs.
    EXPECT_EQ(markets.m_dwSeparateCount, 3u);
    EXPECT_TRUE(markets.IsModified());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "您更改了系统市场设置，请重新启动系统确保设置生效，\n是否现在进行重启");
    EXPECT_EQ(restarts, 0); // the user said no
}

TEST_F(MarketManagerInFrameTest, KindsAreAddedAndBuiltInKindsStay)
{
    CMarketManagerDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    dlg->Tabs()->setCurrentIndex(1);
    CKindDefineDlg* kinds = dlg->KindPage();
    Select(kinds->Kinds(), 8); // 期货: built in
    EXPECT_FALSE(kinds->GetDlgItem(CKindDefineDlg::IDC_MODIFY)->IsWindowEnabled());
    {
        ScriptedMessageBoxes boxes({IDOK});
        // Calling the handler directly shows that the rule is kept there too, not just by the
        // state of a button.
        kinds->OnDelete();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"系统内置证券类别不得删除"});
    }
    guitest::SaveTestImage(dlg->GetWidget()->grab().toImage(), "market-manager-kinds");

    // "新增" proposes 11; the taken id 10 gives way to it.
    QString proposed;
    // Registered before OnAdd(), which opens the dialog; the callback fills and confirms it while
    // OnAdd() is still running.
    WhenDialogOpens([&](QWidget* dialog) {
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 2);
        // Read before the next line overwrites the proposal.
        proposed = edits[0]->text();
        edits[0]->setText(QStringLiteral("10"));
        // The spaces around the name are deliberate: the lookup below finds it without them, so
        // they are trimmed on the way in.
        edits[1]->setText(QStringLiteral(" 港股 "));
        guitest::SaveTestImage(dialog->grab().toImage(), "market-manager-kind-edit");
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("确定"))
                b->click();
    });
    kinds->OnAdd();
    EXPECT_EQ(proposed.toStdString(), "11");
    const CSecKindObj* added = markets.Kinds().FindByName("港股");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->m_dwId, 11u);
    EXPECT_TRUE(markets.IsModified());
    // Twelve rows after one addition means eleven defaults in rows 0 to 10, which puts the new
    // kind in row 11.
    ASSERT_EQ(kinds->Kinds()->topLevelItemCount(), 12);
    Select(kinds->Kinds(), 11);
    EXPECT_TRUE(kinds->GetDlgItem(CKindDefineDlg::IDC_DELETE)->IsWindowEnabled());
    kinds->OnDelete(); // no block uses it
    EXPECT_FALSE(markets.Kinds().FindByName("港股"));
}

TEST_F(MarketManagerInFrameTest, TheMarketEditDialogRefusesAWrongCode)
{
    CMarketManagerDlg* dlg = Open();
    ASSERT_TRUE(dlg);
    Select(dlg->MarketPage()->List(), 0);
    const std::string code = markets.GetMarketAt(0)->m_strCode;
    // Filled by the callback during OnModify() and checked after it returns, so both results live
    // outside the callback.
    std::vector<std::string> texts;
    bool stayedOpen = false;
    WhenDialogOpens([&](QWidget* dialog) {
        guitest::SaveTestImage(dialog->grab().toImage(), "market-manager-market-edit");
        // value(0) gives nullptr for an empty list, where indexing would be invalid, so the check
        // below can catch it.
        QLineEdit* codeEdit = dialog->findChildren<QLineEdit*>().value(0);
        ASSERT_TRUE(codeEdit);
        // One letter, where the rule asks for two.
        codeEdit->setText(QStringLiteral("S"));
        {
            ScriptedMessageBoxes boxes({IDOK});
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("确定"))
                    b->click();
            texts = boxes.Texts();
        }
        // Has to be read before the cancel button is clicked, since that closes the dialog.
        stayedOpen = dialog->isVisible();
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("取消"))
                b->click();
    });
    dlg->MarketPage()->OnModify();
    EXPECT_EQ(texts, std::vector<std::string>{"市场代码必须为2位字母"});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(markets.GetMarketAt(0)->m_strCode, code);
    // Neither the refused code nor the cancelled dialog may leave a mark.
    EXPECT_FALSE(markets.IsModified());
}

} // namespace

// The block manager and "加入板块" as a user reaches them in the main frame:
// the tools menu's "板块管理(&B)" and the chart's add-to-block command, with
// pictures of the dialogs as they open.

#include "platform/core/MessageBox.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "securities/ui/BelongBlockDlg.h"
#include "securities/ui/SecuritiesCommands.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "foundation/profile/SettingsManager.h"
#include "tests/securities/ui/BlockFixture.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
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

// The main frame with its command host and the securities' commands, as the
// program installs them, over the block list.
class BlockCommandsInFrameTest : public BlockWindowTest {
protected:
    // Puts 地产 under 行业, then builds the frame, the command host on top of it, and last the
    // securities' commands. TearDown takes these down in the opposite order.
    void SetUp() override
    {
        BlockWindowTest::SetUp();
        estate = manager->GetOrCreateBlock({0, "地产"}, 1);
        // Being a child of 行业 is what makes the block appear in the dialogs once that kind is
        // picked.
        industry->AddChild(estate, 1);

        SMainFrameContext context;
        context.settings = &settings;
        context.securities = &list;
        context.workSpaces = &workSpaces;
        context.statusBarPath = dir.File("bar.dat");
        context.document = this; // any non-null: the chart windows open
        context.askOnExit = false;
        frame = std::make_unique<CMainFrame>(context);
        // A fatal failure here skips the test body but TearDown still runs. It then meets a frame
        // that exists and a host that is still null, and resetting an empty pointer does nothing.
        ASSERT_TRUE(frame->CreateFrame(true));
        frame->GetWidget()->resize(1000, 700);
        frame->GetWidget()->show();
        SFrameCommandSources sources;
        sources.settings = &settings;
        sources.securities = &list;
        sources.blocks = manager.get();
        // The host is made from a reference to the frame, so the frame has to exist first and is
        // destroyed last.
        host = std::make_unique<CFrameCommandHost>(*frame, sources);
        frame->SetFrameCommandHandler(host.get());
        InstallSecuritiesWindows(&RegisterSubsystemCommand);
    }
    // The commands go first, then the frame gives up its raw handler pointer before the host
    // behind it is destroyed. The base fixture comes last, because the frame and the host were
    // given pointers to its list and block manager.
    void TearDown() override
    {
        RemoveSecuritiesWindows(&RegisterSubsystemCommand);
        frame->SetFrameCommandHandler(nullptr);
        host.reset();
        frame.reset();
        BlockWindowTest::TearDown();
    }
    // The menu item of the menu bar with that text.
    QAction* MenuItem(const QString& text)
    {
        // Looks one level deep, at the items directly inside the top menus and not in submenus.
        // The text must match in full, mnemonic included, as in "(&B)". No match gives null, which
        // the tests assert on before they trigger the item.
        for (QAction* top : frame->CommandBars().MenuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* item : menu->actions())
                    if (item->text() == text)
                        return item;
        return nullptr;
    }
    // Only a visible button counts, so one on a tab page that is not showing is not found; switch
    // to its page first. Null when there is no match.
    static QPushButton* Button(QWidget* dialog, const QString& text)
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    // The lists of the block page (the first tab, when the dialog has tabs;
    // the other pages have lists of their own).
    static QList<QListWidget*> BlockPageLists(QWidget* dialog)
    {
        auto* tabs = dialog->findChild<QTabWidget*>();
        // Searching only the first page keeps the list positions fixed, since findChildren would
        // otherwise also collect the lists of the other tabs.
        QWidget* page = tabs && tabs->count() > 0 ? tabs->widget(0) : dialog;
        return page->findChildren<QListWidget*>();
    }
    // The block page's row with that text in the list at index (0 kinds, 1 blocks).
    static void ClickRow(QWidget* dialog, int list, const QString& text)
    {
        const QList<QListWidget*> lists = BlockPageLists(dialog);
        // A failed assertion leaves only this helper, and the caller's code goes on. Fatal
        // assertions also need a function returning void, which is why nothing is handed back.
        ASSERT_GT(lists.size(), list);
        QListWidget* w = lists[list];
        const QList<QListWidgetItem*> found = w->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // Setting the current item does not emit itemClicked, so the signal is sent by hand
        // afterwards, when the row is already current, as with a real click.
        w->setCurrentItem(found[0]);
        emit w->itemClicked(found[0]);
    }

    // The frame and the host get pointers to the settings and work spaces. Members are destroyed
    // in reverse order, so these two are declared first to live longer.
    CSettingsManager settings;
    CWorkSpaceManager workSpaces;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CFrameCommandHost> host;
    // Not owned; made through the block manager in SetUp.
    CSecBlock* estate = nullptr;
};

TEST_F(BlockCommandsInFrameTest, TheToolsMenuOpensTheBlockManager)
{
    QAction* item = MenuItem(QStringLiteral("板块管理(&B)"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(MenuItem(QStringLiteral("自选股管理(&U)")), nullptr);
    QString caption;
    QStringList tabs, kinds, shownBlocks;
    // The callback is set up before the trigger because the trigger does not return while the
    // dialog is up. It has to close the dialog itself, and it copies what it reads into the
    // locals, which are checked after the dialog has gone.
    WhenDialogOpens([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        if (auto* tab = dialog->findChild<QTabWidget*>())
            for (int i = 0; i < tab->count(); ++i)
                tabs << tab->tabText(i);
        // The kind is picked first, because the second list then shows the blocks of that kind,
        // here 银行 and 地产.
        ClickRow(dialog, 0, QStringLiteral("行业"));
        ClickRow(dialog, 1, QStringLiteral("银行"));
        const QList<QListWidget*> lists = BlockPageLists(dialog);
        for (int i = 0; i < lists[0]->count(); ++i)
            kinds << lists[0]->item(i)->text();
        for (int i = 0; i < lists[1]->count(); ++i)
            shownBlocks << lists[1]->item(i)->text();
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "block-manager-from-menu");
        if (auto* tab = dialog->findChild<QTabWidget*>()) {
            // The other page is shown just for its picture; the dialog then returns to the page
            // with the picked rows before it is confirmed.
            tab->setCurrentIndex(1);
            guitest::SaveTestImage(guitest::RenderWidget(dialog), "block-manager-colour-page");
            tab->setCurrentIndex(0);
        }
        Button(dialog, QStringLiteral("确定"))->click();
    });
    // In place before the trigger, so that a message shown while the dialog is up would be
    // recorded and break the check for none.
    ScriptedMessageBoxes boxes;
    item->trigger();
    EXPECT_EQ(caption.toStdString(), "板块管理");
    EXPECT_EQ(tabs, (QStringList{"板块管理", "板块颜色", "板块组合"}));
    EXPECT_TRUE(kinds.contains(QStringLiteral("全部板块")));
    EXPECT_TRUE(kinds.contains(QStringLiteral("行业")));
    EXPECT_EQ(shownBlocks, (QStringList{"银行", "地产"}));
    EXPECT_TRUE(boxes.Texts().empty());
    // No modal window may be left, which shows that the button really ended the dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BlockCommandsInFrameTest, TheBlockManagersCombinationPageAsksForTwoBlocks)
{
    QAction* item = MenuItem(QStringLiteral("板块管理(&B)"));
    ASSERT_NE(item, nullptr);
    QString tab;
    WhenDialogOpens([&](QWidget* dialog) {
        if (auto* tabs = dialog->findChild<QTabWidget*>()) {
            // The page has to be current before its button is looked up, since Button passes over
            // widgets that are not visible.
            tabs->setCurrentIndex(2);
            tab = tabs->tabText(2);
        }
        // Clicked with no blocks picked, which is what brings up the message. If the button were
        // missing, the test would fail on the missing text further down and the dialog would still
        // be cancelled.
        if (QPushButton* compute = Button(dialog, QStringLiteral("开始计算")))
            compute->click();
        dialog->resize(520, 420);
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "block-combination-from-menu");
        Button(dialog, QStringLiteral("取消"))->click();
    });
    ScriptedMessageBoxes boxes;
    item->trigger();
    EXPECT_EQ(tab.toStdString(), "板块组合");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择源板块和目标板块"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BlockCommandsInFrameTest, TheChartsAddToBlockPutsItsSecurityIntoThePickedBlock)
{
    ASSERT_TRUE(workSpaces.GetLiveWorkSpace()->OpenChildWindow(CWK_CHART));
    CLogicChildWindow* chart = workSpaces.GetLiveWorkSpace()->FindFirstOfKind(CWK_CHART);
    ASSERT_TRUE(chart);
    // The new chart need not be active at once, and the steps below work through the frame's
    // active chart.
    guitest::WaitUntil([&] { return frame->GetActiveChildWindow() == chart; });
    host->ShowSecurityInChart(vk);
    ASSERT_EQ(chart->GetSecurity(), vk);

    QString caption;
    int tabs = 0;
    WhenDialogOpens([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        // 0 stands for a dialog without a tab widget, so the check for 1 also proves that there is
        // one.
        tabs = dialog->findChild<QTabWidget*>() ? dialog->findChild<QTabWidget*>()->count() : 0;
        ClickRow(dialog, 0, QStringLiteral("行业"));
        ClickRow(dialog, 1, QStringLiteral("地产"));
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "add-to-block-from-chart");
        Button(dialog, QStringLiteral("确定"))->click();
    });
    ScriptedMessageBoxes boxes;
    // RouteCommand comes back after the dialog has closed, so the block's members can be checked
    // right away. It is true for a cancelled dialog too, as the second call shows.
    EXPECT_TRUE(frame->RouteCommand(ID_ADD_TO_BLOCK));
    EXPECT_EQ(caption.toStdString(), "加入到板块");
    EXPECT_EQ(tabs, 1); // a picker: the block page only
    EXPECT_EQ(estate->Members(), std::vector<CSecurities*>{vk});
    EXPECT_TRUE(boxes.Texts().empty());

    // Cancelled: nothing joins.
    WhenDialogOpens([&](QWidget* dialog) { Button(dialog, QStringLiteral("取消"))->click(); });
    // A different security is shown for the cancelled round: if it joined by mistake the members
    // would become vk and pf, whereas vk, already a member, could hide the mistake.
    host->ShowSecurityInChart(pf);
    EXPECT_TRUE(frame->RouteCommand(ID_ADD_TO_BLOCK));
    EXPECT_EQ(estate->Members(), std::vector<CSecurities*>{vk});
}

TEST_F(BlockCommandsInFrameTest, TheChartsBelongBlocksShowsOneWindowThatFollowsTheSecurity)
{
    // 银行 holds both securities, so the share of pf in its float is 300 / (300 + 100) = 75%. The
    // values are set before the window opens and works out its rows.
    pf->Capital()[CAPITAL_FLOAT] = 300;
    pa->Capital()[CAPITAL_FLOAT] = 100;
    // A block with pf alone gives pf a second row beside 银行, with a share of 100%.
    CSecBlock* sole = manager->GetOrCreateBlock({0, "独家"}, 1);
    sole->AddSecurity(pf, true);
    manager->GetBlocksOfKind("行业")->AddChild(sole, 1);
    ASSERT_TRUE(workSpaces.GetLiveWorkSpace()->OpenChildWindow(CWK_CHART));
    CLogicChildWindow* chart = workSpaces.GetLiveWorkSpace()->FindFirstOfKind(CWK_CHART);
    ASSERT_TRUE(chart);
    guitest::WaitUntil([&] { return frame->GetActiveChildWindow() == chart; });
    host->ShowSecurityInChart(pf);

    EXPECT_TRUE(frame->RouteCommand(ID_BELONG_BLOCKS));
    CBelongBlockDlg* window = GetBelongBlockDlg();
    // Fatal, because everything after it reads through this pointer.
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsWindow());
    EXPECT_TRUE(window->GetWidget()->isVisible());
    EXPECT_EQ(window->GetWidget()->windowTitle().toStdString(), "所属分类板块-浦发银行");
    QTreeWidget* rows = window->List();
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(0).toStdString(), "银行");
    EXPECT_EQ(rows->topLevelItem(0)->text(4).toStdString(), "75.000%"); // share of float
    EXPECT_EQ(rows->topLevelItem(1)->text(2).toStdString(), "100.000%"); // the sole member
    window->GetWidget()->resize(640, 200);
    guitest::SaveTestImage(guitest::RenderWidget(window->GetWidget()), "belong-blocks-from-chart");

    // The member count twice: descending, then ascending.
    window->OnColumnClick(1);
    // 银行 has two members and 独家 has one, so descending order keeps 银行 on top, where it already
    // was. It is the second click, which turns the direction round, that proves the sorting.
    EXPECT_EQ(rows->topLevelItem(0)->text(0).toStdString(), "银行");
    window->OnColumnClick(1);
    EXPECT_EQ(rows->topLevelItem(0)->text(0).toStdString(), "独家");

    // Another security: the same window, renewed.
    host->ShowSecurityInChart(pa);
    EXPECT_TRUE(frame->RouteCommand(ID_BELONG_BLOCKS));
    // The same pointer means that the window was reused, so rows is still its list and can be read
    // again.
    EXPECT_EQ(GetBelongBlockDlg(), window);
    EXPECT_EQ(window->GetWidget()->windowTitle().toStdString(), "所属分类板块-平安银行");
    // pa belongs to 银行 only, so the row of 独家 must have gone with the renewal.
    EXPECT_EQ(rows->topLevelItemCount(), 1);

    // The security goes while the window stays: the window shows nothing of it.
    ASSERT_TRUE(list.DeleteSecurity(pa));
    // This call is where the window drops the deleted security: the pointer becomes null, the rows
    // are emptied and the title ends after the dash. pa must not be used any more.
    window->UpdateTitle();
    EXPECT_EQ(window->m_pSecurity, nullptr);
    EXPECT_EQ(rows->topLevelItemCount(), 0);
    EXPECT_EQ(window->GetWidget()->windowTitle().toStdString(), "所属分类板块-");
}

} // namespace

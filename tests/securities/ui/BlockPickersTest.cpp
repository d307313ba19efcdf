// The block pickers, the securities pickers, the often-used block picker,
// the market tree's menus and the block colour page.

#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "securities/SecMarket.h"
#include "securities/ui/BlockColorSetDlg.h"
#include "securities/ui/BlockPickers.h"
#include "securities/ui/OftenBlockDlg.h"
#include "securities/ui/SecuritiesPickers.h"
#include "securities/ui/SecuritiesWindowHooks.h"
#include "tests/securities/ui/BlockFixture.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

using BlockPickersTest = BlockWindowTest;

// The tree item with that text (depth first).
QTreeWidgetItem* FindItem(QTreeWidget* tree, const std::string& text)
{
    // An explicit stack, so the last branch pushed is searched first. When a text occurs in two
    // branches the later one in the tree is returned, which matters once a block is also listed
    // among the often-used ones. Gives nullptr when nothing matches.
    std::vector<QTreeWidgetItem*> todo;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        todo.push_back(tree->topLevelItem(i));
    while (!todo.empty()) {
        QTreeWidgetItem* item = todo.back();
        todo.pop_back();
        if (item->text(0).toStdString() == text)
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            todo.push_back(item->child(i));
    }
    return nullptr;
}

TEST_F(BlockPickersTest, TheTreePickerWantsAListOfSecurities)
{
    CSeleBlksTreeDlg dialog;
    ASSERT_TRUE(dialog.Create(CSeleBlksTreeDlg::IDD, nullptr));
    QTreeWidget* tree = dialog.Tree().GetTree();
    // The second kind of the first market is selected at the start.
    ASSERT_NE(dialog.m_pChosen, nullptr);
    EXPECT_EQ(dialog.m_pChosen, list.GetMarketAt(0)->KindBlocks().at(1));

    const std::string market = list.GetMarketAt(0)->GetName();
    // Moving the current item is enough to update the dialog's choice; no click is needed.
    tree->setCurrentItem(FindItem(tree, market));
    EXPECT_EQ(dialog.Tree().GetSelectedCategory(), MTC_MARKET);
    EXPECT_EQ(dialog.m_pChosen, nullptr);
    {
        ScriptedMessageBoxes boxes;
        // OK without a choice only shows the message, and the same dialog is used on below.
        dialog.OnOK();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"没有选定目标板块"});
    }
    tree->setCurrentItem(FindItem(tree, "行业"));
    EXPECT_EQ(dialog.m_pChosen, nullptr); // a block kind holds no securities
    // A block that lists securities can be chosen, so the OK that follows asks nothing.
    tree->setCurrentItem(FindItem(tree, "银行"));
    EXPECT_EQ(dialog.m_pChosen, bank);
    ScriptedMessageBoxes none;
    dialog.OnOK();
    EXPECT_TRUE(none.Texts().empty());
}

TEST_F(BlockPickersTest, TheRangePickerKeepsOrReplacesTheCallersBlocks)
{
    std::vector<CSecBlock*> system;
    manager->GetSystemBlocks(system);
    // The rows follow the order of this list, so row 1 below is system[1]. Two blocks are needed
    // to see one checked and one unchecked.
    ASSERT_GE(system.size(), 2u);
    struct Case {
        const char* what;
        bool confirm;
        std::vector<CSecBlock*> expected;
    } cases[] = {{"cancelled: unchanged", false, {system[1]}}, {"confirmed with nothing checked: emptied", true, {}}};
    for (const Case& c : cases) {
        std::vector<CSecBlock*> chosen{system[1]};
        CSelectBlksDlg dialog;
        // The dialog works on the caller's own vector: it reads the checks from it and changes it
        // only on OK.
        dialog.m_pBlocks = &chosen;
        // Queued before DoModal, which doesn't return until the dialog closes; the step runs
        // inside its event loop. The captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            // The caller's block is checked; the user unchecks it.
            QListWidget* rows = dialog.List();
            ASSERT_EQ(rows->count(), static_cast<int>(system.size()));
            EXPECT_EQ(rows->item(1)->checkState(), Qt::Checked);
            EXPECT_EQ(rows->item(0)->checkState(), Qt::Unchecked);
            rows->item(1)->setCheckState(Qt::Unchecked);
            if (c.confirm)
                dialog.OnOK();
            else
                dialog.OnCancel();
        });
        dialog.DoModal();
        // Both cases uncheck the same row, so the difference comes from OK or Cancel alone.
        EXPECT_EQ(chosen, c.expected) << c.what;
    }
}

TEST_F(BlockPickersTest, TheSecuritiesPickerShowsTheChosenList)
{
    // FALSE allows several securities at a time; the dialog made with TRUE further down allows
    // one.
    CSelectSecuritiesDlg dialog(FALSE);
    ASSERT_TRUE(dialog.Create(CSelectSecuritiesDlg::IDD, nullptr));
    QTreeWidget* tree = dialog.Tree().GetTree();
    tree->setCurrentItem(FindItem(tree, "银行"));
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), "600000 浦发银行");
    dialog.List()->selectAll();
    dialog.OnOK();
    // The chosen securities keep the list's order, and the last of them is also given on its own.
    EXPECT_EQ(dialog.m_arrChosen, (std::vector<CSecurities*>{pf, pa}));
    EXPECT_EQ(dialog.m_pLastChosen, pa);

    // A market or a block kind shows nothing, and OK asks for a security.
    for (const std::string& item : {list.GetMarketAt(0)->GetName(), std::string("行业")}) {
        // Going to an item without securities must also empty the list, which still held the two
        // members of "银行".
        tree->setCurrentItem(FindItem(tree, item));
        EXPECT_EQ(dialog.List()->count(), 0) << item;
        ScriptedMessageBoxes boxes;
        dialog.OnOK();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择证券"}) << item;
    }

    // With one security at a time, Ctrl+A selects no more than the current row.
    CSelectSecuritiesDlg single(TRUE);
    ASSERT_TRUE(single.Create(CSelectSecuritiesDlg::IDD, nullptr));
    single.Tree().GetTree()->setCurrentItem(FindItem(single.Tree().GetTree(), "银行"));
    // The key goes to the list itself, so its own handling of Ctrl+A is what gets tested.
    single.List()->setFocus();
    guitest::SendKey(single.List(), Qt::Key_A, Qt::ControlModifier, "a");
    EXPECT_EQ(single.List()->selectedItems().size(), 1);
}

TEST_F(BlockPickersTest, TheListEditorAppendsOnlyNewSecurities)
{
    CListBlkSecuDlg editor(bank);
    ASSERT_TRUE(editor.Create(CListBlkSecuDlg::IDD, nullptr));
    ASSERT_EQ(editor.m_arrSecurities, (std::vector<CSecurities*>{pf, pa}));
    // Both are already there in the other order, so neither the content nor the order changes.
    editor.AddSecurities({pa, pf});
    EXPECT_EQ(editor.m_arrSecurities, (std::vector<CSecurities*>{pf, pa}));
    // Only vk is new. It goes to the end and pa keeps its place.
    editor.AddSecurities({vk, pa});
    EXPECT_EQ(editor.m_arrSecurities, (std::vector<CSecurities*>{pf, pa, vk}));
    EXPECT_EQ(editor.List()->count(), 3);
    // Row 0 is pf, which leaves pa and vk.
    editor.List()->item(0)->setSelected(true);
    editor.RemoveSelected();
    EXPECT_EQ(editor.m_arrSecurities, (std::vector<CSecurities*>{pa, vk}));
    EXPECT_TRUE(editor.m_bModified);

    // Without a block: every security of the master list.
    CListBlkSecuDlg all(nullptr);
    ASSERT_TRUE(all.Create(CListBlkSecuDlg::IDD, nullptr));
    EXPECT_EQ(all.m_arrSecurities.size(), list.GetSecurityCount());
}

TEST_F(BlockPickersTest, TheOftenUsedPicker)
{
    manager->AddOftenBlock(bank);
    struct Case {
        // OK is pressed in both cases with the one block listed but not selected. Setting mode
        // closes with IDOK and asks nothing; picking asks once, and Yes closes with IDCANCEL.
        const char* what;
        bool setting;
        std::vector<int> answers;
        int expected;
        size_t questions;
    } cases[] = {
        {"setting mode closes without a block", true, {}, IDOK, 0},
        {"picking: Yes leaves as cancelled", false, {IDYES}, IDCANCEL, 1},
    };
    for (const Case& c : cases) {
        CSelectOftenBlockDlg dialog;
        dialog.m_bSettingMode = c.setting ? TRUE : FALSE;
        ScriptedMessageBoxes boxes(c.answers);
        // DoModal blocks, so the press of OK is queued to run inside its event loop.
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(dialog.List()->count(), 1);
            dialog.OnOK();
        });
        EXPECT_EQ(dialog.DoModal(), c.expected) << c.what;
        EXPECT_EQ(boxes.Texts().size(), c.questions) << c.what;
    }
    CSelectOftenBlockDlg dialog;
    ASSERT_TRUE(dialog.Create(CSelectOftenBlockDlg::IDD, nullptr));
    dialog.List()->item(0)->setSelected(true);
    // Removing acts on the manager's often-used list at once, without waiting for OK.
    dialog.RemoveSelected();
    EXPECT_TRUE(manager->GetOftenList().empty());
    // The same block given twice is added once.
    dialog.AddBlocks({bank, bank});
    EXPECT_EQ(manager->GetOftenList(), std::vector<CSecBlock*>{bank});
}

TEST_F(BlockPickersTest, TheTreesMenus)
{
    manager->AddOftenBlock(bank);
    CSeleBlksTreeDlg dialog;
    ASSERT_TRUE(dialog.Create(CSeleBlksTreeDlg::IDD, nullptr));
    QTreeWidget* tree = dialog.Tree().GetTree();
    std::vector<std::string> items;
    // Takes the place of the real popup: it records the texts of the menu and returns 0, which
    // stands for no command chosen, so nothing in the menu is carried out.
    const MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        items.clear();
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const std::string text = menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
            // Separators have no text and are left out of the comparison.
            if (!text.empty())
                items.push_back(text);
        }
        return 0;
    });
    auto menuOf = [&](QTreeWidgetItem* item) {
        // This mark survives only if no menu is tracked, which tells "no menu" from a menu with no
        // texts.
        items = {"none"};
        // An item under a collapsed parent has no visible rectangle, so all its parents are opened
        // first and the tree is made tall and scrolled.
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->resize(300, 800);
        tree->scrollToItem(item);
        tree->setCurrentItem(item);
        const QRect r = tree->visualItemRect(item);
        // visualItemRect gives viewport coordinates, so the event carries them unchanged and is
        // sent to the viewport, not to the tree.
        QContextMenuEvent e(QContextMenuEvent::Mouse, r.center(), tree->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(tree->viewport(), &e);
        return items;
    };
    // The category value serves as the index of the top-level item.
    QTreeWidgetItem* often = tree->topLevelItem(MTC_OFTEN_USED);
    ASSERT_EQ(often->childCount(), 1);
    EXPECT_EQ(menuOf(often->child(0)), std::vector<std::string>{"设置常用板块"});
    EXPECT_EQ(menuOf(often), std::vector<std::string>{"设置常用板块"});
    // Reached through its kind, because the block now has a second item under the often-used ones.
    // It is already in that list, so the menu offers to take it out.
    EXPECT_EQ(menuOf(FindItem(tree, "行业")->child(0)),
              (std::vector<std::string>{"取消常用板块", "板块管理(&B)", "自选股管理(&S)"}));
    EXPECT_EQ(menuOf(FindItem(tree, "行业")), std::vector<std::string>{"none"});
    // The handler captures locals of this test by reference and must not outlive it.
    SetMenuTrackHandler(previous);

    // A double click on a market or a block kind opens nothing in the main tree's way.
    int shown = 0;
    // Counts the blocks asked to be shown; the comma expression then reports the request as
    // handled.
    SetShowBlockHandler([&](CSecBlock*) { return ++shown, true; });
    CMarketTreeWnd main;
    ASSERT_TRUE(main.Create(WS_CHILD, CRect(), &dialog, 2000));
    for (const std::string& text : {list.GetMarketAt(0)->GetName(), std::string("行业")}) {
        QTreeWidgetItem* item = FindItem(main.GetTree(), text);
        // Emitting the signal by hand doesn't move the current item, so it is set first, as a real
        // double click would do.
        main.GetTree()->setCurrentItem(item);
        emit main.GetTree()->itemDoubleClicked(item, 0);
    }
    EXPECT_EQ(shown, 0);
    QTreeWidgetItem* leaf = FindItem(main.GetTree(), "银行");
    main.GetTree()->setCurrentItem(leaf);
    emit main.GetTree()->itemDoubleClicked(leaf, 0);
    EXPECT_EQ(shown, 1);
    // Cleared because the handler refers to the local counter.
    SetShowBlockHandler(nullptr);
}

TEST_F(BlockPickersTest, TheColourPageWritesBackOnlyBoundSets)
{
    // Points at the manager's own sets, so these values are in place before the page opens and the
    // page's results are read from the same pointer.
    SBlockColorSet* sets = manager->GetColorSets();
    sets[0] = {bank, 0x0000FF, 1};
    sets[1] = {nullptr, 0x00FF00, 0};
    CBlockColorSetDlg page;
    ASSERT_TRUE(page.Create(CBlockColorSetDlg::IDD, nullptr));
    EXPECT_EQ(page.NameCellText(0), "银行");
    EXPECT_EQ(page.m_sets[1].color, DefaultBlockTextColor()); // a disabled set shows the text colour

    // These stand in for the colour and block choosers; the colour one assigns through its
    // reference and returns true for a choice made.
    page.m_pickColor = [](COLORREF& c) { return c = 0x123456, true; };
    page.m_pickBlock = [this] { return bank; };
    // Set 2 gets both a colour and a block, since a set counts as enabled only with a block bound
    // to it.
    page.ClickColor(2);
    page.ClickName(2);
    EXPECT_EQ(page.NameCellText(2), "银行");
    // A right click unbinds the block. The set's own colour goes with it: on OK, 0x0000FF is
    // replaced by the default text colour.
    page.RightClickName(0);
    EXPECT_EQ(page.NameCellText(0), "");
    EXPECT_TRUE(page.m_bChanged);
    page.OnOK();
    // Set 0 was unbound on the page, and only OK carried that over to the manager.
    EXPECT_EQ(sets[0].block, nullptr);
    EXPECT_EQ(sets[0].enabled, 0u);
    EXPECT_EQ(sets[0].color, DefaultBlockTextColor());
    EXPECT_EQ(sets[2].block, bank);
    EXPECT_EQ(sets[2].enabled, 1u);
    EXPECT_EQ(sets[2].color, 0x123456u);

    // A bound block deleted while the page is open is not written back.
    CBlockColorSetDlg again;
    ASSERT_TRUE(again.Create(CBlockColorSetDlg::IDD, nullptr));
    // The page took in its sets at Create, so it opened with this block bound to set 2; OK has to
    // notice that the block is gone.
    manager->DeleteBlock("银行");
    again.OnOK();
    EXPECT_EQ(sets[2].block, nullptr);
    EXPECT_EQ(sets[2].enabled, 0u);
}

} // namespace

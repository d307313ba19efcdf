// "系统工具": its nine entries, what running one sends, and its menu.

#include "formulatools/ui/FuncTree.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Menu.h"
#include "tests/controls/ui/UiTestSupport.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Checks the system tool tree by selecting its items and running them against a recording window
// that stands in as the application's main window. Commands arrive there as WM_COMMAND messages,
// which the tests read back from its message list. Setup has to follow Create, and the former main
// window is put back after each test.
class FuncTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        ASSERT_TRUE(main.Create("main", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr));
        // The former main window is remembered before it is replaced; TearDown restores it because
        // the recording window dies with the fixture.
        previous = AfxGetMainWnd();
        AfxSetMainWnd(&main);
        ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 200, 300), &main, 6));
        tree.Setup();
    }
    void TearDown() override { AfxSetMainWnd(previous); }
    QTreeWidgetItem* Root() const { return tree.GetTree()->topLevelItem(0); }

    uitest::OwnerWnd main;
    CWnd* previous = nullptr;
    CFuncTree tree;
};

TEST_F(FuncTreeTest, TheRootHoldsTheNineEntriesInTableOrder)
{
    // Asserted first because the following lines dereference the root.
    ASSERT_TRUE(Root());
    EXPECT_EQ(tree.GetItemText(Root()), "系统工具");
    EXPECT_TRUE(Root()->isExpanded());
    std::vector<std::string> texts;
    for (int i = 0; i < Root()->childCount(); ++i)
        texts.push_back(tree.GetItemText(Root()->child(i)));
    EXPECT_EQ(texts, (std::vector<std::string>{"系统选项", "数据管理", "公式管理", "预警系统", "系统指示", "删除指示",
                                                 "条件选股", "系统测试", "综合排名"}));
}

TEST_F(FuncTreeTest, RunningAnEntrySendsItsCommandToItsTarget)
{
    struct Case {
        int entry;
        std::vector<UINT> sent; // to the main window
    } cases[] = {{2, {32896}}, {0, {32854}}, {8, {23021}},
                 // The chart's commands: the main window is no frame with a chart active, nothing goes.
                 {4, {}}, {5, {}}};
    for (const Case& c : cases) {
        // Messages accumulate in the window, so they are cleared for each case; otherwise the
        // commands of earlier entries would be compared again.
        main.messages.clear();
        tree.SelectItem(Root()->child(c.entry));
        EXPECT_EQ(tree.SelectedLevel(), 1);
        tree.RunSelected();
        std::vector<UINT> sent;
        // Other messages may arrive as well, so only WM_COMMAND is kept; its first parameter
        // carries the command number, for example 32896 for entry 2, 公式管理.
        for (const auto& [msg, w, l] : main.messages)
            if (msg == WM_COMMAND)
                sent.push_back(static_cast<UINT>(w));
        EXPECT_EQ(sent, c.sent) << c.entry;
    }
}

TEST_F(FuncTreeTest, OnlyAnEntryHasAMenu)
{
    CMenu menu;
    tree.SelectItem(Root());
    // Level 2 is the root and level 1 an entry. The root neither builds a menu nor sends anything
    // when run.
    EXPECT_EQ(tree.SelectedLevel(), 2);
    EXPECT_FALSE(tree.BuildContextMenu(menu));
    main.messages.clear();
    tree.RunSelected();
    EXPECT_TRUE(main.messages.empty());
    tree.SelectItem(Root()->child(6));
    CMenu entryMenu;
    ASSERT_TRUE(tree.BuildContextMenu(entryMenu));
    // The menu text is made from the selected entry: entry 6, counted from 0, is 条件选股.
    EXPECT_EQ(entryMenu.GetMenuString(CFuncTree::kRunCommand, MF_BYCOMMAND), "执行命令:条件选股");
}

} // namespace

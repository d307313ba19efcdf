// The quick tool bar's command catalogue and the tree made from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/commands/CommandTreeItems.h"

namespace {

// The captions of the top level only, in tree order; children are left out.
std::vector<std::string> Captions(const std::vector<SCommandTreeNode>& tree)
{
    std::vector<std::string> out;
    for (const SCommandTreeNode& n : tree)
        out.push_back(n.item->caption);
    return out;
}

// The tree has two levels, as children are plain items without children of their own, so one for
// the node plus its children counts everything.
size_t Count(const std::vector<SCommandTreeNode>& tree)
{
    size_t n = 0;
    for (const SCommandTreeNode& node : tree)
        n += 1 + node.children.size();
    return n;
}

// Searches the top level only. The result points into the given tree, so the tree must outlive it;
// null means that no entry has this caption.
const SCommandTreeNode* Node(const std::vector<SCommandTreeNode>& tree, const std::string& caption)
{
    for (const SCommandTreeNode& n : tree)
        if (n.item->caption == caption)
            return &n;
    return nullptr;
}

TEST(CommandTreeItems, TheCatalogueHoldsItsRecordsInTableOrder)
{
    const std::vector<SCommandTreeItem>& items = CommandTreeItems();
    ASSERT_EQ(items.size(), 115u);
    EXPECT_EQ(std::string(items[0].caption), "文件");
    EXPECT_EQ(items[0].command, 2u);
    EXPECT_EQ(std::string(items[1].caption), "打开证券");
    EXPECT_EQ(items[1].receiver, SCommandTreeItem::TO_MAIN_WINDOW);
    for (const SCommandTreeItem& item : items) {
        const std::string shortName = item.shortName;
        // Groups have parent 0 and a number up to 6 in place of a command; the other records name
        // their group by that number. A command may also have parent 0 and then stands at the top
        // itself, as 23232 does. Groups alone have no short name.
        const bool group = item.parent == 0 && item.command <= 6;
        EXPECT_EQ(shortName.empty(), group) << item.caption;
    }
    // A few records with their flags.
    struct Case {
        uint32_t command, parent, availability, receiver;
        const char* shortName;
    };
    const Case cases[] = {
        {32851, 3, 1, 0, "移"},    {23236, 3, 2, 0, "10%"}, {23324, 4, 0, 1, "全"}, {23232, 0, 0, 1, "委"},
        {23457, 6, 0, 1, "横"},    {22854, 1, 0, 0, "3浪"}, {22930, 1, 0, 0, "趋"}, {23042, 0, 0, 0, "闪"},
    };
    for (const Case& c : cases) {
        const SCommandTreeItem* found = nullptr;
        for (const SCommandTreeItem& item : items)
            if (item.command == c.command)
                found = &item;
        // Stops the test before a missing command is read through the null pointer.
        ASSERT_TRUE(found) << c.command;
        EXPECT_EQ(found->parent, c.parent) << c.command;
        EXPECT_EQ(found->availability, c.availability) << c.command;
        EXPECT_EQ(found->receiver, c.receiver) << c.command;
        EXPECT_EQ(std::string(found->shortName), c.shortName) << c.command;
    }
}

TEST(CommandTreeItems, TheFullTreeShowsNineEntriesAndEveryCommand)
{
    const std::vector<SCommandTreeNode> tree = CommandTreeWithout({});
    EXPECT_EQ(Captions(tree), (std::vector<std::string>{"文件", "画面", "查看", "新建版面", "交易委托", "公式", "工具",
                                                         "闪电预警", "画线"}));
    // As many nodes as the catalogue has records, groups included: with nothing placed on the bar,
    // nothing is left out.
    EXPECT_EQ(Count(tree), 115u);
    const SCommandTreeNode* drawing = Node(tree, "画线");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->children.size(), 69u);
    EXPECT_EQ(std::string(drawing->children[0]->caption), "文字");
    EXPECT_EQ(std::string(drawing->children[66]->caption), "删除画线");
    EXPECT_EQ(std::string(drawing->children[67]->caption), "删除所有画线");
    EXPECT_EQ(std::string(drawing->children[68]->caption), "趋势线预警");
    EXPECT_TRUE(Node(tree, "新建版面")->children.empty());
}

TEST(CommandTreeItems, PlacedCommandsAreLeftOutAndComeBackInPlace)
{
    // "平移画面" and "测量距离" on the bar; the file group's only command too;
    // "交易委托" at the top.
    const std::vector<SCommandTreeNode> tree = CommandTreeWithout({32851, 32852, 32813, 23232});
    // Four of the 115 are gone. The emptied file group still counts, as groups are not removed
    // with their last command.
    EXPECT_EQ(Count(tree), 111u);
    const SCommandTreeNode* view = Node(tree, "画面");
    ASSERT_TRUE(view);
    ASSERT_EQ(view->children.size(), 6u);
    // The two placed commands stood before this one, so it moves up to first place.
    EXPECT_EQ(std::string(view->children[0]->caption), "定位证券");
    const SCommandTreeNode* file = Node(tree, "文件");
    ASSERT_TRUE(file); // still shown, without children
    EXPECT_TRUE(file->children.empty());
    // This entry is itself a command and not a group, so placing it removes it from the top level.
    EXPECT_EQ(Node(tree, "交易委托"), nullptr);

    // With only 32852 placed, 平移画面 is first again: the tree is made from the catalogue's order,
    // not from the order in which commands return.
    const std::vector<SCommandTreeNode> back = CommandTreeWithout({32852});
    EXPECT_EQ(std::string(Node(back, "画面")->children[0]->caption), "平移画面");
}

} // namespace

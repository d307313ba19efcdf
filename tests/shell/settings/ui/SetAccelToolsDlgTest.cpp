// The quick tool bar's editor: the catalogue tree without the tools on the
// bar, adding (at most 20), moving, removing and editing on a working copy,
// OK keeping the bar in accel.dat, Cancel keeping nothing.
#include <gtest/gtest.h>

#include <QPushButton>
#include <fstream>
#include <iterator>

#include "platform/core/MessageBox.h"
#include "shell/accel/AccelGroup.h"
#include "shell/commands/CommandTreeItems.h"
#include "shell/commands/ui/ListCommondTree.h"
#include "shell/settings/ui/SetAccelToolsDlg.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

int TreeCount(const QTreeWidget* tree)
{
    int n = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        n += 1 + tree->topLevelItem(i)->childCount();
    return n;
}

QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& caption)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

class QuickToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        accelerators.SetRootFolder(dir.Path());
        accelerators.SetToolGroup(&bar);
        accelerators.CreateDefaults();
        // As if read from accel.dat: the defaults are no change of the user's
        // to write (else their pending write could land while a test looks
        // for a file the dialog must not write).
        accelerators.SetModified(false);
    }
    // The dialog as it opens, with the tool item dialog answered by edit.
    std::unique_ptr<CSetAccelToolsDlg> Open(std::function<bool(CAccelToolItem&)> edit = {})
    {
        auto dialog = std::make_unique<CSetAccelToolsDlg>(nullptr, &bar, &accelerators);
        dialog->m_editTool = edit ? edit : [](CAccelToolItem&) { return true; };
        EXPECT_TRUE(dialog->Create(CSetAccelToolsDlg::IDD));
        dialog->GetWidget()->resize(640, 420);
        dialog->GetWidget()->show();
        guitest::PumpFor(20);
        return dialog;
    }
    std::vector<std::string> Captions(const CAccelToolGroup& group) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < group.GetCount(); ++i)
            out.push_back(group.GetItem(i)->m_strCaption);
        return out;
    }

    TempDir dir;
    CAccelToolGroup bar;
    CAccelGroup accelerators;
    ScriptedMessageBoxes boxes;
};

TEST_F(QuickToolsTest, TheTreeLeavesOutTheToolsAlreadyOnTheBar)
{
    auto dialog = Open();
    EXPECT_EQ(TreeCount(dialog->Tree()), 115);
    EXPECT_EQ(dialog->Tree()->topLevelItemCount(), 9);

    bar.CreateDefaults(); // "移", "测", "权", "叠", "全", "排"
    auto withTools = Open();
    EXPECT_EQ(TreeCount(withTools->Tree()), 115 - bar.GetCount());
    EXPECT_EQ(FindNode(withTools->Tree(), "平移画面"), nullptr);
    EXPECT_EQ(withTools->ToolList()->topLevelItemCount(), bar.GetCount());
    guitest::SaveTestImage(guitest::RenderWindow(withTools.get()), "quick-tools");

    // Removed from the bar, it is back at its place in the tree.
    withTools->ToolList()->setCurrentItem(withTools->ToolList()->topLevelItem(0));
    withTools->OnRemove();
    QTreeWidgetItem* back = FindNode(withTools->Tree(), "平移画面");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->parent()->indexOfChild(back), 0);
}

TEST_F(QuickToolsTest, AddingTakesTheRecordAndStopsAtTwenty)
{
    auto dialog = Open();
    // A group is no command.
    dialog->Tree()->setCurrentItem(FindNode(dialog->Tree(), "画面"));
    dialog->OnAdd();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选子节点的项"});
    EXPECT_EQ(dialog->Working().GetCount(), 0);

    dialog->Tree()->setCurrentItem(FindNode(dialog->Tree(), "全屏显示"));
    dialog->OnAdd();
    ASSERT_EQ(dialog->Working().GetCount(), 1);
    const CAccelToolItem* tool = dialog->Working().GetItem(0);
    EXPECT_EQ(tool->m_dwCommand, 23324u);
    EXPECT_EQ(tool->m_strShortName, "全");
    EXPECT_EQ(tool->m_bRouteToFrame, 1u);
    EXPECT_EQ(FindNode(dialog->Tree(), "全屏显示"), nullptr);

    // Up to twenty, then the 21st is refused with the number.
    const QStringList more = {"文字", "线段", "箭头线段", "水平线", "垂直线", "三角形", "三浪线", "五浪线", "八浪线",
                              "波浪尺", "直线", "栅形线", "M头W底", "头肩形", "射线", "正弦线", "对数螺旋线", "百分比线",
                              "等周期线", "对称线"};
    for (const QString& caption : more) {
        dialog->Tree()->setCurrentItem(FindNode(dialog->Tree(), caption));
        dialog->OnAdd();
    }
    EXPECT_EQ(dialog->Working().GetCount(), 20);
    EXPECT_EQ(boxes.Texts().back(), "可最多设置20项快捷工具项");
    EXPECT_NE(FindNode(dialog->Tree(), "对称线"), nullptr);
}

TEST_F(QuickToolsTest, MovingStopsAtTheEndsAndEditingChangesTheCopyOnly)
{
    bar.CreateDefaults();
    const std::vector<std::string> before = Captions(bar);
    auto dialog = Open([](CAccelToolItem& item) {
        item.m_strShortName = "改";
        return true;
    });
    QTreeWidget* list = dialog->ToolList();
    list->setCurrentItem(list->topLevelItem(0));
    dialog->OnMove(true); // the first cannot go up
    EXPECT_EQ(Captions(dialog->Working()), before);
    list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
    dialog->OnMove(false); // the last cannot go down
    EXPECT_EQ(Captions(dialog->Working()), before);
    dialog->OnMove(true);
    std::vector<std::string> moved = before;
    std::swap(moved[moved.size() - 1], moved[moved.size() - 2]);
    EXPECT_EQ(Captions(dialog->Working()), moved);
    dialog->OnEdit();
    EXPECT_EQ(dialog->Working().GetItem(static_cast<int>(moved.size()) - 2)->m_strShortName, "改");
    // Cancel: the bar is as it was, nothing written.
    dialog->OnCancel();
    EXPECT_EQ(Captions(bar), before);
    EXPECT_FALSE(std::ifstream(accelerators.FilePath()).good());
}

TEST_F(QuickToolsTest, OkMakesTheCopyTheBarAndWritesAccelDat)
{
    auto dialog = Open();
    dialog->Tree()->setCurrentItem(FindNode(dialog->Tree(), "闪电预警"));
    dialog->OnAdd();
    dialog->OnOK();
    ASSERT_EQ(bar.GetCount(), 1);
    EXPECT_EQ(bar.GetItem(0)->m_dwCommand, 23042u);

    CAccelToolGroup readTools;
    CAccelGroup reread;
    reread.SetRootFolder(dir.Path());
    reread.SetToolGroup(&readTools);
    ASSERT_TRUE(reread.Load());
    ASSERT_EQ(readTools.GetCount(), 1);
    EXPECT_EQ(readTools.GetItem(0)->m_strCaption, "闪电预警");
    EXPECT_EQ(readTools.GetItem(0)->m_strShortName, "闪");
    EXPECT_EQ(reread.GetCount(), accelerators.GetCount());
}

} // namespace

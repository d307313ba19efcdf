// The composite-condition dialog: its checks on 确定 and their messages, the
// copy it edits (the given object changes only on a valid 确定), its groups
// and the conditions it refuses.

#include "platform/core/MessageBox.h"
#include "platform/text/StringUtil.h"
#include "screening/ConditionGroup.h"
#include "screening/ConditionTreeCtl.h"
#include "screening/ui/CompCondSetDlg.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A condition on a realtime quote field, which needs no formula to describe itself.
CCondition* QuoteCondition()
{
    auto* c = new CCondition();
    c->m_nKind = COND_KIND_REALTIME;
    return c;
}

// Every group made here holds one condition, and a count of 0 gives a composite without groups.
// The store holds the result, so the returned pointer is good until RemoveAndDelete() is called on
// it.
CComposeCondition* AddComposite(CConditionTreeCtl& store, const std::string& name, int groups)
{
    auto* composite = new CComposeCondition();
    composite->m_strName = name;
    for (int g = 0; g < groups; ++g) {
        auto* group = new CConditionGroup();
        group->Add(QuoteCondition());
        composite->Add(group);
    }
    store.Add(composite);
    return composite;
}

class CompCondSetDlgTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::EnsureQApplication(); }
    CCompCondSetDlg& Open(CComposeCondition* given)
    {
        // Opening again replaces the earlier dialog and whatever was edited in it, including its
        // m_pickCondition. The condition and the store are handed over before the window is
        // created.
        dialog = std::make_unique<CCompCondSetDlg>();
        dialog->SetComposeCondition(given, &store);
        EXPECT_TRUE(dialog->Create(CCompCondSetDlg::IDD, nullptr));
        return *dialog;
    }
    void SetName(const std::string& name) { dialog->SetDlgItemText(CCompCondSetDlg::IDC_NAME, name); }
    QTreeWidget* Tree() { return dialog->TreeCtl().Tree(); }

    // Declared before the dialog, so it is destroyed after it. The dialog is given a pointer to
    // this store.
    CConditionTreeCtl store;
    std::unique_ptr<CCompCondSetDlg> dialog;
};

TEST_F(CompCondSetDlgTest, ConfirmingChecksTheNameAndTheGroups)
{
    struct Case {
        std::string name;
        int groupsOfGiven; // 0: one empty group, as the tree makes a new one
        std::vector<std::string> messages;
        bool written;
    };
    // A name of blanks counts as empty because it is judged after trimming. The composite being
    // edited is itself in the store under 自己, so the check for duplicates has to leave it out. The
    // last row has a good name and fails on its empty group.
    const Case cases[] = {
        {"", 1, {"组合条件名称为空"}, false},
        {"   ", 1, {"组合条件名称为空"}, false},
        {"其它", 1, {"组合条件名称已经存在"}, false},
        {"自己", 1, {}, true},           // its own name
        {"  新名字 ", 1, {}, true},      // trimmed
        {"新名字", 0, {"条件组内至少有一个条件"}, false},
    };
    AddComposite(store, "其它", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE("name '" + c.name + "'");
        CComposeCondition* given = AddComposite(store, "自己", c.groupsOfGiven);
        if (c.groupsOfGiven == 0)
            given->Add(new CConditionGroup());
        Open(given);
        SetName(c.name);
        // Made anew for each row, so the texts compared below come from this confirmation alone.
        ScriptedMessageBoxes boxes;
        dialog->OnOK();
        EXPECT_EQ(boxes.Texts(), c.messages);
        // An accepted name is stored trimmed, so "  新名字 " becomes "新名字". After a refusal the
        // object still has the name it was built with.
        EXPECT_EQ(given->m_strName, c.written ? Trim(c.name) : "自己");
        // Each row builds its own 自己. Leaving this one in the store would make the next row's name
        // a real duplicate.
        store.RemoveAndDelete(given);
    }
}

TEST_F(CompCondSetDlgTest, TheGivenObjectChangesOnlyOnConfirm)
{
    CComposeCondition* given = AddComposite(store, "甲", 1);
    Open(given);
    // The two bounds are entered before the group is added, and the label of the new group shows
    // them as 3 - 10.
    dialog->SetDlgItemText(CCompCondSetDlg::IDC_NEAR, "3");
    dialog->SetDlgItemText(CCompCondSetDlg::IDC_FAR, "10");
    dialog->AddGroup();
    // Stands in for the picker window: it fills in the condition and returns true to have it
    // added.
    dialog->m_pickCondition = [](CCondition& c) {
        c.m_nKind = COND_KIND_REALTIME;
        return true;
    };
    // The condition goes into the group just added, which is why the second top-level item has the
    // child.
    dialog->AddCondition();
    // The two buttons express one choice. With ALL_AND cleared and ALL_OR set, a confirmation
    // writes m_bAllGroupsMustHold as 0, while the cancel below leaves it at 1.
    dialog->CheckDlgButton(CCompCondSetDlg::IDC_ALL_AND, 0);
    dialog->CheckDlgButton(CCompCondSetDlg::IDC_ALL_OR, 1);
    SetName("乙");
    ASSERT_EQ(dialog->Copy()->GetCount(), 2);
    EXPECT_EQ(Tree()->topLevelItem(1)->text(0).toStdString(), "下列条件同时成立向前3 - 10周期之间");
    EXPECT_EQ(Tree()->topLevelItem(1)->childCount(), 1);
    dialog->OnCancel();
    EXPECT_EQ(given->m_strName, "甲");
    EXPECT_EQ(given->GetCount(), 1);
    EXPECT_EQ(given->m_bAllGroupsMustHold, 1u);

    // The second round starts from a new dialog with a new copy, so the group added before the
    // cancel is gone and the picker function has to be set again.
    Open(given);
    dialog->m_pickCondition = [](CCondition& c) {
        c.m_nKind = COND_KIND_REALTIME;
        return true;
    };
    dialog->AddGroup();
    dialog->AddCondition();
    dialog->CheckDlgButton(CCompCondSetDlg::IDC_ALL_AND, 0);
    dialog->CheckDlgButton(CCompCondSetDlg::IDC_ALL_OR, 1);
    SetName("乙");
    ScriptedMessageBoxes boxes;
    dialog->OnOK();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(given->m_strName, "乙");
    ASSERT_EQ(given->GetCount(), 2);
    EXPECT_EQ(given->GetGroup(1)->GetCount(), 1);
    EXPECT_EQ(given->m_bAllGroupsMustHold, 0u);
    dialog.reset(); // the copy goes with the dialog; the given object keeps its own groups
    // Read after the dialog and its copy are destroyed. If confirming had handed over the copy's
    // groups without giving the object its own, this would read freed memory.
    EXPECT_EQ(given->GetGroup(1)->GetCondition(0)->m_nKind, COND_KIND_REALTIME);
}

TEST_F(CompCondSetDlgTest, AGroupLessCompositeGetsAnEmptyGroupWithoutAnItem)
{
    auto* given = new CComposeCondition();
    given->m_strName = "空";
    store.Add(given);
    Open(given);
    EXPECT_EQ(dialog->Copy()->GetCount(), 1);
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    // The group exists in the copy although the tree has no item for it, so the current group
    // cannot be found through the tree's selection. AddCondition() depends on this.
    EXPECT_EQ(dialog->CurrentGroup(), dialog->Copy()->GetGroup(0));
    // The first condition shows the group.
    dialog->m_pickCondition = [](CCondition& c) {
        c.m_nKind = COND_KIND_REALTIME;
        return true;
    };
    dialog->AddCondition();
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 1);
}

TEST_F(CompCondSetDlgTest, RefusalsOfDeletingAndOfFinanceConditions)
{
    CComposeCondition* given = AddComposite(store, "甲", 1);
    Open(given);
    ScriptedMessageBoxes boxes;
    // This is the composite's single group. Deleting it is refused with a message, so the copy
    // keeps at least one group.
    Tree()->setCurrentItem(Tree()->topLevelItem(0));
    dialog->DeleteSelected();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"不能删除基础条件"});
    EXPECT_EQ(dialog->Copy()->GetCount(), 1);

    boxes.Clear();
    dialog->m_pickCondition = [](CCondition& c) {
        // The picker reports success, yet the finance kind is refused afterwards, and the group
        // still has just the condition it started with.
        c.m_nKind = COND_KIND_FINANCE;
        return true;
    };
    dialog->AddCondition();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"基本面条件尚未支持"});
    EXPECT_EQ(dialog->Copy()->GetGroup(0)->GetCount(), 1);

    // A condition deleted only on 是; a box closed otherwise keeps it.
    Tree()->setCurrentItem(Tree()->topLevelItem(0)->child(0));
    boxes.Clear();
    // Sets the reply given to the confirmation box. The same deletion is tried twice, and the
    // condition goes on the second try, answered with IDYES.
    boxes.Answer(IDCANCEL);
    dialog->DeleteSelected();
    EXPECT_EQ(dialog->Copy()->GetGroup(0)->GetCount(), 1);
    boxes.Answer(IDYES);
    dialog->DeleteSelected();
    EXPECT_EQ(dialog->Copy()->GetGroup(0)->GetCount(), 0);
    EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 0);
    // The deletion touched the copy. Without a confirmed dialog the given object keeps its
    // condition.
    EXPECT_EQ(given->GetGroup(0)->GetCount(), 1);
}

TEST_F(CompCondSetDlgTest, TheAdvancedButtonShowsAndHidesTheGroupSettings)
{
    Open(AddComposite(store, "甲", 1));
    EXPECT_EQ(dialog->GetDlgItemText(CCompCondSetDlg::IDC_ADVANCED), "高级设定 <<");
    // The dialog opens with the settings shown, marked <<. The first toggle hides them and the
    // second brings them back before the picture is taken.
    dialog->ToggleSize();
    EXPECT_EQ(dialog->GetDlgItemText(CCompCondSetDlg::IDC_ADVANCED), "高级设定 >>");
    dialog->ToggleSize();
    dialog->GetWidget()->resize(560, 520);
    dialog->GetWidget()->show();
    guitest::SaveTestImage(guitest::RenderWidget(dialog->GetWidget()), "composite-condition-dialog");
}

} // namespace

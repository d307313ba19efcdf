// The screening windows apart from the frame: what "条件选股" refuses and
// what "加入"/"删除"/"保存" leave; the result list's caption, degrees and
// sorting; the distribution chart's totals, labels and buckets.

#include "controls/TextInputCheck.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/MessageBox.h"
#include "screening/ConditionGroup.h"
#include "screening/ConditionTreeCtl.h"
#include "screening/ui/ScreenFmlDlg.h"
#include "screening/ui/ScreenResultDlg.h"
#include "screening/ui/ScreenSecuritiesDlg.h"
#include "screening/ui/ScreenTestChart.h"
#include "screening/ui/ScreeningWindows.h"
#include "securities/Securities.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/screening/ScreeningFixtures.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the securities screening dialog against a formula tree and a condition store held by the
// fixture, then tests the result list and the distribution chart on their own. A condition is
// first selected on the formula page, then collected by AddCondition into the dialog's temporary
// condition, and from there saved under a name into the store. Refusals are read from a
// ScriptedMessageBoxes object, which a test creates just before the step it watches. The store is
// registered with the screening windows before the dialog is built and taken out only after it is
// gone.
class ScreenSecuritiesDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Comes before the tree is filled further down, so the formula is there to be selected.
        macd = screening_test::AddNamedMacd(formulas);
        // Both registrations keep to the fixture's store and must be made before the dialog is
        // constructed.
        SetFormulaPageConditionStore(&store);
        InstallScreeningWindows(&store);
        dlg = std::make_unique<CScreenSecuritiesDlg>();
        ASSERT_TRUE(dlg->EnsureCreated());
        // The page is pointed at the fixture's formulas and then refilled, as its items have to
        // come from that tree.
        dlg->FormulaPage()->Tree().SetFormulaTree(&formulas);
        dlg->FormulaPage()->Tree().Refill();
    }
    void TearDown() override
    {
        // Undoes SetUp backwards: first the dialog, then the registrations that refer to store,
        // which is itself destroyed only after TearDown.
        dlg.reset();
        RemoveScreeningWindows();
        SetFormulaPageConditionStore(nullptr);
    }
    // Makes the first tree item of the given kind current and returns false if there is none. With
    // a text the caption must match too; an empty text accepts whichever item comes first.
    bool Pick(FormulaTreeItemKind kind, const std::string& text = "")
    {
        CFormulaTreeCtrl& tree = dlg->FormulaPage()->Tree();
        // The iterator also visits nested items, so folders need not be opened first.
        for (QTreeWidgetItemIterator it(tree.GetTree()); *it; ++it)
            if (tree.GetItemKind(*it) == kind && (text.empty() || tree.GetItemText(*it) == text)) {
                tree.GetTree()->setCurrentItem(*it);
                return true;
            }
        return false;
    }
    // Only fills in the formula page; nothing is collected until AddCondition is called. A failed
    // ASSERT here leaves this helper, not the test that called it.
    void PickMacdAbove(const char* value)
    {
        ASSERT_TRUE(dlg->FormulaPage()->Tree().SelectFormula(macd));
        dlg->FormulaPage()->Combo(CFormulaTreeDlg::IDC_OPERATOR)->setCurrentIndex(COND_OP_GREATER);
        dlg->FormulaPage()->Combo(CFormulaTreeDlg::IDC_VALUE1)->setEditText(value);
    }
    // "保存" with the name typed into the input box.
    std::vector<std::string> SaveAs(const std::string& name)
    {
        // Lives for this one save, so the texts returned are its own; an empty result means that
        // no message was shown.
        ScriptedMessageBoxes boxes;
        // Must be arranged before SaveCondition, which does not return while its input box is
        // open. The handler types the name and presses OK.
        guitest::WhenDialogOpens([name](QWidget* w) {
            CWnd* input = CWnd::FromHandle(w);
            input->SetDlgItemText(IDC_TEXTINPUT_VALUE, name);
            uitest::Button(*input, IDOK)->click();
        });
        dlg->SaveCondition();
        return boxes.Texts();
    }
    QListWidget* List() { return qobject_cast<QListWidget*>(dlg->GetDlgItemWidget(CScreenSecuritiesDlg::IDC_CONDITIONS)); }

    CFormulaTree formulas;
    // Points to the formula SetUp added to the tree; the fixture does not delete it.
    CFormulaObject* macd = nullptr;
    // Declared before dlg, so it outlives the dialog that works on it.
    CConditionTreeCtl store;
    std::unique_ptr<CScreenSecuritiesDlg> dlg;
};

} // namespace

TEST_F(ScreenSecuritiesDlgTest, RefusalsSayWhy)
{
    {
        // The blocks keep the message boxes of one step apart from those of the next.
        ScriptedMessageBoxes boxes;
        dlg->RunScreening(); // nothing chosen, nothing collected
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请设置合理的条件"});
        EXPECT_FALSE(dlg->IsRunning());
    }
    {
        ScriptedMessageBoxes boxes;
        // No handler for the name box is set up here: with nothing collected the refusal has to
        // come before a name is asked for.
        dlg->SaveCondition();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请先加入条件"});
    }
    auto stored = screening_test::MakeMacdCrossComposite(*macd);
    // release hands the composite over to the store, so the test must not delete it.
    store.Add(stored.release());
    // The composite was added after the tree was filled and has no item until the tree is read
    // again.
    dlg->FormulaPage()->Tree().Refill();
    ASSERT_TRUE(Pick(FTI_COMPOSITE, "测试"));
    {
        ScriptedMessageBoxes boxes;
        dlg->AddCondition();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"不能加入组合条件"});
        EXPECT_EQ(List()->count(), 0);
    }
    ASSERT_TRUE(Pick(FTI_REALTIME));
    // A real-time condition may be collected and run; only saving it in a composite is refused.
    dlg->AddCondition();
    ASSERT_EQ(List()->count(), 1);
    EXPECT_EQ(SaveAs("行情"), std::vector<std::string>{"动态行情、财务数据条件不能加入组合条件"});
    // The one composite is the one added above, so the refused save left nothing behind.
    EXPECT_EQ(store.GetCount(), 1);
    // No target block (no block manager here) stops the run before it starts.
    ScriptedMessageBoxes boxes;
    // The collected condition takes the run past the first refusal, on to the check of the target
    // block.
    dlg->RunScreening();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"没有选定目标板块"});
}

TEST_F(ScreenSecuritiesDlgTest, CollectedConditionsAreDeletedAndSavedByName)
{
    // Two conditions on the same formula that differ only in their value, 0 and 1, so later checks
    // can tell which one is left.
    PickMacdAbove("0");
    dlg->AddCondition();
    PickMacdAbove("1");
    dlg->AddCondition();
    ASSERT_EQ(List()->count(), 2);
    EXPECT_EQ(dlg->TemporaryCondition().m_strName, "临时选股条件");
    // Both conditions go into one group rather than a group each.
    EXPECT_EQ(dlg->TemporaryCondition().GetGroup(0)->GetCount(), 2);
    EXPECT_EQ(List()->item(1)->text().toStdString().find("大于1") != std::string::npos, true) << List()->item(1)->text().toStdString();

    auto stored = screening_test::MakeMacdCrossComposite(*macd);
    store.Add(stored.release());
    // The composite just stored bears this name, so the save must be refused.
    EXPECT_EQ(SaveAs("测试"), std::vector<std::string>{"组合条件名称已经存在"});
    EXPECT_TRUE(SaveAs("两条").empty());
    // One composite added directly and one saved through the dialog; the refused name added none.
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.FindByName("两条")->GetGroup(0)->GetCount(), 2);
    EXPECT_TRUE(store.IsModified());

    List()->setCurrentRow(0);
    dlg->DeleteCondition();
    ASSERT_EQ(List()->count(), 1);
    // Row 0 was the condition with value 0, so the one with value 1 must remain: list row and
    // condition have to be removed together.
    EXPECT_FLOAT_EQ(dlg->TemporaryCondition().GetFirstCondition()->m_test.m_fValue1, 1);
    // DeleteCondition works on the current row, so the row is set again after the list has
    // changed.
    List()->setCurrentRow(0);
    dlg->DeleteCondition();
    // Counts groups, not conditions: the group must go as well once it is empty.
    EXPECT_EQ(dlg->TemporaryCondition().GetCount(), 0) << "emptied with its last condition";
    EXPECT_EQ(store.FindByName("两条")->GetGroup(0)->GetCount(), 2) << "the saved copy keeps its own";
}

TEST_F(ScreenSecuritiesDlgTest, OpensCompactAndALoadedCompositeExpandsIt)
{
    EXPECT_TRUE(dlg->IsCompact());
    EXPECT_EQ(dlg->GetDlgItemText(CScreenSecuritiesDlg::IDC_ADVANCED), "高级 >>");
    auto composite = screening_test::MakeMacdCrossComposite(*macd);
    // Only lent to the dialog; the test keeps ownership until it ends.
    dlg->LoadComposeCondition(composite.get());
    EXPECT_FALSE(dlg->IsCompact());
    EXPECT_EQ(dlg->GetDlgItemText(CScreenSecuritiesDlg::IDC_ADVANCED), "高级 <<");
    EXPECT_EQ(dlg->RunCondition().m_strName, "测试");
}

TEST(ScreenResultDlg, CaptionDegreesAndSortOrder)
{
    guitest::EnsureQApplication();
    CSecurities a(nullptr, "600001", "甲"), b(nullptr, "600002", "乙"), c(nullptr, "600003", "丙");
    {
        CScreenResultDlg empty;
        ASSERT_TRUE(empty.EnsureCreated());
        EXPECT_EQ(empty.GetWindowText(), "选股结果 - 0只");
        // Sorting a list without rows must do no harm.
        empty.SortByColumn(2);
        EXPECT_EQ(empty.List()->topLevelItemCount(), 0);
    }
    CScreenResultDlg dlg;
    ASSERT_TRUE(dlg.EnsureCreated());
    const uint32_t day = 1230768000; // 2009-01-01 08:00 China time
    dlg.SetResults({{&a, day, 50, 0.856f}, {&b, day + 86400, 50, 0.5f}, {&c, day - 86400, 50, 0.95f}});
    EXPECT_EQ(dlg.GetWindowText(), "选股结果 - 3只");
    // The degree is shown as a rounded percentage: 0.856 becomes 86, where cutting off would give
    // 85.
    EXPECT_EQ(dlg.CellText(0, 2), "86");
    EXPECT_EQ(dlg.CellText(0, 1), "09/01/01");
    // Until a column is sorted the rows stand in the order they were given.
    EXPECT_EQ(dlg.CellText(0, 0), "甲");
    dlg.SortByColumn(2);
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(0).toStdString(), "丙") << "the first click sorts descending";
    // The second click on the column turns the order round, so the lowest degree, 0.5, comes
    // first.
    dlg.SortByColumn(2);
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(0).toStdString(), "乙");
    dlg.SortByColumn(1); // the order flag is shared: descending again
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(1).toStdString(), "09/01/02");
}

TEST(ScreenTestChart, TotalsLabelsAndTheLastBucket)
{
    guitest::EnsureQApplication();
    // Declared before the chart, so the parent window is destroyed after its child.
    uitest::OwnerWnd owner;
    ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 500, 260), nullptr));
    CScreenTestChart chart;
    ASSERT_TRUE(chart.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 240), &owner, 1240));
    // The start is midnight of 1 January 2009 in China. Eighty days less one second end within 21
    // March, as 31 + 28 + 21 = 80.
    const uint32_t start = 1230739200, end = start + 80 * 86400 - 1; // 80 China days
    SScreenTestHistogram h;
    h.Reset(start, end);
    chart.SetData(h, start, end);
    chart.Refresh();
    EXPECT_EQ(chart.LargestCount(), 0);
    EXPECT_EQ(chart.ChartRect().Width(), CScreenTestChart::kChartWidth);
    // Draws the chart with a largest count of 0, when there is no count to scale the bars by.
    const QImage zero = guitest::RenderWindow(&chart);
    guitest::SaveTestImage(zero, "screen-test-chart-empty");

    h.success[3] = 7;
    h.failure[79] = 2;
    chart.SetData(h, start, end);
    chart.Refresh();
    // The counts go from 7 and 2 to 1 and 1; if totals were carried over from the first test they
    // would be 8 and 3.
    h.success[3] = 1; // a second test: only its totals count
    h.failure[79] = 1;
    chart.SetData(h, start, end);
    chart.Refresh();
    EXPECT_EQ(chart.TotalSuccesses(), 1);
    EXPECT_EQ(chart.TotalFailures(), 1);
    // The last valid index. One day falls to a bucket here, so its period starts and ends on 21
    // March.
    chart.SelectBucket(79);
    EXPECT_EQ(chart.InfoText(), "时间段:09/03/21 - 09/03/21 成功指示:0 失败指示:1");
    // With no bucket selected the text covers the whole period and the totals.
    chart.SelectBucket(-1);
    EXPECT_EQ(chart.InfoText(), "时间段:09/01/01 - 09/03/21 成功指示:1 失败指示:1");
}

// A formula saved while the window was hidden is in its tree when it shows again.
TEST_F(ScreenSecuritiesDlgTest, TheFormulaTreeIsReadAgainWhenTheWindowShows)
{
    // Shown once beforehand, so that the later call shows a window that has already been open.
    dlg->ShowWindow(SW_SHOW);
    std::unique_ptr<CFormulaObject> added(CFormulaObject::NewOfKind(FML_KIND_SCREENING));
    added->m_strName = "NEWCOND";
    added->m_strSource = "C>O;";
    dlg->ShowWindow(SW_HIDE);
    // Takes over the released formula; the pointer it returns is the one to look up afterwards.
    CFormulaObject* kept = formulas.AddFormula(added.release(), FML_KIND_SCREENING, false, false);
    ASSERT_NE(kept, nullptr);
    // Adding alone does not change the tree, which ties the item found below to the window being
    // shown.
    EXPECT_EQ(dlg->FormulaPage()->Tree().FindFormulaItem(kept), nullptr);
    dlg->ShowWindow(SW_SHOW);
    EXPECT_NE(dlg->FormulaPage()->Tree().FindFormulaItem(kept), nullptr);
    dlg->ShowWindow(SW_HIDE);
}

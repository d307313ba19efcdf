// The formula tree control as a user meets it: its menus by item, the
// refusals on "其它", the common lists, the search, deleting and moving.

#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaClass.h"
#include "formulatools/ui/FmlManagerDlg.h"
#include "formulatools/ui/FmlMoveToDlg.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/formulatools/FormulaFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Runs the formula tree control, its move dialog and the manager dialog with live widgets over a
// small formula set. Most tests set the tree mode, select an item by its full text, then build its
// menu or run a command by number. They check the outcome in the tree, in the formula set, in the
// recorded message boxes and in the count of change callbacks. Answers to a box or an input dialog
// have to be prepared before the command that opens it, because the command only returns once the
// dialog is closed.
class FormulaTreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr));
        formulas = fmltest::MakeFormulaSet();
        // The services are one global object, so it is reset before it is filled; otherwise
        // callbacks set elsewhere could still be in it.
        FormulaToolServices() = SFormulaToolServices();
        FormulaToolServices().formulas = formulas.get();
        FormulaToolServices().formulasChanged = [this] { ++changes; };
        ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 380, 580), &owner, IDC_FORMULA_TREE));
        tree.SetOwner(&owner);
    }
    // The services hold a raw pointer to the formula set and a callback that captures this
    // fixture. Both would dangle once the members are destroyed, which happens after TearDown.
    void TearDown() override { FormulaToolServices() = SFormulaToolServices(); }

    // Matches the whole text of an item at any depth and gives null if there is none. Where a text
    // occurs more than once, as "其它" does, only the first match is returned.
    HTREEITEM Find(const std::string& text) const
    {
        const auto found = tree.GetTree()->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // A text that is not in the tree passes null to SelectItem and returns null, so a test that
    // depends on the item has to check the result.
    HTREEITEM Select(const std::string& text)
    {
        HTREEITEM item = Find(text);
        tree.SelectItem(item);
        return item;
    }
    // State and text of the entries of the item's menu.
    struct Entry {
        UINT state;
        std::string text;
    };
    // Builds the item's menu and keys its entries by command number. Entries with id 0 are left
    // out, and an item without a menu gives an empty map. Indexing the map with an absent number
    // yields state 0 and an empty text.
    std::map<UINT, Entry> Menu(HTREEITEM item)
    {
        CMenu menu;
        std::map<UINT, Entry> entries;
        if (!tree.BuildContextMenu(item, menu))
            return entries;
        for (const MenuItem& m : menu.Items())
            if (m.id)
                entries[m.id] = {menu.GetMenuState(m.id, MF_BYCOMMAND), m.text};
        return entries;
    }

    uitest::OwnerWnd owner;
    // Members are destroyed in reverse order, so the tree goes before the formula set and the
    // owner window it was given. Keep this order when adding members.
    std::unique_ptr<CFormulaTree> formulas;
    CFormulaTreeCtrl tree;
    ScriptedMessageBoxes boxes;
    int changes = 0;
};

TEST_F(FormulaTreeCtrlTest, TheManagersTreeListsPatternsAndCompositesAndTellsItsOwner)
{
    tree.SetTreeMode(kEditableTreeMode);
    HTREEITEM top = tree.GetTree()->topLevelItem(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(tree.GetItemText(top), "指标系统");
    std::vector<std::string> sections;
    for (int i = 0; i < top->childCount(); ++i)
        sections.push_back(tree.GetItemText(top->child(i)));
    EXPECT_EQ(sections, (std::vector<std::string>{"技术指标", "条件选股", "交易系统", "五彩K线", "模式匹配", "组合条件"}));
    // The count is taken first and only the difference is checked, so notifications sent while the
    // tree was being filled do not matter.
    const int before = owner.Count(WM_FORMULA_TREE_SELCHANGED);
    Select("MA MA说明");
    EXPECT_EQ(owner.Count(WM_FORMULA_TREE_SELCHANGED), before + 1);
    EXPECT_EQ(tree.CurrentItemKind(), FTI_FORMULA);
    EXPECT_EQ(tree.SelectedFormula(), formulas->FindFormula("MA", 0));
    EXPECT_EQ(tree.SelectedConditionKind(), 0);
    Select("趋势");
    EXPECT_EQ(tree.CurrentItemKind(), FTI_GROUP);
    // The previous kind belongs to the item selected just before: MA was a formula, and 趋势 is now
    // a group.
    EXPECT_EQ(tree.PreviousItemKind(), FTI_FORMULA);
    EXPECT_EQ(tree.SelectedFormula(), nullptr);
    Select("组合条件");
    // The kind matches the section's zero-based place in the list above: indicators give 0 and
    // 组合条件, the sixth section, gives 5.
    EXPECT_EQ(tree.SelectedConditionKind(), 5);
}

TEST_F(FormulaTreeCtrlTest, TheGroupOtherCanBeNeitherDeletedNorRenamed)
{
    struct Case {
        uint16_t treeMode;
        const char* group;
        bool changeable;
    } cases[] = {{kEditableTreeMode, "其它", false}, {kEditableTreeMode, "趋势", true}, {0, "趋势", false}};
    // A group can be changed only if the tree is editable and the group is not "其它". The three
    // cases fail the second condition, meet both, and fail the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " in mode " + std::to_string(c.treeMode));
        // Each case gets its own control, so nothing carries over from the mode of the case
        // before.
        CFormulaTreeCtrl t;
        ASSERT_TRUE(t.Create(WS_VISIBLE, CRect(0, 0, 300, 300), &owner, 1253));
        t.SetFormulaTree(formulas.get());
        t.SetTreeMode(c.treeMode);
        const auto found = t.GetTree()->findItems(c.group, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        CMenu menu;
        ASSERT_TRUE(t.BuildContextMenu(found.front(), menu));
        // The entry is present in each case and only its grayed bit differs; a clear bit means the
        // command is offered.
        EXPECT_EQ((menu.GetMenuState(32810, MF_BYCOMMAND) & MF_GRAYED) == 0, c.changeable);
        EXPECT_EQ((menu.GetMenuState(32884, MF_BYCOMMAND) & MF_GRAYED) == 0, c.changeable);
        EXPECT_EQ(menu.GetMenuString(32810, MF_BYCOMMAND), "删除公式组");
    }
    // Run anyway, the commands on "其它" ask nothing and change nothing.
    tree.SetTreeMode(kEditableTreeMode);
    Select("其它");
    // The command counts as handled although it does nothing, so the return value does not tell
    // whether anything changed. That is why the boxes and the formula are checked too.
    EXPECT_TRUE(tree.RunCommand(32810));
    EXPECT_TRUE(tree.RunCommand(32884));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(formulas->FindFormula("KDJ", 0));
}

TEST_F(FormulaTreeCtrlTest, TheMenusFollowTheItemAndItsFormula)
{
    tree.SetTreeMode(kEditableTreeMode);
    // The toggle texts show the state of the formula: MACD is in both common lists, so both
    // entries offer to take it off, while KDJ is in neither and both offer to add it.
    auto macd = Menu(Find("MACD MACD说明"));
    EXPECT_EQ(macd[23056].text, "取消K线常用");
    EXPECT_EQ(macd[23058].text, "取消分时常用");
    EXPECT_EQ(macd[32887].state & MF_GRAYED, 0u);
    auto kdj = Menu(Find("KDJ KDJ说明"));
    EXPECT_EQ(kdj[23056].text, "设为K线常用");
    EXPECT_EQ(kdj[23058].text, "设为分时常用");
    // Sorting by an indicator is for indicators only.
    EXPECT_NE(Menu(Find("突破 突破说明"))[32887].state & MF_GRAYED, 0u);
    // The top item checks the list mode shown.
    auto top = Menu(tree.GetTree()->topLevelItem(0));
    EXPECT_NE(top[32800].state & MF_CHECKED, 0u);
    EXPECT_EQ(top[32801].state & MF_CHECKED, 0u);
    // A new group only on an editable tree that groups.
    EXPECT_EQ(Menu(Find("技术指标"))[32808].state & MF_GRAYED, 0u);
    // Command 32801 switches to the list mode without groups, which grays the new-group entry even
    // though the tree is still editable. The section is looked up again afterwards instead of
    // keeping an item from before the switch.
    Select("指标系统");
    tree.RunCommand(32801);
    EXPECT_NE(Menu(Find("技术指标"))[32808].state & MF_GRAYED, 0u);
    // Items without a menu.
    EXPECT_TRUE(Menu(nullptr).empty());
}

TEST_F(FormulaTreeCtrlTest, InTheCommonListModeTakingTheLastListOffRemovesTheItem)
{
    tree.SetTreeMode(0);
    Select("指标系统");
    // Command 32803 switches to the common list mode, where a formula has an item only while it is
    // in at least one of the two lists. KDJ is in neither, so it has none.
    tree.RunCommand(32803);
    EXPECT_EQ(tree.ListMode(), FLM_COMMON);
    EXPECT_FALSE(Find("KDJ KDJ说明"));
    ASSERT_TRUE(Select("VOL VOL说明"));
    tree.RunCommand(23058); // VOL was only in the intraday list
    EXPECT_FALSE(formulas->FindFormula("VOL", 0)->m_bInIntradayList);
    EXPECT_FALSE(Find("VOL VOL说明"));
    // MACD keeps its item while it is in one list still.
    Select("MACD MACD说明");
    // MACD starts in both lists. Taking it off the K-line list leaves the intraday one, so its
    // item stays, whereas VOL above lost its only list and its item.
    tree.RunCommand(23056);
    EXPECT_TRUE(Find("MACD MACD说明"));
}

TEST_F(FormulaTreeCtrlTest, ASearchThatFindsNothingSaysSoOnceAndKeepsTheSelection)
{
    tree.SetTreeMode(kEditableTreeMode);
    HTREEITEM ma = Select("MA MA说明");
    // The second argument is the direction: 1 searches forward, 0 backward. A failed search shows
    // exactly one box, even though it wraps around, and leaves the selection where it was.
    tree.FindFromSearchBox("不存在", 1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"已完成查找"});
    EXPECT_EQ(tree.GetSelectedItem(), ma);
    boxes.Clear();
    tree.FindFromSearchBox("不存在", 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"已完成查找"});
    // Found forward and backward, wrapping at the ends.
    boxes.Clear();
    // MA is still selected and VOL comes before it in tree order, so this forward search already
    // has to wrap past the end.
    tree.FindFromSearchBox("VOL", 1);
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "VOL VOL说明");
    tree.FindFromSearchBox("红绿", 1);
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "红绿 红绿说明");
    tree.FindFromSearchBox("MA", 1); // wraps to the first formula holding it
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "MA MA说明");
    tree.FindFromSearchBox("MA", 0); // backwards from MA: past the top to MACD, the last one holding it
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "MACD MACD说明");
    // Wrapping alone is no reason for a message; only a search without a match shows one.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(FormulaTreeCtrlTest, SteppingThroughFormulasWrapsAroundAndStopsOnAnEmptyTree)
{
    tree.SetTreeMode(kEditableTreeMode);
    // Tree order: 技术指标 {量能 {VOL}, 其它 {KDJ}, 趋势 {MA, MACD}}, 条件选股 {选股 {突破}}, 五彩K线 {其它 {红绿}}.
    const char* forward[] = {"VOL VOL说明", "KDJ KDJ说明", "MA MA说明", "MACD MACD说明", "突破 突破说明", "红绿 红绿说明",
                             "VOL VOL说明"};
    // Six steps visit the six formulas, skipping sections and groups, and the seventh returns to
    // VOL. The backward step that follows starts from VOL, the first formula, and so lands on 红绿,
    // the last.
    for (const char* text : forward)
        EXPECT_EQ(tree.GetItemText(tree.SelectNextFormula()), text);
    EXPECT_EQ(tree.GetItemText(tree.SelectPreviousFormula()), "红绿 红绿说明");
    // Nothing to step to: no selection, null.
    for (int c = 0; c < 4; ++c) {
        CFormulaClass* cls = formulas->GetClass(c);
        // Element 0 is removed until the class is empty. The count is read again on each pass
        // because it shrinks with each removal; a rising index would skip formulas.
        while (cls->GetCount() > 0)
            formulas->RemoveFormula(cls->GetFormula(0), c);
    }
    // The formulas were removed from the set directly, not by a tree command, so the tree is
    // refilled by hand before stepping again.
    tree.Refill();
    EXPECT_EQ(tree.SelectNextFormula(), nullptr);
    EXPECT_EQ(tree.SelectPreviousFormula(), nullptr);
}

TEST_F(FormulaTreeCtrlTest, DeletingAFormulaAsksRefillsAndTellsTheHolders)
{
    tree.SetTreeMode(kEditableTreeMode);
    Select("KDJ KDJ说明");
    // The answer is queued before the command, since the question is asked inside RunCommand.
    // After No the formula stays and the change callback is not called.
    boxes.Answer(IDNO);
    tree.RunCommand(32810);
    EXPECT_TRUE(formulas->FindFormula("KDJ", 0));
    EXPECT_EQ(changes, 0);
    boxes.Answer(IDYES);
    Select("KDJ KDJ说明");
    tree.RunCommand(32810);
    // The box recorder still holds the question answered with No, so only the last text is
    // compared.
    EXPECT_EQ(boxes.Texts().back(), "确定删除公式\"KDJ\"吗");
    EXPECT_FALSE(formulas->FindFormula("KDJ", 0));
    EXPECT_FALSE(Find("KDJ KDJ说明"));
    // Its only formula went, and with it the indicators' "其它" (the colour candles' stays).
    EXPECT_EQ(tree.GetTree()->findItems("其它", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    // Only the confirmed deletion reached the callback: the refused one left the count at 0, the
    // second raised it to 1.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(formulas->IsUserFileModified());
    EXPECT_EQ(tree.SelectedFormula(), nullptr);
}

TEST_F(FormulaTreeCtrlTest, TheCheckReportAndTheMissingEditorSaySo)
{
    tree.SetTreeMode(kEditableTreeMode);
    Select("MA MA说明");
    tree.RunCommand(23391);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "公式'MA'\r\n不含未来函数、脚本及DLL调用\r\n");
    // The recorder accumulates texts, so the check report is dropped here and the next list holds
    // just the three commands that follow, in the order they ran.
    boxes.Clear();
    tree.SetModelessEditor(false); // the editor window, which these tests do not have
    tree.RunCommand(32809);
    tree.RunCommand(32808);
    tree.RunCommand(32830);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"「修改公式」尚未提供", "「新建公式」尚未提供", "「条件选股」尚未提供"}));
    // A system formula asks first; No stops there.
    boxes.Clear();
    // MACD is a system formula, MA is not, which is why editing MA above went straight on without
    // a question. After No the single recorded text is the warning; the 「修改公式」 message does not
    // follow it.
    boxes.Answer(IDNO);
    Select("MACD MACD说明");
    tree.RunCommand(32809);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"您要修改的是系统指标，建议不要随便修改算法\r\n是否继续"});
}

TEST_F(FormulaTreeCtrlTest, TheMoveDialogOffersTheOtherGroupsAndMovesOnOk)
{
    tree.SetTreeMode(kEditableTreeMode);
    // MA: the other groups, sorted by their GBK bytes; OK moves it to the first.
    {
        CFmlMoveToDlg dlg(&owner);
        dlg.SetFormulaTree(formulas.get());
        dlg.SetFormula(formulas->FindFormula("MA", 0));
        EXPECT_EQ(dlg.CaptionText(), "将公式\"MA\"转移到");
        std::vector<std::string> shown;
        // The lambda works the dialog while it is open, and RunModal returns the code of the
        // button that closed it. What the lambda saw is copied into locals so that it can be
        // checked after closing.
        const int answer = uitest::RunModal(dlg, [&] {
            auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(IDC_FML_MOVE_GROUP));
            for (int i = 0; combo && i < combo->count(); ++i)
                shown.push_back(combo->itemText(i).toStdString());
            uitest::Picture(dlg, "formula-move-dialog");
            uitest::Button(dlg, IDOK)->click();
        });
        EXPECT_EQ(answer, IDOK);
        // MA's own group 趋势 is not offered. Of the others, liang comes before qi, so 量能 is first,
        // and OK takes it without the combo being touched.
        EXPECT_EQ(shown, (std::vector<std::string>{"量能", "其它"}));
        EXPECT_EQ(formulas->FindFormula("MA", 0)->m_strGroup, "量能");
        EXPECT_TRUE(formulas->IsUserFileModified());
        // MA is a user formula, so the move marks only the user file as modified.
        EXPECT_FALSE(formulas->IsSystemFileModified());
    }
    // 突破's class has only its own group: OK does nothing, Cancel closes.
    {
        CFmlMoveToDlg dlg(&owner);
        dlg.SetFormulaTree(formulas.get());
        dlg.SetFormula(formulas->FindFormula("突破", 1));
        bool stayed = false;
        const int answer = uitest::RunModal(dlg, [&] {
            uitest::Button(dlg, IDOK)->click();
            // Events are pumped briefly so that a dialog that was closing would be gone by now.
            // Visibility has to be read here, before Cancel closes it in any case.
            guitest::PumpFor(20);
            stayed = dlg.IsWindowVisible();
            uitest::Button(dlg, IDCANCEL)->click();
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(answer, IDCANCEL);
        EXPECT_EQ(formulas->FindFormula("突破", 1)->m_strGroup, "选股");
    }
    // The formula deleted while the dialog holds it: OK closes and touches nothing.
    {
        CFmlMoveToDlg dlg(&owner);
        dlg.SetFormulaTree(formulas.get());
        dlg.SetFormula(formulas->FindFormula("VOL", 0));
        // The removal comes after SetFormula and before the dialog runs, so the dialog has been
        // given a formula that no longer exists when OK is clicked.
        formulas->RemoveFormula(formulas->FindFormula("VOL", 0), 0);
        const int answer = uitest::RunModal(dlg, [&] { uitest::Button(dlg, IDOK)->click(); });
        EXPECT_EQ(answer, IDOK);
    }
}

// Answers the next input box with the text (OK), as the user types it.
void AnswerInputBox(const std::string& text)
{
    // Call this before the command that opens the box: the command blocks in a modal loop, and the
    // zero-delay timer fires from within that loop. The text is captured by value because this
    // function has returned by then.
    QTimer::singleShot(0, [text] {
        CTextInputDlg* dlg = nullptr;
        // The timer may fire before the box is up, so this waits until the active modal widget is
        // a CTextInputDlg; other modal windows are not answered.
        guitest::WaitUntil([&] {
            QWidget* w = QApplication::activeModalWidget();
            dlg = w ? dynamic_cast<CTextInputDlg*>(CWnd::FromHandle(w)) : nullptr;
            return dlg != nullptr;
        });
        ASSERT_TRUE(dlg);
        if (auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItemWidget(IDC_TEXTINPUT_VALUE)))
            edit->setText(QString::fromStdString(text));
        uitest::Button(*dlg, IDOK)->click();
    });
}

TEST_F(FormulaTreeCtrlTest, ANewGroupTakesItsPlaceAndAnExistingNameMakesNothing)
{
    tree.SetTreeMode(kEditableTreeMode);
    // The section item is kept and used after both commands, so the test also relies on adding a
    // group leaving this item in place.
    HTREEITEM indicators = Select("技术指标");
    AnswerInputBox("波动"); // bo: before liang
    tree.RunCommand(32808);
    ASSERT_GE(indicators->childCount(), 1);
    EXPECT_EQ(tree.GetItemText(indicators->child(0)), "波动");
    EXPECT_EQ(tree.GetItemKind(indicators->child(0)), FTI_GROUP);
    EXPECT_GE(formulas->IndexOfGroup("波动", 0), 0);
    // The count includes the new 波动. Entering the existing name 趋势 must leave it unchanged, so no
    // second group of that name appears.
    const int groups = indicators->childCount();
    Select("技术指标");
    AnswerInputBox("趋势");
    tree.RunCommand(32808);
    EXPECT_EQ(indicators->childCount(), groups);
}

TEST_F(FormulaTreeCtrlTest, TheManagersCommonButtonFollowsTheSelection)
{
    CFmlManagerDlg dlg(&owner);
    std::vector<bool> enabled;
    uitest::RunModal(dlg, [&] {
        CFormulaTreeCtrl& t = dlg.Tree();
        EXPECT_FALSE(uitest::Button(dlg, IDC_FMLMAN_IMPORT_ALG)->isVisible());
        for (const char* text : {"技术指标", "趋势", "MA MA说明", "指标系统"}) {
            const auto found = t.GetTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
            if (found.isEmpty())
                continue;
            // A text that is not found adds nothing to the results, so the comparison with four
            // values at the end would fail rather than pass unnoticed.
            t.SelectItem(found.front());
            enabled.push_back(uitest::Button(dlg, IDC_FMLMAN_COMMON)->isEnabled());
            if (std::string(text) == "MA MA说明")
                uitest::Picture(dlg, "formula-manager");
        }
        uitest::Button(dlg, IDOK)->click();
    });
    // The common button is enabled for the formula alone; the section, the group and the top item
    // all leave it disabled.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false}));
}

} // namespace

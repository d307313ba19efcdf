// The property dialogs of the pool's objects, over the program's market
// tree, blocks and formulas: what each takes in, what it refuses and says,
// what its buttons enable, and that only an OK that passes writes back.

#include "tests/screening/program/SecuPoolFixture.h"

#include "formula/FormulaObject.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/InsertFncDlg.h"
#include "platform/gui/FileDialog.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/FieldMenu.h"
#include "screening/ui/PoolStateDlg.h"
#include "screening/ui/SecPoolRangeDlg.h"
#include "screening/ui/SecPoolSetCondDlg.h"

#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>

#include <algorithm>

namespace {

using pooltest::ClickButton;
using pooltest::SecuPoolInProgram;

// A control that does not exist reads as disabled, so a true result proves both that the id is
// there and that it takes input.
bool Enabled(CWnd& dialog, UINT id)
{
    QWidget* w = dialog.GetDlgItemWidget(id);
    return w && w->isEnabled();
}

// Adds to the pool window of the base fixture a way to create a single object and a way to run its
// dialog. Each test builds one object, lets its dialog work on it, then compares the object's
// fields and the recorded message boxes.
class SecuPoolDialogs : public SecuPoolInProgram {
protected:
    // The kind must be the one that belongs to T, such as POOL_RANGE with CSecuPoolRangeObj; for
    // another class the cast gives null.
    template <typename T>
    T* Make(uint16_t kind)
    {
        return dynamic_cast<T*>(region->Diagram().CreateObject(kind, region));
    }
    // Runs the dialog modally; act works on it once it shows and must close it.
    template <typename D>
    int Run(D& dlg, std::function<void(D&, QWidget*)> act)
    {
        // The hook has to be set before DoModal, which does not return until the dialog closes.
        // dlg is taken by reference because it lives in the test and outlasts the call, while act
        // is copied.
        guitest::WhenDialogOpens([&dlg, act](QWidget* shown) {
            // act may close the dialog, and its window goes with it.
            const QPointer<QWidget> alive(shown);
            // An ASSERT that fails inside act returns from act alone, not from this hook, so the
            // check below still gets its turn to close the dialog.
            act(dlg, shown);
            // A failed expectation inside act leaves no dialog waiting.
            if (alive && alive->isVisible())
                dlg.EndDialog(IDCANCEL);
        });
        return dlg.DoModal();
    }
};

// ---- candidate securities ------------------------------------------------

TEST_F(SecuPoolDialogs, TheSameBlockTwiceKeepsOneRowAndSecuritiesComeFromThePicker)
{
    auto* range = Make<CSecuPoolRangeObj>(POOL_RANGE);
    CSecPoolRangeDlg dlg(range, view);
    // Declared outside the hook because the name is needed again after the dialog has closed, to
    // compare it with the stored key.
    std::string block;
    const int result = Run<CSecPoolRangeDlg>(dlg, [&](CSecPoolRangeDlg& d, QWidget* shown) {
        EXPECT_EQ(shown->windowTitle().toStdString(), "股票池备选证券设置");
        EXPECT_FALSE(Enabled(d, CSecPoolRangeDlg::IDC_ADD_FILE)) << "the system reads no securities from files";
        CSecBlock* kind = d.Tree().SelectKind(1);
        ASSERT_NE(kind, nullptr);
        block = kind->GetName();
        guitest::PumpFor(30);
        EXPECT_TRUE(Enabled(d, CSecPoolRangeDlg::IDC_ADD));
        // Both clicks act on the same tree selection, so the second one offers a block the list
        // already holds.
        ClickButton(shown, "加入");
        ClickButton(shown, "加入");
        EXPECT_EQ(d.List()->count(), 1) << "the same block twice gives one row";
        // Two securities from the picker.
        guitest::WhenDialogOpensOver(shown, [&](QWidget* picker) {
            // The picker is a second dialog over the first. Its hook is set before 加入个股 is
            // clicked, because that click is what opens it.
            auto* list = picker->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            ASSERT_GE(list->count(), 2);
            // Starting from no selection makes sure that exactly rows 0 and 1 are taken, whatever
            // the picker had selected on opening.
            list->clearSelection();
            list->item(0)->setSelected(true);
            list->item(1)->setSelected(true);
            guitest::SaveTestImage(guitest::RenderWidget(picker), "secupool-range-picker");
            ClickButton(picker, "确定");
        });
        ClickButton(shown, "加入个股");
        // One row for the block and two for the picked securities make three.
        EXPECT_EQ(d.List()->count(), 3);
        // The reload time shows for every mode but the first.
        EXPECT_FALSE(d.TimeEdit()->isVisible());
        // The marks are set one by one, so the first mode is cleared by hand before the second is
        // set. The WM_COMMAND then tells the dialog of the change, and only after it is the time
        // field expected to show.
        d.CheckDlgButton(CSecPoolRangeDlg::IDC_RELOAD_FIRST, 0);
        d.CheckDlgButton(CSecPoolRangeDlg::IDC_RELOAD_FIRST + 1, 1);
        d.SendMessage(WM_COMMAND, CSecPoolRangeDlg::IDC_RELOAD_FIRST + 1, 0);
        EXPECT_TRUE(d.TimeEdit()->isVisible());
        guitest::PumpFor(30);
        guitest::SaveTestImage(guitest::RenderWidget(shown), "secupool-range-dialog");
        ClickButton(shown, "确定");
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(range->m_items.size(), 3u);
    // Rows are stored in the order they were added: the block at 0, the securities at 1 and 2.
    EXPECT_EQ(range->m_items[0].key, block);
    EXPECT_EQ(range->m_items[0].isBlock, 1u);
    EXPECT_EQ(range->m_items[1].isBlock, 0u);
    // The mode is counted from IDC_RELOAD_FIRST, so the button at IDC_RELOAD_FIRST + 1 is stored
    // as 1.
    EXPECT_EQ(range->m_nReloadMode, 1u);
    // The repeated block was passed over silently; no message box is expected for it.
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(SecuPoolDialogs, AnEmptyRangeIsRefusedAndCancelChangesNothing)
{
    auto* range = Make<CSecuPoolRangeObj>(POOL_RANGE);
    // The object starts with one security, marked 0 for not a block, so that a list emptied in the
    // dialog would show if Cancel wrote it back.
    range->m_items = {{securities[0]->GetFullCode(), 0}};
    range->m_nReloadMode = 2;
    CSecPoolRangeDlg dlg(range, view);
    bool stayed = false;
    const int result = Run<CSecPoolRangeDlg>(dlg, [&](CSecPoolRangeDlg& d, QWidget* shown) {
        EXPECT_EQ(d.List()->count(), 1);
        d.List()->item(0)->setSelected(true);
        ClickButton(shown, "删除");
        EXPECT_EQ(d.List()->count(), 0);
        ClickButton(shown, "确定");
        // Gives a close that is still queued the time to happen, so that the visibility read next
        // is the settled one.
        guitest::PumpFor(20);
        stayed = shown->isVisible();
        ClickButton(shown, "取消");
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stayed) << "OK on an empty list keeps the dialog open";
    // One box in all: the refused OK speaks, while deleting the row and cancelling do not.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"所选证券范围为空"});
    EXPECT_EQ(range->m_items.size(), 1u) << "Cancel changes nothing";
    EXPECT_EQ(range->m_nReloadMode, 2u);
}

// ---- pool state ----------------------------------------------------------

TEST_F(SecuPoolDialogs, StateColumnsMoveWithinTheListAndStopAtTwelve)
{
    auto* state = Make<CSecuPoolStateObj>(POOL_STATE);
    CPoolStateDlg dlg(state, view);
    Run<CPoolStateDlg>(dlg, [&](CPoolStateDlg& d, QWidget* shown) {
        // Kept as a copy, since the moves and additions below change the dialog's own list.
        const std::vector<uint32_t> start = d.Columns();
        EXPECT_EQ(d.ColumnList()->count(), 10);
        EXPECT_EQ(d.ColumnList()->item(1)->text().toStdString(), "进入时间");
        d.SelectRow(0);
        ClickButton(shown, "上移");
        EXPECT_EQ(d.Columns(), start) << "上移 on the first row";
        d.SelectRow(9);
        ClickButton(shown, "下移");
        EXPECT_EQ(d.Columns(), start) << "下移 on the last row";
        // Row 9 is still selected after the refused move down, so this one swaps rows 9 and 8 and
        // the old last column lands at index 8.
        ClickButton(shown, "上移");
        EXPECT_EQ(d.Columns()[8], start[9]);
        EXPECT_EQ(d.SelectedRow(), 8) << "the moved row stays selected";
        // The column menu's pool group: "最大收益" after the selected row.
        SFieldMenuModel menu = BuildFieldMenuModel(GetFieldCatalog(), true);
        // Columns are added by menu command and not by field id, so the commands for fields 555
        // and 551 are looked up in the model first. Zero stands for not found.
        unsigned best = 0, entered = 0;
        for (const SFieldMenuGroup& g : menu.groups)
            for (const SFieldMenuItem& item : g.items) {
                best = item.fieldId == 555 ? item.command : best;
                entered = item.fieldId == 551 ? item.command : entered;
            }
        ASSERT_NE(best, 0u);
        d.SelectRow(0);
        // With row 0 selected the new column goes in at index 1, which brings the list from 10 to
        // 11.
        d.AddColumnByCommand(best);
        EXPECT_EQ(d.Columns()[1], 555u);
        d.AddColumnByCommand(entered);
        EXPECT_EQ(d.Columns().size(), 11u) << "a column listed already is not added again";
        // Two columns not yet listed are needed: the first fills the twelfth place, the second has
        // to be refused. Picking them by search keeps the duplicate rule from being what stops
        // them.
        std::vector<unsigned> unlisted;
        for (const SFieldMenuItem& item : menu.groups[0].items)
            if (std::find(d.Columns().begin(), d.Columns().end(), item.fieldId) == d.Columns().end())
                unlisted.push_back(item.command);
        ASSERT_GE(unlisted.size(), 2u);
        d.AddColumnByCommand(unlisted[0]);
        ASSERT_EQ(d.Columns().size(), 12u);
        d.AddColumnByCommand(unlisted[1]);
        EXPECT_EQ(d.Columns().size(), 12u);
        guitest::SaveTestImage(guitest::RenderWidget(shown), "secupool-state-dialog");
        ClickButton(shown, "取消");
    });
    // The single message comes from the thirteenth column. Moves at either end of the list and the
    // repeated column pass without one.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"不能超过12个项目"});
    EXPECT_EQ(state->m_columns, CSecuPoolStateObj::DefaultColumns()) << "Cancel changes nothing";
}

TEST_F(SecuPoolDialogs, StateChecksComeInOrderAndOkWritesEverything)
{
    auto* state = Make<CSecuPoolStateObj>(POOL_STATE);
    CPoolStateDlg dlg(state, view);
    ScriptedFileDialogs files;
    // The answer is queued before the dialog runs, and the click on the browse button uses it up.
    files.Answer("/tmp/提示音.WAV");
    const int result = Run<CPoolStateDlg>(dlg, [&](CPoolStateDlg& d, QWidget* shown) {
        // With both flags off, the fields that depend on them start disabled. Each flag is then
        // set and announced by WM_COMMAND, and its own fields must open.
        EXPECT_FALSE(Enabled(d, CPoolStateDlg::IDC_SOUND));
        EXPECT_FALSE(Enabled(d, CPoolStateDlg::IDC_BROWSE));
        EXPECT_FALSE(Enabled(d, CPoolStateDlg::IDC_LIMIT));
        d.CheckDlgButton(CPoolStateDlg::IDC_SOUND_FLAG, 1);
        d.SendMessage(WM_COMMAND, CPoolStateDlg::IDC_SOUND_FLAG, 0);
        EXPECT_TRUE(Enabled(d, CPoolStateDlg::IDC_SOUND));
        EXPECT_TRUE(Enabled(d, CPoolStateDlg::IDC_BROWSE));
        d.CheckDlgButton(CPoolStateDlg::IDC_YIELD_FLAG, 1);
        d.SendMessage(WM_COMMAND, CPoolStateDlg::IDC_YIELD_FLAG, 0);
        EXPECT_TRUE(Enabled(d, CPoolStateDlg::IDC_LIMIT));
        // Three things are now wrong at once: no sound file, a keep time of 0 and a limit of 0.
        // Each OK reports just the first that remains, so mending them one at a time shows the
        // order of the checks.
        d.SetDlgItemText(CPoolStateDlg::IDC_KEEP, "0");
        d.SetDlgItemText(CPoolStateDlg::IDC_LIMIT, "0");
        ClickButton(shown, "确定");
        ClickButton(shown, "...");
        EXPECT_EQ(d.GetDlgItemText(CPoolStateDlg::IDC_SOUND), "/tmp/提示音.WAV");
        ClickButton(shown, "确定");
        d.SetDlgItemText(CPoolStateDlg::IDC_KEEP, "30");
        ClickButton(shown, "确定");
        d.SetDlgItemText(CPoolStateDlg::IDC_LIMIT, "300");
        d.SetDlgItemText(CPoolStateDlg::IDC_NAME, "强势");
        // Index 2 is the unit of minutes, as the tip text at the end of the test confirms with
        // 30分钟.
        qobject_cast<QComboBox*>(d.GetDlgItemWidget(CPoolStateDlg::IDC_UNIT))->setCurrentIndex(2);
        EXPECT_TRUE(shown->isVisible()) << "every refusal keeps the dialog open";
        ClickButton(shown, "确定");
    });
    ASSERT_EQ(result, IDOK);
    // One message for each of the three refused clicks, in the order file, keep time, limit. The
    // fourth OK adds none.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"请选择文件", "持续时间不能小于1", "计算证券数不能小于1"}));
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_EQ(files.Shown()[0].filter, "声音文件(*.WAV)|*.WAV||");
    EXPECT_EQ(files.Shown()[0].defaultExt, "WAV");
    EXPECT_EQ(state->m_strName, "强势");
    EXPECT_EQ(state->m_strSoundFile, "/tmp/提示音.WAV");
    EXPECT_EQ(state->m_bPlaySound, 1u);
    EXPECT_EQ(state->m_bYieldAnalysis, 1u);
    EXPECT_EQ(state->m_nKeepTime, 30u);
    EXPECT_EQ(state->m_nKeepUnit, 2);
    EXPECT_EQ(state->m_nYieldLimit, 300u);
    // The tip is built from the fields just written, so it also shows that name, time, unit, sound
    // and limit fit together.
    ASSERT_TRUE(state->UpdateTipText());
    EXPECT_EQ(state->m_strTipText, "强势\r\n证券进入后保持30分钟\r\n发出声音\r\n收益分析，最多证券数300只\r\n");
}

// ---- transfer condition --------------------------------------------------

TEST_F(SecuPoolDialogs, TheSortChoicesFollowTheTransferMode)
{
    auto* condition = Make<CSecuPoolCondObj>(POOL_COND);
    CSecPoolSetCondDlg dlg(condition, view);
    Run<CSecPoolSetCondDlg>(dlg, [&](CSecPoolSetCondDlg& d, QWidget* shown) {
        EXPECT_EQ(shown->windowTitle().toStdString(), "指标条件");
        ASSERT_NE(d.Tabs(), nullptr);
        EXPECT_EQ(d.Tabs()->count(), 2);
        EXPECT_EQ(d.Tabs()->tabText(0).toStdString(), "直接输入条件公式");
        EXPECT_EQ(d.Tabs()->tabText(1).toStdString(), "选择公式");
        // While every satisfying security is transferred there is nothing to rank, so first, last
        // and the count stay disabled until the sorted mode is chosen.
        for (UINT id : {CSecPoolSetCondDlg::IDC_FIRST, CSecPoolSetCondDlg::IDC_LAST})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_FALSE(d.CountEdit()->isEnabled());
        d.CheckDlgButton(CSecPoolSetCondDlg::IDC_SATISFYING, 0);
        d.CheckDlgButton(CSecPoolSetCondDlg::IDC_SORTED, 1);
        d.SendMessage(WM_COMMAND, CSecPoolSetCondDlg::IDC_SORTED, 0);
        for (UINT id : {CSecPoolSetCondDlg::IDC_FIRST, CSecPoolSetCondDlg::IDC_LAST})
            EXPECT_TRUE(Enabled(d, id)) << id;
        EXPECT_TRUE(d.CountEdit()->isEnabled());
        // A valid count that differs from the stored 10, so the check after Cancel can tell
        // whether it leaked into the object.
        d.CountEdit()->setText(QStringLiteral("20"));
        // Nothing chosen on the second tab: refused.
        d.Tabs()->setCurrentIndex(1);
        EXPECT_EQ(d.CurrentTab(), 1);
        ClickButton(shown, "确定");
        EXPECT_TRUE(shown->isVisible());
        ClickButton(shown, "取消");
    });
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请设置合理的条件"});
    // The sorted mode, the count of 20 and the second tab were all set in the dialog, yet mode 0,
    // count 10 and source 0 remain.
    EXPECT_EQ(condition->m_nTransferMode, 0u) << "Cancel changes nothing";
    EXPECT_EQ(condition->m_nCount, 10u);
    EXPECT_EQ(condition->m_wSource, 0u);
}

TEST_F(SecuPoolDialogs, AnOwnFormulaWithASyntaxErrorStaysOpenWithTheCompilersMessage)
{
    auto* condition = Make<CSecuPoolCondObj>(POOL_COND);
    CSecPoolSetCondDlg dlg(condition, view);
    bool stayed = false;
    const int result = Run<CSecPoolSetCondDlg>(dlg, [&](CSecPoolSetCondDlg& d, QWidget* shown) {
        ASSERT_NE(d.SelfPage(), nullptr);
        ASSERT_NE(d.SelfPage()->Editor(), nullptr);
        // The editor is still empty here, which gives the first of the two messages.
        ClickButton(shown, "确定");
        // The closing bracket is left out on purpose, so the compiler has an error to report and
        // OK must not close the dialog.
        d.SelfPage()->Editor()->SetText("CLOSE>MA(CLOSE,5");
        ClickButton(shown, "确定");
        guitest::PumpFor(20);
        stayed = shown->isVisible();
        // "插入函数": the function chosen goes in at the caret.
        d.SelfPage()->Editor()->SetText("CLOSE>");
        // The function is inserted where the caret stands, so it is put behind the > first.
        d.SelfPage()->Editor()->MoveCaretToEnd();
        guitest::WhenDialogOpensOver(shown, [](QWidget* functions) {
            auto* insert = dynamic_cast<CInsertFncDlg*>(CWnd::FromHandle(functions));
            ASSERT_NE(insert, nullptr);
            // The search is given in lower case and still has to find MA.
            EXPECT_TRUE(insert->Search("ma", false));
            ClickButton(functions, "确定");
        });
        ClickButton(shown, "插入函数");
        // CLOSE> followed by the inserted MA( ,) with its arguments left blank.
        EXPECT_EQ(d.SelfPage()->Editor()->Text(), "CLOSE>MA( ,)");
        d.SelfPage()->Editor()->SetText("CLOSE>MA(CLOSE,5)");
        d.CheckDlgButton(CSecPoolSetCondDlg::IDC_KEEP, 1);
        guitest::SaveTestImage(guitest::RenderWidget(shown), "secupool-condition-dialog");
        ClickButton(shown, "确定");
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0], "请输入公式内容");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // compiler's own wording open.
    EXPECT_EQ(boxes.Texts()[1].rfind("错误:", 0), 0u) << boxes.Texts()[1];
    EXPECT_EQ(condition->m_pFormula->m_strSource, "CLOSE>MA(CLOSE,5)");
    EXPECT_EQ(condition->m_bKeepInSource, 1u);
    // Source 0 is a formula typed on the first tab; a choice made on the second tab is stored as
    // 1.
    EXPECT_EQ(condition->m_wSource, 0u);
}

} // namespace

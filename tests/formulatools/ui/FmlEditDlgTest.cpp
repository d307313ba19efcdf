// The formula editor dialog as a user meets it from the formula tree: one
// dialog per formula, the edit password (set, kept, removed, never shown),
// "应用于图" and Cancel, the kind's controls, the parameter grid, pasting
// code, and a formula deleted while it is edited.

#include "formula/FormulaKinds.h"
#include "formula/FormulaLockServices.h"
#include "formula/FormulaTextCipherInstall.h"
#include "formulatools/FormulaEditPassword.h"
#include "formulatools/ui/FmlEditDlg.h"
#include "formulatools/ui/ForbidCycleDlg.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "formulatools/ui/InsertFncDlg.h"
#include "platform/core/MessageBox.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "formula/core/FunctionTable.h"
#include "tests/formulatools/FormulaFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The answer TypedPassword hands to the tree's password prompt. It is a global because the prompt
// is installed as a plain function pointer, which cannot capture the fixture. No setup resets it,
// so a test that opens a locked formula must set it before calling Edit.
std::string g_typed;
bool TypedPassword(const std::string&, const std::string&, std::string* answer)
{
    *answer = g_typed;
    // Returns true whatever g_typed holds, so an empty or wrong password also reaches the password
    // check as an answer.
    return true;
}

// Gives each test its own formula set, a visible tree in editable mode, and scripted answers for
// password prompts and message boxes. The tree receives its formulas through the global
// FormulaToolServices, so the order of setup and teardown matters.
class FmlEditDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // The installed cipher and prompt are process-wide. TearDown clears both, so that nothing
        // carries over to the next test.
        InstallFormulaTextCipher();
        SetFormulaPasswordPrompt(&TypedPassword);
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(300, 0, 700, 600), nullptr));
        formulas = fmltest::MakeFormulaSet();
        ma = formulas->FindFormula("MA", 0);
        ASSERT_TRUE(ma);
        ma->m_strSource = "MA5:MA(CLOSE,5);";
        // Starts from default services and then fills in only what the editor needs here. This
        // comes before the tree is created, because the tree is given no formula set directly.
        FormulaToolServices() = SFormulaToolServices();
        FormulaToolServices().formulas = formulas.get();
        // Captures the fixture by pointer, so TearDown has to replace the services before the
        // fixture is destroyed.
        FormulaToolServices().formulasChanged = [this] { ++refreshes; };
        tree = std::make_unique<CFormulaTreeCtrl>();
        ASSERT_TRUE(tree->Create(WS_VISIBLE, CRect(0, 0, 380, 580), &owner, IDC_FORMULA_TREE));
        tree->SetTreeMode(kEditableTreeMode);
    }
    void TearDown() override
    {
        // The tree goes first, while the services still point at a live formula set. The set
        // itself is a fixture member and outlives this function.
        tree.reset();
        FormulaToolServices() = SFormulaToolServices();
        SetFormulaPasswordPrompt(nullptr);
        SetFormulaTextCipher({});
    }

    // 修改公式 on the formula, as its context menu runs it.
    CFmlEditDlg* Edit(CFormulaObject* formula)
    {
        // The command acts on the tree's selection, so the formula has to be selected before it
        // runs.
        tree->SelectFormula(formula);
        tree->RunCommand(32809);
        // Null when no dialog was opened, for example after a wrong password. It is returned as it
        // is, and the callers check it.
        CFmlEditDlg* dlg = tree->EditorOf(formula);
        if (dlg)
            guitest::WaitUntil([dlg] { return dlg->IsWindowVisible(); });
        return dlg;
    }
    // The cast gives null if the control is missing or is not a line edit, so a wrong id shows up
    // as a null pointer.
    static QLineEdit* Line(CFmlEditDlg& dlg, UINT id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)); }
    static QCheckBox* Check(CFmlEditDlg& dlg, UINT id) { return qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(id)); }

    uitest::OwnerWnd owner;
    // Owns every formula in the set. ma is a borrowed pointer into it and dangles once that
    // formula is removed.
    std::unique_ptr<CFormulaTree> formulas;
    CFormulaObject* ma = nullptr;
    std::unique_ptr<CFormulaTreeCtrl> tree;
    ScriptedMessageBoxes boxes;
    // Counts the formulasChanged notifications. Opening a dialog is not checked for them, so a
    // test zeroes this just before the action it measures.
    int refreshes = 0;
};

// Follows one dialog object through its life: a second edit of the same formula returns it,
// another formula gets a different object while it is open, and after Cancel it is handed out
// again for VOL.
TEST_F(FmlEditDlgTest, OneDialogPerFormulaRaisedAgainAndReusedAfterItCloses)
{
    CFmlEditDlg* first = Edit(ma);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWindowText(), "公式编辑器 - 技术指标");
    EXPECT_EQ(Edit(ma), first);
    CFmlEditDlg* other = Edit(formulas->FindFormula("KDJ", 0));
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    // Nothing was edited, so Cancel closes at once and no message box answer has to be scripted.
    uitest::Button(*first, IDCANCEL)->click();
    EXPECT_FALSE(first->IsWindow());
    EXPECT_EQ(tree->EditorOf(ma), nullptr);
    // The closed dialog object takes the next formula.
    EXPECT_EQ(Edit(formulas->FindFormula("VOL", 0)), first);
    uitest::Picture(*first, "fmleditdlg-vol");
}

// The steps are a chain, not independent cases: each one starts from the lock state the step
// before left on the formula. Reordering them changes what is tested.
TEST_F(FmlEditDlgTest, ThePasswordIsSetKeptAndRemovedAndNeverShown)
{
    struct Step {
        const char* what;
        bool check;
        const char* typed;
        const char* opens; // the password that opens it afterwards; null: unlocked
    };
    const Step steps[] = {
        {"checked with an empty box stores none", true, "", nullptr},
        {"a password set", true, "秘密", "秘密"},
        {"an empty box keeps it", true, "", "秘密"},
        {"another replaces it", true, "新的", "新的"},
        {"unchecked removes it", false, "", nullptr},
    };
    // The password that opens the formula at the start of a step, or null while it is unlocked. It
    // is taken over from the opens field of the finished step.
    const char* current = nullptr;
    for (const Step& s : steps) {
        // Must be set before Edit, which may ask for it. In the third step, for instance, the
        // formula was locked with 秘密 by the second, so that is what gets typed.
        g_typed = current ? current : "";
        CFmlEditDlg* dlg = Edit(ma);
        ASSERT_TRUE(dlg) << s.what;
        EXPECT_EQ(Check(*dlg, IDC_FMLEDIT_LOCK)->isChecked(), current != nullptr) << s.what;
        // The box starts empty even when a password is stored. This is why an empty box can mean
        // "keep it" when OK is pressed.
        EXPECT_EQ(Line(*dlg, IDC_FMLEDIT_PASSWORD)->text().toStdString(), "") << s.what;
        EXPECT_EQ(Line(*dlg, IDC_FMLEDIT_PASSWORD)->echoMode(), QLineEdit::Password);
        // A click toggles the box, so it is made only when the state differs. When 秘密 is already
        // set the box opens ticked and stays untouched; the last step clicks it off.
        if (Check(*dlg, IDC_FMLEDIT_LOCK)->isChecked() != s.check)
            Check(*dlg, IDC_FMLEDIT_LOCK)->click();
        Line(*dlg, IDC_FMLEDIT_PASSWORD)->setText(QString::fromUtf8(s.typed));
        uitest::Button(*dlg, IDOK)->click();
        ASSERT_FALSE(dlg->IsWindow()) << s.what << ": " << dlg->MessageLine()->text().toStdString();
        if (!s.opens) {
            EXPECT_EQ(ma->m_bLocked, 0u) << s.what;
        } else {
            EXPECT_EQ(ma->m_bLocked, 1u) << s.what;
            // The stored word is in hashed form and is compared through MatchLockWord, so the test
            // cannot compare it with the password as plain text.
            EXPECT_TRUE(formula_password::IsHashedLockWord(ma->m_strLockWord)) << s.what;
            EXPECT_EQ(formula_password::MatchLockWord(s.opens, ma->m_strLockWord), formula_password::LockMatch::matched);
        }
        current = s.opens;
    }
    // A wrong password opens no dialog.
    formula_password::ApplyEditPassword(*ma, true, "对的", 1000);
    g_typed = "错的";
    EXPECT_EQ(Edit(ma), nullptr);
}

// Apply writes to the formula straight away, and Cancel then decides whether that stays. Only a
// code change makes Cancel ask; a changed description alone does not.
TEST_F(FmlEditDlgTest, ApplyThenCancelKeepsOrRestoresTheFormula)
{
    const std::string original = ma->m_strSource;
    struct Case {
        const char* what;
        bool changeCode;
        int answer; // to "公式已被修改..."; 0: not asked
        bool closes;
    };
    const Case cases[] = {
        {"no code change: the applied content stays, nothing asked", false, 0, true},
        {"a code change and 是: back to the state at opening", true, IDYES, true},
        {"a code change and 否: the dialog stays", true, IDNO, false},
        {"a code change and the question closed: the dialog stays", true, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        // An earlier case can leave its applied description behind, so both fields are put back
        // before the dialog opens and takes its opening state.
        ma->m_strSource = original;
        ma->m_strDescription = "MA说明";
        CFmlEditDlg* dlg = Edit(ma);
        ASSERT_TRUE(dlg) << c.what;
        Line(*dlg, IDC_FMLEDIT_DESCRIPTION)->setText("应用后的说明");
        if (c.changeCode)
            dlg->Editor()->SetText("MA5:MA(CLOSE,7);");
        // Zeroed after the dialog is open, so that the count of 1 below belongs to Apply alone.
        refreshes = 0;
        uitest::Button(*dlg, IDC_FMLEDIT_APPLY)->click();
        EXPECT_EQ(refreshes, 1) << c.what;
        EXPECT_EQ(ma->m_strDescription, "应用后的说明") << c.what;
        EXPECT_EQ(dlg->MessageLine()->text().toStdString(), "没有错误") << c.what;
        // Drops whatever was recorded up to here, so the count after Cancel covers just the
        // question Cancel asks.
        boxes.Clear();
        if (c.answer)
            boxes.Answer(c.answer);
        uitest::Button(*dlg, IDCANCEL)->click();
        EXPECT_EQ(boxes.Texts().size(), c.answer ? 1u : 0u) << c.what;
        EXPECT_EQ(dlg->IsWindow(), !c.closes) << c.what;
        if (c.closes) {
            EXPECT_EQ(ma->m_strSource, original) << c.what;
            // In the first case the applied description survives while the source equals the
            // original because it was never edited. In the second, 是 puts both back, the
            // description returning to "MA说明".
            EXPECT_EQ(ma->m_strDescription, c.changeCode ? "MA说明" : "应用后的说明") << c.what;
        } else {
            EXPECT_EQ(ma->m_strSource, "MA5:MA(CLOSE,7);") << c.what;
            // The dialog is still open in these cases. It is closed with 是 before the next round,
            // because Edit on the same formula would return the open dialog instead of a fresh
            // one.
            boxes.Answer(IDYES);
            uitest::Button(*dlg, IDCANCEL)->click();
            EXPECT_FALSE(dlg->IsWindow()) << c.what;
        }
    }
}

TEST_F(FmlEditDlgTest, TheKindDecidesTheRuleButtonAndTheIndicatorChecks)
{
    struct Case {
        int kind;
        const char* name;
        bool indicatorChecks;
        const char* rule; // null: hidden
    };
    // MA is of kind 0, the indicators, and is the one case with the four checks and a rule button.
    // The other two kinds hide all five controls.
    const Case cases[] = {{0, "MA", true, "买入规则"}, {1, "突破", false, nullptr}, {3, "红绿", false, nullptr}};
    for (const Case& c : cases) {
        CFormulaObject* f = formulas->FindFormula(c.name, c.kind);
        ASSERT_TRUE(f) << c.name;
        f->m_strSource = "X:CLOSE>OPEN;";
        CFmlEditDlg* dlg = Edit(f);
        ASSERT_TRUE(dlg) << c.name;
        // Visibility is read after Edit has waited for the dialog to show, since a Qt child
        // reports itself as not visible while its window is hidden.
        for (UINT id : {IDC_FMLEDIT_OVERLAY, IDC_FMLEDIT_MAIN, IDC_FMLEDIT_RECALC, IDC_FMLEDIT_HIDE_AXIS})
            EXPECT_EQ(dlg->GetDlgItemWidget(id)->isVisible(), c.indicatorChecks) << c.name << " " << id;
        EXPECT_EQ(dlg->GetDlgItemWidget(IDC_FMLEDIT_RULE)->isVisible(), c.rule != nullptr) << c.name;
        if (c.rule)
            EXPECT_EQ(dlg->GetDlgItemText(IDC_FMLEDIT_RULE), c.rule);
        uitest::Button(*dlg, IDCANCEL)->click();
    }
}

TEST_F(FmlEditDlgTest, PastingCodeAndTheInsertPanelBesideTheDialog)
{
    CFmlEditDlg* dlg = Edit(ma);
    ASSERT_TRUE(dlg);
    // The panel opens with the dialog, at its left edge.
    CInsertFncDlg* panel = dlg->InsertPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(dlg->GetDlgItemText(IDC_FMLEDIT_INSERT), "函数-->");
    EXPECT_EQ(panel->GetDlgItemText(IDOK), "插入");
    CRect mine, beside;
    dlg->GetWindowRect(&mine);
    panel->GetWindowRect(&beside);
    // Beside it on the left (the offscreen platform's frames are a few pixels off).
    EXPECT_LE(beside.right, mine.left);
    // Together with the line above this allows a gap of 0 to 4 pixels: with the dialog's left edge
    // at 300, the panel's right edge may lie from 296 to 300.
    EXPECT_GE(beside.right, mine.left - 4);
    EXPECT_NEAR(beside.top, mine.top, 4);

    // Starts from an empty editor, where the first paste adds no line break. The second paste
    // finds text and goes on a line of its own.
    dlg->Editor()->SetText("");
    QApplication::clipboard()->setText("A:CLOSE;");
    uitest::Button(*dlg, IDC_FMLEDIT_PASTE)->click();
    EXPECT_EQ(dlg->Editor()->Text(), "A:CLOSE;");
    uitest::Button(*dlg, IDC_FMLEDIT_PASTE)->click();
    EXPECT_EQ(dlg->Editor()->Text(), "A:CLOSE;\nA:CLOSE;");

    // "插入" puts the call at the caret and the panel stays.
    EXPECT_TRUE(panel->Search("EMA", false));
    EXPECT_EQ(panel->SelectedFunction()->name, std::string("MEMA")); // the first name holding it
    // The search stopped at MEMA because it matches inside names, so the wanted entry is picked by
    // its full text.
    panel->Functions()->setCurrentItem(panel->Functions()->findItems("EMA 指数平滑移动平均", Qt::MatchExactly).front());
    // Sets the caret explicitly, since the call is inserted there and the expected text has it
    // after the second pasted line.
    dlg->Editor()->MoveCaretToEnd();
    uitest::Button(*panel, IDOK)->click();
    EXPECT_EQ(dlg->Editor()->Text(), "A:CLOSE;\nA:CLOSE;EMA( ,)");
    EXPECT_TRUE(panel->IsWindowVisible());

    // Its close box hides it and resets the dialog's button.
    panel->SendMessage(WM_CLOSE, 0, 0);
    // The panel is hidden, not destroyed: the same pointer is used again below once the button
    // brings it back.
    EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_EQ(dlg->GetDlgItemText(IDC_FMLEDIT_INSERT), "函数<--");
    uitest::Button(*dlg, IDC_FMLEDIT_INSERT)->click();
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(dlg->GetDlgItemText(IDC_FMLEDIT_INSERT), "函数-->");
    // The code now differs from what the dialog opened with, so Cancel asks and needs an answer to
    // close.
    boxes.Answer(IDYES);
    uitest::Button(*dlg, IDCANCEL)->click();
}

TEST_F(FmlEditDlgTest, ANewFormulaEntersTheTreeOnlyOnOk)
{
    // The selection decides the group of the new formula: MA stands in 趋势, and the test finds that
    // group on the added formula at the end.
    tree->SelectFormula(ma);
    tree->RunCommand(32808); // 新建公式 in MA's group
    CFmlEditDlg* dlg = nullptr;
    // The new formula is not in the set yet, so there is no pointer to pass to EditorOf. The
    // dialog is looked up among the visible top-level windows instead.
    for (auto* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<CFmlEditDlg*>(CWnd::FromHandle(w)); d && d->IsWindowVisible())
            dlg = d;
    ASSERT_TRUE(dlg);
    Line(*dlg, IDC_FMLEDIT_NAME)->setText("新均线");
    dlg->Editor()->SetText("M:MA(CLOSE,3);");
    uitest::Button(*dlg, IDC_FMLEDIT_COMPILE)->click();
    EXPECT_EQ(dlg->MessageLine()->text().toStdString(), "没有错误");
    // Compiling checks the code and reports the result but does not add the formula; that waits
    // for OK.
    EXPECT_FALSE(formulas->FindFormula("新均线", 0));
    // A name another indicator has is refused, in red.
    Line(*dlg, IDC_FMLEDIT_NAME)->setText("KDJ");
    uitest::Button(*dlg, IDOK)->click();
    // The refusal keeps the dialog and its text, so correcting the name is enough for the second
    // OK to succeed.
    EXPECT_TRUE(dlg->IsWindow());
    EXPECT_EQ(dlg->MessageLine()->text().toStdString(), "公式名称为空或已经存在");
    EXPECT_NE(dlg->MessageLine()->styleSheet().indexOf("#FF0000"), -1);
    Line(*dlg, IDC_FMLEDIT_NAME)->setText("新均线");
    uitest::Button(*dlg, IDOK)->click();
    EXPECT_FALSE(dlg->IsWindow());
    CFormulaObject* added = formulas->FindFormula("新均线", 0);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->m_strGroup, "趋势");
    EXPECT_EQ(added->m_strSource, "M:MA(CLOSE,3);");
}

TEST_F(FmlEditDlgTest, AFormulaDeletedWhileEditedIsNotWrittenTo)
{
    CFmlEditDlg* dlg = Edit(ma);
    ASSERT_TRUE(dlg);
    // Deleted from the tree as the manager's 删除 does (under ASan a write to it would show).
    ASSERT_EQ(formulas->RemoveFormula(ma, 0), 1);
    // The formula has been removed from the set that owned it, so the fixture's pointer is cleared
    // and must not be used again.
    ma = nullptr;
    uitest::Button(*dlg, IDC_FMLEDIT_APPLY)->click();
    EXPECT_EQ(dlg->MessageLine()->text().toStdString(), "公式已被删除");
    uitest::Button(*dlg, IDOK)->click();
    EXPECT_TRUE(dlg->IsWindow());
    // Changes the code so that Cancel asks, and 是 then takes the restoring path. That path too has
    // to leave the removed formula alone, and must not put MA back into the set.
    dlg->Editor()->SetText("MA5:MA(CLOSE,9);");
    boxes.Answer(IDYES);
    uitest::Button(*dlg, IDCANCEL)->click();
    EXPECT_FALSE(dlg->IsWindow());
    EXPECT_FALSE(formulas->FindFormula("MA", 0));
}

} // namespace

namespace {

// 禁用周期 of the dialog: Cancel changes nothing, OK gives the working copy
// the ticked periods, and the formula has them once the dialog's OK stores it.
TEST_F(FmlEditDlgTest, TheForbiddenPeriodsGoIntoTheFormulaOnOk)
{
    CFmlEditDlg* dlg = Edit(ma);
    ASSERT_TRUE(dlg);
    // Both rounds make the same choices and differ only in the closing button, so any difference
    // in the result comes from Cancel or OK.
    for (const UINT answer : {UINT(IDCANCEL), UINT(IDOK)}) {
        // Queued before the click below, because the period dialog is modal and the click does not
        // return until it closes. The timer fires inside the modal event loop.
        QTimer::singleShot(0, [answer] {
            CForbidCycleDlg* periods = nullptr;
            guitest::WaitUntil([&] {
                QWidget* w = QApplication::activeModalWidget();
                periods = w ? dynamic_cast<CForbidCycleDlg*>(CWnd::FromHandle(w)) : nullptr;
                return periods != nullptr;
            });
            ASSERT_TRUE(periods);
            // In the second round this also shows that the tick made before Cancel was thrown
            // away.
            EXPECT_FALSE(qobject_cast<QAbstractButton*>(periods->GetDlgItemWidget(IDC_FORBID_FIRST_BOX + 7))->isChecked());
            qobject_cast<QAbstractButton*>(periods->GetDlgItemWidget(IDC_FORBID_FIRST_BOX + 7))->click(); // 日线
            periods->DefaultCombo().SelectCycle(9);
            uitest::Button(*periods, answer)->click();
        });
        uitest::Button(*dlg, IDC_FMLEDIT_FORBID)->click();
    }
    EXPECT_EQ(ma->m_wForbiddenPeriods, 0); // only the working copy so far
    uitest::Button(*dlg, IDOK)->click();
    // The box at offset 7 sets bit 8, so the stored value is 256: the bit number is one above the
    // offset of this box.
    EXPECT_EQ(ma->m_wForbiddenPeriods, 1u << 8);
    EXPECT_EQ(ma->m_wDefaultPeriod, 9);
}

TEST_F(FmlEditDlgTest, TheParameterGridShowsTheParametersAndChecksWhatIsTyped)
{
    ma->m_nParamCount = 1;
    ma->m_strParamNames[0] = "N";
    // The default, the minimum and the maximum come first. The grid shows the name in column 1 and
    // these three in columns 2 to 4.
    ma->m_params[0] = {5, 1, 100, 1};
    CFmlEditDlg* dlg = Edit(ma);
    ASSERT_TRUE(dlg);
    CDBCParamGrid& grid = dlg->ParamGrid();
    // Row 0 is the header, so 17 rows leave 16 for parameters. The trading system's 5 rows below
    // leave four in the same way.
    EXPECT_EQ(grid.GetRowCount(), 17);
    EXPECT_EQ(grid.GetColumnCount(), 5);
    EXPECT_EQ(grid.GetColumnWidth(1), 51);
    EXPECT_EQ(grid.GetItemText(1, 1), "N");
    EXPECT_EQ(grid.GetItemText(1, 4), "100");

    // A default outside its range keeps the dialog open and the formula as it was.
    grid.SetItemText(1, 2, "200");
    // Row 2 is left blank on purpose, to show that a gap between filled rows does not end the list
    // or leave an empty parameter.
    grid.SetItemText(3, 1, "M");
    grid.SetItemText(3, 2, "2");
    grid.SetItemText(3, 3, "1");
    grid.SetItemText(3, 4, "9");
    uitest::Button(*dlg, IDOK)->click();
    EXPECT_TRUE(dlg->IsWindow());
    EXPECT_EQ(dlg->MessageLine()->text().toStdString(), "非法数字");
    // The default 200 exceeds the maximum of 100, so OK stores nothing at all and the old 5 is
    // still there.
    EXPECT_EQ(ma->m_params[0].m_fDefault, 5.0f);

    grid.SetItemText(1, 2, "20");
    uitest::Button(*dlg, IDOK)->click();
    EXPECT_FALSE(dlg->IsWindow());
    ASSERT_EQ(ma->GetParamCount(), 2);
    EXPECT_EQ(ma->m_params[0].m_fDefault, 20.0f);
    EXPECT_EQ(ma->m_strParamNames[1], "M"); // row 3, packed after row 1
    EXPECT_EQ(ma->m_params[1].m_fMax, 9.0f);

    // A trading system: four rows with the step column.
    CFormulaObject* sys = fmltest::AddFormula(*formulas, {2, "均线系统", "交易"});
    sys->m_strSource = "ENTERLONG:CROSS(C,MA(C,5));";
    // The formula was added to the set after the tree was filled, so the tree must be rebuilt
    // before Edit can select it.
    tree->Refill();
    CFmlEditDlg* sysDlg = Edit(sys);
    ASSERT_TRUE(sysDlg);
    EXPECT_EQ(sysDlg->ParamGrid().GetRowCount(), 5);
    EXPECT_EQ(sysDlg->ParamGrid().GetColumnCount(), 6);
    EXPECT_EQ(sysDlg->ParamGrid().GetColumnWidth(5), 43);
    uitest::Picture(*sysDlg, "fmleditdlg-tradesys");
    uitest::Button(*sysDlg, IDCANCEL)->click();
}

} // namespace

// The formula selection page as the screening dialog hosts it: what the
// user picks and types becomes the condition (lines, operators, typed
// bounds, trading signals, finance and realtime fields), the hint line, the
// controls a page mode offers, and the picker that the composite-condition
// dialog opens.

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/MessageBox.h"
#include "screening/ConditionGroup.h"
#include "screening/ConditionTreeCtl.h"
#include "screening/ui/CompCondSetDlg.h"
#include "screening/ui/ScreenFmlDlg.h"
#include "screening/ui/ScreeningWindows.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/screening/ScreeningFixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a trading system with two outputs and hands it over to the tree. The returned pointer is
// what tests pass to SelectFormula(). The signal test below expects these outputs as 多头买入 and
// 多头卖出.
CFormulaObject* AddTradeSystem(CFormulaTree& tree)
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(2));
    f->m_strName = "TSYS";
    f->AddOutput("ENTERLONG");
    f->AddOutput("EXITLONG");
    return tree.AddFormula(f.release(), 2, false, false);
}

class FormulaPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        macd = screening_test::AddNamedMacd(formulas);
        tsys = AddTradeSystem(formulas);
        // The store is made known before any page opens, because the pages and their trees look
        // composites up in it.
        SetFormulaPageConditionStore(&store);
        InstallScreeningWindows(&store); // the trees list the store's composites
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr));
    }
    void TearDown() override
    {
        // The page goes first, while the store is still registered. The registrations are then
        // withdrawn because they refer to a member of this fixture, and a later test would
        // otherwise meet a dangling pointer.
        page.reset();
        SetFormulaPageConditionStore(nullptr);
        RemoveScreeningWindows();
    }
    CScreenFmlDlg& Open()
    {
        page = std::make_unique<CScreenFmlDlg>(&owner);
        // The formulas are set before the window is created. The picker test below sets them on a
        // window that is already open and has to call Refill() as well.
        page->Tree().SetFormulaTree(&formulas);
        EXPECT_TRUE(page->Create(CScreenFmlDlg::IDD, &owner));
        return *page;
    }
    // Selects the tree item of that kind (and text, when given) as a click does.
    bool Pick(FormulaTreeItemKind kind, const std::string& text = "")
    {
        QTreeWidget* tree = page->Tree().GetTree();
        // Takes the first match in tree order; an empty text accepts any item of the kind. The
        // result is false when nothing matches, so callers assert on it.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (page->Tree().GetItemKind(*it) == kind && (text.empty() || page->Tree().GetItemText(*it) == text)) {
                tree->setCurrentItem(*it);
                return true;
            }
        return false;
    }
    QComboBox* Combo(UINT id) { return page->Combo(id); }
    void Type(UINT id, const std::string& text)
    {
        Combo(id)->setCurrentIndex(-1);
        Combo(id)->setEditText(QString::fromStdString(text));
    }
    std::vector<std::string> Entries(UINT id)
    {
        std::vector<std::string> out;
        for (int i = 0; i < Combo(id)->count(); ++i)
            out.push_back(Combo(id)->itemText(i).toStdString());
        return out;
    }

    // The two formula pointers below refer into this tree and own nothing. The page is declared
    // last, so it is also destroyed before everything it uses.
    CFormulaTree formulas;
    CFormulaObject* macd = nullptr;
    CFormulaObject* tsys = nullptr;
    CConditionTreeCtl store;
    uitest::OwnerWnd owner;
    std::unique_ptr<CScreenFmlDlg> page;
};

} // namespace

TEST_F(FormulaPageTest, AnIndicatorsLineTestIsReadFromTheControls)
{
    struct Case {
        int op;
        int value1Line; // -1: typed
        std::string value1Text;
        int value2Line;
        std::string value2Text;
        bool accepted;
        float value1, value2;
        uint32_t value1IsLine, value2IsLine;
    };
    const Case cases[] = {
        {COND_OP_GREATER, -1, "12.7", -1, "", true, 12.7f, 1000, 0, 0},
        {COND_OP_LESS, -1, "-3", -1, "", true, -3, 1000, 0, 0},
        {COND_OP_GREATER, -1, "abc", -1, "", true, 0, 1000, 0, 0},
        {COND_OP_CROSS_UP, 1, "", -1, "", true, 1, 1000, 1, 0},
        {COND_OP_GREATER, 0, "", -1, "", false, 0, 0, 0, 0},               // the line against itself
        {COND_OP_KEEP_BELOW_THEN_UP, 1, "", -1, "5", false, 0, 0, 0, 0},   // a bar count cannot be a line
        {COND_OP_KEEP_BELOW_THEN_UP, -1, "3", 2, "", true, 3, 2, 0, 1},
        {COND_OP_BETWEEN, -1, "1", 0, "", false, 0, 0, 0, 0},              // value 2 is the tested line
    };
    Open();
    ASSERT_TRUE(page->Tree().SelectFormula(macd));
    EXPECT_EQ(Entries(CFormulaTreeDlg::IDC_LINE), (std::vector<std::string>{"DIF", "DEA", "MACD"}));
    EXPECT_EQ(Entries(CFormulaTreeDlg::IDC_OPERATOR).size(), 8u);
    EXPECT_EQ(page->HintText(), "选出技术指标数值满足下列条件的证券");
    for (const Case& c : cases) {
        SCOPED_TRACE("op " + std::to_string(c.op) + " v1 " + c.value1Text + std::to_string(c.value1Line));
        // One page serves all the rows, so each row sets all four controls and inherits nothing
        // from the one before.
        Combo(CFormulaTreeDlg::IDC_LINE)->setCurrentIndex(0);
        Combo(CFormulaTreeDlg::IDC_OPERATOR)->setCurrentIndex(c.op);
        if (c.value1Line >= 0)
            Combo(CFormulaTreeDlg::IDC_VALUE1)->setCurrentIndex(c.value1Line);
        else
            Type(CFormulaTreeDlg::IDC_VALUE1, c.value1Text);
        if (c.value2Line >= 0)
            Combo(CFormulaTreeDlg::IDC_VALUE2)->setCurrentIndex(c.value2Line);
        else
            Type(CFormulaTreeDlg::IDC_VALUE2, c.value2Text.empty() ? "1000" : c.value2Text);
        // The != 0 turns the BOOL result into a bool so that it compares with the expected one. A
        // refused row ends here, as there is no condition to examine.
        ASSERT_EQ(page->ReadCondition() != 0, c.accepted);
        if (!c.accepted)
            continue;
        const CCondition& made = page->Condition();
        EXPECT_EQ(made.m_nKind, COND_KIND_INDICATOR);
        EXPECT_EQ(made.m_strName, "MACD");
        EXPECT_EQ(made.m_nParamCount, 3);
        // 26 is MACD's customary long period. Finding it here shows that the parameters are taken
        // along with the name.
        EXPECT_EQ(made.m_fParams[1], 26);
        EXPECT_EQ(made.m_test.m_wOperator, c.op);
        EXPECT_FLOAT_EQ(made.m_test.m_fValue1, c.value1);
        EXPECT_EQ(made.m_test.m_bValue1IsLine, c.value1IsLine);
        // The second value is checked for the between test and for the operators from
        // COND_OP_KEEP_BELOW_THEN_UP upward. The comparison relies on the numeric order of the
        // operator constants. In the other rows the 1000 typed as a filler is not looked at.
        if (c.op == COND_OP_BETWEEN || c.op >= COND_OP_KEEP_BELOW_THEN_UP) {
            EXPECT_FLOAT_EQ(made.m_test.m_fValue2, c.value2);
            EXPECT_EQ(made.m_test.m_bValue2IsLine, c.value2IsLine);
        }
    }
}

TEST_F(FormulaPageTest, SignalsAndQuoteFieldsMapToLinesAndFieldIds)
{
    Open();
    ASSERT_TRUE(page->Tree().SelectFormula(tsys));
    EXPECT_EQ(Entries(CFormulaTreeDlg::IDC_LINE), (std::vector<std::string>{"任意交易信号", "多头买入", "多头卖出"}));
    EXPECT_EQ(page->HintText(), "选出交易系统发出以下信号的证券");
    // Entry 0 stands for any signal, so the outputs are shifted by one: EXITLONG is output 1 of
    // the formula but entry 2, and 2 is what the condition stores.
    Combo(CFormulaTreeDlg::IDC_LINE)->setCurrentIndex(2);
    ASSERT_TRUE(page->AddConditionToGroup());
    EXPECT_EQ(page->Condition().m_test.m_wLineIndex, 2);
    EXPECT_EQ(page->Condition().m_test.m_wOperator, COND_OP_SIGNAL);
    ASSERT_EQ(page->Result().GetCount(), 1);
    EXPECT_EQ(page->Result().m_dwConditionKind, uint32_t(COND_KIND_TRADESYS));

    struct Field {
        FormulaTreeItemKind item;
        int entry;
        int fieldId;
        int kind;
    };
    // The entry in the list is not the field id, and no constant offset links the two: finance
    // entry 0 is 411, but entry 17 is 451 and not 428.
    for (const Field f : {Field{FTI_FINANCE, 17, 451, COND_KIND_FINANCE}, Field{FTI_FINANCE, 0, 411, COND_KIND_FINANCE},
                          Field{FTI_REALTIME, 0, 12, COND_KIND_REALTIME}}) {
        SCOPED_TRACE(f.fieldId);
        ASSERT_TRUE(Pick(f.item));
        // Nothing has been typed, so the 5 is the value the page offers for a field. It is read
        // back as the bound further down.
        EXPECT_EQ(Combo(CFormulaTreeDlg::IDC_VALUE1)->currentText().toStdString(), "5");
        EXPECT_EQ(Entries(CFormulaTreeDlg::IDC_OPERATOR).size(), 4u);
        Combo(CFormulaTreeDlg::IDC_LINE)->setCurrentIndex(f.entry);
        ASSERT_TRUE(page->ReadCondition());
        EXPECT_EQ(page->Condition().m_nKind, f.kind);
        EXPECT_EQ(page->Condition().m_test.m_wLineIndex, f.fieldId);
        EXPECT_FLOAT_EQ(page->Condition().m_test.m_fValue1, 5);
    }
    page->Tree().GetTree()->setCurrentItem(nullptr);
    EXPECT_EQ(page->HintText(), "选出满足下列条件的证券");
    EXPECT_FALSE(page->ReadCondition()) << "nothing usable is chosen";
}

TEST_F(FormulaPageTest, TheHostConditionChangesOnlyOnAGoodRead)
{
    Open();
    CComposeCondition host;
    host.m_strName = "原样";
    page->SetHostCondition(&host);
    // No formula is chosen yet, so the read fails, and the host must keep both its name and its
    // empty list.
    EXPECT_FALSE(page->ReadComposeCondition(TRUE));
    EXPECT_EQ(host.m_strName, "原样");
    EXPECT_EQ(host.GetCount(), 0);
    ASSERT_TRUE(page->Tree().SelectFormula(macd));
    Combo(CFormulaTreeDlg::IDC_OPERATOR)->setCurrentIndex(COND_OP_GREATER);
    Type(CFormulaTreeDlg::IDC_VALUE1, "0");
    ASSERT_TRUE(page->ReadComposeCondition(TRUE));
    ASSERT_EQ(host.GetCount(), 1);
    EXPECT_EQ(host.GetFirstCondition()->m_strName, "MACD");
}

TEST_F(FormulaPageTest, AComposeConditionIsShownByNameOrByItsFirstCondition)
{
    auto stored = screening_test::MakeMacdCrossComposite(*macd);
    store.Add(stored.release());
    Open();
    // Unnamed: the first condition is shown, its formula selected with its test.
    auto unnamed = screening_test::MakeMacdCrossComposite(*macd);
    unnamed->m_strName.clear();
    page->SetComposeCondition(unnamed.get(), true);
    EXPECT_EQ(page->Tree().SelectedFormula(), macd);
    EXPECT_EQ(Combo(CFormulaTreeDlg::IDC_OPERATOR)->currentIndex(), COND_OP_CROSS_UP);
    // A crossing is tested against another line, so the value box shows that line's name and not
    // its index.
    EXPECT_EQ(Combo(CFormulaTreeDlg::IDC_VALUE1)->currentText().toStdString(), "DEA");
    // Named: its item is selected; reading gives a composite condition.
    page->SetComposeCondition(store.GetCondition(0), true);
    EXPECT_EQ(page->Tree().CurrentItemKind(), FTI_COMPOSITE);
    EXPECT_EQ(page->HintText(), "选出满足下列组合条件的证券");
    ASSERT_TRUE(page->AddConditionToGroup());
    // A named composite is read as a reference of the composite kind, and the result takes over
    // its name.
    EXPECT_EQ(page->Condition().m_nKind, COND_KIND_COMPOSITE);
    EXPECT_EQ(page->Result().m_strName, "测试");
    // Gone from the store while the page shows it: nothing to read.
    store.RemoveAndDelete(store.GetCondition(0));
    // The item was selected when its composite was deleted. The read must fail rather than use
    // what the item stood for.
    EXPECT_FALSE(page->ReadCondition());
}

TEST_F(FormulaPageTest, PageModeFiveOffersNeitherTestNorPeriod)
{
    CSelectFormulaDlg picker(&owner);
    picker.Tree().SetFormulaTree(&formulas);
    picker.SetTreeMode(5);
    ASSERT_TRUE(picker.Create(CSelectFormulaDlg::IDD, &owner));
    ASSERT_TRUE(picker.Tree().SelectFormula(macd));
    // isVisibleTo() tells whether a control would show along with its window, so the answer does
    // not depend on the picker being on the screen. isVisible() would be false for every control
    // of a window that is not shown.
    for (UINT id : {CFormulaTreeDlg::IDC_OPERATOR, CFormulaTreeDlg::IDC_VALUE1, CFormulaTreeDlg::IDC_PERIOD})
        EXPECT_FALSE(picker.GetDlgItemWidget(id)->isVisibleTo(picker.GetWidget())) << id;
    EXPECT_TRUE(picker.ParamEditor().GetWidget()->isVisibleTo(picker.GetWidget()));
}

TEST_F(FormulaPageTest, TheCompositeDialogAddsAConditionPickedInThePicker)
{
    auto* given = new CComposeCondition();
    given->m_strName = "新的";
    // The empty group gives the dialog a place for the picked condition.
    given->Add(new CConditionGroup());
    store.Add(given);
    CCompCondSetDlg dialog;
    dialog.SetComposeCondition(given, &store);
    ASSERT_TRUE(dialog.Create(CCompCondSetDlg::IDD, nullptr));
    // An ASSERT inside the handler leaves the handler alone, not the test. The flag is set once
    // the window has proved to be the picker, so the check after AddCondition() catches both a
    // missing dialog and a wrong one.
    bool shown = false;
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* picker = dynamic_cast<CSelectFormulaDlg*>(CWnd::FromHandle(w));
        ASSERT_TRUE(picker);
        shown = true;
        picker->Tree().SetFormulaTree(&formulas);
        // The picker's window exists by the time the handler runs, so its tree has to be filled
        // again with the formulas just set.
        picker->Tree().Refill();
        ASSERT_TRUE(picker->Tree().SelectFormula(macd));
        picker->Combo(CFormulaTreeDlg::IDC_OPERATOR)->setCurrentIndex(COND_OP_GREATER);
        picker->Combo(CFormulaTreeDlg::IDC_VALUE1)->setEditText("2");
        uitest::Picture(*picker, "formula-picker-for-a-composite");
        // Pressing the page's own button confirms the choice, and AddCondition() then puts the
        // condition into the copy's group.
        uitest::Button(*picker, CFormulaTreeDlg::IDC_PAGE_OK)->click();
    });
    dialog.AddCondition();
    ASSERT_TRUE(shown);
    ASSERT_EQ(dialog.Copy()->GetGroup(0)->GetCount(), 1);
    const CCondition* added = dialog.Copy()->GetGroup(0)->GetCondition(0);
    EXPECT_EQ(added->m_strName, "MACD");
    EXPECT_FLOAT_EQ(added->m_test.m_fValue1, 2);
}

TEST_F(FormulaPageTest, AConditionGivenBeforeTheWindowIsShownWhenItOpens)
{
    struct Case {
        int kind;
        int field;     // realtime and finance: the field id tested
        int entry;     // the entry it shows
        FormulaTreeItemKind item;
    };
    // Realtime and finance conditions store a field id, which the page must translate into an
    // entry: 20 is shown at entry 8 and 452 at entry 18. For an indicator the line index is the
    // entry itself.
    for (const Case c : {Case{COND_KIND_REALTIME, 20, 8, FTI_REALTIME}, Case{COND_KIND_FINANCE, 452, 18, FTI_FINANCE},
                         Case{COND_KIND_INDICATOR, 0, 1, FTI_FORMULA}}) {
        SCOPED_TRACE(c.kind);
        CCondition edited;
        if (c.kind == COND_KIND_INDICATOR) {
            edited.SetFormula(macd, 8);
            edited.m_test.m_wLineIndex = 1;
        } else {
            edited.m_nKind = c.kind;
            edited.m_test.m_wLineIndex = uint16_t(c.field);
        }
        edited.m_test.m_wOperator = COND_OP_LESS;
        edited.m_test.m_fValue1 = 2.5f;
        CScreenFmlDlg picker(&owner);
        picker.Tree().SetFormulaTree(&formulas);
        // The condition is given before there are any controls, so the page has to remember it and
        // show it once Create() has made them.
        picker.SelectCondition(&edited);
        ASSERT_TRUE(picker.Create(CScreenFmlDlg::IDD, &owner));
        EXPECT_EQ(picker.Tree().CurrentItemKind(), c.item);
        EXPECT_EQ(picker.Combo(CFormulaTreeDlg::IDC_LINE)->currentIndex(), c.entry);
        EXPECT_EQ(picker.Combo(CFormulaTreeDlg::IDC_OPERATOR)->currentIndex(), COND_OP_LESS);
        EXPECT_EQ(picker.Combo(CFormulaTreeDlg::IDC_VALUE1)->currentText().toStdString(), "2.5");
        if (c.item == FTI_FORMULA)
            EXPECT_TRUE(picker.ParamEditor().GetWidget()->isVisibleTo(picker.GetWidget()));
        // Read back unchanged.
        ASSERT_TRUE(picker.ReadCondition());
        // The entry shown is translated back on reading, so entry 8 must give field 20 again and
        // not 8.
        EXPECT_EQ(picker.Condition().m_test.m_wLineIndex, c.kind == COND_KIND_INDICATOR ? 1 : c.field);
        EXPECT_FLOAT_EQ(picker.Condition().m_test.m_fValue1, 2.5f);
    }
}

/*
 * Lets the user set the buy and the sell condition of an indicator formula, each as a row with an
 * on/off box, a tested line, an operator and one or two values. SetFormula takes over the on/off
 * flags and the texts of typed numbers, so it has to run before OnInitDialog, which fills the
 * boxes from the formula's output lines and stored rules. While the dialog is open, picking
 * another operator changes which parts of its row are visible. OnOK reads the rows back, checks
 * them and only then writes to the formula, so Cancel has nothing to undo.
 */
#include "formulatools/ui/FmlEnterRulerDlg.h"

#include "controls/ui/DialogControls.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaResultObj.h"
#include "formulatools/ui/ButtonChecked.h"
#include "foundation/util/NumberFormat.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Called while the constructor builds the base class argument, so the template is registered
// before the base receives its id. The lookup makes later dialogs reuse the first registration.
UINT RulerTemplate()
{
    if (!FindDialogTemplate(IDD_FML_ENTER_RULER))
        RegisterDialogTemplate({IDD_FML_ENTER_RULER, "指标买卖规则", 330, 90,
                                {{DlgCtl::Check, IDC_RULE_BUY_ON, "设置指标买人条件，当条件"},
                                 {DlgCtl::DropList, IDC_RULE_BUY_LINE, ""},
                                 {DlgCtl::DropList, IDC_RULE_BUY_OP, ""},
                                 {DlgCtl::Combo, IDC_RULE_BUY_VALUE1, ""},
                                 {DlgCtl::Static, IDC_RULE_BUY_WORD, "到"},
                                 {DlgCtl::Combo, IDC_RULE_BUY_VALUE2, ""},
                                 {DlgCtl::Static, IDC_RULE_BUY_BETWEEN, "之间"},
                                 {DlgCtl::Check, IDC_RULE_SELL_ON, "设置指标卖出条件，当条件"},
                                 {DlgCtl::DropList, IDC_RULE_SELL_LINE, ""},
                                 {DlgCtl::DropList, IDC_RULE_SELL_OP, ""},
                                 {DlgCtl::Combo, IDC_RULE_SELL_VALUE1, ""},
                                 {DlgCtl::Static, IDC_RULE_SELL_WORD, "到"},
                                 {DlgCtl::Combo, IDC_RULE_SELL_VALUE2, ""},
                                 {DlgCtl::Static, IDC_RULE_SELL_BETWEEN, "之间"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return IDD_FML_ENTER_RULER;
}

// The entry of a value box the text names: a picked line, or -1 for a typed value.
int PickedLine(const QComboBox* box)
{
    // The text decides, not the current index: typing a line's exact name counts as picking it,
    // while "12.5" matches no entry and gives -1. An empty box gives -1 too, because unnamed lines
    // are listed under a made-up name.
    return box ? box->findText(box->currentText(), Qt::MatchExactly) : -1;
}

} // namespace

// Index 0 is buy and index 1 is sell; the flags, typed texts, rules and captions use the same
// order, so the two entries must not be swapped.
const CFmlEnterRulerDlg::RowIds CFmlEnterRulerDlg::kRows[2] = {
    {IDC_RULE_BUY_ON, IDC_RULE_BUY_LINE, IDC_RULE_BUY_OP, IDC_RULE_BUY_VALUE1, IDC_RULE_BUY_WORD, IDC_RULE_BUY_VALUE2,
     IDC_RULE_BUY_BETWEEN},
    {IDC_RULE_SELL_ON, IDC_RULE_SELL_LINE, IDC_RULE_SELL_OP, IDC_RULE_SELL_VALUE1, IDC_RULE_SELL_WORD,
     IDC_RULE_SELL_VALUE2, IDC_RULE_SELL_BETWEEN},
};

CFmlEnterRulerDlg::CFmlEnterRulerDlg(CWnd* parent) : CQVBaseDialog(RulerTemplate(), parent) {}

// Gives null when the id is not a combo box. Callers use the result unchecked, so the line,
// operator and value ids must stay combo boxes in the template.
QComboBox* CFmlEnterRulerDlg::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItemWidget(id)); }

void CFmlEnterRulerDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // Each rule reads as one line of text: the template's controls in two rows.
    QLayout* old = body->layout();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(GetDlgItemWidget(IDOK));
    buttons->addWidget(GetDlgItemWidget(IDCANCEL));
    // A widget holds only one layout, so the old one must go before the new one is installed.
    // Deleting a layout leaves its widgets alive, and they are placed again below.
    delete old;
    auto* main = new QVBoxLayout(body);
    const char* ends[2] = {"满足时买入", "满足时卖出"};
    for (int r = 0; r < 2; ++r) {
        main->addWidget(GetDlgItemWidget(kRows[r].on));
        auto* row = new QHBoxLayout;
        for (UINT id : {kRows[r].line, kRows[r].op, kRows[r].value1, kRows[r].word, kRows[r].value2, kRows[r].between})
            row->addWidget(GetDlgItemWidget(id));
        row->addWidget(new QLabel(QString::fromUtf8(ends[r]), body));
        row->addStretch(1);
        main->addLayout(row);
    }
    main->addLayout(buttons);
    // The row follows its operator however it is picked.
    for (int r = 0; r < 2; ++r)
        QObject::connect(Combo(kRows[r].op), &QComboBox::currentIndexChanged, body, [this, r] { UpdateRow(r); });
}

void CFmlEnterRulerDlg::SetFormula(CFormulaObject* formula)
{
    m_pFormula = formula;
    auto* indi = dynamic_cast<CIndiAnaysisFormula*>(formula);
    // Another kind of formula stays in m_pFormula, but no rule is read from it, and OnOK then ends
    // as a cancel.
    if (!indi)
        return;
    m_bOn[0] = indi->m_bBuyRule != 0;
    m_bOn[1] = indi->m_bSellRule != 0;
    const CFmlEnterRule* rules[2] = {FmlEnterRuleOf(indi->m_pBuyRule.get()), FmlEnterRuleOf(indi->m_pSellRule.get())};
    for (int r = 0; r < 2; ++r) {
        if (!m_bOn[r] || !rules[r])
            continue;
        // Only a typed number is turned into text. For a line, the value field holds the line's
        // index, which FillRow selects instead.
        if (!rules[r]->m_bValue1IsLine)
            m_strTyped[r][0] = FormatValueAuto(rules[r]->m_fValue1);
        if (!rules[r]->m_bValue2IsLine)
            m_strTyped[r][1] = FormatValueAuto(rules[r]->m_fValue2);
    }
}

BOOL CFmlEnterRulerDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    auto* indi = dynamic_cast<CIndiAnaysisFormula*>(m_pFormula);
    // Gives the reference below something to bind to when no formula is set; a vector of
    // unique_ptr could not be copied.
    static const std::vector<std::unique_ptr<CFormulaResultObj>> kNoLines;
    const auto& outputs = m_pFormula ? m_pFormula->Outputs() : kNoLines;
    const CFmlEnterRule* rules[2] = {indi ? FmlEnterRuleOf(indi->m_pBuyRule.get()) : nullptr,
                                     indi ? FmlEnterRuleOf(indi->m_pSellRule.get()) : nullptr};
    for (int r = 0; r < 2; ++r) {
        const RowIds& ids = kRows[r];
        // Entries are added in output order, so an entry's position is the line index a rule
        // stores. An unnamed third output has i = 2 and is shown as "第3条指标线".
        for (size_t i = 0; i < outputs.size(); ++i) {
            const std::string& name = outputs[i]->m_strName;
            const QString text =
                QString::fromStdString(name.empty() ? Format("第%d条指标线", static_cast<int>(i) + 1) : name);
            Combo(ids.line)->addItem(text);
            // With one line there is nothing to compare it with but numbers.
            if (outputs.size() > 1) {
                Combo(ids.value1)->addItem(text);
                Combo(ids.value2)->addItem(text);
            }
        }
        // The position in the list is the operator code, which FillRow, UpdateRow and ReadRow rely
        // on.
        for (int op = 0; op < kFmlRuleOperatorCount; ++op)
            Combo(ids.op)->addItem(QString::fromStdString(FmlRuleOperatorText(op)));
        if (auto* on = qobject_cast<QAbstractButton*>(GetDlgItemWidget(ids.on)))
            on->setChecked(m_bOn[r]);
        FillRow(r, m_bOn[r] ? rules[r] : nullptr);
    }
    OnBuyOperatorChanged();
    OnSellOperatorChanged();
    return TRUE;
}

void CFmlEnterRulerDlg::FillRow(int row, const CFmlEnterRule* rule)
{
    const RowIds& ids = kRows[row];
    // Adding the first entry to an empty combo box selects it, so a row without a rule needs an
    // explicit -1 to start with nothing picked.
    Combo(ids.line)->setCurrentIndex(rule ? rule->m_wLineIndex : -1);
    Combo(ids.op)->setCurrentIndex(rule ? rule->m_wOperator : -1);
    auto value = [](QComboBox* box, bool isLine, float v, const std::string& typed) {
        // A stored value of 2.0 marked as a line selects the third entry. For a number the index
        // is cleared first, since clearing it after setEditText would wipe the text.
        box->setCurrentIndex(isLine ? static_cast<int>(v) : -1);
        if (!isLine)
            box->setEditText(QString::fromStdString(typed));
    };
    value(Combo(ids.value1), rule && rule->m_bValue1IsLine, rule ? rule->m_fValue1 : 0, m_strTyped[row][0]);
    value(Combo(ids.value2), rule && rule->m_bValue2IsLine, rule ? rule->m_fValue2 : 0, m_strTyped[row][1]);
}

void CFmlEnterRulerDlg::UpdateRow(int row)
{
    const RowIds& ids = kRows[row];
    const int op = Combo(ids.op)->currentIndex();
    // Operators 3, 6 and 7 need a second value: 3 reads "value1 到 value2 之间", while 6 and 7 use
    // the first box as a number of periods. Any other operator, or none (-1), hides the second box
    // and its words.
    const bool two = op == 3 || op == 6 || op == 7;
    GetDlgItemWidget(ids.value2)->setVisible(two);
    GetDlgItemWidget(ids.word)->setVisible(two);
    GetDlgItemWidget(ids.between)->setVisible(op == 3);
    SetDlgItemText(ids.word, op == 3 ? "到" : op == 6 ? "周期后上穿" : op == 7 ? "周期后下破" : "");
}

SFmlRuleRow CFmlEnterRulerDlg::ReadRow(int row) const
{
    const RowIds& ids = kRows[row];
    SFmlRuleRow r;
    r.line = Combo(ids.line)->currentIndex();
    r.op = Combo(ids.op)->currentIndex();
    r.value1Line = PickedLine(Combo(ids.value1));
    r.value1Text = Combo(ids.value1)->currentText().toStdString();
    r.value2Line = PickedLine(Combo(ids.value2));
    r.value2Text = Combo(ids.value2)->currentText().toStdString();
    return r;
}

void CFmlEnterRulerDlg::OnOK()
{
    auto* indi = dynamic_cast<CIndiAnaysisFormula*>(m_pFormula);
    if (!indi) {
        EndDialog(IDCANCEL);
        return;
    }
    const bool on[2] = {IsChecked(*this, IDC_RULE_BUY_ON), IsChecked(*this, IDC_RULE_SELL_ON)};
    SFmlRuleRow rows[2];
    // Both rows are checked before anything is stored, so a mistake in the sell row leaves the buy
    // rule unchanged as well. A row that is switched off is not checked.
    for (int r = 0; r < 2; ++r) {
        if (!on[r])
            continue;
        rows[r] = ReadRow(r);
        UINT focus = 0;
        switch (CheckFmlRuleRow(rows[r])) {
        case FmlRuleProblem::none: break;
        case FmlRuleProblem::noLine: focus = kRows[r].line; break;
        case FmlRuleProblem::noOperator: focus = kRows[r].op; break;
        case FmlRuleProblem::value1IsTestedLine: focus = kRows[r].value1; break;
        case FmlRuleProblem::value2IsTestedLine: focus = kRows[r].value2; break;
        }
        if (!focus)
            continue;
        // A missing line or operator asks the user to choose one; a value that names the tested
        // line itself asks for a sensible condition. The dialog stays open with the focus on that
        // box.
        const bool choose = focus == kRows[r].line || focus == kRows[r].op;
        QVMessageBox(choose ? "请选择合适的条件" : "请设置合理的条件");
        GetDlgItemWidget(focus)->setFocus();
        return;
    }
    std::unique_ptr<IFormulaConditionRule>* stored[2] = {&indi->m_pBuyRule, &indi->m_pSellRule};
    uint32_t* flags[2] = {&indi->m_bBuyRule, &indi->m_bSellRule};
    for (int r = 0; r < 2; ++r) {
        *flags[r] = on[r] ? 1 : 0;
        // Switching a rule off deletes the stored rule, so its line, operator and values are gone
        // when the dialog is next opened.
        if (!on[r]) {
            stored[r]->reset();
            continue;
        }
        // A rule of another class is replaced by one this dialog can read.
        if (!FmlEnterRuleOf(stored[r]->get()))
            stored[r]->reset(new CFmlEnterRule);
        StoreFmlRuleRow(rows[r], *FmlEnterRuleOf(stored[r]->get()));
    }
    EndDialog(IDOK);
}

BOOL CFmlEnterRulerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == CBN_SELCHANGE) {
        if (LOWORD(wParam) == IDC_RULE_BUY_OP) {
            OnBuyOperatorChanged();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_RULE_SELL_OP) {
            OnSellOperatorChanged();
            return TRUE;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

/*
 * Offers the groups a formula can move to and performs the move on OK. SetFormula runs first and
 * takes what the dialog needs from the formula: a handle, the caption and the target groups.
 * OnInitDialog then only shows these, and OnOK turns the handle back into a formula before moving
 * it. SetFormulaTree has to come before SetFormula, because the groups are read from the tree at
 * that moment.
 */
#include "formulatools/ui/FmlMoveToDlg.h"

#include "controls/ui/DialogControls.h"
#include "formula/FormulaTree.h"
#include "formulatools/FormulaGroupMove.h"
#include "platform/text/Gbk.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "platform/text/Format.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace {

UINT MoveToTemplate()
{
    if (!FindDialogTemplate(IDD_FML_MOVE_TO))
        RegisterDialogTemplate({IDD_FML_MOVE_TO, "转移公式", 186, 70,
                                {{DlgCtl::Static, IDC_FML_MOVE_CAPTION, ""},
                                 {DlgCtl::Static, 0, "组"},
                                 {DlgCtl::DropList, IDC_FML_MOVE_GROUP, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return IDD_FML_MOVE_TO;
}

} // namespace

CFmlMoveToDlg::CFmlMoveToDlg(CWnd* parent) : CQVBaseDialog(MoveToTemplate(), parent) {}

CFormulaTree* CFmlMoveToDlg::Tree() const { return m_pTree ? m_pTree : FormulaToolServices().formulas; }

void CFmlMoveToDlg::SetFormula(const CFormulaObject* formula)
{
    // Cleared before the null test, so a null formula leaves no groups of the former one behind.
    m_arrGroups.clear();
    m_formula = SFormulaHandle();
    if (!formula)
        return;
    m_formula = SFormulaHandle::Of(formula);
    m_strCaption = Format("将公式\"%s\"转移到", formula->m_strName.c_str());
    if (CFormulaTree* tree = Tree())
        m_arrGroups = FormulaMoveTargets(*tree, *formula);
}

BOOL CFmlMoveToDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    SetDlgItemText(IDC_FML_MOVE_CAPTION, m_strCaption);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_FML_MOVE_GROUP))) {
        // A sorted list: the groups in the order of their GBK bytes.
        std::vector<std::string> sorted = m_arrGroups;
        // Only the copy is sorted; GroupNames() keeps the order FormulaMoveTargets gave.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const std::string& a, const std::string& b) { return GbkCompare(a, b) < 0; });
        for (const std::string& name : sorted)
            combo->addItem(QString::fromStdString(name));
        combo->setCurrentIndex(sorted.empty() ? -1 : 0);
    }
    return TRUE;
}

void CFmlMoveToDlg::OnOK()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_FML_MOVE_GROUP));
    // With no group to choose the index is -1, and OK leaves the dialog open.
    if (!combo || combo->currentIndex() < 0)
        return;
    // Read as text, because after sorting the combo's index can differ from the index in
    // m_arrGroups.
    const std::string group = combo->currentText().toStdString();
    CFormulaTree* tree = Tree();
    // Found again by name: a formula deleted while the dialog was open is not touched.
    if (CFormulaObject* formula = m_formula.Resolve(tree))
        MoveFormulaToGroup(*tree, *formula, group);
    // The result is IDOK also when the formula was no longer found, so it does not prove a move.
    EndDialog(IDOK);
}

/*
 * Runs the formula page as a modal dialog whose tree mode decides what OK must find. OnPageOK
 * checks or reads by mode and closes only on success; PickConditionInFormulaPicker wraps the whole
 * sequence for callers.
 */
#include "screening/ui/SelectFormulaDlg.h"

#include "platform/core/MessageBox.h"
#include "resources/StringTable.h"
#include "screening/ui/FormulaPageTemplates.h"

// The comma operator registers the page templates before the base constructor receives the id.
CSelectFormulaDlg::CSelectFormulaDlg(CWnd* parent)
    : CFormulaTreeDlg((RegisterFormulaPageTemplates(), IDD), parent)
{
    SetTreeMode(5);
}

CSelectFormulaDlg::~CSelectFormulaDlg() = default;

void CSelectFormulaDlg::OnPageOK()
{
    const uint16_t mode = PageMode();
    const bool formulaChosen = m_tree.CurrentItemKind() == FTI_FORMULA && m_tree.SelectedFormula();
    switch (mode) {
    case 5:
    case 9:
        if (!formulaChosen) {
            QVMessageBox("请选择指标");
            return;
        }
        break;
    case 10:
        // A formula with its parameters and output line, no test.
        if (!formulaChosen) {
            QVMessageBox("请选择指标");
            return;
        }
        if (!ReadFormulaLine()) {
            QVMessageBox(LoadResString(62335));
            return;
        }
        break;
    case 3:
        if (!AddConditionToGroup()) {
            QVMessageBox(LoadResString(62335));
            return;
        }
        break;
    case 4:
    case 8:
    case 12:
    case 14:
        if (!ReadCondition()) {
            QVMessageBox(LoadResString(62335));
            return;
        }
        // Mode 8 must also read a condition but copies nothing; without a target the other modes
        // skip the copy too.
        if ((mode == 4 || mode == 12 || mode == 14) && m_pTarget)
            m_pTarget->Copy(Condition());
        break;
    default: break;
    }
    EndDialog(IDOK);
}

bool PickConditionInFormulaPicker(CCondition& condition, CWnd* parent, uint16_t mode)
{
    CSelectFormulaDlg picker(parent);
    // Replaces the constructor's mode 5. The caller's condition then serves as both target and
    // starting selection.
    picker.SetTreeMode(mode);
    picker.SetTargetCondition(&condition);
    picker.SelectCondition(&condition);
    return picker.DoModal() == IDOK;
}

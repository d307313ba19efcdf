/*
 * Shows the formula tree as a page that explains the selected kind of condition and trades a
 * composite condition with its host: ReadComposeCondition collects the user's choice and copies it
 * to the host's object, or displays that object when not reading.
 */
#include "screening/ui/ScreenFmlDlg.h"

#include "formulatools/FormulaTreeModes.h"
#include "resources/StringTable.h"
#include "screening/ui/FormulaPageTemplates.h"

namespace {

constexpr uint16_t kScreeningTreeMode = 2;

} // namespace

CScreenFmlDlg::CScreenFmlDlg(CWnd* parent)
    : CFormulaTreeDlg((RegisterFormulaPageTemplates(), IDD), parent), m_strHint(LoadResString(62325))
{
}

CScreenFmlDlg::~CScreenFmlDlg() = default;

void CScreenFmlDlg::DoDataExchange(CDataExchange* dx)
{
    CFormulaTreeDlg::DoDataExchange(dx);
    DDX_Text(dx, IDC_HINT, m_strHint);
}

BOOL CScreenFmlDlg::OnInitDialog()
{
    SetTreeMode(kScreeningTreeMode);
    CFormulaTreeDlg::OnInitDialog();
    if (QWidget* button = GetDlgItemWidget(1246))
        button->hide();
    UpdateHint();
    return TRUE;
}

void CScreenFmlDlg::OnTreeSelectionChanged() { UpdateHint(); }

void CScreenFmlDlg::UpdateHint()
{
    const int kind = m_tree.SelectedConditionKind();
    // Kinds 0 to 8 have texts in a row, so kind 3 loads 62523; any other value, such as -1, gets
    // 62521.
    m_strHint = LoadResString(kind >= 0 && kind <= 8 ? 62520 + unsigned(kind) : 62521);
    SetDlgItemText(IDC_HINT, m_strHint);
}

void CScreenFmlDlg::ShowComposeCondition(const CComposeCondition* composite)
{
    UpdateData(FALSE);
    SetComposeCondition(composite, true);
}

BOOL CScreenFmlDlg::ReadComposeCondition(BOOL read)
{
    if (!read) {
        UpdateData(FALSE);
        SetComposeCondition(m_pHostCondition, false);
        return TRUE;
    }
    if (!AddConditionToGroup())
        return FALSE;
    // A missing host is no error: the call still returns TRUE.
    if (m_pHostCondition)
        m_pHostCondition->Copy(&Result());
    return TRUE;
}

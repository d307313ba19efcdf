/*
 * Runs a find box that stays open between searches. DoDataExchange keeps the members and the
 * controls in step; each change of the text runs it and enables the find button only while there
 * is text. OnOK runs it again and passes the search to the target window, without calling the base
 * class, so the dialog is not ended.
 */
#include "controls/ui/SearchDlg.h"

#include <QRadioButton>

#include "controls/ui/DialogControls.h"
#include "platform/text/StringUtil.h"

namespace {

UINT SearchTemplate()
{
    if (!FindDialogTemplate(IDD_SEARCH))
        RegisterDialogTemplate({IDD_SEARCH, "查找", 220, 80,
                                {{DlgCtl::Static, 0, "查找内容:"},
                                 {DlgCtl::Edit, IDC_SEARCH_TEXT, ""},
                                 {DlgCtl::Check, IDC_SEARCH_MATCH_CASE, "区分大小写"},
                                 {DlgCtl::Group, 0, "方向"},
                                 {DlgCtl::Radio, IDC_SEARCH_UP, "向上"},
                                 {DlgCtl::Radio, IDC_SEARCH_DOWN, "向下"},
                                 {DlgCtl::DefButton, IDOK, "查找下一个"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return IDD_SEARCH;
}

} // namespace

CSearchDlg::CSearchDlg(CWnd* target) : CQVModelessDlg(SearchTemplate(), target), m_pTarget(target) {}

void CSearchDlg::DoDataExchange(CDataExchange* dx)
{
    CQVModelessDlg::DoDataExchange(dx);
    DDX_Check(dx, IDC_SEARCH_MATCH_CASE, m_bMatchCase);
    DDX_Text(dx, IDC_SEARCH_TEXT, m_strText);
    // The radio group's value: 0 up, 1 down.
    if (dx->m_bSaveAndValidate) {
        // If neither button is checked, the direction is down.
        m_nDirection = IsDlgButtonChecked(IDC_SEARCH_UP) ? 0 : 1;
    } else {
        CheckDlgButton(IDC_SEARCH_UP, m_nDirection == 0);
        CheckDlgButton(IDC_SEARCH_DOWN, m_nDirection != 0);
    }
}

BOOL CSearchDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    BindDialogButton(*this, m_btnFind, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    // The caller may have set m_strText beforehand, so the button starts by the text and not
    // simply disabled.
    m_btnFind.EnableWindow(!m_strText.empty());
    if (CWnd* edit = GetDlgItem(IDC_SEARCH_TEXT))
        edit->SetFocus();
    // By the MFC convention FALSE says that the focus has already been set.
    return FALSE;
}

BOOL CSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SEARCH_TEXT && HIWORD(wParam) == EN_CHANGE) {
        UpdateData(TRUE);
        m_btnFind.EnableWindow(!m_strText.empty());
        return TRUE;
    }
    return CQVModelessDlg::OnCommand(wParam, lParam);
}

// Folds a copy, so the box keeps the text as typed: "abc" goes out as "ABC" when case is not to be
// matched. The target gets only the text and the direction, not the case setting.
void CSearchDlg::OnOK()
{
    UpdateData(TRUE);
    if (m_strText.empty())
        return;
    // Case folding is ASCII only: Chinese text has no case.
    const std::string text = m_bMatchCase ? m_strText : ToUpperAscii(m_strText);
    // A null target or one that is no ISearchTarget gives null here, and the search is dropped.
    if (auto* target = dynamic_cast<ISearchTarget*>(m_pTarget))
        target->FindFromSearchBox(text, m_nDirection);
}

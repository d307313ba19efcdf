/*
 * Asks for a template's name and whether it is general, for a security kind or for one security.
 * Opening puts the stored name and type into the controls; OK checks the name and writes both back
 * for the caller to read. Without a security only the general type can be chosen.
 */
#include "chartwindows/ui/IndiTemplSaveDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

namespace {

void RegisterIndiTemplSaveDlgTemplate()
{
    static const bool done = [] {
        using C = CIndiTemplSaveDlg;
        RegisterDialogTemplate({C::IDD, "保存指标模板", 180, 150,
                                {{DlgCtl::Static, 0, "名称"},
                                 {DlgCtl::Edit, C::IDC_NAME, ""},
                                 {DlgCtl::Group, 0, "模板类型"},
                                 {DlgCtl::Radio, C::IDC_GENERAL, "通用模板"},
                                 {DlgCtl::Radio, C::IDC_KIND, "类型专用模板"},
                                 {DlgCtl::Radio, C::IDC_SECURITY, "个股专用模板"},
                                 {DlgCtl::List, C::IDC_LIST, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

std::string TrimBlanks(const std::string& s)
{
    // For two blanks, "MA 5" and one blank, first is 2 and the last kept index is 5, so 5 - 2 + 1
    // = 4 characters remain. Text of blanks alone returns early, because substr would throw on
    // npos.
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

} // namespace

CIndiTemplSaveDlg::CIndiTemplSaveDlg(CSecurities* security, CWnd* parent)
    : CQVBaseDialog((RegisterIndiTemplSaveDlgTemplate(), IDD), parent), m_pSecurity(security)
{
}

BOOL CIndiTemplSaveDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_NAME, m_strName);
    if (m_pSecurity) {
        const SSecKindInfo* kind = m_pSecurity->GetKindInfo();
        // A security without kind information gets the caption with no name in front.
        SetDlgItemText(IDC_KIND, Format("%s类型专用模板", kind ? kind->name.c_str() : ""));
        SetDlgItemText(IDC_SECURITY, Format("%s个股专用模板", m_pSecurity->GetName().c_str()));
    } else {
        // A template bound to a kind or a security needs the security.
        m_nType = TEMPLATE_GENERAL;
        for (UINT id : {IDC_KIND, IDC_SECURITY})
            if (CWnd* button = GetDlgItem(id))
                button->EnableWindow(FALSE);
    }
    // Radio ids are IDC_GENERAL plus the type value, here and in OnOK, so the ids and the type
    // values must be changed together.
    for (int type : {TEMPLATE_GENERAL, TEMPLATE_KIND, TEMPLATE_SECURITY})
        CheckDlgButton(IDC_GENERAL + UINT(type), type == m_nType ? 1 : 0);
    return TRUE;
}

void CIndiTemplSaveDlg::OnOK()
{
    const std::string name = TrimBlanks(GetDlgItemText(IDC_NAME));
    // Returning before the base call keeps the dialog open, with the stored name and type
    // untouched.
    if (name.empty()) {
        QVMessageBox("请输入名称", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_strName = name;
    // General is the fallback; a checked kind or security button overrides it, and those two are
    // consulted only when there is a security to bind to.
    m_nType = TEMPLATE_GENERAL;
    if (m_pSecurity)
        for (int type : {TEMPLATE_KIND, TEMPLATE_SECURITY})
            if (IsDlgButtonChecked(IDC_GENERAL + UINT(type)))
                m_nType = type;
    CQVBaseDialog::OnOK();
}

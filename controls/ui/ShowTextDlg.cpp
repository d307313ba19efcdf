/*
 * Shows a text in a multi-line edit and can take the edited text back. The caller sets m_strText,
 * directly or through LoadTextFile, and the caption and flags before the dialog opens, since
 * OnInitDialog applies them once. OnOK (when text is required) and OnCopy fetch the edit's current
 * text into m_strText before they use it.
 */
#include "controls/ui/ShowTextDlg.h"

#include <QPlainTextEdit>

#include "controls/ui/DialogControls.h"
#include "foundation/util/ui/Clipboard.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"

namespace {

UINT ShowTextTemplate()
{
    if (!FindDialogTemplate(IDD_SHOW_TEXT))
        RegisterDialogTemplate({IDD_SHOW_TEXT, "Dialog", 274, 191,
                                {{DlgCtl::MultiEdit, IDC_SHOWTEXT_EDIT, ""},
                                 {DlgCtl::Button, IDC_SHOWTEXT_COPY, "拷贝"},
                                 {DlgCtl::Button, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return IDD_SHOW_TEXT;
}

} // namespace

CShowTextDlg::CShowTextDlg(CWnd* parent) : CQVBaseDialog(ShowTextTemplate(), parent) {}

BOOL CShowTextDlg::LoadTextFile(const std::string& path)
{
    std::string content;
    if (!ReadWholeFile(path, content))
        return FALSE;
    // The program's text files are GBK; a file already in UTF-8 is taken as it is.
    m_strText = IsValidUtf8(content) ? content : GbkToUtf8(content);
    return TRUE;
}

void CShowTextDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_SHOWTEXT_EDIT, m_strText);
}

BOOL CShowTextDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnCopy, IDC_SHOWTEXT_COPY);
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    SetWindowText(m_strCaption);
    if (!m_bShowOK)
        m_btnOK.ShowWindow(SW_HIDE);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_SHOWTEXT_EDIT))) {
        edit->setReadOnly(!m_bEditable);
        edit->setPlainText(ToQString(m_strText));
        edit->setFocus();
    }
    return TRUE;
}

// Text of blanks alone counts as empty: three spaces are refused, while " a " passes and keeps its
// spaces, as only the test is trimmed.
void CShowTextDlg::OnOK()
{
    if (m_bRequireText) {
        UpdateData(TRUE);
        if (Trim(m_strText).empty()) {
            QVMessageBox("请输入文字", MB_OK | MB_ICONWARNING);
            return;
        }
    }
    CQVBaseDialog::OnOK();
}

BOOL CShowTextDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SHOWTEXT_COPY && HIWORD(wParam) == BN_CLICKED) {
        OnCopy();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

// The fetched text stays in m_strText even if the dialog is cancelled afterwards. An empty edit
// leaves the clipboard as it was.
void CShowTextDlg::OnCopy()
{
    // What the edit shows now, edited or not.
    UpdateData(TRUE);
    if (m_strText.empty())
        return;
    CopyTextToClipboard(m_strText);
}

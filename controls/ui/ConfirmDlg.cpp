/*
 * Runs two modal confirmations on one scheme: an answer button stores its id in m_nResult and ends
 * the dialog, and DoModal reads that field afterwards instead of the base class's return value. A
 * result still at 0 means that no answer button was pressed and is given back as CONFIRM_CANCEL.
 * Message, icon, captions and button visibility are applied in OnInitDialog, so the members that
 * hold them must be set before DoModal.
 */
#include "controls/ui/ConfirmDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>

#include "controls/ui/DialogControls.h"

namespace {

// Both constructors call this in a comma expression, so the templates are registered before the
// base class receives the template id.
void RegisterConfirmDlgTemplates()
{
    // The lookup keeps a second dialog from registering the same id again.
    if (!FindDialogTemplate(IDD_CONFIRM))
        RegisterDialogTemplate({IDD_CONFIRM, "请确认", 214, 75,
                                {{DlgCtl::Static, IDC_CONFIRM_TEXT, ""},
                                 {DlgCtl::Button, CONFIRM_YES_TO_ALL, "全都是"},
                                 {DlgCtl::Button, CONFIRM_YES, "是"},
                                 {DlgCtl::Button, CONFIRM_NO, "否"},
                                 {DlgCtl::Button, CONFIRM_CANCEL, "取消"}}});
    if (!FindDialogTemplate(IDD_QVCONFIRM))
        RegisterDialogTemplate({IDD_QVCONFIRM, "确认操作", 214, 100,
                                {{DlgCtl::Static, IDC_CONFIRM_TEXT, ""},
                                 {DlgCtl::MultiEdit, IDC_CONFIRM_MESSAGE, ""},
                                 {DlgCtl::Check, IDC_CONFIRM_NO_MORE, "不再提问，今后均按此操作"},
                                 {DlgCtl::Button, CONFIRM_YES, "是"},
                                 {DlgCtl::Button, CONFIRM_NO, "否"},
                                 {DlgCtl::Button, CONFIRM_CANCEL, "取消"}}});
}

void SetQuestionIcon(QLabel* label)
{
    // The current style gives both the size and the picture, so the icon matches Qt's own message
    // boxes.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    label->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(size, size));
}

// Enter closes a confirmation as its OK would, which answers "取消".
bool IsEnterKey(const MSG* msg) { return msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN; }

} // namespace

// --- CConfirmDlg -------------------------------------------------------------------

CConfirmDlg::CConfirmDlg(CWnd* parent) : CQVBaseDialog((RegisterConfirmDlgTemplates(), IDD_CONFIRM), parent) {}

int CConfirmDlg::DoModal()
{
    // The same object can be run again; without the reset, an earlier answer would come back when
    // this run ends without a button.
    m_nResult = 0;
    CQVBaseDialog::DoModal();
    // 0 is no button's id. Pressing "否" stores 7 and gives 7; Enter stores nothing, so 0 becomes
    // 2.
    return m_nResult ? m_nResult : CONFIRM_CANCEL;
}

BOOL CConfirmDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnYes, CONFIRM_YES);
    BindDialogButton(*this, m_btnNo, CONFIRM_NO);
    BindDialogButton(*this, m_btnCancel, CONFIRM_CANCEL);
    BindDialogButton(*this, m_btnYesToAll, CONFIRM_YES_TO_ALL);
    // The message right of the question icon.
    if (auto* text = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_CONFIRM_TEXT))) {
        text->setText(QString::fromStdString(m_strMessage));
        text->setWordWrap(true);
        // The icon is a child of the text's parent, so Qt deletes it with the dialog's widgets;
        // PlaceBeside then moves both into one row.
        auto* icon = new QLabel(text->parentWidget());
        SetQuestionIcon(icon);
        PlaceBeside(icon, text);
    }
    // The three captions are replaced together, so each must be filled in when the flag is set;
    // "取消" keeps its template caption.
    if (m_bCustomCaptions) {
        m_btnYesToAll.SetWindowText(m_strYesToAllCaption);
        m_btnYes.SetWindowText(m_strYesCaption);
        m_btnNo.SetWindowText(m_strNoCaption);
    }
    // The mask is tested by control id, and "取消" goes through it like the others.
    for (CQVButton* b : {&m_btnYesToAll, &m_btnYes, &m_btnNo, &m_btnCancel})
        b->ShowWindow(ConfirmButtonShown(m_nButtonMask, static_cast<int>(b->GetDlgCtrlID())) ? SW_SHOW : SW_HIDE);
    return TRUE;
}

BOOL CConfirmDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // CONFIRM_CANCEL is not among these ids, so that click goes on to the base class.
    if (HIWORD(wParam) == BN_CLICKED && (id == CONFIRM_YES || id == CONFIRM_NO || id == CONFIRM_YES_TO_ALL)) {
        // Stored before OnOK, because DoModal reads the field once the dialog has ended.
        m_nResult = static_cast<int>(id);
        OnOK();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CConfirmDlg::OnCancel()
{
    m_nResult = CONFIRM_CANCEL;
    CQVBaseDialog::OnCancel();
}

BOOL CConfirmDlg::PreTranslateMessage(MSG* msg)
{
    // The key is taken before the focused button sees it, so Enter cannot press "是". m_nResult is
    // still 0 here, which DoModal turns into 2.
    if (IsEnterKey(msg)) {
        OnOK();
        return TRUE;
    }
    return CQVBaseDialog::PreTranslateMessage(msg);
}

// --- CQVConfirmDlg -----------------------------------------------------------------

CQVConfirmDlg::CQVConfirmDlg(const std::string& message, BOOL singleButton, CWnd* parent)
    : CQVBaseDialog((RegisterConfirmDlgTemplates(), IDD_QVCONFIRM), parent), m_strMessage(message), m_bSingleButton(singleButton)
{
}

int CQVConfirmDlg::DoModal()
{
    // Clears the answer of an earlier run, as in CConfirmDlg.
    m_nResult = 0;
    CQVBaseDialog::DoModal();
    return m_nResult ? m_nResult : CONFIRM_CANCEL;
}

BOOL CQVConfirmDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnYes, CONFIRM_YES);
    BindDialogButton(*this, m_btnNo, CONFIRM_NO);
    BindDialogButton(*this, m_btnCancel, CONFIRM_CANCEL);
    // In this template the static control holds no text and serves as the place for the icon.
    auto* icon = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_CONFIRM_TEXT));
    if (auto* edit = qobject_cast<QPlainTextEdit*>(GetDlgItemWidget(IDC_CONFIRM_MESSAGE))) {
        edit->setPlainText(QString::fromStdString(m_strMessage));
        edit->setReadOnly(true);
        // Long lines wrap at the edit's width, so a horizontal scroll bar would have nothing to
        // reach.
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The icon is the edit's label, left of it.
        if (icon)
            SetQuestionIcon(icon);
    }
    // The button kept is "是" under another caption, so "确定" answers 6. "取消" stays visible.
    if (m_bSingleButton) {
        // One "确定" where "否" stood.
        m_btnNo.ShowWindow(SW_HIDE);
        m_btnYes.SetWindowText("确定");
    }
    return TRUE;
}

void CQVConfirmDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    // Ties the check box to m_bNoMoreQuestions; dx decides which way the value goes.
    DDX_Check(dx, IDC_CONFIRM_NO_MORE, m_bNoMoreQuestions);
}

BOOL CQVConfirmDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Two ids only, since this template has no "全都是" button.
    if (HIWORD(wParam) == BN_CLICKED && (id == CONFIRM_YES || id == CONFIRM_NO)) {
        m_nResult = static_cast<int>(id);
        OnOK();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CQVConfirmDlg::OnCancel()
{
    m_nResult = CONFIRM_CANCEL;
    CQVBaseDialog::OnCancel();
}

BOOL CQVConfirmDlg::PreTranslateMessage(MSG* msg)
{
    // Taken before the message box or a button gets the key, and again answered as 2.
    if (IsEnterKey(msg)) {
        OnOK();
        return TRUE;
    }
    return CQVBaseDialog::PreTranslateMessage(msg);
}

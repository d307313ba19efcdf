/*
 * Edits the proxy settings and the disconnect seconds in a modal dialog. The template is
 * registered at program start; OnInitDialog copies the caller's settings into members, which
 * DoDataExchange moves to and from the controls. While the dialog is open, EnableControls follows
 * the chosen type and the verify box. OnOK reads the controls back, checks them and only then
 * writes to the caller's settings, so a cancelled or refused input changes nothing there.
 */
#include "feedlink/ui/CommSettingsDialog.h"

#include "platform/core/MessageBox.h"
#include "platform/text/StringUtil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Runs during static initialisation, so the template is known before a dialog with this IDD is
// constructed. The order of the entries matters: JoinSecondsRow expects the label after the
// seconds edit in the next form row.
const bool kCommSettingsRegistered = [] {
    using C = CommSettingsDialog;
    RegisterDialogTemplate({C::IDD, "通讯设置", 233, 171,
                            {
                                {DlgCtl::Group, 0, "代理服务器设置"},
                                {DlgCtl::Static, 0, "类型"},
                                {DlgCtl::DropList, C::IDC_TYPE, ""},
                                {DlgCtl::Static, 0, "IP地址"},
                                {DlgCtl::Edit, C::IDC_ADDRESS, ""},
                                {DlgCtl::Static, 0, "端口"},
                                {DlgCtl::Edit, C::IDC_PORT, ""},
                                {DlgCtl::Check, C::IDC_VERIFY, "用户验证"},
                                {DlgCtl::Static, 0, "用户"},
                                {DlgCtl::Edit, C::IDC_USER, ""},
                                {DlgCtl::Static, 0, "密码"},
                                {DlgCtl::Password, C::IDC_PASSWORD, ""},
                                {DlgCtl::Static, C::IDC_STORE, ""},
                                {DlgCtl::Group, 0, ""},
                                {DlgCtl::Static, 0, "行情"},
                                {DlgCtl::Edit, C::IDC_SECONDS, ""},
                                {DlgCtl::Static, 0, "秒不刷新断开链接"},
                                {DlgCtl::Button, C::IDC_TEST, "测试代理"},
                                {DlgCtl::DefButton, IDOK, "设置"},
                                {DlgCtl::Button, IDCANCEL, "取消"},
                            }});
    return true;
}();

// The label after the seconds edit belongs on its row: "行情 [  ] 秒不刷新断开链接".
void JoinSecondsRow(CDialog& dlg)
{
    QWidget* edit = dlg.GetDlgItemWidget(CommSettingsDialog::IDC_SECONDS);
    // Without the edit or a form layout around it, the rows stay as the template made them.
    auto* form = edit ? qobject_cast<QFormLayout*>(edit->parentWidget()->layout()) : nullptr;
    if (!form)
        return;
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(edit, &row, &role);
    QLayoutItem* next = form->itemAt(row + 1, QFormLayout::SpanningRole);
    QWidget* suffix = next ? next->widget() : nullptr;
    if (!suffix)
        return;
    // Taken out of the layout first, because removeRow deletes the widgets still in the row and
    // the label is needed again below.
    form->removeWidget(suffix);
    form->removeRow(row + 1);
    // The edit has to leave its cell before the combined line can take that cell. `row` still
    // holds, since the row removed was the one after it.
    form->removeWidget(edit);
    auto* line = new QHBoxLayout;
    // Stretch 1 gives the spare width to the edit; the label keeps its own size.
    line->addWidget(edit, 1);
    line->addWidget(suffix);
    form->setLayout(row, QFormLayout::FieldRole, line);
}

} // namespace

// `settings` is held by reference until OnOK writes to it, so it must outlive the dialog.
CommSettingsDialog::CommSettingsDialog(ProxySettings& settings, std::string passwordPlace, CWnd* parent)
    : CDialog(IDD, parent), m_target(settings), m_place(std::move(passwordPlace))
{
    (void)kCommSettingsRegistered;
}

BOOL CommSettingsDialog::OnInitDialog()
{
    // The position in this list is the stored type value: 0 no proxy, 1 SOCKS4, 2 SOCKS4A, 3
    // SOCKS5, 4 HTTP/1.1. Reordering the items would change the meaning of saved settings and of
    // the comparisons in EnableControls and OnOK.
    if (auto* type = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)))
        type->addItems({"不使用代理", "SOCKS4", "SOCKS4A", "SOCKS5", "HTTP/1.1"});
    if (auto* store = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_STORE)))
        store->setWordWrap(true);
    JoinSecondsRow(*this);
    SetDlgItemText(IDC_STORE, m_place);
    // The members are filled before the base call so that the controls can be loaded from them.
    // EnableControls comes last because it reads the type and the verify box from the controls.
    m_type = static_cast<int>(m_target.type);
    m_address = m_target.address;
    m_port = static_cast<int>(m_target.port);
    m_verify = m_target.verifyUser ? 1 : 0;
    m_user = m_target.user;
    m_password = m_target.password;
    m_seconds = static_cast<int>(m_target.disconnectSeconds);
    CDialog::OnInitDialog();
    EnableControls();
    return TRUE;
}

void CommSettingsDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_TYPE, m_type);
    DDX_Text(dx, IDC_ADDRESS, m_address);
    DDX_Text(dx, IDC_PORT, m_port);
    DDX_Check(dx, IDC_VERIFY, m_verify);
    DDX_Text(dx, IDC_USER, m_user);
    DDX_Text(dx, IDC_PASSWORD, m_password);
    DDX_Text(dx, IDC_SECONDS, m_seconds);
}

void CommSettingsDialog::EnableControls()
{
    // Read from the controls, since m_type and m_verify do not follow the user's clicks until OnOK
    // runs UpdateData.
    const int type = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE))->currentIndex();
    const bool verify = IsDlgButtonChecked(IDC_VERIFY) != 0;
    GetDlgItem(IDC_ADDRESS)->EnableWindow(type != 0);
    GetDlgItem(IDC_PORT)->EnableWindow(type != 0);
    // Only types 3 and 4 take a user and password. With type 2 the address and port are open but
    // verification is not, even if its box is still checked; with type 3 the user and password
    // open once the box is checked.
    GetDlgItem(IDC_VERIFY)->EnableWindow(type > 2);
    GetDlgItem(IDC_USER)->EnableWindow(type != 0 && verify && type > 2);
    GetDlgItem(IDC_PASSWORD)->EnableWindow(type != 0 && verify && type > 2);
}

BOOL CommSettingsDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if ((id == IDC_TYPE && code == CBN_SELCHANGE) || (id == IDC_VERIFY && code == BN_CLICKED)) {
        EnableControls();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CommSettingsDialog::OnOK()
{
    // Fails when a number field does not hold an integer. As with each refusal below, returning
    // without EndDialog keeps the dialog open for correction.
    if (!UpdateData(TRUE)) {
        QVMessageBox("请输入一个整数。", MB_OK | MB_ICONWARNING);
        return;
    }
    // Trimming works on these copies, and only on the fields the chosen type uses; the others are
    // stored as typed.
    std::string address = m_address;
    std::string user = m_user;
    std::string password = m_password;
    if (m_type != 0) {
        address = Trim(address);
        if (address.empty()) {
            QVMessageBox("请输入代理服务器地址!");
            return;
        }
        if (m_port <= 0 || m_port > 65535) {
            QVMessageBox("请设置有效的代理服务器端口!");
            return;
        }
        if ((m_type == 3 || m_type == 4) && m_verify) {
            user = Trim(user);
            if (user.empty()) {
                QVMessageBox("请输入用户!");
                return;
            }
            password = Trim(password);
            if (password.empty()) {
                QVMessageBox("请输入密码!");
                return;
            }
        }
    }
    // Checked for every type, also without a proxy: 9 is refused, 10 passes.
    if (m_seconds < 10) {
        QVMessageBox("断开时间请大于10秒");
        return;
    }
    m_target.type = static_cast<uint32_t>(m_type);
    m_target.address = address;
    m_target.port = static_cast<uint32_t>(m_port);
    m_target.user = user;
    m_target.password = password;
    m_target.disconnectSeconds = static_cast<uint32_t>(m_seconds);
    m_target.verifyUser = static_cast<uint32_t>(m_verify);
    EndDialog(IDOK);
}

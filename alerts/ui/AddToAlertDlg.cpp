/*
 * Lists the conditions of an alert system and adds one security to the condition the user picks.
 * The caller sets the security and the alert system before the dialog runs; the list is filled
 * once as it opens, and each row carries the address of its condition. OK reads that address back,
 * has AddSecurityToAlert do the work, and turns its answer into an optional question whose Yes
 * runs the caller's callback.
 */
#include "alerts/ui/AddToAlertDlg.h"

#include "alerts/AlertAddSecurity.h"
#include "alerts/AlertSys.h"
#include "alerts/ui/AlertsWiring.h"
#include "platform/core/MessageBox.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"

#include <QListWidget>

namespace {

constexpr unsigned kIdsStartMonitoring = 63041;
constexpr unsigned kIdsEnableCondition = 63042;

void RegisterAddToAlertDlgTemplate()
{
    static const bool done = [] {
        using D = CAddToAlertDlg;
        RegisterDialogTemplate({D::IDD, "将证券加入到预警", 200, 160,
                                {{DlgCtl::Static, 0, "请选择预警条件"},
                                 {DlgCtl::List, D::IDC_CONDITIONS, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma operator registers the template before the base constructor runs with IDD.
CAddToAlertDlg::CAddToAlertDlg(CWnd* parent) : CQVBaseDialog((RegisterAddToAlertDlgTemplate(), IDD), parent) {}

BOOL CAddToAlertDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (m_pSecurity)
        SetWindowText("将证券加入到预警 - " + m_pSecurity->GetName());
    m_pList = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_CONDITIONS));
    if (m_pList && m_pAlerts) {
        for (int i = 0; i < m_pAlerts->GetCount(); ++i) {
            CAlertCondition* condition = m_pAlerts->GetCondition(i);
            auto* item = new QListWidgetItem(QString::fromStdString(condition->m_strName), m_pList);
            // The row holds only an address, so the conditions must outlive the dialog.
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(condition)));
        }
        if (m_pList->count() > 0)
            m_pList->setCurrentRow(0);
    }
    return TRUE;
}

CAlertCondition* CAddToAlertDlg::SelectedCondition() const
{
    const QListWidgetItem* item = m_pList ? m_pList->currentItem() : nullptr;
    return item ? reinterpret_cast<CAlertCondition*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

void CAddToAlertDlg::OnOK()
{
    CAlertCondition* condition = SelectedCondition();
    if (!m_pAlerts || !condition)
        return; // nothing chosen: the user picks a condition or cancels
    // The call comes before the question, so a No does not undo it.
    const AlertAddFollowUp next = AddSecurityToAlert(*m_pAlerts, condition, m_pSecurity, m_bMonitoring, GetAlertScheduler());
    // 0 stands for no follow-up; the message box is then skipped.
    const unsigned question = next == AlertAddFollowUp::StartMonitoring   ? kIdsStartMonitoring
                              : next == AlertAddFollowUp::EnableCondition ? kIdsEnableCondition
                                                                          : 0;
    if (question && QVMessageBox(LoadResString(question), MB_YESNO | MB_ICONQUESTION) == IDYES && m_showMonitor)
        m_showMonitor();
    CQVBaseDialog::OnOK();
}

/*
 * Asks how bars are to be copied and hands the answer back in public members. m_addSelected has to
 * be set before the dialog opens, since OnInitDialog reads it to choose the label and lock the
 * count; after OK, m_count and Flags hold the result.
 */
#include "chartwindows/ui/AnalogCandleMethodDlg.h"

#include "chartwindows/HistoryReplay.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "resources/StringTable.h"

#include <QLineEdit>

namespace {

void RegisterAnalogCandleMethodDlgTemplate()
{
    // The static's initialiser runs on the first call only, so further dialogs do not register the
    // template again.
    static const bool done = [] {
        RegisterDialogTemplate({CAnalogCandleMethodDlg::IDD, "添加到模拟K线方法", 160, 90,
                                {{DlgCtl::Check, CAnalogCandleMethodDlg::IDC_REVERSE, "沿时间反向"},
                                 {DlgCtl::Check, CAnalogCandleMethodDlg::IDC_UPSIDE_DOWN, "上下反向"},
                                 {DlgCtl::Check, CAnalogCandleMethodDlg::IDC_SMOOTH, "平滑连接"},
                                 {DlgCtl::Static, CAnalogCandleMethodDlg::IDC_COUNT_LABEL, "添加最近"},
                                 {DlgCtl::Edit, CAnalogCandleMethodDlg::IDC_COUNT, ""},
                                 {DlgCtl::Static, 0, "周期的数据"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma operator registers the template before the base constructor receives IDD; a call in
// the body would come after the base is built.
CAnalogCandleMethodDlg::CAnalogCandleMethodDlg(CWnd* parent)
    : CQVBaseDialog((RegisterAnalogCandleMethodDlgTemplate(), IDD), parent)
{
}

BOOL CAnalogCandleMethodDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_COUNT_LABEL, LoadResString(m_addSelected ? IDS_ADD_SELECTED : IDS_ADD_RECENT));
    if (m_addSelected)
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_COUNT)))
            edit->setReadOnly(true);
    UpdateData(FALSE);
    return TRUE;
}

void CAnalogCandleMethodDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_REVERSE, m_reverse);
    DDX_Check(dx, IDC_UPSIDE_DOWN, m_upsideDown);
    DDX_Check(dx, IDC_SMOOTH, m_smooth);
    DDX_Text(dx, IDC_COUNT, m_count);
}

void CAnalogCandleMethodDlg::OnOK()
{
    // Boxes and count are moved into the members first, so the check below sees what was typed; a
    // failed transfer leaves the dialog open.
    if (!UpdateData(TRUE))
        return;
    if (m_count < 1) {
        QVMessageBox(LoadResString(IDS_BAD_COUNT), MB_OK | MB_ICONWARNING);
        return;
    }
    CQVBaseDialog::OnOK();
}

uint32_t CAnalogCandleMethodDlg::Flags() const
{
    // Each ticked box adds its flag; none ticked gives 0.
    return (m_reverse ? SIMULATED_REVERSE_TIME : 0u) | (m_upsideDown ? SIMULATED_UPSIDE_DOWN : 0u) |
           (m_smooth ? SIMULATED_SMOOTH : 0u);
}

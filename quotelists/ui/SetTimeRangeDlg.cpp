/*
 * Lets the user pick a first and a last day in a small dialog. The constructor makes the template
 * known and sets default times, and OnInitDialog later loads the pickers from the members, so a
 * caller sets times and caption before showing it. Clicks on the check boxes lead to
 * ApplyEnabling. OnOK writes the times back only once the input is accepted, so a refused or
 * cancelled dialog leaves them as they were.
 */
#include "quotelists/ui/SetTimeRangeDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/DialogTemplate.h"
#include "quotelists/ui/ChinaDatePicker.h"

#include <QDateEdit>

namespace {

constexpr int64_t kDefaultSpan = 8640000; // 100 days

// Runs while the base constructor's argument is evaluated, so the template is registered before
// the base gets its id. The lookup keeps a second dialog from registering it again.
UINT TimeRangeTemplate()
{
    using D = CSetTimeRangeDlg;
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "显示时段设置", 180, 100,
                                {{DlgCtl::Check, D::IDC_USE_START, "开始日期"},
                                 {DlgCtl::Static, D::IDC_START_LABEL, "开始日期"},
                                 {DlgCtl::Custom, D::IDC_START, ""},
                                 {DlgCtl::Check, D::IDC_USE_END, "结束日期"},
                                 {DlgCtl::Static, D::IDC_END_LABEL, "结束日期"},
                                 {DlgCtl::Custom, D::IDC_END, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return D::IDD;
}

} // namespace

CSetTimeRangeDlg::CSetTimeRangeDlg(CWnd* parent, bool showCheckBoxes)
    : CQVBaseDialog(TimeRangeTemplate(), parent), m_tStart(CurrentTimeSeconds() - kDefaultSpan),
      m_tEnd(CurrentTimeSeconds()), m_bShowCheckBoxes(showCheckBoxes)
{
}

void CSetTimeRangeDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The pickers go into the template's custom areas, so the base builds the template's controls
    // first.
    CQVBaseDialog::BuildControls(tmpl);
    m_pStart = MakeChinaDatePicker(GetCustomArea(IDC_START));
    m_pEnd = MakeChinaDatePicker(GetCustomArea(IDC_END));
}

BOOL CSetTimeRangeDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetWindowText(m_strCaption.empty() ? std::string("显示时段设置") : m_strCaption);
    SetPickerTime(m_pStart, m_tStart);
    SetPickerTime(m_pEnd, m_tEnd);
    // Overwrites whatever the caller put in these flags; both ends start as taken.
    m_bUseStart = m_bUseEnd = true;
    CheckDlgButton(IDC_USE_START, 1);
    CheckDlgButton(IDC_USE_END, 1);
    // Hidden boxes stay checked, which is how OnOK comes to take both ends when only the labels
    // show.
    for (UINT id : {IDC_USE_START, IDC_USE_END})
        if (CWnd* box = GetDlgItem(id))
            box->ShowWindow(m_bShowCheckBoxes ? SW_SHOW : SW_HIDE);
    for (UINT id : {IDC_START_LABEL, IDC_END_LABEL})
        if (CWnd* label = GetDlgItem(id))
            label->ShowWindow(m_bShowCheckBoxes ? SW_HIDE : SW_SHOW);
    ApplyEnabling();
    return TRUE;
}

void CSetTimeRangeDlg::ApplyEnabling()
{
    const bool start = IsDlgButtonChecked(IDC_USE_START) != 0;
    const bool end = IsDlgButtonChecked(IDC_USE_END) != 0;
    if (m_pStart)
        m_pStart->setEnabled(start);
    if (m_pEnd)
        m_pEnd->setEnabled(end);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(start || end);
}

BOOL CSetTimeRangeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if ((id == IDC_USE_START || id == IDC_USE_END) && HIWORD(wParam) == BN_CLICKED) {
        ApplyEnabling();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CSetTimeRangeDlg::OnOK()
{
    const bool useStart = IsDlgButtonChecked(IDC_USE_START) != 0;
    const bool useEnd = IsDlgButtonChecked(IDC_USE_END) != 0;
    if (!useStart && !useEnd)
        return;
    const int64_t start = PickerTime(m_pStart), end = PickerTime(m_pEnd);
    // Compared before the end is moved to its day's last second; equal days pass and give one
    // whole day.
    if (useStart && useEnd && end < start) {
        QVMessageBox("时间设置错误", MB_OK | MB_ICONWARNING);
        return;
    }
    // Both times are stored even when a box is off, so the caller has to look at the flags too.
    m_tStart = start;
    m_tEnd = end + 86399;
    m_bUseStart = useStart;
    m_bUseEnd = useEnd;
    EndDialog(IDOK);
}

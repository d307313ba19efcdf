#include "quotelists/ui/SetTimeRangeDlg.h"

#include "platform/gui/DialogTemplate.h"
#include "quotelists/ui/ChinaDatePicker.h"

#include <algorithm>

namespace {

void RegisterTemplate()
{
    static const bool done = [] {
        using D = CSetTimeRangeDlg;
        RegisterDialogTemplate({D::IDD, "设定区间", 180, 90,
                                {{DlgCtl::Static, 0, "起始日期"},
                                 {DlgCtl::Custom, D::IDC_START, ""},
                                 {DlgCtl::Static, 0, "终止日期"},
                                 {DlgCtl::Custom, D::IDC_END, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        RegisterDialogTemplate({D::IDD_SHOWN_RANGE, "显示时段设置", 180, 100,
                                {{DlgCtl::Check, D::IDC_USE_START, "起始日期"},
                                 {DlgCtl::Custom, D::IDC_START, ""},
                                 {DlgCtl::Check, D::IDC_USE_END, "终止日期"},
                                 {DlgCtl::Custom, D::IDC_END, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

CSetTimeRangeDlg::CSetTimeRangeDlg(CWnd* parent, bool withTicks)
    : CQVBaseDialog((RegisterTemplate(), withTicks ? IDD_SHOWN_RANGE : IDD), parent), m_bWithTicks(withTicks)
{
}

void CSetTimeRangeDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pStart = MakeChinaDatePicker(GetCustomArea(IDC_START));
    m_pEnd = MakeChinaDatePicker(GetCustomArea(IDC_END));
}

BOOL CSetTimeRangeDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetPickerTime(m_pStart, m_tStart);
    SetPickerTime(m_pEnd, m_tEnd);
    if (m_bWithTicks) {
        CheckDlgButton(IDC_USE_START, m_bUseStart ? 1 : 0);
        CheckDlgButton(IDC_USE_END, m_bUseEnd ? 1 : 0);
    }
    return TRUE;
}

void CSetTimeRangeDlg::OnOK()
{
    int64_t start = PickerTime(m_pStart), end = PickerTime(m_pEnd);
    // Days picked the wrong way round still name the same period.
    if (start > end)
        std::swap(start, end);
    m_tStart = start;
    m_tEnd = end + 86399;
    if (m_bWithTicks) {
        m_bUseStart = IsDlgButtonChecked(IDC_USE_START) != 0;
        m_bUseEnd = IsDlgButtonChecked(IDC_USE_END) != 0;
    }
    EndDialog(IDOK);
}

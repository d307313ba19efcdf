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
        return true;
    }();
    (void)done;
}

} // namespace

CSetTimeRangeDlg::CSetTimeRangeDlg(CWnd* parent) : CQVBaseDialog((RegisterTemplate(), IDD), parent) {}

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
    EndDialog(IDOK);
}

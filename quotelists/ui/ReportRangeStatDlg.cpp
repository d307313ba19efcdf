/*
 * Shows the period and measure choice for the range statistics and carries it in m_choice. The
 * constructor registers the dialog's template and fills m_choice with defaults for the current
 * time, which the caller may change before the dialog runs. BuildControls makes the two date
 * pickers, which must exist before OnInitDialog writes the choice into the controls. OnOK reads
 * the controls back into m_choice, so cancelling leaves the caller's values as they were.
 */
#include "quotelists/ui/ReportRangeStatDlg.h"

#include "platform/core/ChinaTime.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/text/Format.h"
#include "quotelists/ui/ChinaDatePicker.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>

#include <cstdlib>

namespace {

void RegisterReportRangeStatDlgTemplate()
{
    // The initialiser of a function-local static runs once, so opening the dialog again does not
    // register the template a second time.
    static const bool done = [] {
        using D = CReportRangeStatDlg;
        RegisterDialogTemplate({D::IDD, "阶段统计", 230, 200,
                                {{DlgCtl::Radio, D::IDC_MODE_RANGE, "统计"},
                                 {DlgCtl::Custom, D::IDC_START, ""},
                                 {DlgCtl::Static, 0, "--"},
                                 {DlgCtl::Custom, D::IDC_END, ""},
                                 {DlgCtl::Radio, D::IDC_MODE_DAYS, "统计最近"},
                                 {DlgCtl::Edit, D::IDC_DAYS, "5"},
                                 {DlgCtl::Static, 0, "个交易日的数据"},
                                 {DlgCtl::Group, 0, "统计内容"},
                                 {DlgCtl::Radio, 1055, "阶段换手率"},
                                 {DlgCtl::Radio, 1058, "阶段涨幅"},
                                 {DlgCtl::Radio, 1061, "阶段振幅"},
                                 {DlgCtl::Radio, 1056, "阶段成交量"},
                                 {DlgCtl::Radio, 1059, "阶段成交额"},
                                 {DlgCtl::Radio, 1062, "上涨日比例"},
                                 {DlgCtl::Radio, 1057, "阶段最高"},
                                 {DlgCtl::Radio, 1060, "阶段最低"},
                                 {DlgCtl::Radio, 1063, "阶段平均价"},
                                 {DlgCtl::Group, 0, ""},
                                 {DlgCtl::Progress, D::IDC_PROGRESS, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// Indexed by measure number. The ids do not rise with the index, so a measure cannot be computed
// from an id: measure 1 is button 1058 and measure 3 is button 1056.
const UINT CReportRangeStatDlg::kMeasureIds[kRangeMeasureCount] = {1055, 1058, 1061, 1056, 1059,
                                                                   1062, 1057, 1060, 1063};

// The comma expression registers the template before the base constructor receives IDD.
CReportRangeStatDlg::CReportRangeStatDlg(CWnd* parent)
    : CQVBaseDialog((RegisterReportRangeStatDlgTemplate(), IDD), parent), m_choice(DefaultRangeStatChoice(CurrentTimeSeconds()))
{
}

void CReportRangeStatDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pStart = MakeChinaDatePicker(GetCustomArea(IDC_START));
    m_pEnd = MakeChinaDatePicker(GetCustomArea(IDC_END));
    // The two period radios are apart in the template: one group all the same.
    auto* modes = new QButtonGroup(GetWidget());
    // Sharing a group makes the two radios exclude each other, so OnOK can tell the mode from
    // IDC_MODE_DAYS alone.
    for (UINT id : {IDC_MODE_RANGE, IDC_MODE_DAYS})
        if (auto* radio = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id)))
            modes->addButton(radio);
}

BOOL CReportRangeStatDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_DAYS, Format("%d", m_choice.tradingDays));
    CheckDlgButton(m_choice.mode == 1 ? IDC_MODE_DAYS : IDC_MODE_RANGE, 1);
    // A measure outside the table checks no button, and OnOK then keeps that value unless the user
    // picks one.
    if (m_choice.measure >= 0 && m_choice.measure < kRangeMeasureCount)
        CheckDlgButton(kMeasureIds[m_choice.measure], 1);
    // A measure the range-statistics list has no column for cannot be chosen.
    for (int m = 0; m < kRangeMeasureCount; ++m)
        if (RangeMeasureField(m) == 0)
            if (CWnd* radio = GetDlgItem(kMeasureIds[m]))
                radio->EnableWindow(FALSE);
    SetPickerTime(m_pStart, m_choice.start);
    SetPickerTime(m_pEnd, m_choice.end);
    return TRUE;
}

void CReportRangeStatDlg::OnOK()
{
    m_choice.tradingDays = std::atoi(GetDlgItemText(IDC_DAYS).c_str());
    m_choice.mode = IsDlgButtonChecked(IDC_MODE_DAYS) ? 1 : 0;
    // With no measure button checked the loop assigns nothing and the earlier measure stays.
    for (int m = 0; m < kRangeMeasureCount; ++m)
        if (IsDlgButtonChecked(kMeasureIds[m]))
            m_choice.measure = m;
    // Both dates are stored in either mode, as the day count is, so the caller must look at mode
    // to know which of them applies.
    m_choice.start = PickerTime(m_pStart);
    m_choice.end = PickerTime(m_pEnd);
    EndDialog(IDOK);
}

// The quote grid's range statistics: dialog 407's choice becomes the
// range-statistics list's period and sort, and the grid fills from it.

#include "quotelists/ui/QVReportGridCtrl.h"

#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "quotelists/RangeStatChoice.h"
#include "quotelists/SecReportListInfoBase.h"
#include "quotelists/ui/ReportRangeStatDlg.h"
#include "quotelists/ui/ReportGridData.h"

namespace {

const char* const kMeasureNames[kRangeMeasureCount] = {"阶段换手率", "阶段涨幅",   "阶段振幅",
                                                       "阶段成交量", "阶段成交额", "上涨日比例",
                                                       "阶段最高",   "阶段最低",   "阶段平均价"};

} // namespace

void CQVReportGridCtrl::OnRangeStatistics()
{
    CReportRangeStatDlg dialog(this);
    // Closed without 确定, the list keeps its period.
    if (dialog.DoModal() != IDOK)
        return;
    CSecReportListInfoBase* list = m_data ? m_data->RangeStatisticsList() : nullptr;
    if (!list)
        return;
    const SRangeStatChoice& choice = dialog.m_choice;
    if (!ApplyRangeStatChoice(choice, CurrentTimeSeconds(), *list)) {
        QVMessageBox("请输入有效的统计区间或交易日数", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (choice.measure >= 0 && choice.measure < kRangeMeasureCount && RangeMeasureField(choice.measure) == 0)
        ShowNotProvided(kMeasureNames[choice.measure]);
    FillGrid();
    Invalidate();
}

// The quote grid's range statistics: dialog 407's choice becomes the
// range-statistics list's period and sort, and the grid fills from it.

#include "quotelists/ui/QVReportGridCtrl.h"

#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "quotelists/RangeStatChoice.h"
#include "quotelists/SecReportListInfoBase.h"
#include "quotelists/ui/ReportRangeStatDlg.h"
#include "quotelists/ui/ReportGridData.h"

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
    FillGrid();
    Invalidate();
}

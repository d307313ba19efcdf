/*
 * Turns the range statistics report into a report of a single trading day by keeping rangeStart
 * and rangeEnd equal. The menu commands step to a neighbouring day or pick one in a dialog, then
 * recalculate. Code that moves the day must set both ends, or the report would cover a range.
 */
#include "analysis/ui/ReportHisDataRegion.h"

#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "securities/ui/SmallPickers.h"

namespace {

// "打开" and the indicator-sort items are there, greyed: the report has no action for them.
const SReportMenuItem kHistoryMenu[] = {{23401, "打开(&O)", true},          {0, nullptr},
                                  {23402, "前交易日(&P)"},      {23403, "后交易日(&N)"},
                                  {23404, "选择交易日(&C)"},    {0, nullptr},
                                  {23405, "更改指标排序(&M)", true},  {23406, "增加指标排序(&A)", true},
                                  {23407, "删除指标排序(&D)", true},  {0, nullptr},
                                  {23417, "刷新(&S)"},          {23418, "自动刷新(&R)"}};

// Packs the China-time date into decimal digits: 5 March 2024 becomes 20240305.
uint32_t DateNumber(int64_t t)
{
    const ChinaDateTime c = ToChinaTime(t);
    return uint32_t(c.year * 10000 + c.month * 100 + c.day);
}

} // namespace

CReportHisDataRegion::CReportHisDataRegion(CSheetRegionContainer* container)
    : CReportRangeStatRegion(kKind, container)
{
    m_strTitle = "历史行情";
    m_strShortTitle = "历史";
    m_strIconLetter = "史";
    m_strHint = "历史行情报表(点右键设置)";
    SetFixedColumns();
    // From a start of 0, a step of 0 gives the last trading day.
    rangeStart = 0;
    StepTradingDay(0);
}

std::vector<uint16_t> CReportHisDataRegion::FixedFields() const
{
    return {1, 2, 42, 16, 17, 18, 54};
}

int64_t CReportHisDataRegion::StepTradingDay(int step)
{
    // The leading :: calls the free function; without it the method would call itself.
    rangeStart = uint32_t(::StepTradingDay(int64_t(rangeStart), step, CurrentTimeSeconds()));
    rangeEnd = rangeStart;
    return rangeStart;
}

std::vector<std::string> CReportHisDataRegion::TitleParts() const
{
    return {"历史行情报表,指标排序", "日期:", DateWithWeekday(ReportDay())};
}

void CReportHisDataRegion::ShowReportMenu(int x, int y)
{
    ShowMenuOf(kHistoryMenu, x, y);
}

BOOL CReportHisDataRegion::OnCommand(UINT id)
{
    switch (id) {
    case kCmdOpen: return TRUE;
    case kCmdPreviousDay:
    case kCmdNextDay:
        StepTradingDay(id == kCmdNextDay ? 1 : -1);
        Recalculate();
        return TRUE;
    case kCmdPickDay: {
        CSelectTimeDlg dialog(ViewWnd());
        dialog.m_nDate = DateNumber(ReportDay());
        // Cancelling, or a date of 0, leaves the day and the report as they are.
        if (dialog.DoModal() == IDOK && dialog.m_nDate) {
            const uint32_t d = dialog.m_nDate;
            // Unpacks the digits again: 20240305 gives 2024, 3 and 5, set to 9:30 China time.
            rangeStart = rangeEnd = uint32_t(FromChinaTime(int(d / 10000), int(d / 100 % 100), int(d % 100), 9, 30));
            Recalculate();
        }
        return TRUE;
    }
    case 23405:
    case 23406:
    case 23407: return TRUE; // greyed in the menu
    default: return CReportRangeStatRegion::OnCommand(id);
    }
}

BOOL CReportHisDataRegion::LoadProps(CSavePropObj* record)
{
    const BOOL loaded = CReportRangeStatRegion::LoadProps(record);
    // A stored day of 0 gives the last trading day again.
    if (rangeStart == 0)
        StepTradingDay(0);
    // A record whose end differs from its start is reduced to its first day.
    rangeEnd = rangeStart;
    return loaded;
}

// The range statistics and history reports as regions: their title line,
// the menu periods, a period loaded from a layout days later, 设定区间
// cancelled, and the history report's day steps.

#include "analysis/ui/ReportHisDataRegion.h"
#include "analysis/ui/ReportRangeStatRegion.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "quotelists/ReportPeriods.h"
#include "quotelists/ui/SetTimeRangeDlg.h"
#include "shell/layout/ReportListRecords.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The report regions are used as plain objects, driven by commands, periods and layout records. A
// period is a pair of times in seconds with a fixed flag beside it: a menu period clears the flag,
// and confirming the range dialog sets it. At load the flag decides whether the stored end is kept
// or moved to the last weekday. Expectations that depend on today are worked out from the clock
// during the run and compared by China day number, so the time of day does not matter.
class RangeReportRegionsTest : public ::testing::Test {
protected:
    void SetUp() override { guitest::EnsureQApplication(); }
};

TEST_F(RangeReportRegionsTest, TheTitleNamesTheReportAndItsPeriod)
{
    CReportRangeStatRegion report;
    // The hour given here does not appear in the title, which shows dates alone: 3 June 2024 was a
    // Monday (一) and 28 June a Friday (五).
    report.SetPeriod({FromChinaTime(2024, 6, 3, 10), FromChinaTime(2024, 6, 28, 10)}, true);
    EXPECT_EQ(report.TitleParts(),
              (std::vector<std::string>{"区间分析报表", "区间:", "2024/06/03,一 - 2024/06/28,五"}));
    CReportHisDataRegion history;
    // The day depends on when the test runs, so the expected title is built from the region's own
    // value.
    const int64_t day = history.ReportDay();
    EXPECT_EQ(history.TitleParts(), (std::vector<std::string>{"历史行情报表,指标排序", "日期:", DateWithWeekday(day)}));
    EXPECT_EQ(history.Title(), "历史行情");
    EXPECT_EQ(report.Title(), "阶段统计");
}

TEST_F(RangeReportRegionsTest, AMenuPeriodEndsOnTheLastWeekdayAndIsNotFixed)
{
    CReportRangeStatRegion report;
    // An arbitrary period with the flag set, so that both the new times and the cleared flag show
    // up as changes.
    report.SetPeriod({1000, 2000}, true);
    ASSERT_TRUE(report.OnCommand(CReportRangeStatRegion::kCmdLastMonth));
    const int64_t now = CurrentTimeSeconds();
    EXPECT_EQ(ChinaDayNumber(report.Period().end), ChinaDayNumber(LastWeekday(now)));
    // The month is thirty days counted back from the end, 30 * 86400 = 2592000 seconds, and not a
    // calendar month.
    EXPECT_EQ(report.Period().end - report.Period().start, 30 * 86400);
    EXPECT_FALSE(report.FixedPeriod());
    EXPECT_TRUE(report.CalculationDue()) << "no block to compute yet: the run waits";
}

TEST_F(RangeReportRegionsTest, ALayoutLoadedDaysLaterKeepsTheStartAndEndsOnTheLastWeekday)
{
    // With 0 the stored end, 5 June 2024, gives way to the last weekday before or at the run; with
    // 1 it is kept.
    const struct {
        uint32_t userPeriod;
        bool endMoves;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        CRangeStatLytObj record;
        record.m_wWindowKind = CReportRangeStatRegion::kKind;
        record.m_tStart = uint32_t(FromChinaTime(2024, 5, 6, 15));
        record.m_tEnd = uint32_t(FromChinaTime(2024, 6, 5, 15));
        record.m_bUserPeriod = c.userPeriod;
        CReportRangeStatRegion report;
        ASSERT_TRUE(report.LoadProps(&record)) << c.userPeriod;
        // The record stores the times in 32 bits and the region in 64, so the record's value is
        // widened for the comparison.
        EXPECT_EQ(report.Period().start, int64_t(record.m_tStart)) << c.userPeriod;
        const int64_t expectedEnd = c.endMoves ? LastWeekday(CurrentTimeSeconds()) : int64_t(record.m_tEnd);
        EXPECT_EQ(ChinaDayNumber(report.Period().end), ChinaDayNumber(expectedEnd)) << c.userPeriod;
        EXPECT_EQ(report.FixedPeriod(), c.userPeriod != 0);
        // Saved again, the record holds what was loaded.
        CRangeStatLytObj saved;
        saved.m_wWindowKind = CReportRangeStatRegion::kKind;
        ASSERT_TRUE(report.SaveProps(&saved));
        // The start and the flag survive both cases. The end is not compared, because loading has
        // moved it when the flag is 0.
        EXPECT_EQ(saved.m_tStart, record.m_tStart);
        EXPECT_EQ(saved.m_bUserPeriod, c.userPeriod);
    }
}

TEST_F(RangeReportRegionsTest, SetRangeCancelledLeavesThePeriodAndTheFixedFlag)
{
    CReportRangeStatRegion report;
    report.SetPeriod({FromChinaTime(2024, 6, 3), FromChinaTime(2024, 6, 28)}, false);
    bool seen = false;
    // Armed before the command, which does not return until the range dialog has closed.
    guitest::WhenDialogOpens([&](QWidget* w) {
        seen = true;
        CWnd* dlg = CWnd::FromHandle(w);
        uitest::Button(*dlg, IDCANCEL)->click();
    });
    // A cancelled dialog still counts as a handled command; only the period and the flag tell that
    // nothing was set.
    ASSERT_TRUE(report.OnCommand(CReportRangeStatRegion::kCmdSetRange));
    EXPECT_TRUE(seen);
    EXPECT_EQ(report.Period().start, FromChinaTime(2024, 6, 3));
    EXPECT_EQ(report.Period().end, FromChinaTime(2024, 6, 28));
    EXPECT_FALSE(report.FixedPeriod());

    // The dialog is confirmed without an edit, so the period it proposes is the current one. Its
    // end moves from 0:00:00 to 23:59:59 of 28 June, which is 86399 seconds later.
    guitest::WhenDialogOpens([&](QWidget* w) { uitest::Button(*CWnd::FromHandle(w), IDOK)->click(); });
    ASSERT_TRUE(report.OnCommand(CReportRangeStatRegion::kCmdSetRange));
    EXPECT_TRUE(report.FixedPeriod()) << "a period set with 确定 stays at load";
    EXPECT_EQ(report.Period().end, FromChinaTime(2024, 6, 28) + 86399) << "the end day counts whole";
}

TEST_F(RangeReportRegionsTest, TheHistoryReportStepsOverWeekendsAndNeverPastToday)
{
    CReportHisDataRegion history;
    const int64_t now = CurrentTimeSeconds();
    EXPECT_EQ(history.ReportDay(), StepTradingDay(0, 0, now)) << "created on the last trading day";
    const int wd = ToChinaTime(history.ReportDay()).dayOfWeek;
    EXPECT_TRUE(wd >= 1 && wd <= 5);
    // The report already stands on the last trading day, so there may be no later day to go to;
    // the command is handled all the same.
    ASSERT_TRUE(history.OnCommand(CReportHisDataRegion::kCmdNextDay));
    EXPECT_LE(history.ReportDay(), now) << "never past today";
    const int64_t before = history.ReportDay();
    ASSERT_TRUE(history.OnCommand(CReportHisDataRegion::kCmdPreviousDay));
    // No exact distance is expected: from a Tuesday the step is one day, from a Monday it goes
    // back three days to Friday.
    EXPECT_LT(history.ReportDay(), before);
    const int back = ToChinaTime(history.ReportDay()).dayOfWeek;
    EXPECT_TRUE(back >= 1 && back <= 5) << "a weekend is stepped over";
    EXPECT_TRUE(history.OnCommand(CReportHisDataRegion::kCmdOpen));
}

// The history menu lists 打开 and the indicator-sort items greyed: the report has no action for them.
TEST_F(RangeReportRegionsTest, TheHistoryMenuGreysTheItemsWithoutAnAction)
{
    CReportHisDataRegion history;
    CMenu shown;
    // Takes the place of the popup: it copies the menu for inspection and returns 0, so no command
    // is chosen.
    SetMenuTrackHandler([&shown](const CMenu& menu, CPoint) {
        shown = menu;
        return UINT(0);
    });
    history.ShowReportMenu(0, 0);
    // The handler refers to the local variable shown and has to be removed before that goes out of
    // scope.
    SetMenuTrackHandler({});
    for (UINT id : {23401u, 23405u, 23406u, 23407u})
        EXPECT_TRUE(shown.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
    for (UINT id : {23402u, 23403u, 23404u})
        EXPECT_FALSE(shown.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
    ScriptedMessageBoxes boxes;
    // Sent directly, a greyed item's command is still accepted, but it must not bring up a
    // message.
    for (UINT id : {23405u, 23406u, 23407u})
        EXPECT_TRUE(history.OnCommand(id)) << id;
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace

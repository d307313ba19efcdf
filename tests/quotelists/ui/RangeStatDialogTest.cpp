// The range-statistics dialog (407) from the quote grid's command 23023: it
// opens with its defaults, and the period and measure chosen with 确定 become
// the range-statistics list's period and sort before the grid fills again;
// closed any other way it changes nothing.

#include "tests/quotelists/ui/FakeGridData.h"

#include "platform/core/ChinaTime.h"
#include "quotelists/ReportPeriods.h"
#include "quotelists/SecReportListInfoBase.h"
#include "quotelists/ui/ChinaDatePicker.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/ReportRangeStatDlg.h"
#include "tests/controls/ui/UiTestSupport.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QAbstractButton>
#include <QDateEdit>

#include <gtest/gtest.h>

namespace {

class CRangeGridData : public quotelisttest::CFakeGridData {
public:
    CRangeGridData() : CFakeGridData(12)
    {
        rangeStatistics = true;
        list.columns.resize(5);
        const uint16_t fields[] = {1, 2, 54, 42, 43};
        for (size_t c = 0; c < 5; ++c)
            list.columns[c].fieldId = fields[c];
        list.rangeStart = 1000;
        list.rangeEnd = 2000;
    }
    CSecReportListInfoBase* RangeStatisticsList() override { return &list; }
    CSecReportListInfoBase list;
};

class RangeStatDialogTest : public ::testing::Test {
protected:
    RangeStatDialogTest() : grid(&data) {}
    void SetUp() override
    {
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 300), nullptr));
        ASSERT_TRUE(grid.Create(CRect(0, 0, 480, 300), &owner, 300, WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    }
    static QAbstractButton* Radio(CWnd& dlg, UINT id)
    {
        return qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id));
    }

    QApplication* app = guitest::EnsureQApplication(); // before any window
    CRangeGridData data;
    CWnd owner;
    CQVReportGridCtrl grid;
};

TEST_F(RangeStatDialogTest, OpensWithTheDateRangeAmplitudeAndFiveDays)
{
    bool seen = false;
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* dlg = dynamic_cast<CReportRangeStatDlg*>(CWnd::FromHandle(w));
        ASSERT_NE(dlg, nullptr);
        seen = true;
        EXPECT_TRUE(Radio(*dlg, CReportRangeStatDlg::IDC_MODE_RANGE)->isChecked());
        EXPECT_TRUE(Radio(*dlg, 1061)->isChecked()) << "阶段振幅";
        EXPECT_EQ(Radio(*dlg, 1061)->text().toStdString(), "阶段振幅");
        EXPECT_EQ(dlg->GetDlgItemText(CReportRangeStatDlg::IDC_DAYS), "5");
        // 上涨日比例 and 阶段平均价 have no column in the range statistics list: greyed.
        for (UINT id : {1055u, 1058u, 1061u, 1056u, 1059u, 1057u, 1060u})
            EXPECT_TRUE(Radio(*dlg, id)->isEnabled()) << id;
        for (UINT id : {1062u, 1063u})
            EXPECT_FALSE(Radio(*dlg, id)->isEnabled()) << id;
        const int64_t now = CurrentTimeSeconds();
        const QDateEdit* start = w->findChildren<QDateEdit*>().value(0);
        const QDateEdit* end = w->findChildren<QDateEdit*>().value(1);
        ASSERT_TRUE(start && end);
        EXPECT_EQ(PickerTime(end), FromChinaTime(ToChinaTime(now).year, ToChinaTime(now).month, ToChinaTime(now).day));
        EXPECT_EQ(PickerTime(end) - PickerTime(start), 60 * 86400);
        guitest::SaveTestImage(w->grab().toImage(), "range_stat_dialog_407");
        uitest::Button(*dlg, IDCANCEL)->click();
    });
    grid.OnCommand(ID_GRID_RANGE_STAT, 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(data.list.rangeStart, 1000u) << "cancelled, the list keeps its period";
    EXPECT_EQ(data.list.sortColumn, 0);
}

TEST_F(RangeStatDialogTest, TheChoiceBecomesTheListsPeriodAndSortAndTheGridFills)
{
    guitest::WhenDialogOpens([&](QWidget* w) {
        CWnd* dlg = CWnd::FromHandle(w);
        Radio(*dlg, CReportRangeStatDlg::IDC_MODE_DAYS)->click();
        dlg->SetDlgItemText(CReportRangeStatDlg::IDC_DAYS, "10");
        EXPECT_FALSE(Radio(*dlg, CReportRangeStatDlg::IDC_MODE_RANGE)->isChecked()) << "one period at a time";
        Radio(*dlg, 1058)->click(); // 阶段涨幅
        uitest::Button(*dlg, IDOK)->click();
    });
    data.requests.clear();
    grid.OnCommand(ID_GRID_RANGE_STAT, 0);
    const int64_t now = CurrentTimeSeconds();
    EXPECT_EQ(data.list.rangeStart, uint32_t(LastTradingDays(10, now).start));
    EXPECT_NEAR(double(data.list.rangeEnd), double(now), 5.0);
    EXPECT_EQ(data.list.sortColumn, 4) << "the change % column";
    EXPECT_EQ(data.list.sortOrder, kSortDescending);
    EXPECT_FALSE(data.requests.empty()) << "the grid filled again";
}

} // namespace

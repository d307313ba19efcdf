// What the drawing tree does to the drawing list: the statistics listing,
// deleting a set whose trend line is an alert, deleting every set, and the
// guard on replacing the drawings while trend-line alerts run.

#include "drawings/ChartPaintObj.h"
#include "drawings/DrawingTreeActions.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "tests/drawings/RecordingLineAlerts.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

namespace {

// Checks what deleting, replacing and listing drawing sets does to the list and to the alert side.
// One recorder serves both as the alert registrar and as the alert monitor, two process-wide
// pointers that are set before a test and cleared after it. Tests fill the list with sets of one
// alert line and one plain line, run an action, then compare the list's sets and alert count with
// the calls the recorder noted.
class DrawingTreeActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_security = m_market.Add("SH600000", "浦发银行");
        m_list.SetSecurities(&m_market.list);
        m_list.SetUserFolder(m_dir.Path() + "/");
        SetLineAlertRegistrar(&m_alerts);
        SetTrendLineAlertMonitor(&m_alerts);
    }
    void TearDown() override
    {
        // m_alerts is declared after m_list and so destroyed before it. With both pointers cleared
        // here, the list's destruction cannot reach a recorder that is gone.
        SetTrendLineAlertMonitor(nullptr);
        SetLineAlertRegistrar(nullptr);
    }
    // A set with an alert-switched trend line and a plain one.
    CChartPaintObj* SetWithAlertLine(uint16_t period)
    {
        CChartPaintObj* set = m_list.AddChart(m_security, period, "MAIN");
        auto* alert = new CPaintObject(PAINT_TREND);
        alert->m_fParam[0] = 1;
        // The assignment replaces the whole vector, which loses nothing because the set has just
        // been made.
        set->m_arrObjects = {alert, new CPaintObject(PAINT_TREND)};
        return set;
    }

    TempDir m_dir;
    marketgen::CTestMarket m_market;
    CSecurities* m_security = nullptr;
    CPaintObjList m_list;
    CRecordingLineAlerts m_alerts;
};

} // namespace

TEST_F(DrawingTreeActions, StatisticsOfAListWithoutSetsIsEmpty)
{
    EXPECT_EQ(DrawingStatisticsText(m_list, nullptr), "");
}

TEST_F(DrawingTreeActions, StatisticsListEverySetUnderItsKeyOrOneSetAlone)
{
    CChartPaintObj* day = SetWithAlertLine(8);
    CChartPaintObj* week = SetWithAlertLine(9);
    // A set asked for alone comes without its key line.
    EXPECT_EQ(DrawingStatisticsText(m_list, week), week->ExportText());
    // The exported text already ends in a line break, so the extra one leaves an empty line after
    // each set.
    EXPECT_EQ(DrawingStatisticsText(m_list, nullptr),
              day->GetKeyText() + "\r\n" + day->ExportText() + "\r\n" + week->GetKeyText() + "\r\n" +
                  week->ExportText() + "\r\n");
    // Guards the comparisons above, which would also hold if both sides were empty.
    EXPECT_NE(week->ExportText().find("趋势线"), std::string::npos);
}

TEST_F(DrawingTreeActions, DeletingASetWithAnAlertLineUnlinksItsAlertsAndDropsTheSet)
{
    CChartPaintObj* kept = SetWithAlertLine(9);
    CChartPaintObj* gone = SetWithAlertLine(8);
    // Cleared so that the flag checked below can come from the removal alone.
    m_list.SetModified(false);
    ASSERT_TRUE(RemoveDrawingSet(m_list, gone));
    EXPECT_EQ(m_alerts.detached, std::vector<const CChartPaintObj*>{gone});
    EXPECT_EQ(m_list.Charts(), std::vector<CChartPaintObj*>{kept});
    EXPECT_TRUE(m_list.IsModified());
    EXPECT_FALSE(RemoveDrawingSet(m_list, gone)); // no longer the list's
}

TEST_F(DrawingTreeActions, DeletingEverySetUnlinksEveryAlertAndTakesThemOutOfTheMonitor)
{
    SetWithAlertLine(8);
    SetWithAlertLine(9);
    m_list.RegisterLineAlerts(FALSE);
    // One alert per set; the plain lines do not count.
    ASSERT_EQ(m_list.m_nLineAlertCount, 2);
    RemoveAllDrawingSets(m_list);
    EXPECT_TRUE(m_list.Charts().empty());
    EXPECT_EQ(m_alerts.detached.front(), nullptr); // all of them, before any set goes
    // Once for the whole list, not once per set.
    EXPECT_EQ(m_alerts.removedFromMonitor, 1);
    EXPECT_EQ(m_list.m_nLineAlertCount, 0);
}

TEST_F(DrawingTreeActions, ReplacingTheDrawingsIsRefusedOnlyWhileTheMonitorRunsWithTheirAlerts)
{
    // Refusal takes three things together: alerts, a monitor, and monitoring switched on. A
    // refused call must leave the count at 2.
    const struct {
        const char* what;
        int alertCount;
        bool monitor, monitoring;
        bool allowed;
        int removed;
        int countAfter;
    } cases[] = {
        {"two alerts, monitoring off", 2, true, false, true, 1, 0},
        {"two alerts, monitoring on", 2, true, true, false, 0, 2},
        {"no alerts, monitoring on", 0, true, true, true, 0, 0},
        {"two alerts, no monitor", 2, false, false, true, 0, 0},
    };
    for (const auto& c : cases) {
        // A new recorder per row, so its counts start from nothing.
        CRecordingLineAlerts alerts;
        alerts.monitoring = c.monitoring;
        SetLineAlertRegistrar(&alerts);
        SetTrendLineAlertMonitor(c.monitor ? &alerts : nullptr);
        // Set by hand; the guard goes by this number, and no sets are needed.
        m_list.m_nLineAlertCount = c.alertCount;
        EXPECT_EQ(ReleaseTrendLineAlertsForReplace(m_list), c.allowed) << c.what;
        EXPECT_EQ(alerts.removedFromMonitor, c.removed) << c.what;
        EXPECT_EQ(m_list.m_nLineAlertCount, c.countAfter) << c.what;
        // Without a monitor the alerts are still detached; with no alerts nothing is.
        EXPECT_EQ(alerts.detached.size(), c.alertCount > 0 && c.allowed ? 1u : 0u) << c.what;
    }
}

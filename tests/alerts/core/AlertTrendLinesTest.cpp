// The trend lines' alert conditions: made from the chart's command, linked
// when the drawing list is read, kept apart for a copied line, removed with
// their results when the line is deleted, and a condition stored in
// alert.dat by the last run linked again instead of made twice.

#include "alerts/AlertCondition.h"
#include "alerts/AlertSys.h"
#include "alerts/AlertTrendLine.h"
#include "alerts/AlertTrendLines.h"
#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/PaneDrawingStore.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

namespace {

struct STrendLineAlerts : ::testing::Test {
    marketgen::CTestMarket market;
    CSecurities* pufa = market.Add("SH600000", "浦发银行");
    CAlertSys alerts;
    CAlertTrendLines lines{alerts, nullptr};
    CPaintObjList list;
    CChartPaintObj* chart = list.AddChart(pufa, 8, "MAIN");

    void SetUp() override { SetLineAlertRegistrar(&lines); }
    void TearDown() override { SetLineAlertRegistrar(nullptr); }

    CPaintObject* Line(float alertSwitch = 0)
    {
        auto* o = new CPaintObject(PAINT_TREND);
        o->m_pSecurity = pufa;
        o->m_fParam[0] = alertSwitch;
        o->m_dwTime[0] = 1704672000u;
        o->m_dwTime[1] = 1704672000u + 5 * 86400;
        o->m_fValue[0] = 10;
        o->m_fValue[1] = 12;
        chart->AppendDrawing(o);
        return o;
    }
    int TrendLineConditions() const
    {
        int n = 0;
        for (int i = 0; i < alerts.GetCount(); ++i)
            n += alerts.GetCondition(i)->m_wKind == ALERT_KIND_TREND_LINE;
        return n;
    }
};

TEST_F(STrendLineAlerts, TheCommandMakesOneConditionPerLineWatchingItsSecurity)
{
    CPaintObject* a = Line();
    CPaintObject* b = Line();
    ASSERT_EQ(lines.AddAlertForLine(a, 8, pufa), CAlertTrendLines::EAdd::Added);
    EXPECT_EQ(a->m_fParam[0], 1.0f);
    EXPECT_EQ(lines.AddAlertForLine(a, 8, pufa), CAlertTrendLines::EAdd::AlreadyAdded);
    // a second line of the same chart has the same name and is not refused for it
    ASSERT_EQ(lines.AddAlertForLine(b, 8, pufa), CAlertTrendLines::EAdd::Added);
    ASSERT_EQ(TrendLineConditions(), 2);
    const CAlertCondition* c = lines.ConditionOf(a);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_strName, "趋势线-(浦发银行:日线)");
    EXPECT_EQ(c->m_wPeriod, 8);
    EXPECT_EQ(c->FirstSecurity(), pufa);
    EXPECT_FALSE(c->IsInert());
    ASSERT_NE(c->m_pDrawing, nullptr);
    EXPECT_EQ(c->m_pDrawing->AnchorPrice(1), 12.0f);
    EXPECT_EQ(c->m_pDrawing->AnchorTime(0), 1704672000u);
    EXPECT_NE(lines.ConditionOf(b), c);

    auto* segment = new CPaintObject(PAINT_SEGMENT);
    chart->AppendDrawing(segment);
    EXPECT_EQ(lines.AddAlertForLine(segment, 8, pufa), CAlertTrendLines::EAdd::Refused);
    EXPECT_EQ(lines.AddAlertForLine(Line(), 8, nullptr), CAlertTrendLines::EAdd::Refused);
    EXPECT_EQ(TrendLineConditions(), 2);
}

TEST_F(STrendLineAlerts, ACopiedLineStartsWithoutAnAlertAndTheOriginalKeepsItsOwn)
{
    CPaintObject* original = Line();
    ASSERT_EQ(lines.AddAlertForLine(original, 8, pufa), CAlertTrendLines::EAdd::Added);
    CAlertCondition* condition = lines.ConditionOf(original);
    CPaneDrawingStore store(list, nullptr);
    auto* copy = static_cast<CPaintObject*>(store.CopyDrawing(original));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_fParam[0], 0.0f);
    EXPECT_EQ(lines.ConditionOf(copy), nullptr);
    store.ForgetEditing(copy);
    chart->AppendDrawing(copy);

    // Deleting the copy leaves the original's condition; the copy gets its own.
    ASSERT_EQ(lines.AddAlertForLine(copy, 8, pufa), CAlertTrendLines::EAdd::Added);
    ASSERT_EQ(TrendLineConditions(), 2);
    EXPECT_TRUE(chart->DeleteDrawing(copy));
    EXPECT_EQ(TrendLineConditions(), 1);
    EXPECT_EQ(lines.ConditionOf(original), condition);
    EXPECT_EQ(condition->m_pDrawing->AnchorPrice(0), 10.0f);

    // Deleting the original takes its condition and its results with it.
    alerts.AddResult(condition, pufa, 11, 1704672000u);
    EXPECT_TRUE(chart->DeleteDrawing(original));
    EXPECT_EQ(TrendLineConditions(), 0);
    EXPECT_EQ(alerts.Results().GetCount(), 0);
}

TEST_F(STrendLineAlerts, LinesReadWithTheirAlertOnAreLinkedToTheStoredConditionOnce)
{
    // The last run kept a condition for the line in alert.dat: unlinked until the drawings come.
    auto stored = std::make_unique<CAlertCondition>();
    stored->m_wKind = ALERT_KIND_TREND_LINE;
    stored->m_wPeriod = 8;
    stored->m_strName = "趋势线-(浦发银行:日线)";
    stored->AddSecurity(pufa);
    CAlertCondition* kept = stored.get();
    alerts.SetTrendLine(kept, nullptr);
    alerts.AddTrendLineCondition(stored.release());
    ASSERT_TRUE(kept->IsInert());

    CPaintObject* on = Line(1);
    Line(0);
    CPaintObject* second = Line(1);
    EXPECT_TRUE(list.RegisterLineAlerts(TRUE));
    EXPECT_EQ(TrendLineConditions(), 2); // the stored one and one new
    EXPECT_EQ(lines.ConditionOf(on), kept);
    EXPECT_FALSE(kept->IsInert());
    ASSERT_NE(lines.ConditionOf(second), nullptr);
    EXPECT_NE(lines.ConditionOf(second), kept);
    // read again: nothing more
    list.RegisterLineAlerts(TRUE);
    EXPECT_EQ(TrendLineConditions(), 2);
}

TEST_F(STrendLineAlerts, RemovingAllClearsEverySwitchAndAChartsDrawingsTakeTheirConditions)
{
    Line(1);
    Line(1);
    list.RegisterLineAlerts(TRUE);
    ASSERT_EQ(TrendLineConditions(), 2);
    chart->DeleteAllObjects();
    EXPECT_EQ(TrendLineConditions(), 0);

    CChartPaintObj* other = list.AddChart(pufa, 9, "MAIN");
    auto* line = new CPaintObject(PAINT_TREND);
    line->m_pSecurity = pufa;
    other->AppendDrawing(line);
    ASSERT_EQ(lines.AddAlertForLine(line, 9, pufa), CAlertTrendLines::EAdd::Added);
    EXPECT_EQ(lines.ConditionOf(line)->m_strName, "趋势线-(浦发银行:周线)");
    EXPECT_EQ(lines.RemoveTrendLineAlerts(), 1);
    EXPECT_EQ(line->m_fParam[0], 0.0f);
    EXPECT_EQ(TrendLineConditions(), 0);
}

} // namespace

// The yield analysis on a fixture: 30 day bars of one security, alerts on
// chosen days, the gains worked out by hand from the fixture's closes.

#include "tests/alerts/core/AlertFixture.h"

#include "alerts/AlertResultCells.h"
#include "alerts/AlertYield.h"

namespace {

// Checks the yield analysis against 30 daily bars whose closes are 10.00 except on two days. SetUp
// builds the bars, quotes security a at 11.00 and makes a loader that serves the bars for a alone.
// A test then adds conditions and results through the helpers, runs AnalyseAlertYield and compares
// the report, the values written back into the results, or the text made from them. The last two
// tests need no analysis: they check the search for an alert's day bar and the result filter.
class AlertYield : public AlertFixture {
protected:
    static constexpr int kBars = 30;
    void SetUp() override
    {
        // Has to come first: the quote and the loader below use a, which belongs to the base
        // fixture.
        AlertFixture::SetUp();
        // Day k (0-based) is 1 March + k; every close is 10.00 but two.
        for (int k = 0; k < kBars; ++k) {
            // Bars are stamped 15:00, so an alert at 10:30 is earlier than the bar of its own day.
            // A search by time alone would pick the day before.
            times.push_back(Day(k) + 15 * 3600);
            closes.push_back(10.0f);
        }
        closes[kBars - 15 + 5] = 10.5f;  // 5 days after the 15th-last bar
        closes[kBars - 15 + 10] = 9.8f;  // 10 days after it
        Quote(a, 11.0f, Day(kBars - 1));
        // Copies the vectors at each call, so the analysis sees the bars as they are then. For a
        // security other than a it returns false and leaves both outputs untouched; the test with
        // an untraded security depends on that.
        loader = [this](CSecurities& s, std::vector<uint32_t>* t, std::vector<float>* c) {
            if (&s != a)
                return false;
            *t = times;
            *c = closes;
            return true;
        };
    }
    // Midnight in China of day k. China keeps no summer time, so steps of 86400 seconds stay on
    // midnight: Day(15) is 16 March. k may run past the last bar.
    static uint32_t Day(int k) { return static_cast<uint32_t>(FromChinaTime(2024, 3, 1) + k * 86400); }
    CAlertCondition* Condition(const char* name, uint16_t kind = ALERT_KIND_PRICE)
    {
        auto* c = new CAlertCondition;
        c->m_wKind = kind;
        c->m_strName = name;
        c->AddSecurity(a);
        if (kind == ALERT_KIND_LIGHTNING) {
            // EXPECT and not ASSERT, here and below: the ASSERT macros return without a value and
            // so can't be used in a function that returns one.
            EXPECT_TRUE(alerts.AddLightningAlert(c));
        } else {
            EXPECT_GE(alerts.AddCondition(c), 0);
        }
        return c;
    }
    // The default price equals the ordinary close, so a gain can be read off the later close:
    // 10.50 gives +5 %.
    CAlertResultItem* Result(CAlertCondition* c, int day, float price = 10.0f)
    {
        // At 10:30 of the day: the day bar is found by the calendar day.
        return alerts.AddResult(c, a, price, Day(day) + 10 * 3600 + 1800);
    }

    // Runs parallel to closes: index k is the same bar in both, so the two must keep the same
    // length.
    std::vector<uint32_t> times;
    std::vector<float> closes;
    AlertDayBarLoader loader;
};

TEST_F(AlertYield, TheFifteenthLastBarGetsFiveAndTenDayGainsFromTheAlertPrice)
{
    // The alert is on bar 15. Five days on is bar 20 (10.50), ten days on is bar 25 (9.80), and
    // twenty would be bar 35, past the last index, 29.
    CAlertCondition* c = Condition("价格");
    CAlertResultItem* r = Result(c, kBars - 15);
    // Cleared after the condition and the result are added, so that only the analysis can set the
    // flag checked at the end.
    alerts.SetModified(false);
    const SAlertYieldReport report = AnalyseAlertYield(alerts, loader);

    // Bit 0 stands for 5 days, bit 1 for 10 and bit 2 for 20. A clear bit is what tells a missing
    // gain from a real gain of 0.
    EXPECT_EQ(r->m_dwNDayBits, 0b011u) << "no bar 20 days on";
    EXPECT_NEAR(r->m_fNDayValues[0], 5.0f, 1e-4) << "(10.50 - 10.00) / 10.00";
    EXPECT_NEAR(r->m_fNDayValues[1], -2.0f, 1e-4) << "(9.80 - 10.00) / 10.00";
    EXPECT_EQ(r->m_fNDayValues[2], 0.0f);
    ASSERT_EQ(report.lines.size(), 1u);
    const SAlertYieldLine& line = report.lines[0];
    EXPECT_EQ(line.condition, c);
    EXPECT_EQ(line.results, 1);
    EXPECT_NEAR(line.currentGain, 10.0f, 1e-4) << "11.00 now";
    EXPECT_EQ(line.validBits, 0b011u);
    EXPECT_EQ(line.count, (std::array<int, 3>{1, 1, 0}));
    EXPECT_TRUE(alerts.IsModified()) << "the N-day values are stored with the results";
}

TEST_F(AlertYield, LightningAlertsAndTheLastFiveBarsGiveNoValues)
{
    CAlertCondition* price = Condition("价格");
    CAlertCondition* bolt = Condition("闪电", ALERT_KIND_LIGHTNING);
    // Bar 25 is the first without a 5-day gain: 25 + 5 = 30 is one past the last index. Bar 24
    // would still have one.
    CAlertResultItem* late = Result(price, kBars - 5);
    CAlertResultItem* lightning = Result(bolt, kBars - 15);
    // All three bits are set although bar 15 has no 20-day close. Had the analysis worked the
    // alert out again, 0b011 would stand here.
    lightning->m_dwNDayBits = 0b111; // as read from a file: left as it is
    const SAlertYieldReport report = AnalyseAlertYield(alerts, loader);

    EXPECT_EQ(late->m_dwNDayBits, 0u);
    EXPECT_EQ(lightning->m_dwNDayBits, 0b111u);
    EXPECT_EQ(report.total.results, 1) << "the lightning alert is not counted";
    EXPECT_EQ(report.total.validBits, 0u);
    EXPECT_NEAR(report.total.currentGain, 10.0f, 1e-4);
}

TEST_F(AlertYield, AveragesOverConditionsAndTheTotal)
{
    CAlertCondition* one = Condition("A"); // listed by name
    CAlertCondition* two = Condition("B");
    Result(one, kBars - 15);          // 5 days: +5.00, 10 days: -2.00
    Result(one, kBars - 15, 10.5f);   // 5 days: 0.00, 10 days: -6.67
    // Bars 6, 11 and 21 all close at 10.00, and (10 - 8) / 8 is 25 %.
    Result(two, 1, 8.0f);             // 5, 10, 20 days: all +25.00
    // A gain is divided by the alert price, so a price of 0 has none. The result is missing from
    // the number of results too, not just from the averages.
    Result(two, 3, 0.0f);             // no alert price: left out
    const SAlertYieldReport report = AnalyseAlertYield(alerts, loader);

    ASSERT_EQ(report.lines.size(), 2u);
    EXPECT_EQ(report.lines[0].results, 2);
    EXPECT_NEAR(report.lines[0].gain[0], 2.5f, 1e-4);
    EXPECT_NEAR(report.lines[0].gain[1], (-2.0f + (9.8f - 10.5f) / 10.5f * 100) / 2, 1e-3);
    EXPECT_NEAR(report.lines[0].currentGain, (10.0f + (11.0f - 10.5f) / 10.5f * 100) / 2, 1e-3);
    EXPECT_EQ(report.lines[1].results, 1);
    EXPECT_EQ(report.lines[1].validBits, 0b111u);
    EXPECT_NEAR(report.lines[1].gain[2], 25.0f, 1e-4);
    EXPECT_EQ(report.total.results, 3);
    EXPECT_EQ(report.total.count, (std::array<int, 3>{3, 3, 1}));
    // The total averages over results, not over the lines: 30 / 3 = 10.00, where the mean of the
    // two line averages would be (2.5 + 25) / 2 = 13.75.
    EXPECT_NEAR(report.total.gain[0], (5.0f + 0.0f + 25.0f) / 3, 1e-3);
    EXPECT_NEAR(report.total.gain[2], 25.0f, 1e-4);
}

// A security without a trade today is no loss of 100 %: its current gain is
// measured to its last close, and one with neither a trade nor a close is
// left out of the current average (its N-day gains are still counted).
TEST_F(AlertYield, AnUntradedSecurityIsMeasuredToItsLastClose)
{
    // The loader refuses this security, so its results have a current gain at most and add nothing
    // to the N-day counts.
    CSecurities* untraded = Add("SZ000001", "平安银行");
    const struct {
        const char* what;
        float last, lastClose;
        float currentGain; // over the result on a (11.00, +10 %) and this one
    } cases[] = {
        {"traded at 12.00", 12.0f, 9.0f, (10.0f + 20.0f) / 2},
        {"no trade, closed at 9.00", 0.0f, 9.0f, (10.0f - 10.0f) / 2},
        {"neither a trade nor a close", 0.0f, 0.0f, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        untraded->SetRealFieldAt(REAL_LAST, c.last);
        untraded->SetRealFieldAt(REAL_OPEN, c.last);
        untraded->SetRealFieldAt(REAL_PREVCLOSE, c.lastClose);
        auto* condition = new CAlertCondition;
        condition->m_wKind = ALERT_KIND_PRICE;
        condition->m_strName = "价格";
        ASSERT_GE(alerts.AddCondition(condition), 0);
        Result(condition, kBars - 15);
        alerts.AddResult(condition, untraded, 10.0f, Day(kBars - 15) + 10 * 3600);
        const SAlertYieldReport report = AnalyseAlertYield(alerts, loader);
        ASSERT_EQ(report.lines.size(), 1u);
        EXPECT_EQ(report.lines[0].results, 2);
        // In the third case the average is taken over one result, 10.00. Counting the other as a
        // gain of 0 would give 5.00, and taking its price as 0 would give (10 - 100) / 2 = -45.00.
        EXPECT_NEAR(report.lines[0].currentGain, c.currentGain, 1e-4);
        EXPECT_NEAR(report.total.currentGain, c.currentGain, 1e-4);
        EXPECT_EQ(report.total.count, (std::array<int, 3>{1, 1, 0})) << "the N-day gains of a alone";
        // Takes the results along with the condition. Left behind, they would add to the next
        // case, which expects one line with two results.
        ASSERT_TRUE(alerts.RemoveCondition(condition, true));
    }
}

TEST_F(AlertYield, TheReportText)
{
    CAlertCondition* c = Condition("价格");
    Result(c, kBars - 15);
    const std::string text = AlertYieldReportText(AnalyseAlertYield(alerts, loader));
    // Compared whole, so padding and line ends count. The 20-day column has no valid value, and
    // the line ends after the 10-day one.
    EXPECT_EQ(text, "\t\t预警收益分析报告\r\n\r\n"
                    "\t本报告分析预警发出后若干日后按照当日收盘价卖出股票，所能得到的平均收益\r\n\r\n"
                    "预警次数：1\r\n"
                    "预警条件个数: 1\r\n\r\n"
                    "    预警条件 预警次数  现价平均   5日平均  10日平均  20日平均\r\n\r\n"
                    "    全部预警       1    10.00%     5.00%    -2.00%\r\n"
                    "        价格       1    10.00%     5.00%    -2.00%\r\n");

    // Only the results go; the condition stays, so the text still counts one condition.
    alerts.Results().DeleteAll();
    EXPECT_NE(AlertYieldReportText(AnalyseAlertYield(alerts, loader))
                  .find("预警次数：0\r\n预警条件个数: 1\r\n\r\n"
                        "    预警条件 预警次数  现价平均   5日平均  10日平均  20日平均\r\n\r\n"
                        "    全部预警       0     0.00%\r\n"),
              std::string::npos)
        << "no results: 0 alerts and a current gain of 0.00%";
}

TEST_F(AlertYield, TheAnalysisListShowsTheNDayGainsThatWereFound)
{
    CAlertCondition* c = Condition("价格");
    CAlertResultItem* r = Result(c, kBars - 15);
    // Run for its effect on r: the cells below read the N-day values that it stores there.
    AnalyseAlertYield(alerts, loader);
    EXPECT_EQ(AlertResultCells(*r, AlertListMode::Analysis, 11.0f),
              (std::vector<std::string>{"浦发银行", "价格", "2024.03.16  10.00", "11.00/+10.00%", "5.00", "-2.00", ""}));
    // The condition gone (results kept): its stored name.
    ASSERT_TRUE(alerts.RemoveCondition(c, false));
    EXPECT_EQ(AlertResultCells(*r, AlertListMode::Monitor, 9.0f),
              (std::vector<std::string>{"SH600000 浦发银行", "价格", "03/16 10:30:00", "10.00", "9.00/-10.00%"}));
}

TEST_F(AlertYield, TheDayBarOfAnAlert)
{
    struct Case {
        uint32_t alert;
        int index;
    } const cases[] = {
        {Day(0) - 60, -1},                // before the first bar
        {Day(0) + 1, 0},                  // the first bar's day, before its close time
        {Day(3) + 23 * 3600 + 3599, 3},   // the last second of the day
        {Day(kBars + 4), kBars - 1},      // after the last bar: the last
    };
    // The second and third cases lie before and after 15:00 of their days and still get that day's
    // bar.
    for (const Case& c : cases)
        EXPECT_EQ(AlertDayBarIndex(times, c.alert), c.index) << c.alert;
}

TEST_F(AlertYield, FilterByDaysConditionAndSecurity)
{
    CAlertCondition* one = Condition("甲");
    CAlertCondition* two = Condition("乙");
    CAlertResultItem* early = Result(one, 0);              // 1 March 10:30
    CAlertResultItem* late = alerts.AddResult(two, a, 10, Day(0) + 86399); // 1 March 23:59:59
    CAlertResultItem* next = alerts.AddResult(one, b, 10, Day(1));         // 2 March 00:00:00
    // On security a and within the days of the first three filters, yet expected in no list: a
    // result without a condition is left out even when the filter names none.
    CAlertResultItem* orphan = alerts.AddResult(nullptr, a, 10, Day(0) + 100);
    struct Case {
        SAlertResultFilter filter;
        std::vector<const CAlertResultItem*> listed;
    } const cases[] = {
        {{Day(0) + 50000, Day(0) + 50000, nullptr, nullptr}, {early, late}}, // 1 March to 1 March
        {{Day(0), Day(1), nullptr, nullptr}, {early, late, next}},
        {{Day(0), Day(1), one, nullptr}, {early, next}},
        {{Day(0), Day(1), nullptr, b}, {next}},
        {{Day(1), Day(5), two, nullptr}, {}},
    };
    for (const Case& c : cases) {
        std::vector<const CAlertResultItem*> listed;
        // Offered in a fixed order, which the expected lists must follow because vectors compare
        // element by element.
        for (const CAlertResultItem* r : {early, late, next, orphan})
            if (AlertResultPassesFilter(*r, c.filter))
                listed.push_back(r);
        EXPECT_EQ(listed, c.listed) << c.filter.startDay << " " << c.filter.endDay;
    }
}

} // namespace

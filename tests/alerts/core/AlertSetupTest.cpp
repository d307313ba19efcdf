// The lightning dialog's proposals and the alerts it creates, and adding a
// security to a condition from a quote list.

#include "alerts/AlertAddSecurity.h"
#include "alerts/AlertLightningSetup.h"
#include "tests/alerts/core/AlertFixture.h"

#include <gtest/gtest.h>

namespace {

// The price is rounded to the quote's decimals first, and the rise is taken from the rounded
// price: 10.126 becomes 10.13, which over a close of 10 is 1.30 %, not 1.26 %. With 0 decimals
// 10.5 becomes 11, a rise of 10 %. The turnover proposal is twice the current rate once that is
// above 3, and 3 otherwise: 3.01 gives 6.02, while 3.0 stays at 3.0.
TEST(AlertLightningSetup, DefaultsForThePriceUnderTheCursor)
{
    // Oracle: python3 round-half-away of the decimal values.
    struct Case {
        float caller;
        int decimals;
        float previousClose, turnoverRate;
        float price, rise, turnover;
    } const cases[] = {
        {10.126f, 2, 10.0f, 1.0f, 10.13f, 1.30f, 3.0f},
        {-0.126f, 2, 10.0f, 3.0f, -0.13f, -101.30f, 3.0f},
        {10.125f, 2, 10.0f, 3.01f, 10.13f, 1.30f, 6.02f},   // half rounds away from zero
        {10.5f, 0, 10.0f, 0.0f, 11.0f, 10.0f, 3.0f},
        {10.12345f, 4, 10.0f, 4.0f, 10.1235f, 1.23f, 8.0f},
        {10.126f, 7, 10.0f, 1.0f, 10.13f, 1.30f, 3.0f},     // an unusable count rounds to 2
        {10.126f, -1, 10.0f, 1.0f, 10.13f, 1.30f, 3.0f},
        {10.0f, 2, 0.0f, 1.0f, 10.0f, 0.0f, 3.0f},          // no previous close: no rise
    };
    for (const Case& c : cases) {
        SLightningQuote quote;
        quote.decimals = c.decimals;
        quote.previousClose = c.previousClose;
        quote.turnoverRate = c.turnoverRate;
        const SLightningThresholds t = LightningDefaults(c.caller, quote);
        EXPECT_FLOAT_EQ(t.price, c.price) << c.caller << " " << c.decimals;
        EXPECT_FLOAT_EQ(t.rise, c.rise) << c.caller << " " << c.decimals;
        EXPECT_FLOAT_EQ(t.turnover, c.turnover) << c.turnoverRate;
    }
}

// Adds nothing to the fixture; TEST_F takes the suite's name from the class, and this one gives
// the lightning tests their own.
class LightningAlerts : public AlertFixture {};

TEST_F(LightningAlerts, EachTickedKindWithItsDirectionAndName)
{
    // The previous close is 10.00, the last price 10.50, the rise 5 % and the turnover rate 2 %.
    // Each direction below follows from comparing a threshold with its current value: above it
    // gives 1, at or below it gives 0. So a rise of 6 gets 1, and one of 5, equal to the current
    // rise, gets 0.
    SLightningQuote quote{"600000", 2, 10.0f, 10.50f, 5.0f, 2.0f};
    struct Case {
        bool price, rise, turnover;
        SLightningThresholds t;
        std::vector<std::string> names;
        // The kinds are 0 for price, 1 for rise and 2 for turnover, and the alerts come back in
        // that order.
        std::vector<uint32_t> kinds, directions;
    } const cases[] = {
        // 10.00 below a price of 10.50: fires when the price falls to it
        {true, false, false, {10.0f, 0, 0}, {"闪电预警-价格(600000:10.00)"}, {0}, {0}},
        {true, false, false, {11.0f, 0, 0}, {"闪电预警-价格(600000:11.00)"}, {0}, {1}},
        {false, true, false, {0, 6.0f, 0}, {"闪电预警-幅度(600000:6.00%)"}, {1}, {1}},
        {false, true, false, {0, 5.0f, 0}, {"闪电预警-幅度(600000:5.00%)"}, {1}, {0}},
        {false, false, true, {0, 0, 3.0f}, {"闪电预警-换手(600000:3.00%)"}, {2}, {1}},
        {true, true, true, {10.0f, 6.0f, 1.5f},
         {"闪电预警-价格(600000:10.00)", "闪电预警-幅度(600000:6.00%)", "闪电预警-换手(600000:1.50%)"},
         {0, 1, 2}, {0, 1, 0}},
        {false, false, false, {10.0f, 6.0f, 3.0f}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SLightningChoice choice;
        choice.price = c.price;
        choice.rise = c.rise;
        choice.turnover = c.turnover;
        choice.thresholds = c.t;
        const auto made = MakeLightningAlerts(a, quote, choice);
        // Fatal, because the loop below indexes the row's expected lists by the number of alerts
        // made.
        ASSERT_EQ(made.size(), c.names.size());
        for (size_t i = 0; i < made.size(); ++i) {
            const CAlertCondition& m = *made[i];
            EXPECT_EQ(m.m_strName, c.names[i]);
            EXPECT_EQ(m.m_wKind, ALERT_KIND_LIGHTNING);
            EXPECT_EQ(m.m_Blot.m_dwKind, c.kinds[i]);
            EXPECT_EQ(m.m_Blot.m_dwDirection, c.directions[i]) << c.names[i];
            // The base is the previous close, not the last price of 10.50, so the rise is measured
            // the same way as in the quote.
            EXPECT_FLOAT_EQ(m.m_Blot.m_fBasePrice, 10.0f);
            ASSERT_EQ(m.GetCount(), 1);
            EXPECT_EQ(m.FirstSecurity(), a);
        }
    }
}

TEST_F(LightningAlerts, OnlyTheTickedNoticesAndAlwaysOnce)
{
    SLightningQuote quote{"600000", 2, 10.0f, 10.50f, 5.0f, 2.0f};
    struct Case {
        bool ticker, popup, sound;
        // One-shot and keep-monitoring are set in each row whatever is ticked; the three choices
        // only add their own flag.
        uint32_t flags;
    } const cases[] = {
        {false, false, false, ALERT_ONE_SHOT | ALERT_KEEP_MONITORING},
        {false, true, false, ALERT_ONE_SHOT | ALERT_KEEP_MONITORING | ALERT_POPUP},
        {false, false, true, ALERT_ONE_SHOT | ALERT_KEEP_MONITORING | ALERT_SOUND},
        {true, true, true,
         ALERT_ONE_SHOT | ALERT_KEEP_MONITORING | ALERT_POPUP | ALERT_SOUND | ALERT_TO_TICKER},
    };
    for (const Case& c : cases) {
        SLightningChoice choice;
        choice.price = true;
        choice.ticker = c.ticker;
        choice.popup = c.popup;
        choice.sound = c.sound;
        choice.thresholds.price = 10.0f;
        const auto made = MakeLightningAlerts(a, quote, choice);
        ASSERT_EQ(made.size(), 1u);
        // The whole flag word is compared, so a notice nobody ticked fails the row too.
        EXPECT_EQ(made[0]->m_dwFlags, c.flags);
    }
}

TEST_F(LightningAlerts, ThePriceAlertBelowTheLastPriceFiresWhenItFallsThere)
{
    Quote(a, 10.50f, At(4, 5, 10, 0));
    // The last price of 10.50 is above the threshold of 10, which makes this an alert on a fall.
    SLightningQuote quote{"600000", 2, 10.50f, 10.50f, 0, 0};
    SLightningChoice choice;
    choice.price = true;
    choice.thresholds.price = 10.0f;
    auto made = MakeLightningAlerts(a, quote, choice);
    ASSERT_EQ(made.size(), 1u);
    // TestLightning works on the condition alone; it is not added to alerts, and made goes on
    // owning it.
    EXPECT_FALSE(CAlertCondition::TestLightning(made[0].get()));
    // A hundredth above the threshold is not there yet; 10.00 itself is.
    Quote(a, 10.01f, At(4, 5, 10, 1));
    EXPECT_FALSE(CAlertCondition::TestLightning(made[0].get()));
    Quote(a, 10.0f, At(4, 5, 10, 2));
    EXPECT_TRUE(CAlertCondition::TestLightning(made[0].get()));
}

TEST_F(LightningAlerts, NothingWithoutASecurity)
{
    SLightningChoice choice;
    // With all three kinds ticked, only the missing security can make the list empty.
    choice.price = choice.rise = choice.turnover = true;
    EXPECT_TRUE(MakeLightningAlerts(nullptr, SLightningQuote{}, choice).empty());
}

// Like LightningAlerts, an empty class for the suite's name; the tests use its securities and,
// where one system is enough, its alerts.
class AddToAlert : public AlertFixture {};

TEST_F(AddToAlert, TheQuestionThatFollows)
{
    struct Case {
        bool disabled, monitoring;
        AlertAddFollowUp answer;
    } const cases[] = {
        {false, true, AlertAddFollowUp::None},
        {true, true, AlertAddFollowUp::EnableCondition},
        {false, false, AlertAddFollowUp::StartMonitoring},
        {true, false, AlertAddFollowUp::StartMonitoring},
    };
    for (const Case& c : cases) {
        // A new system for each row, so that no condition or modified mark carries over from the
        // row before.
        CAlertSys system;
        auto* condition = new CAlertCondition;
        condition->m_strName = "价格";
        condition->m_wKind = ALERT_KIND_PRICE;
        if (c.disabled)
            condition->m_dwFlags |= ALERT_DISABLED;
        // b is there first, so the security added below must land at index 1.
        condition->AddSecurity(b);
        ASSERT_GE(system.AddCondition(condition), 0);
        // Cleared after the set-up, so that the modified mark checked below can only come from
        // AddSecurityToAlert.
        system.SetModified(false);
        EXPECT_EQ(AddSecurityToAlert(system, condition, a, c.monitoring), c.answer);
        ASSERT_EQ(condition->GetCount(), 2);
        EXPECT_EQ(condition->GetItem(1)->m_pSecurity, a);
        EXPECT_TRUE(system.IsModified());
        // The offer to enable it does not enable it by itself.
        EXPECT_EQ(condition->HasFlags(ALERT_DISABLED), c.disabled);
    }
}

TEST_F(AddToAlert, ASecurityAlreadyWatchedIsNotAddedTwice)
{
    auto* condition = new CAlertCondition;
    condition->m_strName = "价格";
    condition->AddSecurity(a);
    ASSERT_GE(alerts.AddCondition(condition), 0);
    // None is also the answer for a successful addition, so a caller can't tell the two apart by
    // it; the count shows that nothing was added.
    EXPECT_EQ(AddSecurityToAlert(alerts, condition, a, true), AlertAddFollowUp::None);
    EXPECT_EQ(condition->GetCount(), 1);
}

TEST_F(AddToAlert, RefusedForAConditionNoLongerThereOrNoSecurity)
{
    // This condition is not in alerts and stands for one removed in the meantime. Being held by
    // the system is what counts, not being a valid object.
    CAlertCondition stray;
    auto* held = new CAlertCondition;
    held->m_strName = "价格";
    ASSERT_GE(alerts.AddCondition(held), 0);
    // Adding held may have set the mark; clearing it lets the last check show that the three
    // refused calls changed nothing.
    alerts.SetModified(false);
    EXPECT_EQ(AddSecurityToAlert(alerts, &stray, a, true), AlertAddFollowUp::Refused);
    EXPECT_EQ(AddSecurityToAlert(alerts, held, nullptr, true), AlertAddFollowUp::Refused);
    EXPECT_EQ(AddSecurityToAlert(alerts, nullptr, a, true), AlertAddFollowUp::Refused);
    EXPECT_EQ(stray.GetCount(), 0);
    EXPECT_EQ(held->GetCount(), 0);
    EXPECT_FALSE(alerts.IsModified());
}

} // namespace

// The chart's alert lines of a security come from its lightning alerts and
// the price alerts that watch it.

#include "tests/alerts/core/AlertFixture.h"

#include "alerts/AlertChartLines.h"

namespace {

using AlertChartLines = AlertFixture;

// The line price is the base price raised by the threshold: 10.0 * (1 + 5 / 100) = 10.50. The
// comparison is a near one because the float result need not be exact.
TEST_F(AlertChartLines, AFivePercentAlertOnTenDrawsAtTenFifty)
{
    auto* bolt = new CAlertCondition;
    bolt->AddSecurity(a);
    bolt->m_Blot = {CBlotAlertItem::rise, 1, 5.0f, 10.0f};
    alerts.AddLightningAlert(bolt);
    const std::vector<SChartAlertCondition> lines = AlertLinesOf(alerts, a);
    ASSERT_EQ(lines.size(), 1u);
    float price = 0;
    ASSERT_TRUE(AlertLinePrice(lines[0], &price));
    EXPECT_NEAR(price, 10.50f, 1e-5f);
    // The alert watches only a, so b gets no line although both are looked up in the same alert
    // system.
    EXPECT_TRUE(AlertLinesOf(alerts, b).empty());
}

TEST_F(AlertChartLines, PriceAlertsDrawTheirPricesOfTheWatchedSecurity)
{
    auto price = [&](const char* name, float p1, float p2, CSecurities* s) {
        auto* c = new CAlertCondition;
        c->m_wKind = ALERT_KIND_PRICE;
        c->m_strName = name;
        c->m_nParamCount = 2;
        c->m_fParams[0] = p1;
        c->m_fParams[1] = p2;
        c->AddSecurity(s);
        alerts.AddCondition(c);
        return c;
    };
    price("above and below", 10.7f, 9.5f, a);
    // A second parameter of 0 means there is no lower price: this condition adds 11.0 and no line
    // at 0.
    price("above only", 11.0f, 0, a);
    price("of another", 3.0f, 0, b);
    price("disabled", 12.0f, 0, a)->m_dwFlags |= ALERT_DISABLED;
    std::vector<float> prices;
    for (const SChartAlertCondition& line : AlertLinesOf(alerts, a)) {
        float p = 0;
        ASSERT_TRUE(AlertLinePrice(line, &p));
        prices.push_back(p);
    }
    // Conditions come in name order, and within one the first parameter precedes the second. The
    // condition on b and the disabled one add nothing.
    EXPECT_EQ(prices, (std::vector<float>{10.7f, 9.5f, 11.0f}));
    EXPECT_TRUE(AlertLinesOf(alerts, nullptr).empty());
}

} // namespace

// Where the main chart draws an alert's line: the price of a price or
// percentage alert, and whether it falls inside the value axis.

#include "chartwindows/ChartAlertLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ChartAlertLines, PriceOfEachKind)
{
    struct Case {
        SChartAlertCondition condition;
        bool drawn;
        float price;
    } const cases[] = {
        {{0, 12.34f, 0}, true, 12.34f},
        {{1, 5, 10.0f}, true, 10.5f},   // 5 % over a base of 10.00
        {{1, -10, 20.0f}, true, 18.0f},
        {{2, 12.0f, 10.0f}, false, 0},  // volume and other kinds draw no line
        {{-1, 12.0f, 0}, false, 0},
        {{1, 5, 0}, false, 0},          // no base price
        {{1, -100, 10.0f}, false, 0},
        {{0, std::numeric_limits<float>::quiet_NaN(), 0}, false, 0},
        {{0, std::numeric_limits<float>::infinity(), 0}, false, 0},
    };
    for (const Case& c : cases) {
        float price = -1;
        EXPECT_EQ(AlertLinePrice(c.condition, &price), c.drawn) << c.condition.kind << " " << c.condition.value;
        EXPECT_FLOAT_EQ(c.drawn ? price : 0, c.price);
    }
}

TEST(ChartAlertLines, OnlyStrictlyInsideTheAxisPixels)
{
    int y = 0;
    EXPECT_TRUE(AlertLineY(100.4f, 300, 20, &y));
    EXPECT_EQ(y, 100);
    EXPECT_TRUE(AlertLineY(100.5f, 20, 300, &y));
    EXPECT_EQ(y, 101);
    EXPECT_FALSE(AlertLineY(20.2f, 300, 20, &y));
    EXPECT_FALSE(AlertLineY(299.6f, 300, 20, &y));
    EXPECT_FALSE(AlertLineY(-5e9f, 300, 20, &y));
    EXPECT_FALSE(AlertLineY(std::nanf(""), 300, 20, &y));
}

TEST(ChartAlertLines, ConditionsComeFromTheInstalledProvider)
{
    auto* security = reinterpret_cast<CSecurities*>(0x1000);
    EXPECT_TRUE(ChartAlertsOf(security).empty());
    SetChartAlertProvider([](CSecurities*) { return std::vector<SChartAlertCondition>{{0, 1.0f, 0}}; });
    EXPECT_EQ(ChartAlertsOf(security).size(), 1u);
    EXPECT_TRUE(ChartAlertsOf(nullptr).empty());
    SetChartAlertProvider(nullptr);
    EXPECT_TRUE(ChartAlertsOf(security).empty());
}

} // namespace

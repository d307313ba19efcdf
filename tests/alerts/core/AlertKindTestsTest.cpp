// The rule of each kind on plain values.

#include "alerts/AlertKindTests.h"
#include "alerts/AlertSys.h"
#include "platform/core/ChinaTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AlertKindTests, PriceAndRise)
{
    struct Case {
        bool rise;
        float value, p1, p2;
        bool hit;
    } const cases[] = {
        {false, 10.01f, 10.0f, 0, true},
        {false, 10.00f, 10.0f, 0, false},
        {false, 8.99f, 0, 9.0f, true},
        {false, 9.00f, 0, 9.0f, false},
        {false, 100.0f, 0, 0, false},  // no parameter used
        {false, 0.0f, 0, 9.0f, true},  // the pass never alerts without a trade
        {true, 5.01f, 5.0f, 0, true},
        {true, -5.01f, 0, 5.0f, true},
        {true, -5.0f, 0, 5.0f, false},
        {true, 4.99f, 5.0f, 5.0f, false},
    };
    for (const Case& c : cases) {
        const bool hit = c.rise ? TestRiseAlert(c.value, c.p1, c.p2) : TestPriceAlert(c.value, c.p1, c.p2);
        EXPECT_EQ(hit, c.hit) << (c.rise ? "rise " : "price ") << c.value << " " << c.p1 << " " << c.p2;
    }
}

TEST(AlertKindTests, SameDayComparesTheWholeChinaDate)
{
    auto at = [](int y, int mo, int d, int h, int mi) { return static_cast<uint32_t>(FromChinaTime(y, mo, d, h, mi)); };
    struct Case {
        uint32_t stamp, now;
        bool same;
    } const cases[] = {
        {at(2024, 4, 5, 9, 31), at(2024, 4, 5, 14, 0), true},
        {at(2024, 3, 5, 9, 31), at(2024, 4, 5, 9, 31), false}, // the same day of another month
        {at(2023, 4, 5, 9, 31), at(2024, 4, 5, 9, 31), false},
        {at(2024, 4, 4, 23, 59), at(2024, 4, 5, 0, 1), false},
        // 23:30 UTC is already the next morning in China
        {static_cast<uint32_t>(FromChinaTime(2024, 4, 5, 7, 30)), at(2024, 4, 5, 8, 0), true},
        {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameChinaDay(c.stamp, c.now), c.same) << c.stamp << " " << c.now;
}

TEST(AlertKindTests, TimeWindow)
{
    EXPECT_EQ(ChinaTimeOfDay(static_cast<uint32_t>(FromChinaTime(2024, 4, 5, 9, 31, 7))), 93107);
    EXPECT_TRUE(IsOutsideTimeWindow(92959, 93000, 113000));
    EXPECT_FALSE(IsOutsideTimeWindow(93000, 93000, 113000));
    EXPECT_TRUE(IsOutsideTimeWindow(113001, 93000, 113000));
    EXPECT_FALSE(IsOutsideTimeWindow(235959, 93000, 0)) << "an end below 1 has no end";
}

TEST(AlertKindTests, ShortLineSpriteCountsRecentEventsOfItsKind)
{
    auto* s = reinterpret_cast<CSecurities*>(0x10);
    auto* other = reinterpret_cast<CSecurities*>(0x20);
    const uint32_t now = 1'700'000'000;
    const std::vector<SAlertRadarEvent> events = {
        {s, now - 350, 3}, {other, now - 10, 3}, {s, now - 10, 4}, {s, now - 30, 3},
    };
    struct Case {
        uint16_t kind;
        float minutes, count;
        bool hit;
    } const cases[] = {
        {3, 9.0f, 0.5f, true},   // 6 minutes and one event
        {3, 1.0f, 1.0f, true},
        {3, 6.0f, 2.0f, true},   // 350 s is within 6 minutes
        {3, 5.0f, 2.0f, false},  // not within 5
        {3, 6.0f, 2.9f, true},   // the count is truncated
        {3, 6.0f, 5.0f, false},  // fewer events than the count
        {5, 6.0f, 1.0f, false},
        {3, std::nanf(""), 1.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestShortLineSprite(events, events.size(), s, c.kind, c.minutes, c.count, now), c.hit)
            << c.kind << " " << c.minutes << " " << c.count;
    EXPECT_FALSE(TestShortLineSprite(events, events.size(), nullptr, 3, 6, 1, now));
    EXPECT_FALSE(TestShortLineSprite({}, 0, s, 3, 6, 1, now));
}

TEST(AlertKindTests, LightningValues)
{
    float v = 0;
    ASSERT_TRUE(LightningValue(1, 10.5f, 10.0f, 0, &v));
    EXPECT_NEAR(v, 5.0f, 1e-5f) << "10.50 is 5 % over a base of 10";
    ASSERT_TRUE(LightningValue(0, 10.5f, 0, 0, &v));
    EXPECT_EQ(v, 10.5f);
    ASSERT_TRUE(LightningValue(2, 10.5f, 0, 3.2f, &v));
    EXPECT_EQ(v, 3.2f);
    EXPECT_FALSE(LightningValue(1, 10.5f, 0, 0, &v)) << "no base price: no division by zero";
    EXPECT_FALSE(LightningValue(3, 10.5f, 10, 0, &v));
}

TEST(AlertKindTests, TrendLineCrossings)
{
    // A flat line at 10 from the first to the fourth bar.
    const std::vector<uint32_t> times = {100, 200, 300, 400, 500};
    struct Case {
        std::vector<float> closes;
        uint16_t period;
        bool hit;
    } const cases[] = {
        {{9, 9, 9, 9, 11}, 8, true},      // crossed up on the last bar
        {{11, 11, 11, 11, 9}, 8, true},   // crossed down
        {{9, 9, 9, 11, 11}, 8, false},    // crossed one bar earlier
        {{9, 9, 11, 11, 11}, 4, false},   // the third-last lies on the last's side too
        {{9, 9, 9.5f, 11, 11}, 4, true},  // 5-minute bars: crossed between the third-last and the last
        {{9, 9, 9, 10, 10}, 8, false},    // on the line stays at or above it
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestTrendLineCross(times, c.closes, 100, 10, 400, 10, c.period), c.hit) << c.period;
    // Rising line through (bar 0, 10) and (bar 2, 12): 14 at bar 4.
    EXPECT_TRUE(TestTrendLineCross(times, {10, 11, 12, 12.5f, 14.5f}, 100, 10, 300, 12, 8));
    EXPECT_FALSE(TestTrendLineCross(times, {10, 11, 12, 12.5f, 13.9f}, 100, 10, 300, 12, 8));
    // Anchors that fall on one bar, or outside the bars, draw no line.
    EXPECT_FALSE(TestTrendLineCross(times, {9, 9, 9, 9, 11}, 250, 10, 300, 10, 8));
    EXPECT_FALSE(TestTrendLineCross(times, {9, 9, 9, 9, 11}, 600, 10, 700, 10, 8));
    EXPECT_FALSE(TestTrendLineCross({100}, {9}, 100, 10, 100, 10, 8));
}

TEST(AlertKindTests, CompositeAndOrWithWindows)
{
    using G = SCompositeShape::Group;
    struct Case {
        const char* what;
        SCompositeShape shape;
        std::vector<std::vector<bool>> values;
        bool hit;
        int calls;
    } const cases[] = {
        {"AND of ANDs, all true", {1, {G{1, 0, 2, 2}, G{1, 1, 3, 1}}}, {{true, true}, {true}}, true, 3},
        {"AND group stops at its first false", {1, {G{1, 0, 0, 3}}}, {{true, false, true}}, false, 2},
        {"OR group stops at its first true", {1, {G{0, 0, 0, 3}}}, {{false, true, false}}, true, 2},
        {"AND across groups stops at a false group", {1, {G{0, 0, 0, 1}, G{1, 0, 0, 1}}}, {{false}, {true}}, false, 1},
        {"OR across groups stops at a true group", {0, {G{1, 0, 0, 1}, G{1, 0, 0, 1}}}, {{true}, {false}}, true, 1},
        {"OR across groups, the last decides", {0, {G{1, 0, 0, 1}, G{1, 0, 0, 1}}}, {{false}, {false}}, false, 2},
        {"no groups", {1, {}}, {}, false, 0},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const bool hit = EvaluateComposite(c.shape, [&](int g, int k, const G&) {
            ++calls;
            return bool(c.values[size_t(g)][size_t(k)]);
        });
        EXPECT_EQ(hit, c.hit) << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
    }
    // Each condition is tested over its own group's window of bars.
    std::vector<std::pair<int, int>> windows;
    EvaluateComposite({1, {G{1, 0, 2, 2}, G{1, 1, 3, 1}}}, [&](int, int, const G& group) {
        windows.emplace_back(group.windowFrom, group.windowTo);
        return true;
    });
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {0, 2}, {1, 3}};
    EXPECT_EQ(windows, expected);
}

} // namespace

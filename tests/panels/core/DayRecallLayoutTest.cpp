// The day recall's geometry, minutes and requests: its place over the view,
// the chart's two thirds, the list's last page, the running averages and
// volume texts of the list, and one request per day until data arrive.

#include "panels/DayRecallLayout.h"
#include "platform/core/ChinaTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Format2(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

TEST(DayRecallLayout, PlaceBoxesAndTheLastPage)
{
    EXPECT_EQ(DayRecallPlace(CRect(0, 0, 1000, 600)), CRect(600, 360, 1000, 600));
    // 301 wide: 299 inside the frame, the chart 2 × 99 of them.
    const SDayRecallBoxes b = DayRecallLayout(CRect(0, 0, 301, 1 + 21 + 210 + 1), 240);
    EXPECT_EQ(b.chart.Width(), 198);
    EXPECT_EQ(b.title.Height(), 21);
    EXPECT_EQ(b.list.left, b.chart.right);
    EXPECT_EQ(b.list.right, 300);
    EXPECT_EQ(b.scroll.Width(), 12);
    EXPECT_EQ(b.minutes.right, b.scroll.left);
    EXPECT_EQ(b.minutes.Height(), 210);
    EXPECT_EQ(b.rowsPerPage, 10);
    EXPECT_EQ(b.firstRow, 230);
    EXPECT_EQ(DayRecallLayout(CRect(0, 0, 301, 233), 4).firstRow, 0) << "fewer minutes than rows";
}

TEST(DayRecallLayout, RunningAverageAndVolumeTexts)
{
    const std::vector<SChartMinuteItem> m =
        DayRecallMinutes({{60, 10, 10, 10, 10, 100, 1000}, {120, 11, 11, 11, 11, 300, 3300}});
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(Format2(m[0].average), "10.00");
    EXPECT_EQ(Format2(m[1].average), "10.75");
    // Running volume not above 1.0: no average yet.
    EXPECT_EQ(DayRecallMinutes({{60, 10, 10, 10, 10, 0.5f, 5}})[0].average, 0.0f);
    struct {
        float volume;
        const char* text;
    } cases[] = {{0.5f, "0.50"}, {0, "---"}, {-3, "---"}, {1, "1"}, {1234.4f, "1234"}};
    for (const auto& c : cases)
        EXPECT_EQ(DayRecallVolumeText(c.volume), c.text) << c.volume;
    EXPECT_EQ(DayRecallTitle("浦发银行", static_cast<uint32_t>(FromChinaTime(2026, 12, 16, 15, 0))),
              "浦发银行 2026-12-16");
}

TEST(DayRecallLayout, OneRequestPerDay)
{
    CDayRecallRequests r;
    const uint32_t day = static_cast<uint32_t>(FromChinaTime(2026, 12, 16, 15, 0));
    const uint32_t sameDay = static_cast<uint32_t>(FromChinaTime(2026, 12, 16, 9, 31));
    const uint32_t next = static_cast<uint32_t>(FromChinaTime(2026, 12, 17, 15, 0));
    EXPECT_TRUE(r.ShouldRequest(day));
    EXPECT_FALSE(r.ShouldRequest(sameDay)) << "the cursor moved within the day";
    EXPECT_TRUE(r.ShouldRequest(next));
    EXPECT_TRUE(r.ShouldRequest(day)) << "back to the first day";
    r.Arrived();
    EXPECT_TRUE(r.ShouldRequest(day)) << "after data came, a day still missing is asked again";
}

} // namespace

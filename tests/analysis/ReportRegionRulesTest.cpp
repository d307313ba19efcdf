// The report regions' shared rules: the two header sort cycles, the state
// colours of cells, the auto-refresh interval typed by the user and the
// timer ids the regions take.

#include "analysis/ReportRegionRules.h"

#include <gtest/gtest.h>

namespace {

// Checks the free functions shared by the report regions with tables of inputs and expected
// results, without any region object. The sort, colour and interval cases each stand alone, while
// a timer id depends on the calls made before it.
TEST(ReportRegionRules, SortCyclesOfTheSectorListAndTheListRegions)
{
    // A click on another column starts at direction 8, and a second click gives 16. The third
    // click parts the two cycles: the sector list returns to 8 on the same column, the list
    // regions go to column 0 with 8.
    const struct {
        bool sector;
        SReportSort now;
        uint32_t clicked;
        SReportSort next;
    } cases[] = {
        {true, {0, 16}, 3, {3, 8}},  {true, {3, 8}, 3, {3, 16}},  {true, {3, 16}, 3, {3, 8}},
        {true, {3, 16}, 4, {4, 8}},  {false, {0, 16}, 2, {2, 8}}, {false, {2, 8}, 2, {2, 16}},
        {false, {2, 16}, 2, {0, 8}}, {false, {2, 16}, 5, {5, 8}},
    };
    for (const auto& c : cases) {
        const SReportSort got = c.sector ? NextSectorSort(c.now, c.clicked) : NextListSort(c.now, c.clicked);
        EXPECT_EQ(got.column, c.next.column) << c.sector << " " << c.now.column << "/" << c.now.direction;
        EXPECT_EQ(got.direction, c.next.direction) << c.sector << " " << c.now.column << "/" << c.now.direction;
    }
}

TEST(ReportRegionRules, StateFlagsPickTheirColourInOrder)
{
    // 0x400 together with 0x2 gives 9, the entry of 0x2, so 0x2 is looked at before 0x400. 0x100
    // gives 22 for the sector list and 1 elsewhere.
    const struct {
        uint32_t state;
        bool sector;
        int entry;
    } cases[] = {{512, false, 13}, {1024, false, 14}, {0x2, false, 9},    {0x10, false, 9},  {0x4, false, 11},
                 {0x20, false, 11}, {0x8, false, 10}, {0x100, true, 22},  {0x100, false, 1}, {0x80, false, 24},
                 {0x1, false, 1},  {0, false, 16},   {0x400 | 0x2, true, 9}, {0x400, true, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(ReportStateColor(c.state, c.sector), c.entry) << std::hex << c.state;
}

TEST(ReportRegionRules, TheTypedIntervalIsAtLeastASecondAndDefaultsToAMinute)
{
    // Seconds become milliseconds with a ceiling of one day, so 99999999999 gives 86400000.
    // Leading digits count: 12abc is 12 seconds.
    const struct {
        const char* text;
        uint32_t ms;
    } cases[] = {{"30", 30000}, {"1", 1000},       {"0", 60000},   {"-5", 60000},  {"", 60000},
                 {"abc", 60000}, {"-2147483648", 60000}, {"99999999999", 86400000}, {"12abc", 12000}};
    for (const auto& c : cases)
        EXPECT_EQ(RefreshIntervalFromText(c.text), c.ms) << '"' << c.text << '"';
    EXPECT_EQ(ClampRefreshInterval(0), 60000u);
    EXPECT_EQ(ClampRefreshInterval(10), 1000u);
    EXPECT_EQ(ClampRefreshInterval(4294967295u), 86400000u) << "a negative interval read back as unsigned";
}

TEST(ReportRegionRules, EachRegionTakesTheNextTimerId)
{
    const uint32_t first = NextRegionTimerId();
    EXPECT_GE(first, 30050u);
    // Compared with the first id and not a fixed number, as ids taken earlier in the process move
    // the start.
    EXPECT_EQ(NextRegionTimerId(), first + 1);
}

} // namespace

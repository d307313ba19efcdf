// The generator gives the same data for the same seed, and data that looks
// like a market: bars inside the price limit, weekdays only, suspensions and
// ex-rights days, the minute bars and ticks of the sessions.

#include "platform/core/ChinaTime.h"
#include "securities/MarketObj.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

using namespace marketgen;

TEST(MarketGen, DayHistoryIsDeterministicAndPlausible)
{
    SDayHistoryOptions o;
    o.firstDay = ChinaDay(2005, 1, 3);
    o.tradingDays = 2000;
    o.suspendChance = 0.02;
    o.exRightsChance = 0.01;
    SDayHistory a = MakeDayHistory(7, o);
    SDayHistory b = MakeDayHistory(7, o);
    // Stops the test here on a mismatch, because the memcmp below takes its length from a and
    // would read past the end of a shorter b.
    ASSERT_EQ(a.bars.size(), b.bars.size());
    EXPECT_EQ(std::memcmp(a.bars.data(), b.bars.data(), a.bars.size() * sizeof(SHisData)), 0);
    EXPECT_NE(MakeDayHistory(8, o).bars[10].close, a.bars[10].close);

    // A suspended day gets no bar, so bars and suspended days together account for each of the
    // 2000 trading days.
    EXPECT_EQ(a.bars.size() + a.suspendedDays.size(), 2000u);
    EXPECT_FALSE(a.suspendedDays.empty());
    EXPECT_FALSE(a.exRights.empty());
    // Ex-rights days are matched to bars by exact time. The price may jump on them, so they skip
    // the limit check below.
    std::set<uint32_t> exDays;
    for (const SExRightsData& e : a.exRights)
        exDays.insert(e.time);
    for (size_t i = 0; i < a.bars.size(); ++i) {
        const SHisData& bar = a.bars[i];
        ChinaDateTime d = ToChinaTime(bar.time);
        // Day bars are stamped 8:00 China time, which is midnight UTC.
        ASSERT_EQ(d.hour, 8);
        ASSERT_NE(d.dayOfWeek, 0);
        ASSERT_NE(d.dayOfWeek, 6);
        ASSERT_LE(bar.low, std::min(bar.open, bar.close));
        ASSERT_GE(bar.high, std::max(bar.open, bar.close));
        ASSERT_GT(bar.volume, 0);
        // The first bar has no previous close. For the rest, a close of 9.96 after 9.05 is a rise
        // of 10.055%, over 10% only by rounding to the cent; the bound there is about 10.11%.
        if (i > 0 && !exDays.count(bar.time)) {
            ASSERT_GT(bar.time, a.bars[i - 1].time);
            // Within the 10% limit of the previous close (and a rounding step).
            ASSERT_LE(std::fabs(bar.close / a.bars[i - 1].close - 1), 0.1 + 0.01 / bar.close + 1e-4);
        }
    }
}

TEST(MarketGen, MinuteBarsAndTicksFollowTheSessions)
{
    const std::vector<SSessionHHMM> sessions{{930, 1130}, {1300, 1500}};
    const uint32_t day = ChinaDay(2010, 6, 1);
    auto m1 = MakeMinuteBars(1, sessions, day, 10.0f, 1);
    // Two sessions of 120 minutes give 240 bars, each stamped with the minute it ends: indexes 0
    // to 119 are the morning, and 120 opens the afternoon at 13:01.
    ASSERT_EQ(m1.size(), 240u);
    EXPECT_EQ(m1.front().time, ChinaTimeOf(2010, 6, 1, 9, 31));
    EXPECT_EQ(m1[119].time, ChinaTimeOf(2010, 6, 1, 11, 30));
    EXPECT_EQ(m1[120].time, ChinaTimeOf(2010, 6, 1, 13, 1));
    EXPECT_EQ(m1.back().time, ChinaTimeOf(2010, 6, 1, 15, 0));
    auto m5 = MakeMinuteBars(1, sessions, day, 10.0f, 5);
    // 240 minutes / 5 = 48 bars, the first ending at 9:35.
    ASSERT_EQ(m5.size(), 48u);
    EXPECT_EQ(m5.front().time, ChinaTimeOf(2010, 6, 1, 9, 35));

    auto ticks = MakeTicks(3, sessions, day, 10.0f, 500);
    ASSERT_EQ(ticks.size(), 500u);
    for (size_t i = 0; i < ticks.size(); ++i) {
        ChinaDateTime d = ToChinaTime(ticks[i].time);
        int hhmm = d.hour * 100 + d.minute;
        // Unlike bar stamps, tick times include a session's start and exclude its end: 11:29
        // passes, 11:30 fails.
        ASSERT_TRUE((hhmm >= 930 && hhmm < 1130) || (hhmm >= 1300 && hhmm < 1500)) << hhmm;
        // Volume is a running total over the day, so it may stay level between ticks but not fall.
        if (i)
            ASSERT_GE(ticks[i].volume, ticks[i - 1].volume);
    }
}

TEST(MarketGen, SecurityCodesAreUniqueAndRealistic)
{
    auto codes = MakeSecurityCodes(5, 3000);
    ASSERT_EQ(codes.size(), 3000u);
    // The set drops repeated codes, so equal sizes at the end mean no duplicates.
    std::set<std::string> unique;
    for (const SGenSecurity& g : codes) {
        unique.insert(g.fullCode);
        ASSERT_EQ(g.fullCode.size(), 8u);
        ASSERT_FALSE(g.name.empty());
    }
    EXPECT_EQ(unique.size(), codes.size());
    EXPECT_EQ(MakeSecurityCodes(5, 3000)[1234].name, codes[1234].name);
}

} // namespace

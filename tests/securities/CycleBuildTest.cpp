// Cycle building checked against an independent computation: the bars that
// tests/securities/cycle_expected.py computes from the period rules with
// Python's calendar (15-, 30-, 60-, 45- and 7-minute bars across the lunch
// break, weeks from Sunday to Saturday, months, quarters, half-years, years,
// multi-day groups, today's minute bars from ticks at the session edges),
// then the edge cases the rules name one by one.

#include "securities/CycleBuilder.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "securities/TodayBars.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marketgen::ChinaDay;
using marketgen::ChinaTimeOf;

// One block of the expected-results file. A "case" block fills cycle, group and input for
// AggregateBars; a "ticks" block fills nowMinute, openPrice and ticks for
// BuildMinuteBarsFromTicks. Both use futures and expected, and the fields of the other kind stay
// at their defaults.
struct SExpectedCase {
    std::string kind; // "case" or "ticks"
    std::string name;
    int cycle = 0;
    int group = 0;
    bool futures = false;
    uint32_t nowMinute = 0;
    float openPrice = 0;
    std::vector<SHisData> input;
    std::vector<STickData> ticks;
    std::vector<SHisData> expected;
};

// Reads seven numbers in the fixed order time, open, high, low, close, volume, amount. The caller
// has already taken the tag off the stream, so reading starts at the time.
SHisData ReadBar(std::istringstream& in)
{
    SHisData b;
    // Times pass through double because a float has 24 bits of precision and would round a 2010
    // timestamp of about 1.27 billion to a multiple of 128 seconds; a double holds every uint32_t
    // exactly.
    double t, o, h, l, c, v, a;
    in >> t >> o >> h >> l >> c >> v >> a;
    b.time = static_cast<uint32_t>(t);
    b.open = static_cast<float>(o);
    b.high = static_cast<float>(h);
    b.low = static_cast<float>(l);
    b.close = static_cast<float>(c);
    b.volume = static_cast<float>(v);
    b.amount = static_cast<float>(a);
    return b;
}

// Reads the file as a small state machine: "case" or "ticks" starts a block, "in", "tick" and
// "out" lines add to it in file order, and "end" stores it. A block without its "end" is dropped
// when the next one starts. A file that can't be opened gives an empty list, which the caller has
// to check for.
std::vector<SExpectedCase> LoadExpectedCases()
{
    std::ifstream file(std::string(MORAINE_SOURCE_DIR) + "/tests/securities/data/cycle_expected.txt");
    std::vector<SExpectedCase> cases;
    std::string line;
    SExpectedCase cur;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "case") {
            // Clearing here keeps the bars and ticks of the previous block out of this one, since
            // "end" copies cur without emptying it.
            cur = {};
            cur.kind = tag;
            int futures;
            in >> cur.name >> cur.cycle >> cur.group >> futures;
            cur.futures = futures != 0;
        } else if (tag == "ticks") {
            cur = {};
            cur.kind = tag;
            int futures;
            in >> cur.name >> cur.nowMinute >> cur.openPrice >> futures;
            cur.futures = futures != 0;
        } else if (tag == "in") {
            cur.input.push_back(ReadBar(in));
        } else if (tag == "tick") {
            STickData t{};
            double time, p, v, a;
            in >> time >> p >> v >> a;
            t.time = static_cast<uint32_t>(time);
            t.price = static_cast<float>(p);
            t.volume = static_cast<float>(v);
            t.amount = static_cast<float>(a);
            cur.ticks.push_back(t);
        } else if (tag == "out") {
            cur.expected.push_back(ReadBar(in));
        } else if (tag == "end") {
            cases.push_back(cur);
        }
    }
    return cases;
}

// The tolerance is relative to the expected value b, with a floor of 1 so that values near zero
// aren't held to an impossibly small difference. For b = 10.5 it is about 0.0001, for b =
// 1,000,000 it is 10. A NaN on either side compares false and so fails.
bool Near(float a, float b)
{
    return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b));
}

void ExpectSameBars(const std::vector<SHisData>& got, const std::vector<SHisData>& want, const std::string& name)
{
    // The size must match before got is indexed below. A failed ASSERT leaves only this helper, so
    // the caller's loop still goes on to the next case.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < want.size(); ++i) {
        const SHisData& g = got[i];
        const SHisData& w = want[i];
        // Times are compared exactly: a bar stamped one second off belongs to another period end.
        EXPECT_EQ(g.time, w.time) << name << " bar " << i;
        EXPECT_TRUE(Near(g.open, w.open) && Near(g.high, w.high) && Near(g.low, w.low) && Near(g.close, w.close))
            << name << " bar " << i << " prices " << g.open << " " << g.high << " " << g.low << " " << g.close;
        EXPECT_TRUE(Near(g.volume, w.volume) && Near(g.amount, w.amount))
            << name << " bar " << i << " volume " << g.volume << " amount " << g.amount;
    }
}

TEST(CycleBuildTest, AgreesWithIndependentComputation)
{
    const std::vector<SExpectedCase> cases = LoadExpectedCases();
    // Without this check a missing data file would give no cases, the loop below would never run
    // and the test would pass having compared nothing.
    ASSERT_GE(cases.size(), 20u) << "tests/securities/data/cycle_expected.txt is missing or short";

    // The minute ends of the trading day of the tick cases, from the market.
    CSecuritiesList list;
    marketgen::AddDefaultMarkets(list, ChinaTimeOf(2010, 6, 1, 9, 35));
    CSecMarket* sh = list.FindMarket("SH");
    ASSERT_NE(sh, nullptr);
    std::vector<uint32_t> ends;
    // Minute indexes count from 1, and each maps to the time at which that minute ends: index 1 is
    // 09:31.
    for (uint32_t m = 1; m <= sh->GetTotalMinutes(); ++m)
        ends.push_back(sh->MinuteIndexToTime(m));
    ASSERT_EQ(ends.size(), 240u);

    for (const SExpectedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SHisData> got;
        if (c.kind == "case") {
            // AggregateBars works in place, so it gets a copy and the case keeps its input.
            got = c.input;
            AggregateBars(static_cast<uint16_t>(c.cycle), static_cast<uint16_t>(c.group), got, c.futures);
        } else {
            // The builder takes pointers to non-const ticks while the case is const, hence the
            // copy. The vector isn't resized after the pointers are taken, so they stay valid
            // through the call.
            std::vector<STickData> ticks = c.ticks;
            std::vector<STickData*> pointers;
            for (STickData& t : ticks)
                pointers.push_back(&t);
            BuildMinuteBarsFromTicks(pointers, ends, c.nowMinute, c.openPrice, c.futures, got);
        }
        ExpectSameBars(got, c.expected, c.name);
    }
}

// With the default volume of 100 per bar, a merged volume tells how many bars went in: 500 means
// five.
SHisData Bar(uint32_t t, float o, float h, float l, float c, float v = 100, float a = 1000)
{
    return SHisData{t, o, h, l, c, v, a};
}

// A period is built from stored bars of a base cycle, with group telling how many make one bar. 45
// minutes is 9 five-minute bars, but 7 isn't a multiple of 5 and needs 7 one-minute bars. A
// parameter of 0 falls back to 45 minutes or 5 days. Weeks and half-years have group 0, being cut
// by the calendar and not by count. Refused periods must leave base and group at 0.
TEST(CycleBuildTest, BaseAndGroupOfEachPeriod)
{
    struct Row {
        uint16_t cycle, param;
        bool ok;
        uint16_t base, group;
    } rows[] = {
        {CYCLE_REALTIME, 0, false, 0, 0}, {CYCLE_TICK, 0, false, 0, 0},     {CYCLE_MIN1, 0, true, 3, 0},
        {CYCLE_MIN5, 0, true, 4, 0},      {CYCLE_MIN15, 0, true, 4, 3},     {CYCLE_MIN30, 0, true, 4, 6},
        {CYCLE_MIN60, 0, true, 4, 12},    {CYCLE_DAY, 0, true, 8, 0},       {CYCLE_WEEK, 0, true, 8, 0},
        {CYCLE_HALFYEAR, 0, true, 8, 0},  {CYCLE_MULTI_SEC, 0, false, 0, 0}, {CYCLE_MULTI_MIN, 45, true, 4, 9},
        {CYCLE_MULTI_MIN, 7, true, 3, 7}, {CYCLE_MULTI_MIN, 0, true, 4, 9}, {CYCLE_MULTI_DAY, 3, true, 8, 3},
        {CYCLE_MULTI_DAY, 0, true, 8, 5},
    };
    for (const Row& r : rows) {
        SCycleBase b;
        EXPECT_EQ(GetCycleBase(r.cycle, r.param, b), r.ok) << r.cycle;
        EXPECT_EQ(b.baseCycle, r.base) << r.cycle;
        EXPECT_EQ(b.group, r.group) << r.cycle;
    }
}

TEST(CycleBuildTest, FifteenMinutesFromFourFiveMinuteBars)
{
    std::vector<SHisData> bars;
    for (int m : {35, 40, 45, 50})
        bars.push_back(Bar(ChinaTimeOf(2010, 6, 1, 9, m), 10, 11, 9, 10));
    // The first three bars fill one group, stamped 09:45 by its last member. The fourth is left
    // over and still forms a bar, keeping its own time of 09:50 instead of the 10:00 a full group
    // would end on.
    AggregateBars(CYCLE_MIN15, 3, bars);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].time, ChinaTimeOf(2010, 6, 1, 9, 45));
    EXPECT_EQ(bars[1].time, ChinaTimeOf(2010, 6, 1, 9, 50));
    EXPECT_EQ(bars[1].volume, 100);
}

TEST(CycleBuildTest, WeekRuleCutsAfterSixDays)
{
    // Monday to Friday, then the next Monday: two weeks.
    std::vector<SHisData> bars;
    // From Friday the 11th to Monday the 14th the weekday falls, which starts a new week; the five
    // earlier bars of 100 add up to 500.
    for (int d : {7, 8, 9, 10, 11, 14})
        bars.push_back(Bar(ChinaDay(2010, 6, d) + 28800, 1, 1, 1, 1));
    AggregateBars(CYCLE_WEEK, 0, bars);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].volume, 500);

    // Tuesday and the Wednesday eight days later: the weekday rose, still two weeks.
    bars = {Bar(ChinaDay(2010, 6, 1) + 28800, 1, 1, 1, 1), Bar(ChinaDay(2010, 6, 9) + 28800, 1, 1, 1, 1)};
    AggregateBars(CYCLE_WEEK, 0, bars);
    EXPECT_EQ(bars.size(), 2u);
}

// The first argument is the later bar and is folded into the second, which takes over its time and
// close, widens to high 13 and low 8, and keeps its own open.
TEST(CycleBuildTest, MergeKeepsFirstOpenAndFuturesAmount)
{
    SHisData into = Bar(100000, 10, 11, 9, 10.5f, 100, 1000);
    MergeBar(Bar(100060, 12, 13, 8, 12.5f, 50, 700), into);
    EXPECT_EQ(into.time, 100060u);
    EXPECT_EQ(into.open, 10);
    EXPECT_EQ(into.high, 13);
    EXPECT_EQ(into.low, 8);
    EXPECT_EQ(into.close, 12.5f);
    EXPECT_EQ(into.volume, 150);
    EXPECT_EQ(into.amount, 1700);
    // With the futures flag the amount is replaced by that of the later bar and not summed: 333,
    // where adding would give 2033.
    MergeBar(Bar(100120, 12, 12, 12, 12, 10, 333), into, true);
    EXPECT_EQ(into.amount, 333);
}

TEST(CycleBuildTest, FillMissingDaysFillsTheWeekend)
{
    std::vector<SHisData> bars = {Bar(ChinaDay(2010, 6, 4) + 28800, 10, 11, 9, 10.5f),
                                  Bar(ChinaDay(2010, 6, 7) + 28800, 11, 12, 10, 11.5f)};
    // Saturday and Sunday are inserted between the two bars at the same time of day, flat at
    // Friday's close of 10.5 and with no volume. Monday's bar keeps its own open of 11.
    FillMissingDays(bars);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[1].time, ChinaDay(2010, 6, 5) + 28800);
    EXPECT_EQ(bars[2].time, ChinaDay(2010, 6, 6) + 28800);
    EXPECT_EQ(bars[2].open, 10.5f);
    EXPECT_EQ(bars[2].low, 10.5f);
    EXPECT_EQ(bars[2].volume, 0);
    EXPECT_EQ(bars[3].open, 11);
}

TEST(CycleBuildTest, TodayFiveMinuteBarsEndOnTheSlot)
{
    std::vector<SHisData> bars;
    // Minutes counted from 09:00, so the bars end at 09:31 to 10:07. These 37 bars fill seven
    // slots of five and leave two for an eighth, which is stamped with the end of its slot even
    // though that lies ahead of the last minute.
    for (int m = 31; m <= 67; ++m)
        bars.push_back(Bar(ChinaTimeOf(2010, 6, 1, 9, 0) + m * 60, 10, 10, 10, 10, 1, 1));
    CompressTodayMinuteBars(CYCLE_MIN5, bars);
    ASSERT_EQ(bars.size(), 8u);
    EXPECT_EQ(bars[0].time, ChinaTimeOf(2010, 6, 1, 9, 35));
    EXPECT_EQ(bars[0].volume, 5);
    EXPECT_EQ(bars.back().time, ChinaTimeOf(2010, 6, 1, 10, 10)); // the last bar ended 10:07
    EXPECT_EQ(bars.back().volume, 2);
}

TEST(CycleBuildTest, TradeBarsCarryEachTradesVolume)
{
    std::vector<STickData> ticks(3);
    // Tick volumes and amounts are running totals for the day, so they never fall from one tick to
    // the next.
    float vol[] = {100, 300, 350}, amt[] = {1000, 3100, 3600};
    for (int i = 0; i < 3; ++i) {
        ticks[i] = {};
        ticks[i].time = 1000 + i;
        ticks[i].price = 10.0f + i;
        ticks[i].volume = vol[i];
        ticks[i].amount = amt[i];
    }
    std::vector<STickData*> p = {&ticks[0], &ticks[1], &ticks[2]};
    std::vector<SHisData> trade, cumulative;
    // Each trade bar is the difference from the tick before: volume 300 - 100 = 200, amount 3600 -
    // 3100 = 500. The first tick has no predecessor and keeps its full 100. BuildTickListBars
    // leaves the totals as they are, so its last volume is 350.
    BuildTradeBars(p, trade);
    BuildTickListBars(p, cumulative);
    ASSERT_EQ(trade.size(), 3u);
    EXPECT_EQ(trade[0].volume, 100);
    EXPECT_EQ(trade[1].volume, 200);
    EXPECT_EQ(trade[2].amount, 500);
    EXPECT_EQ(cumulative[2].volume, 350);
    EXPECT_EQ(trade[1].high, 11);
}

} // namespace

namespace {

TEST(CycleBuildTest, TodaysBarsOfASecurityFromItsTicks)
{
    CSecuritiesList list;
    marketgen::AddDefaultMarkets(list, ChinaTimeOf(2010, 6, 1, 9, 35));
    CSecMarket* sh = list.FindMarket("SH");
    // The clock sets how far flat bars run past the last tick: 10:07:30 falls in minute 37, so 15
    // bars follow the 22 that reach the tick of 09:52.
    sh->SetClock([] { return static_cast<int64_t>(ChinaTimeOf(2010, 6, 1, 10, 7, 30)); });
    CSecurities* sec = list.AddSecurity("SH600000", "浦发银行");
    ASSERT_NE(sec, nullptr);

    std::vector<STickData> ticks(3);
    const uint32_t times[] = {ChinaTimeOf(2010, 6, 1, 9, 25), ChinaTimeOf(2010, 6, 1, 9, 36, 10),
                              ChinaTimeOf(2010, 6, 1, 9, 52)};
    for (int i = 0; i < 3; ++i) {
        ticks[i] = {};
        ticks[i].time = times[i];
        ticks[i].price = 10.0f + i;
        ticks[i].volume = 100.0f * (i + 1);
        ticks[i].amount = 1000.0f * (i + 1);
        // The security holds addresses into ticks, so the vector is given its full size first;
        // growing it here could move the elements and leave the stored pointers dangling.
        sec->TickPointers().push_back(&ticks[i]);
    }
    std::vector<SHisData> minutes;
    BuildTodayMinuteBars(*sec, minutes);
    // Minutes 1 .. 22 up to the last tick, then flat bars up to the clock's minute 37.
    ASSERT_EQ(minutes.size(), 37u);
    EXPECT_EQ(minutes[0].time, ChinaTimeOf(2010, 6, 1, 9, 31));
    EXPECT_EQ(minutes[0].volume, 100);
    // The running total went from 100 to 200, so this bar carries the difference.
    EXPECT_EQ(minutes[6].volume, 100); // the tick of 09:36:10 ends at 09:37
    EXPECT_EQ(minutes[1].close, 10);   // flat at the last close
    EXPECT_EQ(minutes.back().time, ChinaTimeOf(2010, 6, 1, 10, 7));
    EXPECT_EQ(minutes.back().close, 12);

    // A bar of the day before stands in front to show that today's bars are added after it: 37
    // minutes make 8 five-minute bars, 9 with this one.
    std::vector<SHisData> fives = {SHisData{ChinaTimeOf(2010, 5, 31, 15, 0), 9, 9, 9, 9, 1, 1}};
    AppendTodayBars(*sec, CYCLE_MIN5, fives);
    ASSERT_EQ(fives.size(), 9u);
    EXPECT_EQ(fives[1].time, ChinaTimeOf(2010, 6, 1, 9, 35));
    EXPECT_EQ(fives.back().time, ChinaTimeOf(2010, 6, 1, 10, 10));
    // The bar ending 09:40 covers the minutes ending 09:36 to 09:40, and only the one ending 09:37
    // has volume.
    EXPECT_EQ(fives[2].volume, 100);

    // The day bar needs a quote of today.
    std::vector<SHisData> days;
    // Ticks alone aren't enough here: no quote was set on this security, so nothing is appended.
    AppendTodayBars(*sec, CYCLE_DAY, days);
    EXPECT_TRUE(days.empty());
    ClearTodayMinuteBars(*sec);
    // Capacity and not size is checked, because clearing must give the memory back; emptying the
    // vector alone would keep its buffer.
    EXPECT_EQ(sec->ScratchBars().capacity(), 0u);
}

} // namespace

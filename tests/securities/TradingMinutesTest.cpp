// The trading-minute arithmetic of a market with the default sessions
// (09:30-11:30, 13:00-15:00): the 240-minute table, the lunch-break edges,
// before the open and after the close.

#include "platform/core/MessageBox.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

namespace {

using marketgen::ChinaTimeOf;

// The cases convert between clock times and positions in the trading day and compare each result
// with a value worked out by hand. The fixture adds the default markets, picks SH, fixes its clock
// and trading date and then builds the session times. The plain tests at the end make their own
// list instead, to reach a market whose times are not built, one without sessions, and two starts
// that Init refuses. Times are absolute values made by At for one fixed day; only
// GetElapsedMinutes takes an hhmmss number.
constexpr int Y = 2010, M = 6, D = 1; // a Tuesday

uint32_t At(int h, int m, int s = 0)
{
    return ChinaTimeOf(Y, M, D, h, m, s);
}

class TradingMinutesTest : public ::testing::Test {
protected:
    // The market has to be in the list before it can be found, and its clock and date are set
    // before the session times are built from them.
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        sh = list.FindMarket("SH");
        sh->SetClock([] { return static_cast<int64_t>(At(10, 0)); }); // "today" is the trading day
        // The date is given as 09:35, yet the sessions still open at 09:30: the time of day in it
        // does not shift them.
        sh->SetTradingDate(At(9, 35));
        sh->BuildSessionTimes();
    }
    CSecuritiesList list;
    // Borrowed from list, which owns the market; valid only as long as list is.
    CSecMarket* sh = nullptr;
};

TEST_F(TradingMinutesTest, MinuteIndexToTime)
{
    EXPECT_EQ(sh->GetTotalMinutes(), 240u);
    // Index 0 is the open itself and index n the end of the nth minute. Index 120 is 11:30 and 121
    // is already 13:01, so 13:00 has no index of its own. One past the table gives 0.
    const struct {
        uint32_t n;
        uint32_t time;
    } cases[] = {
        {0, At(9, 30)}, {1, At(9, 31)}, {120, At(11, 30)}, {121, At(13, 1)}, {240, At(15, 0)}, {241, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(sh->MinuteIndexToTime(c.n), c.time);
        EXPECT_EQ(sh->GetMinuteTime(c.n), c.time);
    }
}

TEST_F(TradingMinutesTest, TradeMinutesBefore)
{
    // The minute in progress counts: 09:30:59 is still in minute 1, while 09:31 begins minute 2.
    // From 11:30 the count rests at 120 until 13:00 begins minute 121. Before the open the answer
    // is 1, not 0.
    const struct {
        uint32_t t;
        uint32_t minutes;
    } cases[] = {
        {At(8, 0), 1},        {At(9, 30), 1},   {At(9, 30, 59), 1}, {At(9, 31), 2},   {At(11, 29, 59), 120},
        {At(11, 30), 120},    {At(12, 0), 120}, {At(13, 0), 121},   {At(13, 0, 59), 121}, {At(13, 1), 122}, {At(14, 59, 59), 240},
        {At(15, 0), 240},     {At(16, 0), 240},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.t - At(0, 0));
        EXPECT_EQ(sh->GetTradeMinutesBefore(c.t), c.minutes);
    }
}

TEST_F(TradingMinutesTest, ElapsedMinutesOfAClockTime)
{
    // Here finished minutes count, with 1 as the least: 10:00 gives 30 and 13:01 gives 121, where
    // GetTradeMinutesBefore gives 122 for 13:01.
    const struct {
        uint32_t hhmmss;
        uint32_t minutes;
    } cases[] = {
        {80000, 1},    {93000, 1},    {93001, 1},    {100000, 30},  {113000, 120},
        {120000, 120}, {130000, 120}, {130100, 121}, {150000, 240}, {160000, 240},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.hhmmss);
        EXPECT_EQ(sh->GetElapsedMinutes(c.hhmmss), c.minutes);
    }
}

TEST_F(TradingMinutesTest, MinuteIndexOfATime)
{
    // The flag matters before the first minute is over: 09:00 gives 0 without it and 1 with it.
    // The lunch break holds the index at 120.
    EXPECT_EQ(sh->GetMinuteIndex(At(9, 0), false), 0u);
    EXPECT_EQ(sh->GetMinuteIndex(At(9, 0), true), 1u);
    EXPECT_EQ(sh->GetMinuteIndex(At(9, 30, 59), true), 1u);
    EXPECT_EQ(sh->GetMinuteIndex(At(9, 31), false), 1u);
    EXPECT_EQ(sh->GetMinuteIndex(At(11, 30), false), 120u);
    EXPECT_EQ(sh->GetMinuteIndex(At(12, 15), false), 120u);
    EXPECT_EQ(sh->GetMinuteIndex(At(13, 1), false), 121u);
    EXPECT_EQ(sh->GetMinuteIndex(At(15, 30), false), 240u);
}

TEST_F(TradingMinutesTest, ClampAndCloseTimes)
{
    // Lunch and evening times fall back to the close before them, while a time before the open,
    // such as 09:00, stays as it is.
    const struct {
        uint32_t in, out;
    } cases[] = {
        {At(9, 0), At(9, 0)},     {At(9, 30), At(9, 30)},   {At(10, 0), At(10, 0)}, {At(11, 30), At(11, 30)},
        {At(12, 15), At(11, 30)}, {At(13, 0), At(13, 0)},   {At(15, 0), At(15, 0)}, {At(15, 20), At(15, 0)},
    };
    for (auto c : cases) {
        // ClampToSession changes its argument, so it gets a copy and c.in stays available for the
        // failure text.
        uint32_t t = c.in;
        sh->ClampToSession(t);
        EXPECT_EQ(t, c.out) << c.in - At(0, 0);
    }
    EXPECT_TRUE(sh->IsSessionCloseTime(At(11, 30)));
    EXPECT_TRUE(sh->IsSessionCloseTime(At(15, 0)));
    EXPECT_FALSE(sh->IsSessionCloseTime(At(13, 0)));
}

TEST_F(TradingMinutesTest, TimelineOfTheDay)
{
    std::vector<SHisData> bars(1); // existing bars stay
    // The result counts the bar already there: 1 old bar plus the 120 of the morning gives 121,
    // and the first new bar sits at index 1.
    EXPECT_EQ(sh->MakeMinuteTimeline(bars, At(11, 31)), 121);
    EXPECT_EQ(bars[1].time, At(9, 31));
    EXPECT_EQ(bars.back().time, At(11, 30));
    std::vector<SHisData> all;
    EXPECT_EQ(sh->MakeMinuteTimeline(all, At(23, 0)), 240);
    // The bars start at 09:31, not 09:30, so position 120 holds minute 121.
    EXPECT_EQ(all[120].time, At(13, 1));
    EXPECT_EQ(all.back().close, 0.0f);
}

TEST_F(TradingMinutesTest, SessionsForThePeriodHelpers)
{
    STradingSessionTimes t = sh->GetTradingSessionTimes();
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.sessions[0].open, At(9, 30));
    EXPECT_EQ(t.sessions[1].close, At(15, 0));
}

TEST(TradingMinutes, BeforeTheSessionTimesAreBuilt)
{
    CSecuritiesList list;
    // A market made from a definition: absolute times all 0.
    auto defs = BuildDefaultMarketDefinitions();
    CSecMarket* fresh = list.AddMarket(*defs[1]);
    ASSERT_TRUE(fresh->PrepareSessions());
    fresh->SetClock([] { return static_cast<int64_t>(At(10, 0)); });
    // An unbuilt close time is also 0, and a time of 0 must not match it.
    EXPECT_FALSE(fresh->IsSessionCloseTime(0));
    uint32_t t = At(10, 0);
    fresh->ClampToSession(t);
    // With the closes still 0, 10:00 comes down to 0, as 15:20 comes down to 15:00 in a built
    // market.
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(fresh->MinuteIndexToTime(1), 0u);
    EXPECT_EQ(fresh->GetMinuteTime(1), At(9, 31)); // from today's date
    EXPECT_EQ(fresh->GetMinuteTime(241), 0u);
}

TEST(TradingMinutes, MarketWithoutSessions)
{
    CSecuritiesList list;
    CMarketObj def;
    def.m_strCode = "NS";
    CSecMarket* m = list.AddMarket(def);
    ASSERT_TRUE(m->PrepareSessions());
    m->BuildSessionTimes();
    EXPECT_EQ(m->MinuteIndexToTime(0), 0u);
    EXPECT_EQ(m->GetMinuteTime(0), 0u);
    // Without sessions the flag no longer lifts the index to 1, but the elapsed count below keeps
    // its least value of 1.
    EXPECT_EQ(m->GetMinuteIndex(At(10, 0), true), 0u);
    EXPECT_EQ(m->GetElapsedMinutes(100000), 1u);
    EXPECT_EQ(m->GetTradeMinutesBefore(At(10, 0)), 0u);
    uint32_t t = At(10, 0);
    m->ClampToSession(t);
    EXPECT_EQ(t, At(10, 0));
    EXPECT_FALSE(m->IsSessionCloseTime(At(10, 0)));
}

TEST(TradingMinutes, DisorderedSessionsStopTheStart)
{
    ScriptedMessageBoxes boxes;
    CSecuritiesList list;
    CMarketObj def;
    def.m_strCode = "BD";
    def.m_strName = "坏市场";
    // The session opens at 13:00 and closes at 11:30, an order that Init must refuse.
    def.m_OpenClose.m_arrSessions = {{1300, 1130}};
    std::vector<const CMarketObj*> defs{&def};
    EXPECT_FALSE(list.Init(defs));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "[坏市场]开收盘时间错乱!");
}

TEST(TradingMinutes, InitFailsWhenTheMarketFolderCannotBeMade)
{
    ScriptedMessageBoxes boxes;
    CSecuritiesList list;
    // Directories cannot be made under /proc, so creating the market's folder fails whichever user
    // runs the test.
    list.SetDataFolder("/proc/no-such-place");
    auto defs = BuildDefaultMarketDefinitions();
    // The list gets plain pointers; defs keeps the ownership and has to outlive the Init call.
    std::vector<const CMarketObj*> ptrs{defs[0].get()};
    EXPECT_FALSE(list.Init(ptrs));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "上海证券交易所[数据初始化出错！]");
}

} // namespace

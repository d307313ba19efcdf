// The realtime record rebuilt at a past moment from the day's ticks.

#include "securities/RealDataAtTime.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Checks that BuildRealDataAtTime rebuilds a realtime record as it stood at a given moment. The
// fixture gives a stock and an index a live record, from which previous close, open and the 5-day
// average volume are carried over. A test hands its ticks over through GiveTicks, asks for a time,
// and compares the slots of the output vector; the return value is the number of ticks used. The
// walk also writes a direction flag into the ticks it uses, so the tests compare the ticks too.
const uint32_t kDay = marketgen::ChinaDay(2026, 12, 14);
const std::vector<SSessionHHMM> kSessions = {{930, 1130}, {1300, 1500}};
constexpr float kPrevClose = 10.0f;
constexpr float kOpen = 10.05f;
// Spread over the 240 minutes of the two sessions this is 1,000 a minute, which keeps the volume
// ratio easy to work out.
constexpr float kFiveDayAvg = 240000.0f;

uint32_t FlagsOf(const STickData& t)
{
    // Copies the raw four bytes, so flags compare bit for bit whatever type the member has.
    uint32_t f;
    std::memcpy(&f, &t.flags, 4);
    return f;
}

class RealDataAtTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Opened());
        stock = market.Add("SH600000", "浦发银行");
        index = market.Add("SH000001", "上证指数");
        ASSERT_NE(stock, nullptr);
        ASSERT_NE(index, nullptr);
        // The last test depends on this code being classed as an index.
        ASSERT_TRUE(index->IsIndex());
        for (CSecurities* s : {stock, index}) {
            ASSERT_TRUE(s->HasRealData());
            SRealData* r = s->GetRealData();
            r->Set(REAL_PREVCLOSE, kPrevClose);
            r->Set(REAL_OPEN, kOpen);
            r->Set(REAL_5DAYAVGVOL, kFiveDayAvg);
            r->Set(REAL_LAST, 99.0f); // the current quote must not leak into the past
            r->Set(REAL_VOLUME, 9.9e7f);
        }
    }

    void GiveTicks(CSecurities& s, std::vector<STickData>& ticks)
    {
        // The security gets pointers into the caller's vector, not copies. The vector must outlive
        // their use and must not reallocate.
        s.TickPointers().clear();
        for (STickData& t : ticks)
            s.TickPointers().push_back(&t);
    }

    // Only previous close, open and the 5-day average volume are set.
    static void ExpectOnlyCarriedSlots(const std::vector<float>& out)
    {
        // A failure here leaves just this helper, before the loop could read past the end of a
        // short vector.
        ASSERT_EQ(out.size(), size_t(kRealFieldCount));
        for (int i = 0; i < kRealFieldCount; ++i) {
            const float expected = i == REAL_PREVCLOSE ? kPrevClose
                                   : i == REAL_OPEN    ? kOpen
                                   : i == REAL_5DAYAVGVOL ? kFiveDayAvg
                                                          : 0.0f;
            EXPECT_EQ(out[i], expected) << "slot " << i;
        }
    }

    // Comes before market, which takes its data folder from it.
    TempDir dir;
    marketgen::CTestMarket market{{.tradingDate = kDay, .dataFolder = dir.Path(), .open = true}};
    CSecuritiesList& list = market.list;
    CSecurities* stock = nullptr;
    CSecurities* index = nullptr;
};

TEST_F(RealDataAtTimeTest, WithoutTicksOrBeforeTheFirstOnlyTheCarriedSlotsAreSet)
{
    // The output starts with 3 elements here and with 80 further down; both times it has to end up
    // with kRealFieldCount.
    std::vector<float> out(3, 7.0f); // whatever was there is replaced
    EXPECT_EQ(BuildRealDataAtTime(*stock, out, kDay + 15 * 3600), 0);
    ExpectOnlyCarriedSlots(out);

    std::vector<STickData> ticks = marketgen::MakeTicks(11, kSessions, kDay, kPrevClose, 20);
    ASSERT_FALSE(ticks.empty());
    const std::vector<STickData> before = ticks;
    GiveTicks(*stock, ticks);
    out.assign(80, 5.0f);
    // One second before the first tick no tick counts, so the flags must stay as they were too.
    EXPECT_EQ(BuildRealDataAtTime(*stock, out, ticks.front().time - 1), 0);
    ExpectOnlyCarriedSlots(out);
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(FlagsOf(ticks[i]), FlagsOf(before[i])) << "tick " << i;
}

// Times before, at, between and after the ticks: the record is that of the
// last tick at or before the time, with sums over the ticks up to it.
TEST_F(RealDataAtTimeTest, RecordOfTheLastTickAtOrBeforeTheTime)
{
    std::vector<STickData> ticks = marketgen::MakeTicks(5, kSessions, kDay, kPrevClose, 200);
    ASSERT_EQ(ticks.size(), 200u);
    const std::vector<STickData> original = ticks;
    GiveTicks(*stock, ticks);

    const uint32_t times[] = {
        ticks[0].time,                  // exactly the first tick
        ticks[57].time,                 // exactly a tick in the morning
        (ticks[120].time + ticks[121].time) / 2, // between two ticks
        marketgen::ChinaTimeOf(2026, 12, 14, 12, 15), // the lunch break
        ticks.back().time,              // the last tick
        kDay + 86399,                   // after the last tick
    };
    for (uint32_t t : times) {
        SCOPED_TRACE(t);
        // Undoes the flags written for the previous time. The size is the same, so the elements
        // stay where they are and the pointers given to the stock remain good.
        ticks = original;
        // Counts instead of searching, so the expected number does not lean on the method under
        // test.
        const size_t n = size_t(std::count_if(ticks.begin(), ticks.end(), [&](const STickData& k) { return k.time <= t; }));
        ASSERT_GE(n, 1u);
        std::vector<float> out;
        EXPECT_EQ(BuildRealDataAtTime(*stock, out, t), int(n));
        ASSERT_EQ(out.size(), size_t(kRealFieldCount));
        const STickData& last = ticks[n - 1];

        // High and low come from the ticks alone; the carried open of 10.05 is not mixed in. At
        // the first tick both equal its price.
        float high = ticks[0].price, low = ticks[0].price;
        for (size_t i = 0; i < n; ++i) {
            high = std::max(high, ticks[i].price);
            low = std::min(low, ticks[i].price);
        }
        // The slot is a float and may round a large time, so the expected value goes through the
        // same conversion.
        EXPECT_EQ(out[REAL_TIME], float(last.time));
        EXPECT_EQ(out[REAL_PREVCLOSE], kPrevClose);
        EXPECT_EQ(out[REAL_OPEN], kOpen);
        EXPECT_EQ(out[REAL_HIGH], high);
        EXPECT_EQ(out[REAL_LOW], low);
        EXPECT_EQ(out[REAL_LAST], last.price);
        EXPECT_EQ(out[REAL_VOLUME], last.volume);
        EXPECT_EQ(out[REAL_AMOUNT], last.amount);
        EXPECT_FLOAT_EQ(out[30], last.price - kPrevClose);
        EXPECT_FLOAT_EQ(out[31], (last.price - kPrevClose) / kPrevClose * 100);
        EXPECT_FLOAT_EQ(out[32], (high - low) / kPrevClose * 100);
        // Tick volumes are running totals, so the latest trade is the difference of the last two.
        // The first tick has none before it and counts whole.
        EXPECT_EQ(out[28], n > 1 ? last.volume - ticks[n - 2].volume : last.volume);
        EXPECT_FLOAT_EQ(out[41] + out[42], last.volume); // every trade is inner or outer
        EXPECT_EQ(out[50], float(n));
        EXPECT_FLOAT_EQ(out[51], last.volume / float(n));
        // A volume-weighted mean of the trade prices cannot leave the range between low and high.
        EXPECT_GE(out[29], low);
        EXPECT_LE(out[29], high);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out[REAL_BIDPRICE1 + i], last.bidPrice[i]);
            EXPECT_EQ(out[REAL_BIDVOL1 + i], last.bidVolume[i]);
            EXPECT_EQ(out[REAL_ASKPRICE1 + i], last.askPrice[i]);
            EXPECT_EQ(out[REAL_ASKVOL1 + i], last.askVolume[i]);
        }
        const float bids = last.bidVolume[0] + last.bidVolume[1] + last.bidVolume[2];
        const float asks = last.askVolume[0] + last.askVolume[1] + last.askVolume[2];
        EXPECT_EQ(out[36], last.bidPrice[0]);
        EXPECT_EQ(out[37], last.askPrice[0]);
        EXPECT_EQ(out[34], bids);
        EXPECT_EQ(out[35], asks);
        EXPECT_EQ(out[39], bids - asks);
        // The difference of the two sides as a percentage of their sum, from -100 with no bids to
        // 100 with no asks.
        EXPECT_FLOAT_EQ(out[38], (bids - asks) / (bids + asks) * 100);
        const uint32_t m = stock->GetMarket()->GetMinuteIndex(last.time, false);
        // In minute 0 the expected volume would be zero and the ratio undefined, so it is compared
        // from minute 1 on.
        if (m >= 1) {
            EXPECT_FLOAT_EQ(out[40], last.volume / (kFiveDayAvg / 240.0f * float(m)));
        }
        // Ticks after the time keep their flags.
        for (size_t i = n; i < ticks.size(); ++i)
            ASSERT_EQ(FlagsOf(ticks[i]), FlagsOf(original[i])) << "tick " << i;
    }
}

// Up to the last tick the walk agrees with the live inner/outer count,
// including the flag each tick gets.
TEST_F(RealDataAtTimeTest, AfterTheLastTickInnerAndOuterMatchTheLiveCount)
{
    std::vector<STickData> ticks = marketgen::MakeTicks(9, kSessions, kDay, kPrevClose, 300);
    GiveTicks(*stock, ticks);
    std::vector<float> out;
    ASSERT_EQ(BuildRealDataAtTime(*stock, out, kDay + 86399), 300);
    // Kept because the live count below writes its flags into the same ticks.
    const std::vector<STickData> recalled = ticks;

    SRealData* rec = stock->GetRealData();
    // Cleared so that the live count starts from zero, as the rebuilt one does.
    rec->Set(41, 0);
    rec->Set(42, 0);
    UpdateInnerOuterVolume(*stock);
    EXPECT_FLOAT_EQ(out[41], rec->Get(41));
    EXPECT_FLOAT_EQ(out[42], rec->Get(42));
    EXPECT_EQ(out[47], rec->Get(47));
    // Compares the outer bit alone, the one that holds the direction.
    for (size_t i = 0; i < ticks.size(); ++i)
        ASSERT_EQ(FlagsOf(ticks[i]) & TICKFLAG_OUTER, FlagsOf(recalled[i]) & TICKFLAG_OUTER) << "tick " << i;
}

TEST_F(RealDataAtTimeTest, HandBuiltTicksGiveDirectionsAveragesAndVolumeRatio)
{
    stock->Capital()[CAPITAL_FLOAT] = 50.0f; // 500,000 shares: 5,000 lots of 100
    auto at = [](int h, int m, int s) { return marketgen::ChinaTimeOf(2026, 12, 14, h, m, s); };
    // Fields are time, price, running volume and running amount, then bid prices and volumes, ask
    // prices and volumes, and flags. The trades are thus 100, 200, 100 and 600.
    std::vector<STickData> ticks(4);
    ticks[0] = {at(9, 30, 10), 10.0f, 100, 1000, {}, {}, {}, {}, 0};   // first: outer
    ticks[1] = {at(9, 45, 0), 9.9f, 300, 2980, {}, {}, {}, {}, 0};     // down: inner 200
    // Follows the down tick and counts as inner although its flag says outer, so a stale flag has
    // to be cleared, not just left unset.
    ticks[2] = {at(9, 59, 0), 9.9f, 400, 3970, {}, {}, {}, {}, TICKFLAG_OUTER}; // unchanged: inner 100
    ticks[3] = {at(10, 0, 30), 10.2f, 1000, 10090, {10.19f, 10.18f, 10.17f}, {30, 20, 10},
                {10.21f, 10.22f, 10.23f}, {5, 5, 0}, 0};                 // up: outer 600
    GiveTicks(*stock, ticks);

    std::vector<float> out;
    ASSERT_EQ(BuildRealDataAtTime(*stock, out, at(10, 0, 59)), 4);
    // Outer is 100 + 600 and inner 200 + 100, together the day's volume of 1,000.
    EXPECT_FLOAT_EQ(out[42], 700);
    EXPECT_FLOAT_EQ(out[41], 300);
    // 1 because the last trade was outer.
    EXPECT_EQ(out[47], 1.0f);
    EXPECT_EQ(FlagsOf(ticks[0]) & TICKFLAG_OUTER, uint32_t(TICKFLAG_OUTER));
    EXPECT_EQ(FlagsOf(ticks[1]) & TICKFLAG_OUTER, 0u);
    EXPECT_EQ(FlagsOf(ticks[2]) & TICKFLAG_OUTER, 0u);
    EXPECT_EQ(FlagsOf(ticks[3]) & TICKFLAG_OUTER, uint32_t(TICKFLAG_OUTER));
    EXPECT_FLOAT_EQ(out[3], 10.2f);
    EXPECT_FLOAT_EQ(out[4], 9.9f);
    EXPECT_FLOAT_EQ(out[28], 600);
    // Average price weighs each trade by its own volume, not the day's running total.
    EXPECT_FLOAT_EQ(out[29], (100 * 10.0f + 200 * 9.9f + 100 * 9.9f + 600 * 10.2f) / 1000);
    // 1,000 shares over 4 ticks.
    EXPECT_FLOAT_EQ(out[51], 250);
    // 1,000 of 500,000 shares is 0.2 percent, the same number as shares traded over lots
    // outstanding.
    EXPECT_FLOAT_EQ(out[43], 1000.0f / 5000.0f);
    // 1,000 shares a minute on average; 30 minutes traded by 10:00:30.
    EXPECT_FLOAT_EQ(out[40], 1000.0f / (1000.0f * 30));
    EXPECT_FLOAT_EQ(out[34], 60);
    EXPECT_FLOAT_EQ(out[35], 10);
    // Bids of 60 against asks of 10 give 50 / 70, about 71.4 percent.
    EXPECT_FLOAT_EQ(out[38], 50.0f / 70.0f * 100);

    // Without a previous close there is no change, percent or amplitude.
    stock->GetRealData()->Set(REAL_PREVCLOSE, 0);
    // Just the ticks of 9:30:10 and 9:45:00 lie at or before 9:50. The last price is still filled
    // in, and zeros stand where a division by the previous close would be.
    ASSERT_EQ(BuildRealDataAtTime(*stock, out, at(9, 50, 0)), 2);
    EXPECT_EQ(out[30], 0.0f);
    EXPECT_EQ(out[31], 0.0f);
    EXPECT_EQ(out[32], 0.0f);
    EXPECT_FLOAT_EQ(out[5], 9.9f);
}

TEST_F(RealDataAtTimeTest, AnIndexHasNoVolumeOrOrderBook)
{
    std::vector<STickData> ticks = marketgen::MakeTicks(3, kSessions, kDay, kPrevClose, 30);
    GiveTicks(*index, ticks);
    std::vector<float> out;
    ASSERT_EQ(BuildRealDataAtTime(*index, out, kDay + 86399), 30);
    EXPECT_EQ(out[REAL_LAST], ticks.back().price);
    EXPECT_EQ(out[REAL_AMOUNT], ticks.back().amount);
    EXPECT_EQ(out[50], 30.0f);
    // The ticks do carry volumes, but for an index these slots stay zero, and so do the ones
    // derived from them: order sums, best prices, order ratio, volume ratio and turnover.
    for (int slot : std::vector<int>{REAL_VOLUME, REAL_BIDPRICE1, REAL_BIDVOL1, REAL_ASKPRICE1, REAL_ASKVOL1, 34, 35, 36, 37, 38, 40, 43})
        EXPECT_EQ(out[slot], 0.0f) << "slot " << slot;
}

} // namespace

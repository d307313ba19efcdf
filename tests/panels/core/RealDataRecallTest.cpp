// The intraday quote recall's rebuild: minute -1 is the day's last minute,
// a K-line chart or a chart without records recalls nothing, and a minute
// takes the ticks up to its end.

#include "panels/RealDataRecall.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const uint32_t kDay = marketgen::ChinaDay(2026, 12, 14);

TEST(RealDataRecall, TheMinuteOfTheRecall)
{
    TempDir dir;
    marketgen::CTestMarket market{{.tradingDate = kDay, .dataFolder = dir.Path(), .open = true}};
    CSecurities* stock = market.Add("SH600000", "浦发银行");
    // The market is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_TRUE(stock && stock->GetMarket());
    CSecMarket& m = *stock->GetMarket();
    std::vector<STickData> ticks(3, STickData{});
    for (int i = 0; i < 3; ++i) {
        // Each tick lies 30 seconds before the time of its minute index, so minute i takes the
        // ticks up to number i.
        ticks[i].time = m.MinuteIndexToTime(static_cast<uint32_t>(i)) - 30;
        ticks[i].price = 10.0f + 0.01f * i;
        ticks[i].volume = 100.0f * (i + 1);
    }
    // The security receives pointers into the vector, which already has its full size; growing it
    // afterwards would invalidate them.
    for (STickData& t : ticks)
        stock->TickPointers().push_back(&t);
    CRealDataRecall recall;
    ASSERT_TRUE(recall.Load(stock, true, 240, -1));
    EXPECT_EQ(recall.Time(), m.MinuteIndexToTime(m.GetTotalMinutes() - 1)) << "-1: the last minute";
    EXPECT_FLOAT_EQ(recall.Value(16), 10.02f) << "the last tick's price";
    ASSERT_TRUE(recall.Load(stock, true, 240, 1));
    // Minute 1 takes ticks 0 and 1, whose last price is 10.01; the 10.02 of minute 2 must not show
    // yet.
    EXPECT_FLOAT_EQ(recall.Value(16), 10.01f) << "the ticks up to the minute's end";
    EXPECT_FALSE(recall.Load(stock, false, 240, 1)) << "a K-line chart recalls nothing";
    // A failed load also drops what the previous one held, so no old values remain readable.
    EXPECT_FALSE(recall.Loaded());
    EXPECT_EQ(recall.Value(16), 0.0f);
    EXPECT_FALSE(recall.Load(stock, true, 0, 1)) << "no records";
    EXPECT_FALSE(recall.Load(nullptr, true, 240, 1));
    // The market was declared before the ticks and is destroyed after them, so the security must
    // let go of the pointers while they are still valid.
    stock->TickPointers().clear();
}

} // namespace

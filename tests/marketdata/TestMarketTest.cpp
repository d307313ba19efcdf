// The shared in-memory market: N generated securities, each with its own day
// bars read through the history readers and its own ticks of the trading day,
// realtime records when opened, and the bar store gone with the market.

#include "foundation/util/DataCycle.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace marketgen;

TEST(TestMarket, GeneratedSecuritiesCarryTheirOwnBarsAndTicks)
{
    const uint32_t day = ChinaDay(2024, 6, 3);
    TempDir data;
    {
        CTestMarket market({.tradingDate = day, .dataFolder = data.Path(), .open = true, .seed = 9, .securities = 40,
                            .dayBars = 30, .ticks = 50});
        ASSERT_TRUE(market.Opened());
        ASSERT_EQ(market.Generated().size(), 40u);
        std::set<float> lastCloses;
        for (CSecurities* s : market.Generated()) {
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->HasRealData()) << s->GetFullCode();
            const BarSnapshot bars = LoadBaseHisData(*s, CYCLE_DAY, 0);
            ASSERT_NE(bars, nullptr);
            // Suspended days leave a few weekdays without a bar.
            ASSERT_GE(bars->size(), 20u);
            ASSERT_LE(bars->size(), 30u);
            EXPECT_LT(bars->back().time, day);
            lastCloses.insert(bars->back().close);

            // Ticks made for one security stay put while the next ones are made.
            const std::vector<STickData*>& ticks = s->TickPointers();
            ASSERT_EQ(ticks.size(), 50u);
            for (size_t i = 0; i < ticks.size(); ++i) {
                ASSERT_GE(ticks[i]->time, day + 9 * 3600 + 30 * 60);
                ASSERT_LT(ticks[i]->time, day + 15 * 3600);
                if (i) {
                    ASSERT_GE(ticks[i]->time, ticks[i - 1]->time);
                }
            }
        }
        EXPECT_GT(lastCloses.size(), 30u); // each security walks on its own
        EXPECT_EQ(GetHisBarStore(), &market.bars);
    }
    EXPECT_EQ(GetHisBarStore(), nullptr);
}

} // namespace

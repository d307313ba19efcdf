// The trade simulation on a few hand-made bars, where each shows a rule:
// the next bar's open on the bar before the last, repeated entries with all
// the money, a half close rounded, the target-profit stop under the close
// and under the touch, a loss of 0, the time of actions, the stop on the
// last bar with the next bar's open, a lot size of 0.

#include "TradeTestFixtures.h"

#include "tradesystest/TradeKind.h"
#include "tradesystest/TradeSysEstItem.h"

#include <gtest/gtest.h>

using namespace tradetest;

namespace {

// Feeds signal words straight into the simulation, so that a test controls each bar and each
// signal without compiling a formula. A test sets the model's rules first, then calls Run, which
// wires bars, item and cash into the model and simulates, and then reads the trades and the item's
// statistics. The model and the item keep pointers to the other members, so an object must stay
// where it was built. The tests use a new object for each simulation. With no fees the expected
// prices and profits can be worked out by hand.
struct SSimulation {
    CTradeSysBaseModel model;
    CSecurities security{nullptr, "600000", "浦发银行"};
    SHisDataList bars;
    CTradeSysEstItem item;

    SSimulation()
    {
        model.m_fBuyFee = 0;
        model.m_fSellFee = 0;
        model.m_nSuccessBars = 20;
        model.m_fSuccessProfit = 10;
    }
    // Simulates the signal words over all bars (a non-trading-system entry signal
    // is any non-zero word).
    void Run(const std::vector<SHisData>& rows, std::vector<int> words, bool tradingSystem = false)
    {
        bars.Assign(rows);
        bars.SetCycle(8);
        item.m_pSecurity = &security;
        item.ResetSimulationState();
        item.m_nStartBar = 0;
        item.m_nEndBar = bars.GetCount() - 1;
        model.SetBarList(&bars);
        model.SetCurrentItem(&item);
        // Buying is paid from this cash, so it has to be filled before Simulate.
        model.SetCash(float(model.m_nInitialCapital));
        model.Simulate(words.data(), 0, bars.GetCount() - 1, tradingSystem);
    }
    const std::vector<STradeRecord>& Trades() const { return model.m_arrTrades; }
};

TEST(TradeSimulation, NextOpenOnTheBarBeforeTheLastIsBookedAtTheLastBarAndForceClosed)
{
    SSimulation s;
    // 6 is the next bar's open. The signal on bar 3 therefore buys on bar 4 at 12, and as bar 4 is
    // the last one, the position is closed there at its close of 12.5. Both trades carry the time
    // of bar 4, not that of the signal.
    s.model.m_nPriceKinds[TRADE_PRICE_LONG_ENTRY] = 6;
    s.Run(MakeBars({{10, 10, 10, 10}, {10, 10, 10, 10}, {10, 10, 10, 10}, {10, 10, 10, 10}, {12, 13, 11, 12.5f}}),
          {0, 0, 0, 1, 0});
    ASSERT_EQ(s.Trades().size(), 2u);
    EXPECT_EQ(s.Trades()[0].kind, TRADE_LONG_BUY);
    EXPECT_EQ(s.Trades()[0].time, kFirstDay + 4 * kDay);
    EXPECT_FLOAT_EQ(s.Trades()[0].price, 12);
    EXPECT_EQ(s.Trades()[1].kind, TRADE_LONG_CLOSE);
    EXPECT_EQ(s.Trades()[1].time, kFirstDay + 4 * kDay);
    EXPECT_FLOAT_EQ(s.Trades()[1].price, 12.5f);
    EXPECT_FLOAT_EQ(s.Trades()[1].shares, -s.Trades()[0].shares);
    EXPECT_EQ(s.item.Int(TS_CLOSES), 1);
}

TEST(TradeSimulation, AllMoneyRepeatBuysWithTheCashLeft)
{
    SSimulation s;
    s.model.m_fBuyFee = 0.3f;
    // 1,000,000 / 10.03 gives 99700 shares; the 9.09 left buys 9 at 1.00.
    s.Run(MakeBars({{10, 10, 10, 10}, {1, 1, 1, 1}, {1, 1, 1, 1}}), {1, 1, 0});
    // The third trade is the close on the last bar, which brings the position back to 0. The
    // repeat is booked with the same kind as the first buy, and both count as signals.
    ASSERT_EQ(s.Trades().size(), 3u);
    EXPECT_FLOAT_EQ(s.Trades()[0].shares, 99700);
    EXPECT_EQ(s.Trades()[1].kind, TRADE_LONG_BUY);
    EXPECT_FLOAT_EQ(s.Trades()[1].shares, 9);
    EXPECT_FLOAT_EQ(s.item.m_fPosition[0], 0);
    EXPECT_EQ(s.item.Int(TS_SIGNALS), 2);
}

TEST(TradeSimulation, HalfProportionClosesHalfRoundedAndTheRestAtTheEnd)
{
    SSimulation s;
    // Mode 3 buys a fixed number of shares, here an odd one so that the rounding shows: half of
    // 101 is 50.5, which closes 51 and leaves 50 for the last bar.
    s.model.m_wMoneyMode = 3;
    s.model.m_fAmountPerBuy = 101;
    s.model.m_nStopFlags[TRADE_STOP_TARGET_PROFIT] = 1;
    s.model.m_fCloseProportion[TRADE_STOP_TARGET_PROFIT] = 0.5f;
    s.model.m_nStopConditionPrice = 0;
    // The entry is at 10 and the close of 11.5 on bar 1 is past the target of 11, so the stop
    // triggers there.
    s.Run(MakeBars({{10, 10, 10, 10}, {10, 12, 10, 11.5f}, {11, 11, 11, 11}}), {1, 0, 0});
    ASSERT_EQ(s.Trades().size(), 3u);
    EXPECT_FLOAT_EQ(s.Trades()[0].shares, 101);
    EXPECT_EQ(s.Trades()[1].kind, TRADE_LONG_CLOSE_TARGET_PROFIT);
    EXPECT_FLOAT_EQ(s.Trades()[1].shares, -51);
    EXPECT_EQ(s.Trades()[2].kind, TRADE_LONG_CLOSE);
    EXPECT_FLOAT_EQ(s.Trades()[2].shares, -50);
}

// The bar is the index of the bar at which the close must be booked, which for the next open is
// one after the bar that triggered it.
struct STargetCase {
    const char* name;
    int conditionPrice, closingPrice;
    uint32_t bar;
    float price;
};

TEST(TradeSimulation, TargetProfitUnderTheCloseAndUnderTheTouch)
{
    // The entry is at 10 and the target at 11. Bar 1 touches it with a high of 11.5 but closes at
    // 10.5, so only the touch condition triggers there; the close condition waits for 11.2 on bar
    // 2. After a touch the closing price decides between 11.0, the close of 10.5, and the open of
    // 10.8 on bar 2.
    const STargetCase cases[] = {
        {"close condition, close price", 0, 0, 2, 11.2f},
        {"touch condition, stop price", 1, 1, 1, 11.0f},
        {"touch condition, close price", 1, 0, 1, 10.5f},
        {"touch condition, next open", 1, 2, 2, 10.8f},
    };
    for (const STargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        SSimulation s;
        s.model.m_nStopFlags[TRADE_STOP_TARGET_PROFIT] = 1;
        s.model.m_nStopConditionPrice = c.conditionPrice;
        s.model.m_nStopClosingPrice = c.closingPrice;
        s.Run(MakeBars({{10, 10, 10, 10}, {10, 11.5f, 10, 10.5f}, {10.8f, 11.3f, 10.6f, 11.2f}, {11, 11, 11, 11}}),
              {1, 0, 0, 0});
        // The stop closes the whole position, so the last bar has nothing left to close.
        ASSERT_EQ(s.Trades().size(), 2u);
        EXPECT_EQ(s.Trades()[1].kind, TRADE_LONG_CLOSE_TARGET_PROFIT);
        EXPECT_EQ(s.Trades()[1].time, kFirstDay + c.bar * kDay);
        EXPECT_FLOAT_EQ(s.Trades()[1].price, c.price);
    }
}

TEST(TradeSimulation, ALossOfExactlyZeroIsACloseButNeitherWinNorLoss)
{
    SSimulation s;
    // Relies on the fees being 0: bought and closed at 10, any fee would turn the result into a
    // loss.
    s.Run(FlatBars(10, {0, 0, 0}), {1, 0, 0});
    ASSERT_EQ(s.Trades().size(), 2u);
    EXPECT_FLOAT_EQ(s.Trades()[1].profit, 0);
    EXPECT_EQ(s.item.Int(TS_CLOSES), 1);
    EXPECT_EQ(s.item.Int(TS_WINNING_CLOSES), 0);
    EXPECT_EQ(s.item.Int(TS_LOSING_CLOSES), 0);
}

TEST(TradeSimulation, ActionsOfOneBarShareItsTimeAndAnEarlierTimeFollowsThePrevious)
{
    SSimulation s;
    // A run without signals books nothing, but it connects the model with its bars and item before
    // AddTrade is called directly.
    s.Run(FlatBars(10, {0, 0}), {0, 0});
    s.model.AddTrade(1000, TRADE_LONG_BUY, 10, 100);
    s.model.AddTrade(1000, TRADE_LONG_SELL, 10, 50);
    s.model.AddTrade(400, TRADE_LONG_SELL, 10, 50);
    ASSERT_EQ(s.Trades().size(), 3u);
    EXPECT_EQ(s.Trades()[0].time, 1000u);
    EXPECT_EQ(s.Trades()[1].time, 1000u);
    // A time before the previous trade's is replaced by the previous time plus one, so 400 after
    // 1000 becomes 1001 and the list stays in order of time.
    EXPECT_EQ(s.Trades()[2].time, 1001u);
}

TEST(TradeSimulation, AStopOnTheLastBarWithTheNextOpenClosesAtThatBarsClose)
{
    SSimulation s;
    s.model.m_nStopFlags[TRADE_STOP_TARGET_PERIOD] = 1;
    // The entry on bar 0 reaches two bars on bar 2, the last one. There is no next open to close
    // at, so that bar's close of 10.5 is used, and the trade keeps the stop's kind instead of that
    // of the ordinary close at the end.
    s.model.m_nTargetPeriod = 2;
    s.model.m_nStopClosingPrice = 2;
    s.Run(MakeBars({{10, 10, 10, 10}, {10, 10, 10, 10}, {10, 10, 10, 10.5f}}), {1, 0, 0});
    ASSERT_EQ(s.Trades().size(), 2u);
    EXPECT_EQ(s.Trades()[1].kind, TRADE_LONG_CLOSE_TARGET_PERIOD);
    EXPECT_EQ(s.Trades()[1].time, kFirstDay + 2 * kDay);
    EXPECT_FLOAT_EQ(s.Trades()[1].price, 10.5f);
}

TEST(TradeSimulation, ALotSizeOfZeroTradesSingleShares)
{
    SSimulation s;
    // The security is built from a code and a name alone and has no lot size. The check makes sure
    // that the case really tests 0.
    ASSERT_EQ(s.security.GetLotSize(), 0);
    s.model.m_wMoneyMode = 2;
    s.model.m_fAmountPerBuy = 1234;
    s.Run(FlatBars(10, {0, 0}), {1, 0});
    ASSERT_FALSE(s.Trades().empty());
    // 1234 / 10 = 123.4, cut to 123 whole shares. Rounding to lots of a hundred would have given
    // 100.
    EXPECT_FLOAT_EQ(s.Trades()[0].shares, 123);
}

TEST(TradeSimulation, ProfitFactorAndGainLossRatioUseMagnitudes)
{
    SSimulation s;
    // The statistics are computed from an item filled by hand, without a simulation. Losses are
    // stored as negative sums, so the signs matter here.
    s.item.Float(TS_TOTAL_GAIN) = 100;
    s.item.Float(TS_TOTAL_LOSS) = -50;
    s.item.Int(TS_WINNING_CLOSES) = 1;
    s.item.Int(TS_LOSING_CLOSES) = 1;
    s.item.Int(TS_CLOSES) = 2;
    ComputeTradeStats(&s.item);
    // One third is (100 - 50) / (100 + 50), with the loss entering the divisor by its size; adding
    // it with its sign would give 50 / 50 = 1. The average loss stays negative, so the ratio below
    // negates it to get 100 / 50 = 2.
    EXPECT_NEAR(s.item.Float(TS_PROFIT_FACTOR), 1.0f / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ(s.item.Float(TS_AVERAGE_GAIN) / -s.item.Float(TS_AVERAGE_LOSS), 2.0f);
}

} // namespace

// The trade simulation of one security: entries by the buy and money
// rules, exits by exit signals, the five stops with partial closes, the
// forced close at the last bar, and the per-bar and signal statistics.

#include "tradesystest/TradeSysTester.h"

#include "formula/core/BarPrice.h"
#include "securities/Securities.h"
#include "tradesystest/TradeKind.h"
#include "tradesystest/TradeSysEstItem.h"

#include <algorithm>
#include <cfloat>

namespace {

// Copies pointers, not bars: the list is valid only as long as the bars stay where they are.
std::vector<SHisData*> BarPointerList(const SHisDataList& bars)
{
    std::vector<SHisData*> out(size_t(bars.GetCount()));
    for (int i = 0; i < bars.GetCount(); ++i)
        out[size_t(i)] = const_cast<SHisData*>(bars.GetBar(i));
    return out;
}

// Indexed by side (0 long, 1 short) and then by the stop that fired, so the columns must follow
// the order of the TRADE_STOP_ constants.
constexpr uint32_t kStopKinds[2][kTradeStopCount] = {
    {TRADE_LONG_CLOSE_TARGET_PERIOD, TRADE_LONG_CLOSE_TARGET_PROFIT, TRADE_LONG_CLOSE_MAX_LOSS, TRADE_LONG_CLOSE_DRAWDOWN, TRADE_LONG_CLOSE_SIDEWAYS},
    {TRADE_SHORT_CLOSE_TARGET_PERIOD, TRADE_SHORT_CLOSE_TARGET_PROFIT, TRADE_SHORT_CLOSE_MAX_LOSS, TRADE_SHORT_CLOSE_DRAWDOWN,
     TRADE_SHORT_CLOSE_SIDEWAYS},
};

} // namespace

// Walks the bars first..last once, words[i] being the signal of bar i. A bar with a signal, and
// the last bar in any case, is handled in a fixed order: stops since the previous handled bar,
// then the forced close, an exit or an entry. Cash, positions and statistics live in the tester
// and its item and are carried on, not reset here.
void CTradeSysTester::Simulate(const int* words, int first, int last, bool tradingSystem)
{
    CTradeSysEstItem* item = m_pItem;
    if (!item || !item->m_pSecurity || !words)
        return;
    const STradeTestSettings& set = *m_set;
    const SHisDataList& bars = *m_pBars;
    const int count = bars.GetCount();
    if (first < 0 || last < first || last >= count)
        return;
    const std::vector<SHisData*> pointers = BarPointerList(bars);
    const SHisData* data = bars.Bars().data();
    const double rb = set.m_fBuyFee / 100.0;
    // A kind without a lot size trades single shares.
    int lot = item->m_pSecurity->GetLotSize();
    if (lot <= 0)
        lot = 1;
    // The last handled bar; WalkStops goes on from the bar after it, so no bar is walked twice.
    int previous = -1;
    // Per side, the bar where the present run of entries began, or -1 when the next entry is a
    // first one.
    int runStart[2] = {-1, -1};
    float lastMoney[2] = {0, 0};
    float lastPrice = 0;

    for (int i = first; i <= last; ++i) {
        const SHisData& bar = data[i];
        // These are the shares booked before this bar is handled.
        const int held = ShareCount(item->m_fPosition[0]) + ShareCount(item->m_fPosition[1]);
        if (held > 0) {
            item->Float(TS_AVERAGE_SHARES) += float(held);
            const double value = double(held) * bar.close;
            // The share of the position in all assets: 1000 shares at 10 beside 10000 in cash is
            // 50 percent. The two averages only gather sums in this loop.
            const float ratio = float(value / (value + m_fCash) * 100.0);
            item->Float(TS_AVERAGE_POSITION) += ratio;
            item->Float(TS_LARGEST_POSITION) = std::max(item->Float(TS_LARGEST_POSITION), ratio);
        } else {
            item->Int(TS_FLAT_BARS) += 1;
            // A bar with shares held does not reset this run; AddTrade does, at the close that
            // leaves both sides empty.
            item->m_nFlatRun += 1;
            item->Int(TS_LONGEST_FLAT) = std::max(item->Int(TS_LONGEST_FLAT), item->m_nFlatRun);
        }
        const int signal = words[i];
        // Stops on the bars skipped here are not lost: WalkStops catches up on them at the next
        // signal or at the last bar.
        if (i < last && signal == 0)
            continue;
        // For a trading system only entries count as signals; for other formulas every word other
        // than 0 does.
        if (signal != 0 && (!tradingSystem || (signal & (TRADE_SIGNAL_ENTER_LONG | TRADE_SIGNAL_ENTER_SHORT))))
            item->Int(TS_SIGNALS) += 1;
        // False on the last bar, and cleared by WalkStops when a stop closes shares on this very
        // bar, so that no buy follows it there.
        bool mayBuy = i < last;
        if (previous >= 0)
            for (int side = 0; side < 2; ++side)
                if (ShareCount(item->m_fPosition[side]) >= 1)
                    WalkStops(side, previous + 1, i, mayBuy, runStart);
        // The last bar closes whatever the stops left, at its close price, and its signal opens or
        // closes nothing more.
        if (i == last) {
            for (int side = 0; side < 2; ++side) {
                const int shares = ShareCount(item->m_fPosition[side]);
                if (shares < 1)
                    continue;
                // Must be set before AddTrade, which takes the holding time and the flat test from
                // it.
                item->m_nExitBar = i;
                AddTrade(bar.time, side ? TRADE_SHORT_CLOSE : TRADE_LONG_CLOSE, bar.close, float(shares));
            }
            previous = i;
            continue;
        }
        int side = 0;
        bool exit = false;
        if (tradingSystem) {
            side = (signal & (TRADE_SIGNAL_ENTER_SHORT | TRADE_SIGNAL_EXIT_SHORT)) ? 1 : 0;
            // An entry bit wins: a word with both an entry and an exit bit is handled as an entry.
            exit = !(signal & (TRADE_SIGNAL_ENTER_LONG | TRADE_SIGNAL_ENTER_SHORT));
        } else {
            // Other formulas have no exit signal, so their positions end only by a stop or at the
            // last bar.
            side = set.m_bLong == 0 ? 1 : 0;
        }
        if (exit) {
            const int kind = set.m_nPriceKinds[side ? TRADE_PRICE_SHORT_EXIT : TRADE_PRICE_LONG_EXIT];
            const float price = float(GetBarPriceOfKind(pointers, i, kind));
            // Price kinds from 5 up act on the next bar. It exists, because the last bar has
            // already been dealt with above.
            const int actionBar = kind >= 5 ? i + 1 : i;
            const int shares = ShareCount(item->m_fPosition[side]);
            if (shares >= 1) {
                runStart[side] = -1;
                item->m_nExitBar = actionBar;
                AddTrade(TimeOf(actionBar), side ? TRADE_SHORT_SELL : TRADE_LONG_SELL, price, float(shares));
            }
            previous = i;
            continue;
        }
        bool repeat = false;
        // The first entry of a side starts the run. A later one is a repeat only when both the
        // money mode and the consecutive mode are set; otherwise it is sized like a first buy.
        if (runStart[side] < 0) {
            runStart[side] = i;
        } else if (set.m_wMoneyMode != 0 && set.m_wConsecutiveMode != 0) {
            repeat = true;
            // The window counts from the run's first entry, which repeats do not move. With a
            // window of 5 and a start at bar 100, bars 101 to 104 are ignored and 105 may buy. An
            // ignored signal is not rated for success either.
            if (set.m_bIgnoreRepeats && i - runStart[side] < set.m_nIgnoreWindow) {
                previous = i;
                continue;
            }
        }
        int shares = 0;
        int actionBar = i;
        if (mayBuy) {
            const int kind = set.m_nPriceKinds[side ? TRADE_PRICE_SHORT_ENTRY : TRADE_PRICE_LONG_ENTRY];
            lastPrice = float(GetBarPriceOfKind(pointers, i, kind));
            actionBar = kind >= 5 ? i + 1 : i;
            float money = 0;
            // A repeat starts from the money of the entry before it, so changes add up: 10000 with
            // a change of 20 becomes 8000 and then 6400 in mode 2, or 12000 and then 14400 in mode
            // 3, as far as the cash goes.
            if (repeat) {
                money = lastMoney[side];
                if (set.m_wConsecutiveMode == 2)
                    money = float(money * (1.0 - set.m_fConsecutiveChange / 100.0));
                else if (set.m_wConsecutiveMode == 3)
                    money = float(money * (1.0 + set.m_fConsecutiveChange / 100.0));
                money = std::min(money, m_fCash);
            } else {
                // Mode 1 takes a percentage of the cash and mode 2 a fixed amount when there is
                // more cash than that. The other modes start from all the cash.
                money = m_fCash;
                if (set.m_wMoneyMode == 1)
                    money = std::min(money, float(m_fCash * (set.m_fAmountPerBuy / 100.0)));
                else if (set.m_wMoneyMode == 2 && m_fCash > set.m_fAmountPerBuy)
                    money = set.m_fAmountPerBuy;
            }
            lastMoney[side] = money;
            // The fee is part of the price per share, so the cash covers both: 10000 at a price of
            // 10 with a fee of 0.3 percent is 997 shares. The 0.1 keeps a rounding loss from
            // costing a share. Without a price nothing is bought.
            if (lastPrice > 0)
                shares = int(money / ((1.0 + rb) * lastPrice) + 0.1);
            // In mode 3 the amount is a number of shares and caps a first buy.
            if (set.m_wMoneyMode == 3 && !repeat && shares > set.m_fAmountPerBuy)
                shares = int(set.m_fAmountPerBuy + 0.1f);
            // Rounds down to whole lots: 997 shares with a lot of 100 become 900.
            if (shares > 0 && !set.m_bOddLots)
                shares -= shares % lot;
            if (shares > 0) {
                // An added buy moves both to the newest entry, and WalkStops measures prices and
                // bar counts from there.
                item->m_fEntryPrice[side] = lastPrice;
                item->m_nEntryBar[side] = actionBar;
            }
        }
        // The signal is rated even when no share could be bought, so the success counts also cover
        // signals that led to no trade.
        ChargeSignalSuccess(side, i, lastPrice, mayBuy ? TimeOf(actionBar) : bar.time);
        if (shares > 0) {
            item->m_nExitBar = actionBar;
            AddTrade(TimeOf(actionBar), side ? TRADE_SHORT_BUY : TRADE_LONG_BUY, lastPrice, float(shares));
        }
        previous = i;
    }
    // AddTrade counts the stretches; with none there is nothing to divide by and the average stays
    // as it was.
    if (item->m_nFlatStretches > 0)
        item->Float(TS_AVERAGE_FLAT) = float(item->Int(TS_FLAT_BARS) / item->m_nFlatStretches);
}

// Rates one entry signal by the prices after it. The threshold is the price at which closing would
// bring the success profit after fees. Each counter rises at most once per signal: one for any bar
// within the horizon, three for the closes 5, 10 and 20 days on, and one for the close
// m_nSuccessBars later. It changes these counters only, not cash or positions.
void CTradeSysTester::ChargeSignalSuccess(int side, int i, float price, uint32_t actionTime)
{
    CTradeSysEstItem* item = m_pItem;
    const STradeTestSettings& set = *m_set;
    const SHisDataList& bars = *m_pBars;
    const int count = bars.GetCount();
    const double rb = set.m_fBuyFee / 100.0, rs = set.m_fSellFee / 100.0, p = set.m_fSuccessProfit / 100.0;
    const bool isLong = side == 0;
    // A price of 10 with a success profit of 10 percent and no fees gives 11 for a long entry and
    // 9 for a short one. Fees of 0.1 percent each way push the long threshold to about 11.02.
    const float threshold = isLong ? float((1.0 + p) * (1.0 + rb) * price / (1.0 - rs))
                                   : float((1.0 - p) * (1.0 - rb) * price / (1.0 + rs));
    const SHisData* data = bars.Bars().data();
    const int successBars = std::max(set.m_nSuccessBars, 0);
    // The horizon ends at the last bar, and the break below keeps a signal from counting once per
    // bar.
    const int horizon = std::min(i + successBars, count - 1);
    for (int k = i + 1; k <= horizon; ++k) {
        const SHisData& b = data[k];
        if (isLong ? b.high > threshold : b.low < threshold) {
            item->m_fSuccessCount += 1;
            break;
        }
    }
    auto beats = [&](float close) {
        return isLong ? float(close / (1.0 - rs)) > threshold : float(close / (1.0 + rs)) < threshold;
    };
    // The distances of 5, 10 and 20 are days, so on other bars the action's place is looked up in
    // the daily list. When that list is empty, the test's own bars and index i stand in.
    const SHisDataList* daily = DayBars();
    int d = i;
    if (daily != m_pBars) {
        if (daily->GetCount() > 0)
            d = daily->FindTime(actionTime, false, 1);
        else
            daily = m_pBars;
    }
    float* counts[3] = {&item->m_fDay5Count, &item->m_fDay10Count, &item->m_fDay20Count};
    const int days[3] = {5, 10, 20};
    // A negative index, or a distance that runs past the daily list, adds nothing.
    for (int n = 0; n < 3; ++n)
        if (d >= 0 && d + days[n] < daily->GetCount() && beats(daily->Bars()[size_t(d + days[n])].close))
            *counts[n] += 1;
    // Unlike the three counts above, this one is measured in the test's own bars.
    if (i + successBars < count && beats(data[i + successBars].close))
        item->m_fTargetDayCount += 1;
}

// Follows one side's position over the bars from..to, records its best and worst floating result
// and books the closes its stops cause. A bar fires at most one stop, tried in the order target
// profit, maximum loss, drawdown, sideways, target period. The caller's mayBuy and runStart are
// changed when a close is booked.
void CTradeSysTester::WalkStops(int side, int from, int to, bool& mayBuy, int* runStart)
{
    CTradeSysEstItem* item = m_pItem;
    const STradeTestSettings& set = *m_set;
    const SHisDataList& bars = *m_pBars;
    const int count = bars.GetCount();
    const bool isLong = side == 0;
    const bool touch = set.m_nStopConditionPrice == 1;
    const double rb = set.m_fBuyFee / 100.0;
    // A local copy, so that a fired stop can be switched off for the rest of this call without
    // touching the settings. The best price and the drawdown count also start afresh with each
    // call.
    int flags[kTradeStopCount];
    bool anyStop = false;
    for (int k = 0; k < kTradeStopCount; ++k) {
        flags[k] = set.m_nStopFlags[k];
        anyStop = anyStop || flags[k] != 0;
    }
    const float entry = item->m_fEntryPrice[side];
    const double cost = isLong ? (1.0 + rb) * entry : (1.0 - rb) * entry;
    float best = entry, extreme = entry;
    int drawdownCount = 0;
    const SHisData* data = bars.Bars().data();
    // Shares are read again on each bar, because a stop may have closed part of the position, and
    // the walk ends when less than one is left.
    for (int j = from; j <= to && ShareCount(item->m_fPosition[side]) >= 1; ++j) {
        const SHisData& bar = data[j];
        const int shares = ShareCount(item->m_fPosition[side]);
        const double hn = bar.high * (1.0 - rb), ln = bar.low * (1.0 - rb);
        const float bestValue = float(isLong ? (hn - cost) * shares : (cost - ln) * shares);
        const float worstValue = float(isLong ? (ln - cost) * shares : (cost - hn) * shares);
        item->Float(TS_FLOAT_GAIN) = std::max(item->Float(TS_FLOAT_GAIN), bestValue);
        item->Float(TS_FLOAT_LOSS) = std::min(item->Float(TS_FLOAT_LOSS), worstValue);
        // The floating extremes are wanted without stops too, so this test comes after them.
        if (!anyStop)
            continue;
        float stopPrice = 0;
        int fired = -1;
        if (flags[TRADE_STOP_TARGET_PROFIT]) {
            // The target is a fraction, not a percentage like the fees: 0.1 on a cost of 10
            // without fees gives 11 for a long position and 9 for a short one.
            const float target = isLong ? float((1.0 + set.m_fTargetProfit) * cost / (1.0 - rb))
                                        : float((1.0 - set.m_fTargetProfit) * cost / (1.0 + rb));
            bool hit = false;
            // Without touch the close decides and is the stop price. With touch the bar's high or
            // low only has to reach the target, and the target is the stop price.
            if (!touch) {
                hit = isLong ? bar.close >= target : bar.close <= target;
                stopPrice = hit ? bar.close : 0;
            } else {
                hit = isLong ? bar.high >= target : bar.low <= target;
                stopPrice = hit ? target : 0;
            }
            if (hit) {
                fired = TRADE_STOP_TARGET_PROFIT;
                flags[fired] = 0;
            }
        }
        // Skipped when the profit target fired, so a bar that reaches both targets closes as a
        // profit.
        if (flags[TRADE_STOP_MAX_LOSS] && fired < 0) {
            const float target = isLong ? float((1.0 - set.m_fMaxLoss) * cost / (1.0 - rb))
                                        : float((1.0 + set.m_fMaxLoss) * cost / (1.0 + rb));
            bool hit = false;
            if (!touch) {
                hit = isLong ? bar.close <= target : bar.close >= target;
                stopPrice = hit ? bar.close : 0;
            } else {
                hit = isLong ? bar.low <= target : bar.high >= target;
                stopPrice = hit ? target : 0;
            }
            if (hit) {
                fired = TRADE_STOP_MAX_LOSS;
                flags[fired] = 0;
            }
        }
        if (flags[TRADE_STOP_DRAWDOWN]) {
            // Counts the bars since the best price and starts again at a new one. The best is
            // followed even on a bar where another stop fired. With a best of 20 and a drawdown of
            // 0.1, a long position fires at a low of 17.9, but only within m_nDrawdownBars bars of
            // that best.
            drawdownCount += 1;
            const float value = touch ? (isLong ? bar.high : bar.low) : bar.close;
            if (isLong ? value > best : value < best) {
                best = value;
                drawdownCount = 0;
            } else if (fired < 0 && drawdownCount <= set.m_nDrawdownBars && best != 0 &&
                       (isLong ? (best - bar.low) / best : (bar.high - best) / best) >= set.m_fDrawdown) {
                fired = TRADE_STOP_DRAWDOWN;
                flags[fired] = 0;
            }
        }
        if (flags[TRADE_STOP_SIDEWAYS] && fired < 0) {
            const float value = touch ? (isLong ? bar.high : bar.low) : bar.close;
            extreme = isLong ? std::max(extreme, value) : std::min(extreme, value);
            // Tested on one bar only: with an entry at bar 50 and 20 sideways bars, that is bar
            // 70. The stop fires if the furthest price walked so far has not passed the limit.
            if (j - item->m_nEntryBar[side] == set.m_nSidewaysBars) {
                const float limit = isLong ? float((1.0 + set.m_fSidewaysRise) * cost / (1.0 - rb))
                                           : float((1.0 - set.m_fSidewaysRise) * cost / (1.0 + rb));
                if (isLong ? extreme <= limit : extreme >= limit) {
                    stopPrice = bar.close;
                    fired = TRADE_STOP_SIDEWAYS;
                    flags[fired] = 0;
                }
            }
        }
        // Also bound to one exact bar, and last in order, so a price stop on the same bar takes
        // its place.
        if (flags[TRADE_STOP_TARGET_PERIOD] && fired < 0 && j - item->m_nEntryBar[side] == set.m_nTargetPeriod) {
            fired = TRADE_STOP_TARGET_PERIOD;
            flags[fired] = 0;
        }
        if (fired < 0)
            continue;
        // A proportion above 1 closes the whole position, never more.
        const int close = std::min(int(shares * set.m_fCloseProportion[fired] + 0.5f), shares);
        // Half of 5 shares rounds to 3. A proportion of 0.2 on 2 shares rounds to none, and the
        // stop is still used up for this call.
        if (close < 1)
            continue;
        int actionBar = j;
        float price = bar.close;
        // Drawdown and target period stops set no stop price, so under this setting they close at
        // the bar's close.
        if (set.m_nStopClosingPrice == 1 && stopPrice > 0) {
            price = stopPrice;
        } else if (set.m_nStopClosingPrice == 2 && j + 1 < count) {
            // The last bar has no next open: the stop closes at its own close.
            actionBar = j + 1;
            price = data[j + 1].open;
        }
        item->m_nExitBar = actionBar;
        AddTrade(TimeOf(actionBar), kStopKinds[side][fired], price, float(close));
        // Even a partial close ends the run, so the next entry on this side is sized as a first
        // buy.
        runStart[side] = -1;
        // The bar "to" is the signal bar that Simulate is handling; stops on earlier bars do not
        // block its buy.
        if (j == to)
            mayBuy = false;
    }
}

// Books one opening or closing action: cash, position, average cost, statistics and the trade
// record. Shares come in positive for both; only the record of a close holds them negative. Before
// a close the caller must have set m_nExitBar and kept the shares within the position.
void CTradeSysTester::AddTrade(uint32_t time, uint32_t kind, float price, float shares)
{
    CTradeSysEstItem* item = m_pItem;
    if (!item)
        return;
    const STradeTestSettings& set = *m_set;
    const int side = IsShortTrade(kind) ? 1 : 0;
    const float amount = shares * price;
    float fee = 0;
    STradeRecord record;
    record.securityNumber = uint32_t(m_nSecurityNumber);
    record.security = item->m_pSecurity;
    record.kind = kind;
    record.price = price;
    if (IsOpeningTrade(kind)) {
        fee = float(set.m_fBuyFee / 100.0 * amount);
        m_fCash -= amount + fee;
        // The effective investment gathers what the buys cost until the first close and then
        // stands still.
        if (!item->m_bClosedTrade)
            item->Float(TS_EFFECTIVE_INVESTMENT) += amount + fee;
        float& position = item->m_fPosition[side];
        // The fee goes into the average, and the old position must still be in place here. 100
        // shares at 10 plus 100 at 12 without a fee average 11.
        item->m_fAverageCost[side] = (item->m_fAverageCost[side] * position + amount + fee) / (position + shares);
        position += shares;
        item->Float(TS_LARGEST_SHARES) = std::max(item->Float(TS_LARGEST_SHARES), position);
        record.shares = shares;
        record.profit = 0;
    } else {
        item->m_bClosedTrade = 1;
        fee = float(set.m_fSellFee / 100.0 * amount);
        m_fCash += amount - fee;
        record.shares = -shares;
        // A close leaves the average cost alone, so the remaining shares keep theirs. 100 long
        // shares with a cost of 10 closed at 12 make 200, or 194 after a fee of 0.5 percent.
        float profit = amount - shares * item->m_fAverageCost[side];
        if (side)
            profit = -profit;
        // The sign was turned first, so the sell fee lowers the result on both sides.
        profit -= fee;
        record.profit = profit;
        item->m_fPosition[side] -= shares;
        item->Float(TS_NET_PROFIT) += profit;
        // Counted from the side's newest entry bar.
        const int hold = item->m_nExitBar - item->m_nEntryBar[side];
        item->m_nHoldBars += hold;
        // A result of 0 is neither a win nor a loss: it leaves both streaks as they are but still
        // counts as a close below.
        if (profit > FLT_MIN) {
            item->Int(side ? TS_SHORT_WINS : TS_LONG_WINS) += 1;
            item->Float(TS_LARGEST_GAIN) = std::max(item->Float(TS_LARGEST_GAIN), profit);
            item->Int(TS_WINNING_CLOSES) += 1;
            item->Float(TS_TOTAL_GAIN) += profit;
            m_nConsecutiveWins += 1;
            m_nConsecutiveLosses = 0;
            item->Int(TS_WIN_RUN) = std::max(item->Int(TS_WIN_RUN), m_nConsecutiveWins);
            item->m_nWinHoldBars += hold;
        } else if (profit < -FLT_MIN) {
            item->Float(TS_LARGEST_LOSS) = std::min(item->Float(TS_LARGEST_LOSS), profit);
            item->Int(TS_LOSING_CLOSES) += 1;
            item->Float(TS_TOTAL_LOSS) += profit;
            m_nConsecutiveLosses += 1;
            m_nConsecutiveWins = 0;
            item->Int(TS_LOSS_RUN) = std::max(item->Int(TS_LOSS_RUN), m_nConsecutiveLosses);
            item->m_nLossHoldBars += hold;
        }
        item->Int(TS_CLOSES) += 1;
        item->Int(side ? TS_SHORT_CLOSES : TS_LONG_CLOSES) += 1;
        // Relies on the position having been reduced above. Only a close that empties both sides
        // before m_nEndBar begins a new flat stretch.
        if (ShareCount(item->m_fPosition[0]) == 0 && ShareCount(item->m_fPosition[1]) == 0 &&
            item->m_nExitBar < item->m_nEndBar) {
            item->m_nFlatStretches += 1;
            item->m_nFlatRun = 0;
        }
    }
    item->Float(TS_TURNOVER) += amount;
    item->Float(TS_FEES) += fee;
    // Simulate walks the two sides one after the other, so the second may report an earlier bar. A
    // time of 1000 after one of 1060 is booked as 1061, while equal times stay equal; the records
    // thus never run backwards.
    if (time < m_dwLastTradeTime)
        time = m_dwLastTradeTime + 1;
    m_dwLastTradeTime = time;
    record.time = time;
    // The list is optional; cash and statistics are kept without it.
    if (m_pTrades)
        m_pTrades->push_back(record);
}

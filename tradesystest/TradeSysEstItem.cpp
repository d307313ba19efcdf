/*
 * Combines and derives back-test statistics held in a flat array of integer-or-float slots. A
 * tester fills the counted slots of an item, then ComputeTradeStats turns them into rates,
 * averages and yearly figures in place. For a total over several securities, AddInto first gathers
 * the counted slots of their items and ComputeTradeStats then runs on the sum. GetOptResult copies
 * a few of the finished slots into an optimisation record. IsIntegerTradeStat tells which union
 * member of a slot is valid, and reading, adding and deriving must all agree with it.
 */
#include "tradesystest/TradeSysEstItem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

QV_IMPLEMENT_DYNCREATE(CTradeSysEstItem, CQVArchiveObj)

namespace {

enum class Combine { sum, maximum, minimum, none };

// Chooses how a slot of one security enters a total. Derived statistics fall to none, since win
// rates of 40 and 60 don't give the rate of the total; ComputeTradeStats works that out from the
// summed counts. An index added to the enum is left out of totals until it is listed here.
Combine CombineOf(int index)
{
    switch (index) {
    case TS_TOTAL_GAIN: case TS_TOTAL_LOSS: case TS_CLOSES: case TS_LOSING_CLOSES: case TS_WINNING_CLOSES:
    case TS_LONG_CLOSES: case TS_SHORT_CLOSES: case TS_LONG_WINS: case TS_SHORT_WINS: case TS_INVESTMENT:
    case TS_EFFECTIVE_INVESTMENT: case TS_TURNOVER: case TS_FEES: case TS_SIGNALS:
        return Combine::sum;
    case TS_LARGEST_GAIN: case TS_WIN_RUN: case TS_LOSS_RUN: case TS_FLOAT_GAIN: case TS_LARGEST_POSITION:
    case TS_LARGEST_SHARES: case TS_LONGEST_FLAT:
        return Combine::maximum;
    case TS_LARGEST_LOSS: case TS_FLOAT_LOSS: case TS_TEST_BARS:
        return Combine::minimum;
    default:
        return Combine::none;
    }
}

// (1 + percent / 100) compounded to one year, in percent. A loss of all
// the money or more (the effective investment can be far below what later
// trades lose) is -100 % a year, not the NaN of a root of a negative number.
float Annualised(double percent, double years)
{
    const double base = 1.0 + percent / 100.0;
    if (!(base > 0))
        return -100.0f;
    // For example, 21 % over 2 years is the square root of 1.21, or 1.1, which gives 10 % a year.
    // The callers make sure years is above zero.
    return float((std::pow(base, 1.0 / years) - 1.0) * 100.0);
}

} // namespace

// A slot written through one member and read through the other gives meaningless numbers, so an
// index that changes its type here must change at its Int and Float uses as well.
bool IsIntegerTradeStat(int index)
{
    switch (index) {
    case TS_CLOSES: case TS_LOSING_CLOSES: case TS_WINNING_CLOSES: case TS_WIN_RUN: case TS_LOSS_RUN:
    case TS_LONG_CLOSES: case TS_SHORT_CLOSES: case TS_LONG_WINS: case TS_SHORT_WINS: case TS_TEST_DAYS:
    case TS_TEST_BARS: case TS_FLAT_BARS: case TS_LONGEST_FLAT: case TS_SIGNALS:
        return true;
    default:
        return false;
    }
}

CTradeSysEstItem::CTradeSysEstItem()
{
    // All bits zero is 0 in both members, so one memset serves integer and float slots alike.
    std::memset(m_stats, 0, sizeof m_stats);
}

double CTradeSysEstItem::Stat(int index) const
{
    if (index < 0 || index >= kTradeStatCount)
        return 0;
    return IsIntegerTradeStat(index) ? double(m_stats[index].i) : double(m_stats[index].f);
}

void CTradeSysEstItem::ResetResults()
{
    std::memset(m_stats, 0, sizeof m_stats);
    m_fSuccessCount = m_fDay5Count = m_fDay10Count = m_fDay20Count = m_fTargetDayCount = 0;
    m_nHoldBars = m_nWinHoldBars = m_nLossHoldBars = 0;
    m_nStartBar = m_nEndBar = 0;
    ResetSimulationState();
}

void CTradeSysEstItem::ResetSimulationState()
{
    for (int s = 0; s < 2; ++s) {
        m_fAverageCost[s] = 0;
        m_fPosition[s] = 0;
        // Bar 0 is a real bar, so -1 stands for no entry.
        m_nEntryBar[s] = -1;
        m_fEntryPrice[s] = 0;
    }
    m_nFlatStretches = 1;
    m_nFlatRun = 0;
    m_bClosedTrade = 0;
    m_nExitBar = -1;
}

void CTradeSysEstItem::AddInto(const CTradeSysEstItem& item)
{
    for (int i = 0; i < kTradeStatCount; ++i) {
        const bool integer = IsIntegerTradeStat(i);
        UTradeStat& to = m_stats[i];
        const UTradeStat& from = item.m_stats[i];
        switch (CombineOf(i)) {
        case Combine::sum:
            if (integer)
                to.i += from.i;
            else
                to.f += from.f;
            break;
        case Combine::maximum:
            if (integer)
                to.i = std::max(to.i, from.i);
            else
                to.f = std::max(to.f, from.f);
            break;
        case Combine::minimum:
            if (i == TS_TEST_BARS) {
                // The shortest tested range; a security that was skipped has none.
                if (from.i > 0 && (to.i == 0 || from.i < to.i))
                    to.i = from.i;
            } else {
                // Losses are negative and the total starts from 0, so the minimum is the deepest
                // loss: after -50 and -80 it is -80.
                to.f = std::min(to.f, from.f);
            }
            break;
        case Combine::none: break;
        }
    }
    m_fSuccessCount += item.m_fSuccessCount;
    m_fDay5Count += item.m_fDay5Count;
    m_fDay10Count += item.m_fDay10Count;
    m_fDay20Count += item.m_fDay20Count;
    m_fTargetDayCount += item.m_fTargetDayCount;
    m_nHoldBars += item.m_nHoldBars;
    m_nWinHoldBars += item.m_nWinHoldBars;
    m_nLossHoldBars += item.m_nLossHoldBars;
}

STradeOptResult* CTradeSysEstItem::GetOptResult(STradeOptResult* out) const
{
    if (!out)
        return nullptr;
    *out = STradeOptResult{};
    out->netProfitRate = m_stats[TS_NET_PROFIT_RATE].f;
    out->annualReturn = m_stats[TS_ANNUAL_RETURN].f;
    out->winRate = m_stats[TS_WIN_RATE].f;
    out->successRate = m_stats[TS_SUCCESS_RATE].f;
    out->tradeCount = float(m_stats[TS_CLOSES].i);
    return out;
}

void ComputeTradeStats(CTradeSysEstItem* item)
{
    if (!item)
        return;
    UTradeStat* s = item->m_stats;
    // Losses are stored as negative amounts, so adding nets them: 500 and -200 give 300.
    s[TS_NET_PROFIT].f = s[TS_TOTAL_GAIN].f + s[TS_TOTAL_LOSS].f;
    if (s[TS_INVESTMENT].f > 1.0f)
        s[TS_NET_PROFIT_RATE].f = s[TS_NET_PROFIT].f / s[TS_INVESTMENT].f * 100.0f;
    const float effective =
        s[TS_EFFECTIVE_INVESTMENT].f > 1.0f ? s[TS_NET_PROFIT].f / s[TS_EFFECTIVE_INVESTMENT].f * 100.0f : 0.0f;
    // The times are unsigned 32-bit seconds; widening first keeps an end before the start from
    // wrapping to a huge span. Part days are cut off, so 36 hours count as 1 day.
    s[TS_TEST_DAYS].i = int32_t((int64_t(item->m_dwEndTime) - int64_t(item->m_dwStartTime)) / 86400);
    const double years = double(s[TS_TEST_DAYS].i) * (1.0 / 365.0);
    const int closes = s[TS_CLOSES].i, wins = s[TS_WINNING_CLOSES].i, losses = s[TS_LOSING_CLOSES].i;
    if (closes > 0) {
        s[TS_WIN_RATE].f = float(wins) / float(closes) * 100.0f;
        s[TS_AVERAGE_PROFIT].f = s[TS_TOTAL_GAIN].f / float(closes);
        s[TS_AVERAGE_HOLD].f = float(item->m_nHoldBars) / float(closes);
    }
    if (wins > 0) {
        s[TS_AVERAGE_GAIN].f = s[TS_TOTAL_GAIN].f / float(wins);
        s[TS_AVERAGE_WIN_HOLD].f = float(item->m_nWinHoldBars) / float(wins);
    }
    if (losses > 0) {
        s[TS_AVERAGE_LOSS].f = s[TS_TOTAL_LOSS].f / float(losses);
        s[TS_AVERAGE_LOSS_HOLD].f = float(item->m_nLossHoldBars / losses);
    }
    // The loss is kept negative; the factor compares the two magnitudes, so
    // that it stays within -1..+1 as the report says.
    const float gain = std::fabs(s[TS_TOTAL_GAIN].f), loss = std::fabs(s[TS_TOTAL_LOSS].f);
    // A gain of 300 against a loss of 100 gives 200 / 400 = 0.5. With neither, the slot is left
    // alone rather than divided by zero.
    if (gain + loss > FLT_MIN)
        s[TS_PROFIT_FACTOR].f = (gain - loss) / (gain + loss);
    // A range shorter than a day has zero years, and the yearly slots then keep their values.
    if (years > double(FLT_MIN)) {
        s[TS_CLOSES_PER_YEAR].f = float(double(closes) / years);
        s[TS_SIGNALS_PER_YEAR].f = float(double(s[TS_SIGNALS].i) / years);
        s[TS_ANNUAL_RETURN].f = Annualised(s[TS_NET_PROFIT_RATE].f, years);
        s[TS_ANNUAL_EFFECTIVE_RETURN].f = Annualised(effective, years);
        s[TS_HOLD_ANNUAL_RETURN].f = Annualised(s[TS_HOLD_RETURN].f, years);
    }
    const int bars = s[TS_TEST_BARS].i;
    if (bars > 0) {
        s[TS_FLAT_RATIO].f = float(s[TS_FLAT_BARS].i) / float(bars) * 100.0f;
        // Turns a sum over the bars into a mean in the same slot. A second call on the same item
        // would divide again, so call this once per filling.
        s[TS_AVERAGE_POSITION].f = s[TS_AVERAGE_POSITION].f / float(bars);
        s[TS_AVERAGE_SHARES].f = s[TS_AVERAGE_SHARES].f / float(bars);
    }
    const int signalCount = s[TS_SIGNALS].i;
    if (signalCount > 0) {
        s[TS_SUCCESS_RATE].f = item->m_fSuccessCount / float(signalCount) * 100.0f;
        s[TS_DAY5_RATE].f = item->m_fDay5Count / float(signalCount) * 100.0f;
        s[TS_DAY10_RATE].f = item->m_fDay10Count / float(signalCount) * 100.0f;
        s[TS_DAY20_RATE].f = item->m_fDay20Count / float(signalCount) * 100.0f;
        s[TS_TARGET_DAY_RATE].f = item->m_fTargetDayCount / float(signalCount) * 100.0f;
    }
}

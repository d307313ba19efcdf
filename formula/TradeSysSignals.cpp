// The signal words of a trading system: its output lines, then its stop rules.

#include "formula/FormulaKinds.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/BarPrice.h"

#include <cmath>

namespace {

// Maps an output line's name to its signal bit, ignoring ASCII case; two names share the long
// entry and two the long exit. Zero means the line is no signal, and BuildSignals skips it.
uint32_t LineBit(std::string name)
{
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (name == "ENTERLONG" || name == "BUY")
        return TRADE_ENTER_LONG;
    if (name == "ENTERSHORT")
        return TRADE_ENTER_SHORT;
    if (name == "EXITLONG" || name == "SELL")
        return TRADE_EXIT_LONG;
    if (name == "EXITSHORT")
        return TRADE_EXIT_SHORT;
    return 0;
}

// Signal words travel in a float array. Converting a negative or non-finite float to unsigned is
// undefined in C++, so those become 0. A float holds whole numbers exactly only up to 2^24, which
// limits the bits a word can carry.
uint32_t Word(float v)
{
    return std::isfinite(v) && v > 0 ? static_cast<uint32_t>(v) : 0;
}

// One side's open position; the entry price is the system's one price of
// the latest entry, whichever side it opened.
struct SPosition {
    bool open = false;
    double extreme = 0; // lowest close (long) or highest close (short) since entry
    int days = 0;
};

} // namespace

// Fills signals from 0 to last inclusive, so the array needs last + 1 elements. Lines are merged
// with OR: a bar where both an exit and an entry line are above zero carries both bits.
void CTradeSysFormula::BuildSignals(const std::vector<const CFormulaResultObj*>& lines, float* signals, int, int last)
{
    if (!signals)
        return;
    for (int j = 0; j <= last; ++j)
        signals[j] = 0;
    for (const CFormulaResultObj* line : lines) {
        if (!line || !line->m_pValues)
            continue;
        const CDataObjArr& v = *line->m_pValues;
        const int first = v.GetFirstValid();
        const uint32_t bit = LineBit(line->m_strName);
        if (first < 0 || bit == 0)
            continue;
        // A line may hold fewer values than there are bars; the bars beyond its end get nothing
        // from it.
        const int end = std::min(last, v.GetCount() - 1);
        for (int j = first; j <= end; ++j)
            if (v[j] > 0)
                signals[j] = static_cast<float>(Word(signals[j]) | bit);
    }
}

// Replays the signal words bar by bar, tracking one long and one short position, and writes stop
// bits into bars that had no signal. It expects words fresh from BuildSignals: a bar already
// carrying a stop word counts as a signal bar and is not checked again. Positions start closed at
// from, so an entry before it is unknown here.
void CTradeSysFormula::ApplyStopRules(float* signals, const std::vector<SHisData*>& bars, int from, int to) const
{
    const TradeStopRules& r = m_stopRules;
    if (!signals || from < 0 || from > to || to >= static_cast<int>(bars.size()))
        return;
    if (!r.m_bTargetProfit && !r.m_bMaxLoss && !r.m_bPullBack && !r.m_bSideways)
        return;
    SPosition longSide, shortSide;
    double P = 0; // the price of whichever entry happened last
    for (int i = from; i <= to; ++i) {
        // A missing bar keeps its word and does not count as a day.
        if (!bars[size_t(i)])
            continue;
        const double close = bars[size_t(i)]->close;
        const uint32_t w = Word(signals[i]);
        if (w == 0) {
            uint32_t c = 0;
            // The bits collect in c across both sides, so several rules firing on one bar all show
            // in its word. Firing closes the side, which also skips its day count below.
            auto fire = [&](SPosition& side, uint32_t bit) {
                c |= bit;
                side.open = false;
                signals[i] = static_cast<float>(c);
            };
            // P is the divisor in every ratio, so a zero entry price switches the rules off.
            if (longSide.open && P != 0) {
                // With P = 10 and a ratio of 0.1, a close of 11.5 gives 0.15 and fires; a close of
                // exactly 10% profit is meant to stay below the strict comparison.
                if (r.m_bTargetProfit && (close - P) / P > r.m_fTargetProfitRatio)
                    fire(longSide, TRADE_LONG_TARGET_PROFIT);
                if (r.m_bMaxLoss && (P - close) / P > r.m_fMaxLossRatio)
                    fire(longSide, TRADE_LONG_MAX_LOSS);
                // Days are counted after the checks and only on bars without a signal. With a
                // limit of 3, the first such bar after entry sees 0 days and the fifth sees 4, the
                // earliest that can fire.
                if (r.m_bPullBack && longSide.days > r.m_nPullBackDays && (P - longSide.extreme) / P > r.m_fPullBackRatio)
                    fire(longSide, TRADE_LONG_PULLBACK);
                // A ratio of zero disables this rule even when its flag is set.
                if (r.m_bSideways && r.m_fSidewaysRatio != 0 && longSide.days > r.m_nSidewaysDays &&
                    (close - P) / P < r.m_fSidewaysRatio)
                    fire(longSide, TRADE_LONG_SIDEWAYS);
                if (longSide.open) {
                    ++longSide.days;
                    if (close < longSide.extreme)
                        longSide.extreme = close;
                }
            }
            // The short side mirrors the long one with the differences from P reversed: at P = 10,
            // a close of 8.5 is a profit of 0.15.
            if (shortSide.open && P != 0) {
                if (r.m_bTargetProfit && (P - close) / P > r.m_fTargetProfitRatio)
                    fire(shortSide, TRADE_SHORT_TARGET_PROFIT);
                if (r.m_bMaxLoss && (close - P) / P > r.m_fMaxLossRatio)
                    fire(shortSide, TRADE_SHORT_MAX_LOSS);
                if (r.m_bPullBack && shortSide.days > r.m_nPullBackDays &&
                    (shortSide.extreme - P) / P > r.m_fPullBackRatio)
                    fire(shortSide, TRADE_SHORT_PULLBACK);
                if (r.m_bSideways && r.m_fSidewaysRatio != 0 && shortSide.days > r.m_nSidewaysDays &&
                    (P - close) / P < r.m_fSidewaysRatio)
                    fire(shortSide, TRADE_SHORT_SIDEWAYS);
                if (shortSide.open) {
                    ++shortSide.days;
                    if (close > shortSide.extreme)
                        shortSide.extreme = close;
                }
            }
            continue;
        }
        // A repeated entry signal while the side is open is ignored, so the entry price, extreme
        // and day count stay those of the first.
        if ((w & TRADE_ENTER_LONG) && !longSide.open) {
            longSide = SPosition{true, close, 0};
            P = GetBarPriceOfKind(bars, i, m_priceKinds[0]);
        }
        // Handled after the long entry, so when both sides open on one bar P ends as the short
        // entry's price.
        if ((w & TRADE_ENTER_SHORT) && !shortSide.open) {
            shortSide = SPosition{true, close, 0};
            P = GetBarPriceOfKind(bars, i, m_priceKinds[2]);
        }
        // Exits come after entries: a bar with both bits for one side leaves it closed, while a
        // long exit with a short entry reverses the position.
        if (w & TRADE_EXIT_LONG)
            longSide.open = false;
        if (w & TRADE_EXIT_SHORT)
            shortSide.open = false;
    }
}

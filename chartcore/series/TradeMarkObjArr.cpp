/*
 * Turns a trading system's signal words into marks at the bars and into tip texts. Word reads a
 * bar's value as an integer, the range tests sort it into plain signals and stop-rule exits, and
 * the two tables give labels, glyphs and indexes. MarkAt works out look, place and price from the
 * formula and the candle series; HitTest relies on it, while GetValueText reads the word again for
 * its label. Candles, formula and bars must all be set before a mark can appear.
 */
#include "chartcore/series/TradeMarkObjArr.h"

#include "chartcore/series/CandleLineObjArr.h"
#include "formula/FormulaKinds.h"
#include "formula/core/BarPrice.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

struct SSignalRow {
    uint32_t bit;
    const char* label;
    int glyph;
    int colour; // index of the formula's four colours and price kinds
};

const SSignalRow kSignals[] = {
    {TRADE_ENTER_LONG, "多头买入", GLYPH_UP_ARROW, 0},
    {TRADE_EXIT_LONG, "多头卖出", GLYPH_DOWN_ARROW, 1},
    {TRADE_ENTER_SHORT, "空头买入", GLYPH_DOWN_TRIANGLE, 2},
    {TRADE_EXIT_SHORT, "空头卖出", GLYPH_UP_TRIANGLE, 3},
};

// The last column is no colour here: it is the rule number by which GetValueText picks the
// parameters to print. Long and short rows share the numbers, and the glyph column is not read.
const SSignalRow kRuleExits[] = {
    {TRADE_LONG_TARGET_PERIOD, "多头目标周期平仓", 0, 0},
    {TRADE_LONG_TARGET_PROFIT, "多头目标利润止赢", 0, 1},
    {TRADE_LONG_MAX_LOSS, "多头最大损失止损", 0, 2},
    {TRADE_LONG_PULLBACK, "多头回落平仓", 0, 3},
    {TRADE_LONG_SIDEWAYS, "多头横盘平仓", 0, 4},
    {TRADE_SHORT_TARGET_PERIOD, "空头目标周期平仓", 0, 0},
    {TRADE_SHORT_TARGET_PROFIT, "空头目标利润止赢", 0, 1},
    {TRADE_SHORT_MAX_LOSS, "空头最大损失止损", 0, 2},
    {TRADE_SHORT_PULLBACK, "空头回落平仓", 0, 3},
    {TRADE_SHORT_SIDEWAYS, "空头横盘平仓", 0, 4},
};

// A range test lets combined words through: 2 | 4 = 6 passes, while 1 and 0 do not.
bool IsSignalWord(int f)
{
    return f > 1 && f <= 0x10;
}
bool IsLongRuleExit(int f)
{
    return f >= 0x20 && f <= 0x200;
}
bool IsShortRuleExit(int f)
{
    return f >= 0x400 && f <= 0x4000;
}

} // namespace

CTradeMarkObjArr::CTradeMarkObjArr(IChartSeriesOwner* owner) : CPositionObjArr(owner)
{
    // MarkAt uses the half height to keep the mark off the bar and HitTest uses both halves as its
    // reach, so a change of size moves both.
    m_mark.m_nHalfWidth = 4;
    m_mark.m_nHalfHeight = 4;
    m_mark.m_bFilled = TRUE;
}

void CTradeMarkObjArr::BindBars(const std::vector<void*>* records)
{
    m_bars.clear();
    if (!records)
        return;
    m_bars.reserve(records->size());
    for (void* r : *records)
        m_bars.push_back(static_cast<SHisData*>(r));
}

int CTradeMarkObjArr::Word(int i) const
{
    if (!HasValues() || i < 0 || i >= GetCount())
        return 0;
    const float v = ValueAt(i);
    // Converting a NaN or a float beyond int's range is undefined, so such values read as 0, no
    // signal. The limit of 1e9 lies well inside a 32-bit int.
    return std::isfinite(v) && std::fabs(v) < 1e9f ? static_cast<int>(v) : 0;
}

bool CTradeMarkObjArr::MarkAt(int i, STradeMark* mark) const
{
    if (!m_pCandles || !m_pFormula || !m_pCandles->HasAxes() || i < 0 || i >= static_cast<int>(m_bars.size()))
        return false;
    const int f = Word(i);
    // Filled locally, so the caller's mark stays untouched when the answer is false.
    STradeMark m;
    int kind = -1;
    if (IsSignalWord(f)) {
        // Every set bit sets the mark: the last one decides.
        for (const SSignalRow& row : kSignals) {
            if (!(f & row.bit))
                continue;
            m.glyph = row.glyph;
            m.colour = m_pFormula->m_colours[size_t(row.colour)];
            kind = m_pFormula->m_priceKinds[size_t(row.colour)];
        }
        m.price = GetBarPriceOfKind(m_bars, i, kind);
    } else if (IsLongRuleExit(f) || IsShortRuleExit(f)) {
        const bool isLong = IsLongRuleExit(f);
        // Rule exits borrow the glyph and colour of the plain exit on their side, rows 1 and 3 of
        // kSignals; ruleExit tells them apart. Their price is the bar's close.
        m.glyph = isLong ? GLYPH_DOWN_ARROW : GLYPH_UP_TRIANGLE;
        m.colour = m_pFormula->m_colours[isLong ? 1 : 3];
        m.ruleExit = true;
        m.price = m_bars[size_t(i)]->close;
    } else {
        return false; // a word of no signal of the table
    }
    const SHisData& bar = *m_bars[size_t(i)];
    const int h = m_mark.m_nHalfHeight;
    m.x = m_pCandles->LinearX(static_cast<float>(i));
    m.below = m.glyph == GLYPH_UP_ARROW || m.glyph == GLYPH_UP_TRIANGLE;
    // With a half height of 4, a low at row 200 puts the centre at 205, and a high at row 100 puts
    // it at 97.
    m.y = m.below ? m_pCandles->FullY(bar.low) + h + 1 : m_pCandles->FullY(bar.high) - h + 1;
    // Computes a position without reading bar i + 1, so the last bar needs no special case.
    m.priceX = kind >= 5 ? m_pCandles->LinearX(static_cast<float>(i + 1)) : m.x;
    *mark = m;
    return true;
}

int CTradeMarkObjArr::HitTest(int x, int y) const
{
    if (!m_pCandles || !m_pFormula)
        return -1;
    const int w = m_mark.m_nHalfWidth, h = m_mark.m_nHalfHeight;
    for (int i = std::max(m_pCandles->m_nFirstVisible, 0); i <= m_pCandles->m_nLastVisible; ++i) {
        STradeMark m;
        // The strict comparison with a half width of 4 accepts offsets from -3 to 3, seven
        // columns.
        if (MarkAt(i, &m) && std::abs(x - m.x) < w && std::abs(y - m.y) < h)
            return i;
    }
    return -1;
}

std::string CTradeMarkObjArr::GetValueText(int i) const
{
    const int f = Word(i);
    if (!m_pCandles || !m_pFormula || i < 0 || i >= static_cast<int>(m_bars.size()) || f <= 0)
        return std::string();
    std::string text;
    double price = 0;
    if (IsSignalWord(f)) {
        for (const SSignalRow& row : kSignals) {
            if (f & row.bit) {
                text = row.label;
                price = GetBarPriceOfKind(m_bars, i, m_pFormula->m_priceKinds[size_t(row.colour)]);
                // The first matching row supplies both the label and the price.
                break;
            }
        }
    } else if (IsLongRuleExit(f) || IsShortRuleExit(f)) {
        const TradeStopRules& r = m_pFormula->m_stopRules;
        for (const SSignalRow& row : kRuleExits) {
            if (!(f & row.bit))
                continue;
            text = row.label;
            // The ratios are fractions: 0.05 prints as 5.0%. Rule 0, the target period, adds no
            // parameters.
            switch (row.colour) {
            case 1: text += Format("(目标利润%.1f%%)", r.m_fTargetProfitRatio * 100.0); break;
            case 2: text += Format("(最大损失%.1f%%)", r.m_fMaxLossRatio * 100.0); break;
            case 3: text += Format("(%d天最大利润损失%.1f%%)", r.m_nPullBackDays, r.m_fPullBackRatio * 100.0); break;
            case 4: text += Format("(%d天涨幅小于%.1f%%)", r.m_nSidewaysDays, r.m_fSidewaysRatio * 100.0); break;
            default: break;
            }
            break;
        }
        price = m_bars[size_t(i)]->close;
    } else {
        return std::string();
    }
    const CSecurities* security = m_pCandles->GetSecurity();
    // A price of zero or below drops the price line but keeps the label.
    if (price > FLT_MIN && security) {
        const int decimals = security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
        // The inner call builds the format: 3 decimals make "%.3f", which then prints the price.
        text += "\r\n交易价位: " + Format(Format("%%.%df", decimals).c_str(), price);
    }
    return text;
}

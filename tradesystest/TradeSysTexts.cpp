// The three texts of a test: the summary and the report of a result item
// and the settings of the model. Fixed-width columns count GBK bytes (a
// Chinese character takes two), as the fixed-pitch font shows them; the
// coloured ranges count characters, as the text box does.

#include "tradesystest/TradeSysBaseModel.h"

#include "formula/FormulaObject.h"
#include "foundation/util/NumberFormat.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"
#include "shell/scheme/SchemeColorTables.h"
#include "tradesystest/TradeDateText.h"
#include "tradesystest/TradeStatTables.h"

#include <algorithm>

namespace {

// SignColour passes these slots to SchemeColor by the sign of a value; they are table indices, not
// colours.
constexpr int kPositiveColourSlot = 9;
constexpr int kZeroColourSlot = 10;
constexpr int kNegativeColourSlot = 11;

// Counts the bytes that do not have the form 10xxxxxx, so each UTF-8 sequence counts once: "测试" is
// six bytes and gives 2. A "\r\n" counts as two characters.
size_t CharacterCount(const std::string& utf8)
{
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// "%<width>s" with the width in GBK bytes.
std::string Pad(const std::string& text, int width)
{
    // Padding by bytes would go wrong here: "测试股票" is 12 bytes in UTF-8 but 8 in GBK, so width 12
    // needs 4 spaces in front. Longer text is returned whole, which pushes the rest of its line to
    // the right; the test also keeps the unsigned subtraction from wrapping.
    const size_t length = GbkLength(text);
    return length >= size_t(width) ? text : std::string(size_t(width) - length, ' ') + text;
}

// Writes into the caller's text, count and ranges, and keeps a running character count so that a
// range's start is known without recounting. All output must pass through operator<< or Value;
// text added to the string directly would shift every later range.
class CTextBuilder {
public:
    CTextBuilder(std::string& text, int& count, TradeTextRanges& ranges) : m_text(text), m_count(count), m_ranges(ranges)
    {
        // Clearing here means that a caller which returns early, for want of an item or a formula,
        // hands back an empty text and no ranges. Old entries in the range array stay, so only the
        // first count entries are valid.
        m_text.clear();
        m_count = 0;
    }
    CTextBuilder& operator<<(const std::string& s)
    {
        m_text += s;
        m_chars += CharacterCount(s);
        return *this;
    }
    // Appends a value and keeps its range.
    void Value(const std::string& s, COLORREF colour = STradeTextRange{}.colour)
    {
        // The start is taken before the append, so the range is half open: "50.00%" written after
        // two characters covers 2 to 8.
        const int first = int(m_chars);
        *this << s;
        // When the array is full the text is still appended but gets no range, so the count cannot
        // pass kTradeTextMaxRanges.
        if (m_count < kTradeTextMaxRanges)
            m_ranges[size_t(m_count++)] = STradeTextRange{first, int(m_chars), colour};
    }

private:
    std::string& m_text;
    int& m_count;
    TradeTextRanges& m_ranges;
    size_t m_chars = 0;
};

// A NaN fails both comparisons and gets the zero colour. The colour itself goes into the range, so
// a later change of scheme shows only when the text is built again.
COLORREF SignColour(float value)
{
    const CSchemeColorTables& colours = CurrentSchemeColors();
    return colours.SchemeColor(value > 0 ? kPositiveColourSlot : value < 0 ? kNegativeColourSlot : kZeroColourSlot);
}

// The summary rows coloured by their sign; the other values keep the default colour of
// STradeTextRange.
bool IsHighlightedSummaryStat(int statistic)
{
    return statistic == TS_ANNUAL_RETURN || statistic == TS_CLOSES_PER_YEAR || statistic == TS_WIN_RATE ||
           statistic == TS_SUCCESS_RATE;
}

std::string SecurityText(const CSecurities& security)
{
    return security.GetCode() + " " + security.GetName();
}

} // namespace

std::string& CTradeSysBaseModel::GetSummaryText(std::string& text, int& count, TradeTextRanges& ranges,
                                                const CTradeSysEstItem* item) const
{
    CTextBuilder out(text, count, ranges);
    if (!item)
        return text;
    out << "\t\t\t\t系统测试摘要\r\n\r\n";
    if (item->m_pSecurity) {
        out << Pad("测试股票", 12) << ":";
        out.Value(Pad(SecurityText(*item->m_pSecurity), 20));
    } else {
        out << Pad("测试股票数", 12) << ":";
        // Digits take one byte in either encoding, so the printf width lines up here without Pad.
        out.Value(Format("%20d", int(m_arrSecurities.size())));
    }
    for (const STradeStatRow& row : TradeSummaryRows()) {
        // Layout 1 starts a new line with a 12-column label; any other layout continues the
        // current line with a 14-column one. The label and colon stay outside the coloured range.
        out << (row.layout == 1 ? "\r\n" + Pad(row.name, 12) : Pad(row.name, 14)) << ":";
        const std::string value = Pad(FormatTradeStatValue(row, *item), 20);
        if (IsHighlightedSummaryStat(row.statistic))
            out.Value(value, SignColour(float(item->Stat(row.statistic))));
        else
            out.Value(value);
    }
    // The share follows the last row without a line break, so it reads as belonging to whichever
    // row TradeSummaryRows puts last. With 3 winning closes of 8 it shows 37.50%; with no closes
    // it shows 0.00% instead of dividing by zero.
    const int closes = item->Int(TS_CLOSES);
    out << "(占";
    out.Value(Format("%.2f%%", closes > 0 ? double(item->Int(TS_WINNING_CLOSES)) / closes * 100.0 : 0.0));
    out << ")";
    return text;
}

std::string& CTradeSysBaseModel::GetReportText(std::string& text, int& count, TradeTextRanges& ranges,
                                               const CTradeSysEstItem* item) const
{
    CTextBuilder out(text, count, ranges);
    if (!item)
        return text;
    out << "\t\t\t系统测试报告\r\n\r\n";
    if (item->m_pSecurity) {
        out << Pad("测试股票", 16) << ":";
        out.Value(Pad(SecurityText(*item->m_pSecurity), 18));
    } else {
        out << Pad("测试股票数", 16) << ":";
        out.Value(Format("%18d", int(m_arrSecurities.size())));
    }
    out << "\r\n";
    for (const STradeStatRow& row : TradeReportRows()) {
        // The heading for the buy signal statistics goes in front of the plain success rate row; a
        // composite row does not trigger it, whatever its statistic field holds. The heading ends
        // without a line break, so the row's own layout has to start the next line.
        if (row.format != TSF_COMPOSITE && row.statistic == TS_SUCCESS_RATE)
            out << "\r\n\r\n------------------------------买入信号统计---------------------------------\r\n"
                   "(统计所有买入信号点情况,不考虑测试中资金及策略造成的信号删除问题)";
        // Layout 2 leaves a blank line before the row, layout 1 starts a new line, and the rest
        // continue the line. Two pairs on a line take 16+1+18 and 20+1+18 columns, 74 in all.
        if (row.layout == 2)
            out << "\r\n\r\n" << Pad(row.name, 16);
        else if (row.layout == 1)
            out << "\r\n" << Pad(row.name, 16);
        else
            out << Pad(row.name, 20);
        out << ":";
        out.Value(Pad(FormatTradeStatValue(row, *item), 18));
    }
    out << "\r\n\r\n";
    return text;
}

std::string& CTradeSysBaseModel::GetSettingsText(std::string& text, int& count, TradeTextRanges& ranges) const
{
    CTextBuilder out(text, count, ranges);
    const int kind = m_buyCondition.m_nKind;
    // The kinds below COND_KIND_COMPOSITE are shown with the formula's name, so without a formula
    // the text stays empty.
    if (kind < COND_KIND_COMPOSITE && !m_pFormula)
        return text;
    out << "\t\t\t系统测试设定\r\n" << "测试方法: ";
    std::string method;
    if (kind == COND_KIND_COMPOSITE) {
        method = "组合条件-" + m_buyCondition.m_strName;
    } else {
        // The string ids follow the kind, so kind 1 loads 62327. A negative kind is raised to 0 so
        // that it cannot select an id below the block.
        method = LoadResString(62326u + unsigned(std::max(kind, 0))) + "-" + m_pFormula->m_strName;
        const int params = ParamCount();
        // The fixed values are shown only when nothing is optimised; otherwise the ranges at the
        // end of the text take their place.
        if (!m_bOptimise && params > 0)
            method += FormatParamList(params, m_fParamValues);
    }
    out.Value(method + "\r\n");

    // The simulation always closes what is held at the last bar with its full
    // profit, so the end-of-test close mode is not shown as if it applied.
    out << "测试时间: ";
    out.Value(Format("%s - %s", DateText(m_dwStartDate).c_str(), DateText(m_dwEndDate).c_str()) + "\r\n");

    out << "测试证券: 共计";
    out.Value(Format("%d", int(m_arrSecurities.size())));
    out << "只\t\t初始投入: ";
    out.Value(FormatThousands(double(m_nInitialCapital)) + "元\r\n");

    out << "买入条件: ";
    out.Value(m_strBuyDescription + "\r\n");

    out << "\t当条件满足时: ";
    // An unknown money mode is treated as 0, both for the string id and for the rules below.
    const int money = m_wMoneyMode <= 3 ? m_wMoneyMode : 0;
    std::string rule = Format("使用%s", LoadResString(62393u + unsigned(money)).c_str());
    const int amount = int(m_fAmountPerBuy);
    // The unit is passed as an argument, not written in the format, so the percent sign it starts
    // with is printed as it is. The amount has lost its fraction: 33.7 shows as 33.
    if (money == 1)
        rule = Format("%s, %s%d%s", rule.c_str(), "每次投入", amount, "%的可用资金");
    else if (money == 2)
        rule = Format("%s, %s%d%s", rule.c_str(), "每次投入", amount, "元购买");
    else if (money == 3)
        rule = Format("%s, %s%d%s", rule.c_str(), "每次买入", amount, "股");
    out.Value(rule + "\r\n");
    if (money != 0) {
        out << "\t出现连续信号时: ";
        const int change = int(m_fConsecutiveChange);
        std::string repeat;
        switch (m_wConsecutiveMode) {
        case 1: repeat = "与上一次信号等同买入"; break;
        case 2: repeat = Format("较前一信号减少 %d%% 买入", change); break;
        case 3: repeat = Format("较前一信号增加 %d%% 买入", change); break;
        default: repeat = "不再买入"; break;
        }
        if (m_bIgnoreRepeats)
            repeat += Format(", 忽略 %d 周期内发出\r\n\t\t\t的连续信号", m_nIgnoreWindow);
        out.Value(repeat + "\r\n");
    }

    out << "卖出条件: ";
    out.Value(std::string(kind == COND_KIND_TRADESYS ? "公式中定义的卖出条件" : "无卖出条件") + "\r\n");

    out << "平仓条件: ";
    // Both prices use the string block from 62397, but the condition has two choices and the
    // closing price three. Clamping keeps the ids inside the block, so a stored closing price of 5
    // reads as 2.
    out.Value(Format("按%s计算是否满足止损条件,按%s平仓",
                     LoadResString(62397u + unsigned(std::clamp(m_nStopConditionPrice, 0, 1))).c_str(),
                     LoadResString(62397u + unsigned(std::clamp(m_nStopClosingPrice, 0, 2))).c_str()) +
              "\r\n");
    bool anyStop = false;
    for (int s = 0; s < kTradeStopCount; ++s) {
        if (!m_nStopFlags[s])
            continue;
        anyStop = true;
        // The names are loaded by index, so the order of TradeStopIndex and that of the strings
        // from 62467 must stay the same.
        out << "\t" << LoadResString(62467u + unsigned(s)) << ": ";
        std::string rule;
        switch (s) {
        case TRADE_STOP_TARGET_PERIOD: rule = Format("买入 %d 天后，无论涨跌都平仓", m_nTargetPeriod); break;
        case TRADE_STOP_TARGET_PROFIT:
            // Stop thresholds are held as fractions, so 0.081 is multiplied by 100 and shows as
            // 8.1%.
            rule = Format("与买入相比市值盈利达到 %.1f%%  ", double(m_fTargetProfit) * 100.0);
            break;
        case TRADE_STOP_MAX_LOSS: rule = Format("与买入相比市值损失达到 %.1f%%  ", double(m_fMaxLoss) * 100.0); break;
        case TRADE_STOP_DRAWDOWN:
            rule = Format("与最高市值相比 %d 天内市值回落达到 %.1f%% ", m_nDrawdownBars, double(m_fDrawdown) * 100.0);
            break;
        // With five stops this is TRADE_STOP_SIDEWAYS; a stop added to the enum would get this
        // wording too unless it has its own case.
        default:
            rule = Format("与买入市值比在 %d 天内市值增幅小于 %.1f%% ", m_nSidewaysBars, double(m_fSidewaysRise) * 100.0);
            break;
        }
        out.Value(rule + "\r\n");
    }
    if (!anyStop) {
        out << "\t";
        out.Value(std::string("未设置止损平仓条件") + "\r\n");
    }

    out << "交易方式: ";
    const bool both = !m_bOneDirection;
    out.Value(std::string(both ? "多头及空头双向测试" : m_bLong ? "多头测试" : "空头测试") + "\r\n");

    out << "介入时机与价位" << "\r\n";
    for (int side = 0; side < 2; ++side) {
        // With one direction only its own side is listed: side 0 is long, side 1 short.
        if (!both && side != (m_bLong ? 0 : 1))
            continue;
        for (int action = 0; action < 2; ++action) {
            // Gives the index of TradePriceAction: the short exit is side 1, action 1, so 1 * 2 +
            // 1 = 3.
            const int k = side * 2 + action;
            out << "\t" << LoadResString(62310u + unsigned(k)) << ": ";
            out.Value(LoadResString(62424u + unsigned(std::clamp(m_nPriceKinds[k], 0, 9))) + "\r\n");
        }
    }

    // The simulation charges the percentages on the traded amount whatever
    // the fee mode says, so those are what the text shows.
    out << "交易费率:\r\n ";
    out << "\t买入:";
    // Fees are already held in percent, unlike the stop thresholds, so 0.3 prints as 0.30% without
    // scaling.
    out.Value(Format("%.2f%%", double(m_fBuyFee)));
    out << "\t卖出:";
    out.Value(Format("%.2f%%", double(m_fSellFee)) + "\r\n");

    // The whole-market model simulates no trades; its limits are not shown as if they applied.
    out << "测试模型: ";
    out.Value(std::string(m_wMarketModel == 0 ? "单证券测试" : "全市场测试") + "\r\n");

    if (m_bOptimise) {
        out << "系统将对以下参数进行优化: (优化次数: ";
        // The run count is read from the model, where CParamOptDlg::UpdateRunCount puts it; it is
        // not worked out from the ranges here.
        out.Value(Format("%d", m_nRunCount));
        out << ")\r\n";
        const int params = ParamCount();
        for (int p = 0; p < params; ++p) {
            if (!m_bOptimiseFlags[p])
                continue;
            const STradeParamRange& r = m_paramRanges[p];
            out.Value(Format("\t%s: 范围(%.2f -- %.2f)，步长:%.2f", m_pFormula->m_strParamNames[p].c_str(),
                             double(r.minimum), double(r.maximum), double(r.step)) +
                      "\r\n");
        }
    }
    return text;
}

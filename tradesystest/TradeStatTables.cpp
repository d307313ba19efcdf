/*
 * Turns computed trade statistics into display text. Two constant tables fix which statistics
 * appear, in what order and in which format; FormatTradeStatValue takes one row and an item and
 * chooses the text by the row's format. Plain formats read the single statistic that the row
 * names, while composite rows carry a case number that combines several of the item's values.
 */
#include "tradesystest/TradeStatTables.h"

#include "foundation/util/NumberFormat.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "tradesystest/TradeDateText.h"
#include "tradesystest/TradeSysEstItem.h"

#include <cmath>
#include <iterator>

namespace {

// The statistic numbers are those of the report, but some formats are plainer: 9 and 10 print
// without "元" here and 4 without "次". Layouts alternate 1 and 0, giving two entries a line.
const STradeStatRow kSummaryRows[] = {
    {"年回报率", "", 1, TSF_PERCENT, 28},
    {"年均交易次数", "", 0, TSF_FLOAT, 6},
    {"胜率", "", 1, TSF_PERCENT, 5},
    {"成功率", "", 0, TSF_PERCENT, 44},
    {"平均利润", "", 1, TSF_FLOAT, 13},
    {"年均信号数量", "", 0, TSF_FLOAT, 46},
    {"最大单次盈利", "", 1, TSF_FLOAT, 9},
    {"最大单次亏损", "", 0, TSF_FLOAT, 10},
    {"交易次数", "", 1, TSF_INTEGER, 4},
    {"盈利交易次数", "", 0, TSF_INTEGER, 8},
};

// In a TSF_COMPOSITE row the last number picks a case of the second switch in
// FormatTradeStatValue, so the 0 of "盈利/亏损交易次数" has nothing to do with statistic 0, "净利润".
const STradeStatRow kReportRows[] = {
    {"净利润", "全部交易的盈亏总和(已扣除交易手续费)", 1, TSF_MONEY, 0},
    {"净利润率", "净利润/总投入", 0, TSF_PERCENT, 1},
    {"总盈利", "全部盈利交易的利润总和(已扣除手续费)", 1, TSF_MONEY, 2},
    {"总亏损", "全部亏损交易的亏损总和(已扣除手续费)", 0, TSF_MONEY, 3},
    {"交易次数", "总交易次数,多次买入一次卖出记作一次交易", 2, TSF_TIMES, 4},
    {"胜率", "盈利交易次数/总交易次数", 0, TSF_PERCENT, 5},
    {"年均交易次数", "总交易次数/测试时间长度(年)", 1, TSF_FLOAT, 6},
    {"盈利/亏损交易次数", "获利的交易数量与/亏损的交易数量", 0, TSF_COMPOSITE, 0},
    {"最大单次盈利", "所有交易中最大的一次盈利", 2, TSF_MONEY, 9},
    {"最大单次亏损", "所有交易中最大的一次亏损", 0, TSF_MONEY, 10},
    {"平均盈利", "总盈利/盈利交易次数", 1, TSF_MONEY, 11},
    {"平均亏损", "总亏损/亏损交易次数", 0, TSF_MONEY, 12},
    {"平均利润", "总利润/总交易次数", 1, TSF_FLOAT, 13},
    {"平均盈利/平均亏损", ">1表示盈利交易的获利数额较大,<1表示亏损交易的损失数额较大", 0, TSF_COMPOSITE, 1},
    {"最大连续盈利次数", "单只证券连续赢利交易的次数", 2, TSF_INTEGER, 14},
    {"最大连续亏损次数", "单只证券连续亏损交易的次数", 0, TSF_INTEGER, 15},
    {"交易平均周期数", "从买入到卖出所经历的周期数的平均长度", 1, TSF_FLOAT, 16},
    {"盈利交易平均周期", "所有盈利交易的平均持仓周期数", 1, TSF_FLOAT, 17},
    {"亏损交易平均周期", "所有亏损交易的平均持仓周期数", 0, TSF_FLOAT, 18},
    {"盈利系数", "(盈利-亏损)/(盈利+亏损)，分布在-1到+1之间，数字越大越好", 1, TSF_FLOAT, 19},
    {"最大浮动盈利", "按浮动盈亏计算的最大盈利", 2, TSF_MONEY, 20},
    {"最大浮动亏损", "按浮动盈亏计算的最大亏损", 0, TSF_MONEY, 21},
    {"多头交易次数", "多头交易次数", 2, TSF_INTEGER, 22},
    {"空头交易次数", "空头交易次数", 0, TSF_INTEGER, 23},
    {"多头盈利次数", "多头盈利交易次数", 1, TSF_INTEGER, 24},
    {"空头盈利次数", "空头盈利交易次数", 0, TSF_INTEGER, 25},
    {"总投入", "初始投入资金数", 2, TSF_MONEY, 26},
    {"有效投入", "实际用于购买证券的资金数", 0, TSF_MONEY, 27},
    {"年回报率", "按复利计算的年收益率", 1, TSF_PERCENT, 28},
    {"年有效回报率", "用有效投入计算的年收益率", 0, TSF_PERCENT, 29},
    {"简单买入持有回报", "测试首日买入,结束日卖出所得到的收益", 1, TSF_PERCENT, 30},
    {"买入持有年回报率", "测试首日买入,结束日卖出所得到的年收益率", 0, TSF_PERCENT, 31},
    {"总交易额", "所有买入卖出交易额,不包括交易费", 2, TSF_MONEY, 32},
    {"交易费", "全部买卖的交易费", 0, TSF_MONEY, 33},
    {"交易费/利润", "交易费与利润的比例", 1, TSF_COMPOSITE, 2},
    {"测试时间", "测试时间段", 2, TSF_COMPOSITE, 3},
    {"测试周期数", "测试时间段的周期数，在日线上就是交易日数量", 1, TSF_INTEGER, 35},
    {"平均仓位", "证券市值/总资产的平均数", 1, TSF_PERCENT, 36},
    {"最大仓位", "证券市值/总资产的最大值", 0, TSF_PERCENT, 37},
    {"平均持仓量", "平均持有证券股数", 1, TSF_SHARES, 38},
    {"最大持仓量", "最大持有证券股数", 0, TSF_SHARES, 39},
    {"空仓周期数", "测试时间段空仓周期数", 1, TSF_INTEGER, 40},
    {"空仓周期比例", "空仓周期/测试周期数", 0, TSF_PERCENT, 41},
    {"最长空仓周期", "单次最长空仓周期", 1, TSF_INTEGER, 42},
    {"平均空仓周期", "平均空仓周期", 0, TSF_FLOAT, 43},
    {"成功率", "价格在目标周期内最大涨幅达到目标利润的概率", 1, TSF_PERCENT, 44},
    {"信号数量", "满足买入条件的总数量", 1, TSF_INTEGER, 45},
    {"年均信号数量", "满足买入条件的总数量/测试时间长度(年)", 0, TSF_FLOAT, 46},
    {"五日获利概率", "条件满足后第5天价格比买入价高的概率", 1, TSF_PERCENT, 47},
    {"十日获利概率", "条件满足后第10天价格比买入价高的概率", 0, TSF_PERCENT, 48},
    {"二十日获利概率", "条件满足后第20天价格比买入价高的概率", 1, TSF_PERCENT, 49},
    {"目标周期获利概率", "条件满足后在目标周期当天价格比买入价高的概率", 0, TSF_PERCENT, 50},
};
static_assert(std::size(kSummaryRows) == 10 && std::size(kReportRows) == 52);

} // namespace

// The view refers to a constant array with static storage, so callers may keep it without copying.
std::span<const STradeStatRow> TradeSummaryRows()
{
    return kSummaryRows;
}

std::span<const STradeStatRow> TradeReportRows()
{
    return kReportRows;
}

std::string FormatTradeMoney(double value)
{
    return std::string(value < 0 ? "-" : "") + FormatThousands(std::fabs(value)) + "元";
}

std::string FormatTradeStatValue(const STradeStatRow& row, const CTradeSysEstItem& item)
{
    const int s = row.statistic;
    // Composite numbers are not statistic indexes, so only the other formats are held to
    // 0..kTradeStatCount - 1. Outside that range the text is empty and the item is not read.
    if (row.format != TSF_COMPOSITE && (s < 0 || s >= kTradeStatCount))
        return {};
    switch (row.format) {
    case TSF_INTEGER: return Format("%d", item.Int(s));
    case TSF_FLOAT: return Format("%.2f", double(item.Float(s)));
    // Nothing is multiplied by 100: the item must already hold percent, so 12.5 is written as
    // "12.50%".
    case TSF_PERCENT: return Format("%.2f%%", double(item.Float(s)));
    case TSF_MONEY: return FormatTradeMoney(item.Float(s));
    case TSF_TIMES: return Format("%d次", item.Int(s));
    case TSF_SHARES: return Format("%.2f股", double(item.Float(s)));
    case TSF_COMPOSITE: break;
    default: return {};
    }
    switch (s) {
    case 0: return Format("%d次/%d次", item.Int(TS_WINNING_CLOSES), item.Int(TS_LOSING_CLOSES));
    case 1: {
        // The average loss is kept negative; the ratio compares magnitudes,
        // as its description (>1, <1) reads.
        const float loss = std::fabs(item.Float(TS_AVERAGE_LOSS));
        // An average gain of 300 against an average loss of -150 gives "2.00". An average loss of
        // 0 skips the division and gives "0.00".
        return Format("%.2f", loss != 0 ? double(item.Float(TS_AVERAGE_GAIN) / loss) : 0.0);
    }
    case 2: {
        const float net = item.Float(TS_NET_PROFIT);
        // The sign of the net profit is kept: fees of 50 with a net loss of 200 give "-0.25". A
        // net profit of 0 gives "0.00".
        return Format("%.2f", net != 0 ? double(item.Float(TS_FEES) / net) : 0.0);
    }
    case 3:
        // Temporaries returned by DateText live until the full expression ends, so both c_str
        // pointers stay valid while Format reads them.
        return Format("%s -- %s, 共 %d 天", DateText(item.m_dwStartTime).c_str(), DateText(item.m_dwEndTime).c_str(),
                      item.Int(TS_TEST_DAYS));
    default: return {};
    }
}

#pragma once
// Market statistics: the rising, falling, unchanged and untraded counts of a
// market's kind blocks, the market totals written into the market's index
// security (order-book sums, 委比, 委差, the counts and limit-up and
// limit-down counts), and the text table of the market statistics region.

#include <cstdint>
#include <string>
#include <vector>

class CSecMarket;

// Counts the kind blocks' members and writes the totals into the index
// (fields 45, 46; and, when both order sums are positive, 49, 50 and 351..356).
// Run by the realtime dispatcher after quotes arrive.
void UpdateIndexStatistics(CSecMarket& market);

// The rows "分类", "涨", "跌", "平", "空", "额" and one row per kind block that
// has members and holds no index, from the counters of the last
// UpdateIndexStatistics; the rising, falling and unchanged totals leave out
// 中小企业 and 创业板 (their stocks are counted in 深圳A股). Returns 1.
int BuildMarketStatistics(CSecMarket& market, std::vector<std::vector<std::string>>& rows, uint32_t& rising,
                          uint32_t& falling, uint32_t& unchanged);

// The amount in 亿 as the table shows it: "%.0f" from 100, "%.1f" from 10, else "%.2f".
std::string FormatStatisticsAmount(double amountYi);

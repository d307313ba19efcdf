#pragma once
// The two statistics tables of the test texts and the evaluation window:
// the summary (10 rows) and the report (52 rows), and how a row's value is
// written.

#include <span>
#include <string>

class CTradeSysEstItem;

enum TradeStatFormat : int {
    TSF_COMPOSITE = -1,
    TSF_INTEGER = 0,   // "%d"
    TSF_FLOAT = 1,     // "%.2f"
    TSF_PERCENT = 2,   // "%.2f%%"
    TSF_MONEY = 3,     // thousands separators, "元"
    TSF_TIMES = 4,     // "%d次"
    TSF_SHARES = 5,    // "%.2f股"
};

// Line layout: 0 goes on in the line, 1 starts a new line, 2 starts one after a blank line.
struct STradeStatRow {
    const char* name;
    const char* description; // empty in the summary table
    int layout;
    int format;              // TradeStatFormat
    int statistic;           // or the composite number for TSF_COMPOSITE
};

std::span<const STradeStatRow> TradeSummaryRows();
std::span<const STradeStatRow> TradeReportRows();

// A row's value as the texts write it (no padding).
std::string FormatTradeStatValue(const STradeStatRow& row, const CTradeSysEstItem& item);
// Money: "-1,234.50元" for -1234.5.
std::string FormatTradeMoney(double value);

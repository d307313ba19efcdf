#pragma once
// The window kinds a layout cell can hold. The region factory turns a kind
// into a region; the layout factories turn it into an item and a record.

#include <cstdint>

enum WindowKind : uint16_t {
    WK_QUOTE_LIST = 1,
    WK_KLINE_CHART = 2,
    WK_INTRADAY_CHART = 3,
    WK_ORDER_LIST = 4,
    WK_MULTI_CHART = 6,
    WK_BASE_INFO = 10,
    WK_SHORT_LINE = 12,
    WK_SUB_INDEX = 14,
    WK_SUB_REAL = 15,
    WK_RELATE_SEC = 20,
    WK_SHEET_PANEL = 25,
    WK_SHEET_CONTAINER = 27,
    WK_FULL_TICK = 31,
    WK_REPORT_ANA = 32,
    WK_STAR_FIELD = 33,
    WK_SEC_POOL = 34,
    WK_SING_CHART = 35,
    WK_CHART_REPORT = 38,
    WK_RANGE_STAT = 39,
    WK_HIS_DATA = 40,
    WK_NULL_REGION = 41,
    // Not a kind: the value of an item or record before a factory sets one,
    // and the first value no factory knows.
    WK_NONE = 43,
};

// The kinds of the main chart (K-line or intraday) a chart window holds.
inline bool IsMainChartKind(uint32_t kind) { return kind == WK_KLINE_CHART || kind == WK_INTRADAY_CHART; }

// Kinds 25 and 27 hold several sheet regions behind a tab strip.
constexpr bool IsSheetContainerKind(uint16_t kind) { return kind == WK_SHEET_PANEL || kind == WK_SHEET_CONTAINER; }
// The report-list family: related securities, dynamic board, range statistics, history report.
constexpr bool IsReportListKind(uint16_t kind)
{
    return kind == WK_RELATE_SEC || kind == WK_CHART_REPORT || kind == WK_RANGE_STAT || kind == WK_HIS_DATA;
}

#pragma once
// The history report (window kind 40, "历史行情"): the range statistics
// report narrowed to one trading day, every member's values of that day
// from the local day bars. The user steps to the previous or next trading
// day or picks one.

#include "analysis/ui/ReportRangeStatRegion.h"

class CReportHisDataRegion : public CReportRangeStatRegion {
public:
    static constexpr uint16_t kKind = 40;
    static constexpr UINT kCmdOpen = 23401;        // "打开(&O)"
    static constexpr UINT kCmdPreviousDay = 23402; // "前交易日(&P)"
    static constexpr UINT kCmdNextDay = 23403;     // "后交易日(&N)"
    static constexpr UINT kCmdPickDay = 23404;     // "选择交易日(&C)"

    explicit CReportHisDataRegion(CSheetRegionContainer* container = nullptr);

    // The report day moved by step trading days (0: the last trading day
    // when there is none yet); gives the new day.
    int64_t StepTradingDay(int step);
    int64_t ReportDay() const { return int64_t(rangeStart); }
    std::vector<std::string> TitleParts() const override;
    BOOL OnCommand(UINT id) override;
    BOOL LoadProps(CSavePropObj* record) override;
    void ShowReportMenu(int x, int y) override;

protected:
    std::vector<uint16_t> FixedFields() const override;
    bool IsHistory() const override { return true; }
};

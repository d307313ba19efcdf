#pragma once
// The range statistics report (window kind 39, "阶段统计"): a quote board
// whose rows are every member of the current tab's block with its figures
// over a period (change, amplitude, high, low, volume, amount, turnover ...)
// from the local day bars. A run goes on the range-statistics worker over a
// copy of the list, so painting and scrolling use the last rows meanwhile;
// a header click orders the computed rows at once. The title line above the
// headers names the period; its menu sets the period, refreshes and runs the
// report on a timer.

#include "analysis/ReportAnaDataCtrlManager.h"
#include "analysis/ui/ReportListChartRegion.h"
#include "quotelists/ReportPeriods.h"

#include <vector>

// An item of a report region's menu; a null text is a separator.
struct SReportMenuItem {
    UINT id;
    const char* text;
    bool greyed = false; // an item the report lists without an action
};

class CReportRangeStatRegion : public CReportListChartRegion {
public:
    static constexpr uint16_t kKind = 39;
    static constexpr UINT kCmdSetRange = 23409;   // "设定区间(&S)"
    static constexpr UINT kCmdLastWeek = 23410;   // "最近一周" .. 23416 "两年"
    static constexpr UINT kCmdLastMonth = 23412;  // "最近一个月"
    static constexpr UINT kCmdRefresh = 23417;    // "刷新(&S)"
    static constexpr UINT kCmdAutoRefresh = 23418; // "自动刷新(&R)"

    explicit CReportRangeStatRegion(CSheetRegionContainer* container = nullptr);
    ~CReportRangeStatRegion() override;

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    // Starts a run when one is due.
    void Refresh() override;
    BOOL ShowPopupMenu(CWnd* owner, int x, int y) override;
    BOOL OnCommand(UINT id) override;
    BOOL LoadProps(CSavePropObj* record) override;
    BOOL SaveProps(CSavePropObj* record) override;
    CSecurities* GetNextSecurity(CSecurities* security) override { return GetAdjacentSecurity(security, true); }
    CSecurities* GetPrevSecurity(CSecurities* security) override { return GetAdjacentSecurity(security, false); }

    void StartCalculation();
    // A run is due; it starts now unless one is under way.
    void Recalculate();
    // Orders the computed rows by the sort column (not while a run goes on).
    void SortRows();
    // The row after (before) the security's, wrapping; null when it has no row.
    CSecurities* GetAdjacentSecurity(CSecurities* security, bool next) const;
    void DrawTitle(CDC* dc);
    // The title line's name, label and period ("区间分析报表", "区间:", the period).
    virtual std::vector<std::string> TitleParts() const;
    // The report's menu ("_STAT"; the history report's "_HISDATA").
    virtual void ShowReportMenu(int x, int y);

    SReportPeriod Period() const { return {int64_t(rangeStart), int64_t(rangeEnd)}; }
    void SetPeriod(const SReportPeriod& period, bool fixed);
    bool FixedPeriod() const { return m_bFixedPeriod; }
    bool CalculationDue() const { return m_bDue; }
    bool Calculating() const { return m_worker.IsRunning(); }
    void OnBlockDeleting(CSecBlock& block) override;
    const CRect& TitleLineRect() const { return m_rcTitleLine; }

protected:
    // A report menu: its items in order (a null text is a separator), the
    // auto-refresh item checked while it is on.
    using SMenuItem = SReportMenuItem;
    template <size_t N> void ShowMenuOf(const SMenuItem (&items)[N], int x, int y) { ShowMenuOf(items, N, x, y); }
    void ShowMenuOf(const SMenuItem* items, size_t count, int x, int y);
    // The kinds built on this one (the history report).
    CReportRangeStatRegion(uint16_t kind, CSheetRegionContainer* container);
    // The field ids the report shows.
    virtual std::vector<uint16_t> FixedFields() const;
    virtual bool IsHistory() const { return false; }

    void OnHeaderClicked(int column) override;
    // Rows of this report cover the whole list: row r is loaded row r.
    void OnRowPressed(int row) override;
    void OnTabClicked(int tab) override;
    void ShowCaptionMenu(int x, int y) override;
    void OnWorkerDone(bool computed) override;
    void OnRefreshTimer() override { Recalculate(); }
    int PageRowCount() const override { return int(loadedRows.size()); }

    // The list's columns become the report's own.
    void SetFixedColumns();

private:

    bool m_bFixedPeriod = false;
    bool m_bDue = true;
    CRect m_rcTitleLine;
    CSecBlock* m_pComputedBlock = nullptr;
    // The run's own list: the region's rows stay as they were until it ends.
    CSecReportListInfoBase m_calc;
    CRangeStatWorker m_worker;
};

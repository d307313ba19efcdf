#pragma once
// The hot-sector list (window kind 32, "板块分析"): one row per block of the
// chosen group with the block analysis's values (the eight standard items),
// the leading member and the rise ratio, sorted by any column. The group
// tabs along the bottom choose the blocks: "全部类型" (every kind's blocks
// but the industry and index kinds) or one block kind. The calculation runs
// on the sector worker at idle priority over snapshots of the blocks (names
// and members); the page is loaded from its rows once it has ended, so
// changing the group while it runs is safe (the new group is calculated at
// the next refresh). The region hears the block manager's delete notice:
// a deleted block leaves its group, the selection and the page's row heads
// at once, and the rows' handles once no run holds them.
// A double click shows the block in the quote board of the same link group,
// else in the workspace's quote list.

#include "analysis/ReportAnaDataCtrlManager.h"
#include "analysis/ui/ReportRegionBase.h"
#include "chartcore/ui/QVTabRegion.h"

#include <string>
#include <vector>

class CSecBlock;
class CSecBlockManager;
class CLayoutItemObj;
class CReportListChartRegion;

class CReportAnalRegion : public CReportRegionBase {
public:
    static constexpr uint16_t kKind = 32;
    static constexpr int kTabHeight = 16;
    static constexpr UINT kCmdRefresh = 23420;     // "刷新(&S)"
    static constexpr UINT kCmdAutoRefresh = 23421; // "自动刷新(&R)"

    explicit CReportAnalRegion(CSheetRegionContainer* container = nullptr);
    ~CReportAnalRegion() override;

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    // Starts the first calculation; later only the page is loaded again.
    void Refresh() override;
    // 0 while the worker runs; else the page from the last results.
    int LoadData() override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    BOOL ShowPopupMenu(CWnd* owner, int x, int y) override;
    BOOL OnCommand(UINT id) override;
    BOOL LoadProps(CSavePropObj* record) override;
    BOOL SaveProps(CSavePropObj* record) override;

    void StartAnalysis();
    void OnAnalysisDone(bool computed);
    void Recalculate();
    bool SelectGroup(int index);
    bool BuildGroupTabs();
    void OnGroupTabChanged();
    void OpenBlock(CSecBlock* block);
    // The block manager is about to delete the block.
    void OnBlockDeleting(CSecBlock& block);
    CReportListChartRegion* FindLinkedBoard() const;
    CSecBlock* FindBlockByName(const std::string& name) const;
    int ResetScroll();

    bool IsRunning() const { return m_worker.IsRunning(); }
    bool Started() const { return m_bStarted; }
    const std::vector<CSecBlock*>& Blocks() const { return m_arrBlocks; }
    const SSectorAnalysisPage& Page() const { return m_page; }
    CBlkAnaObj& Analysis() { return m_analysis; }
    CQVTabRegion& GroupTabs() { return m_tabs; }
    int GroupTabIndex() const { return m_nGroupTab; }
    bool IndustryMode() const { return m_bIndustryMode; }
    uint16_t FixedSet() const { return m_wFixedSet; }
    CSecBlock* SelectedBlock() const { return m_pSelectedBlock; }

protected:
    void OnHeaderClicked(int column) override;
    void OnRowPressed(int row) override;
    int PageRowCount() const override { return int(m_page.rowCount); }
    void ShowCaptionMenu(int x, int y) override;
    void OnWorkerDone(bool computed) override { OnAnalysisDone(computed); }
    void OnRefreshTimer() override { Recalculate(); }

private:
    static void TabCallback(uintptr_t context, UINT message, const STabClick* click, const CPoint* screen);
    void AppendUnique(CSecBlock* block);

    CQVTabRegion m_tabs;
    int m_nGroupTab = 0;
    std::vector<CSecBlock*> m_arrBlocks;
    bool m_bIndustryMode = false;
    CBlkAnaObj m_analysis;
    CReportAnaDataCtrlManager m_manager;
    SSectorAnalysisPage m_page;
    bool m_bStarted = false;
    uint16_t m_wFixedSet = 0;
    CSecBlock* m_pSelectedBlock = nullptr;
    // Blocks deleted while a run held the rows: their handles go after it.
    std::vector<const CSecBlock*> m_goneDuringRun;
    CSecBlockManager* m_pBlockManager = nullptr;
    int m_blockListener = 0;
    CSectorAnalysisWorker m_worker;
};

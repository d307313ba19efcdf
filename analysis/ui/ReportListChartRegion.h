#pragma once
// The dynamic quote board (window kind 38, "动态显示牌"): a compact quote
// list inside a chart-style window. Its tabs along the bottom are the
// report-list manager's tab lists (markets and block kinds), each with a
// current block; the list shows the current tab's block with the columns of
// the "行情" page, sorted by a header click. A double click shows the
// security in a chart. Other regions show a block in it (ShowBlock).

#include "analysis/ui/ReportRegionBase.h"
#include "chartcore/ui/QVTabRegion.h"
#include "quotelists/SecReportListInfoBase.h"

#include <string>

class CLayoutItemObj;
class CSecBlock;
class CSecBlockManager;
class CSecurities;

class CReportListChartRegion : public CReportRegionBase, public CSecReportListInfoBase {
public:
    static constexpr uint16_t kKind = 38;
    static constexpr int kTabHeight = 16;
    static constexpr UINT kFirstBoardCommand = 23434;
    static constexpr UINT kLastBoardCommand = 23456;
    static constexpr UINT kCmdGridLines = 23455;
    static constexpr UINT kCmdCopyData = 23454;

    explicit CReportListChartRegion(CSheetRegionContainer* container = nullptr);
    ~CReportListChartRegion() override;

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void Refresh() override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    BOOL ShowPopupMenu(CWnd* owner, int x, int y) override;
    BOOL OnCommand(UINT id) override;
    BOOL LoadProps(CSavePropObj* record) override;
    BOOL SaveProps(CSavePropObj* record) override;

    // Rebuilds the tabs from the report-list manager's tab lists.
    virtual int FillList();
    bool BuildTabs();
    void SetTabCaption(int tab, const std::string& name);
    // Shows the block in tab (negative: the first tab holding it); false
    // for a null block or one no tab holds.
    BOOL ShowBlock(CSecBlock* block, int tab, BOOL refresh);
    void OpenSecurity(CSecurities* security);
    void OnBoardCommand(UINT id);

    CSecurities* SelectedSecurity() const { return m_pSelected; }
    CSecBlock* CurrentBlock() const { return m_pCurrentBlock; }
    bool GridLines() const { return m_bGridLines; }
    CQVTabRegion& Tabs() { return m_tabs; }

protected:
    // The kinds built on the board (range statistics, history report).
    CReportListChartRegion(uint16_t kind, CSheetRegionContainer* container);
    // A click on a tab of the strip.
    virtual void OnTabClicked(int tab);
    // Header column 0 and the row head drawn in it (row r, loaded row k).
    virtual std::string FirstHeaderCaption() const { return "序号"; }
    virtual void DrawRowHead(CDC* dc, const CRect& cell, size_t k, int r);
    // Header columns shown, column 0 included.
    virtual int ShownColumnCount() const { return int(loadedColumns.size()) + 1; }
    void OnHeaderClicked(int column) override;
    void OnRowPressed(int row) override;
    int PageRowCount() const override { return int(rowCount); }
    void ShowCaptionMenu(int x, int y) override;

    static void TabCallback(uintptr_t context, UINT message, const STabClick* click, const CPoint* screen);
    // The block manager is about to delete the block: the board's tabs, its
    // current block and the list let it go.
    virtual void OnBlockDeleting(CSecBlock& block);


protected:
    CQVTabRegion m_tabs;
    CSecBlock* m_pCurrentBlock = nullptr;
    CSecurities* m_pSelected = nullptr;
    bool m_bGridLines = false;
    uint32_t m_dwStandardTabs = 1;
    int m_nPendingTab = -1; // the tab a layout asked for, taken at the next FillList

private:
    CSecBlockManager* m_pBlockManager = nullptr; // whose delete notice the board hears
    int m_blockListener = 0;
};

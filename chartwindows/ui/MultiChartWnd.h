#pragma once
// The grid of small charts a chart window shows in multi-chart mode (window
// kind 6): n x n cells (setting 27), each a CMultiChartSingleWnd. In the
// several-securities arrangement every cell shows another security of the
// list in the chart's cycle and the user pages through the list; in the
// several-cycles arrangement every cell shows the grid's security in
// another cycle of the period table and paging steps the security. The
// chart view that holds the grid (IMultiChartHost) shows a cell in the
// normal chart, repaints and asks the driver for the cells' data.

#include "chartwindows/MultiChartRules.h"
#include "chartwindows/ui/MainChartWnd.h"

#include <algorithm>
#include <memory>
#include <vector>

class CMultiChartSingleWnd;
struct SDataRequest;

class IMultiChartHost {
public:
    virtual ~IMultiChartHost() = default;
    // Enter (or a double click) on a cell: the cell in the normal chart.
    virtual void OpenMultiChartCell(int index) = 0;
    virtual void RepaintMultiChart() = 0;
    // A page of the several-securities arrangement was loaded: the view's
    // security becomes the page's first, and the page's data is asked for.
    virtual void MultiChartPageLoaded(CSecurities* first) = 0;
    // The several-cycles arrangement steps to security: the view shows it,
    // which comes back through ShowSecurity.
    virtual void ShowMultiChartSecurity(CSecurities* security) = 0;
    virtual bool InMultiChartMode() const = 0;
    // The right button over the grid (client point): the grid's menu.
    virtual void ShowMultiChartMenu(int x, int y) = 0;
};

class CMultiChartWnd : public CMainChartWnd {
public:
    static constexpr uint16_t kWindowKind = 6;
    static const char* const kRunTimeClass; // "CMultiChartWnd"

    CMultiChartWnd();
    ~CMultiChartWnd() override;

    void SetHost(IMultiChartHost* host) { m_pHost = host; }
    // The securities to page through (copied); the chart whose cycle the
    // several-securities arrangement takes.
    void SetSecurityList(std::vector<CSecurities*> list) { m_secList = std::move(list); }
    const std::vector<CSecurities*>& SecurityList() const { return m_secList; }
    void SetSourceChart(CMainChartWnd* chart) { m_pSourceChart = chart; }
    void SetArrangement(uint32_t arrangement) { m_arrangement = arrangement; }
    uint32_t Arrangement() const { return m_arrangement; }

    // Builds the grid for the arrangement; FALSE without securities.
    BOOL SetupGrid(int listIndex, CFormulaObject* formula);
    // Fills the cells from list position first (nothing without securities).
    void LoadPage(int first);
    void NextPage();
    void PrevPage();
    BOOL ZoomCells(BOOL more);
    BOOL SelectCell(int index);
    BOOL ShowSecurity(CSecurities* security, int listIndex);
    void RecalcCellIndicators();
    // The cycle of the several-securities arrangement changed: the page again.
    void SetGridCycle(uint16_t cycle);
    // One request list with every cell that shows a security; the mode
    // (3, 4, 5 by arrangement; 0 when nothing is to be asked).
    uint32_t BuildRequest(SDataRequest& request) const;

    // ---- region
    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    int LoadData() override { return 0; }
    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    bool DrawsWholeRect() const override { return true; }
    void DrawOverlay(CDC*) override {}
    std::vector<CRect> OverlayCovers() const override { return {}; }
    CSecurities* GetSecurity() override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT, int, int) override {}
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnMouseMove(UINT, int, int) override {}
    void OnRButtonDown(UINT, int, int) override {}
    void OnRButtonUp(UINT flags, int x, int y) override;
    void OnMouseLeave(WPARAM, LPARAM) override {}
    BOOL OnMouseWheel(UINT, short delta, int, int) override;
    BOOL HandleKey(UINT vk, UINT flags) override;

    // ---- what the view and the tests read
    const std::vector<std::unique_ptr<CMultiChartSingleWnd>>& Cells() const { return m_cells; }
    CMultiChartSingleWnd* Cell(int i) const;
    // The cell whose rectangle holds the point among the current grid's; -1 none.
    int CellAt(int x, int y) const;
    int Cols() const { return m_cols; }
    int Rows() const { return m_rows; }
    int CellCount() const { return m_cellCount; }
    int UsedCells() const { return m_usedCells; }
    int PageStart() const { return m_pageStart; }
    int GridListIndex() const { return m_listIndex; }
    int SelectedCell() const { return m_selCell; }
    int VisibleBars() const { return m_visibleBars; }
    uint16_t GridCycle() const { return m_cycle; }
    void SetGridSecurity(CSecurities* security) { m_pGridSecurity = security; }
    // Whether a cell of the current grid shows a security for which test holds.
    template <class Test>
    bool ShowsAnyOf(Test test) const
    {
        for (int i = 0; i < std::min(m_usedCells, static_cast<int>(m_cells.size())); ++i)
            if (const CSecurities* security = CellSecurity(i); security && test(*security))
                return true;
        return false;
    }

private:
    CSecurities* CellSecurity(int i) const;
    void InvalidateCell(int index);
    CSecurities* ListEntry(int i) const;
    void RepaintAll();

    IMultiChartHost* m_pHost = nullptr;
    std::vector<std::unique_ptr<CMultiChartSingleWnd>> m_cells;
    std::vector<CSecurities*> m_secList;
    CSecurities* m_pGridSecurity = nullptr;
    int m_cols = 0, m_rows = 0;
    int m_cellHeight = 0, m_cellWidth = 0;
    uint32_t m_arrangement = MULTI_CYCLES;
    int m_pageStart = -1;
    int m_listIndex = -1;
    int m_selCell = -1;
    int m_maxCycleCells = kMultiChartCycleCount;
    int m_cellCount = 0;
    int m_usedCells = 0;
    int m_gridSize = 0;
    CFormulaObject* m_pFormula = nullptr;
    CMainChartWnd* m_pSourceChart = nullptr;
    float m_params[16] = {};
    uint16_t m_cycle = 8;
    int m_visibleBars = 50;
    bool m_isRealMode = false;
};

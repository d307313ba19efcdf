#pragma once
// The table of a quote list: one row per security of the list, one column
// per quote field of its page, on the program's grid base. The grid has no
// data of its own: it runs in virtual mode, its row count covers the whole
// list (so the scroll bar shows its length) and it asks its list only for
// the rows on screen, which it keeps with their resolved colours.
//
// Every change arms the one-shot fill timer, so a burst of changes gives one
// fill. Realtime changes fill at most once per throttle interval; such a
// fill repaints only the cells whose text or colours changed, and a value
// that changed is highlighted for five steps of the highlight delay. Header
// clicks sort (first descending, then flip), a header dragged to another
// column moves the column (number, code and name stay), and rows dragged in
// a self-selected list are moved in front of the row they are dropped on.

#include "quotelists/FieldMenu.h"
#include "quotelists/FormulaColumns.h"
#include "quotelists/ui/QVGridCtrlBase.h"
#include "quotelists/ui/RefreshThrottle.h"
#include "quotelists/ui/ReportGridData.h"

#include <string>
#include <vector>

class CMenu;
class CSecurities;

// Commands of the grid's menus (ReportGridCommands.cpp holds them all).
enum ReportGridCommand : UINT {
    ID_GRID_OPEN = 32915,             // "打开"
    ID_GRID_OPEN_NEW_WINDOW = 22993,  // "打开新窗口"
    ID_GRID_BASE_INFO = 23231,        // "基本资料(F10)"
    ID_GRID_SELECT_BLOCK = 23032,     // "选择板块"
    ID_GRID_SELECT_OFTEN = 23382,     // "选择常用板块"
    ID_GRID_BELONG_BLOCKS = 22931,    // "所属板块"
    ID_GRID_REMOVE_FROM_BLOCK = 22962, // "从板块中删除" (text by the block's kind)
    ID_GRID_TOGGLE_OFTEN = 23303,     // "设为常用板块" / "取消常用板块"
    ID_GRID_ADD_TO_BLOCK = 23189,     // "加入板块"
    ID_GRID_ADD_TO_SELF = 32857,      // "加入到自选股"
    ID_GRID_ADD_TO_ALERT = 23427,     // "加入到预警"
    ID_GRID_RANK_FIRST = 23364,       // "综合排名" 上证A股 .. 沪深基金
    ID_GRID_RANK_LAST = 23370,
    ID_GRID_NEW_NOTE = 22934,         // "新增备忘录"
    ID_GRID_BROWSE_NOTES = 22923,     // "浏览备忘录"
    ID_GRID_SHOW_NOTES = 22924,       // "显示备忘录"
    ID_GRID_COPY = 23302,             // "复制数据"
    ID_GRID_CANCEL_SORT = 23300,      // "取消排序(&ESC)"
    ID_GRID_LOCATE = 23050,           // "定位证券(&F2)"
    ID_GRID_GRID_LINES = 23031,       // "显示网格线"
    ID_GRID_TO_TOP = 23301,           // "置顶显示"
    ID_GRID_NEWS = 23400,             // "大事要闻"
    ID_GRID_BATCH = 23433,            // "批量操作"
    ID_GRID_FORMULA_COLUMN = 23022,   // "技术指标..."
    ID_GRID_RECALCULATE = 23027,      // "刷新计算"
    ID_GRID_CUSTOM_COLUMNS = 23033,   // "定制表头栏目"
    ID_GRID_DEFAULT_COLUMNS = 23030,  // "恢复默认表头栏目"
    ID_GRID_SMART_SCREEN = 23359,     // "智能筛选"
    ID_GRID_RANGE_STAT = 23023,       // "阶段统计..." (the range-statistics page)
    ID_GRID_FILTER = 23025,           // "过滤条件..." of the column under the header menu
};

class CQVReportGridCtrl : public CQVGridCtrlBase {
public:
    // Timer ids of the grid window.
    enum : UINT_PTR {
        kFlashTimer = 100, kFillTimer = 200, kIndicatorSortTimer = 203, kCustomIndexTimer = 204, kAutoPageTimer = 205
    };
    // Posted by the formula column worker: one column computed (wParam 1 when
    // stopped), and a batch of securities done (repaints the visible rows).
    enum : UINT { kMsgSortDone = WM_USER + 104, kMsgSortProgress = WM_USER + 109 };
    // How often the formula columns are computed again, in seconds.
    // Highlight steps after a fill that found changed values.
    static constexpr int kFlashSteps = 5;

    explicit CQVReportGridCtrl(IReportGridData* data);
    ~CQVReportGridCtrl() override;

    // Fills from the list (the visible rows only); FALSE when hidden, without
    // list, or when the list has nothing to load.
    BOOL FillGrid();
    // Arms the fill: at once (user actions) or throttled (realtime changes).
    void RequestFill(bool realtime = false);
    // The next fill selects and shows this row.
    void SetPendingRow(int row);
    void ToggleAutoPage();
    BOOL IsAutoPage() const { return m_bAutoPage; }

    CSecurities* GetFocusSecurity() const;
    // The security of the grid row; null when that row is not loaded.
    CSecurities* GetRowSecurity(int row) const;
    // The distinct selected rows' securities, from the last collected row to the first.
    void GetSelectedSecurities(std::vector<CSecurities*>* out) const;
    // Shows the security's row; FALSE when the list does not hold it.
    BOOL LocateSecurity(CSecurities* security);

    BOOL OnColumnWidthChanged(int col, int width) override;
    void DrawCellExtra(CDC* dc, int col, int row, int x, int y, int right, int bottom) override;
    bool HasListData() const override { return m_data != nullptr; }
    IReportGridData* GetData() const { return m_data; }

    // What the last fill did, for those who watch the painting.
    struct SFillStats {
        int requestedFirst = 0;   // first row asked of the list
        int requestedCount = 0;   // rows asked of the list
        int repaintedCells = 0;   // cells invalidated one by one
        bool fullRepaint = false; // the whole grid invalidated
    };
    const SFillStats& LastFill() const { return m_lastFill; }
    int FlashStep() const { return m_nFlashStep; }
    int FlashCount() const { return static_cast<int>(m_flashItems.size()); }
    // The colours a grid cell shows now; false when it is not loaded.
    bool GetShownColors(int row, int col, COLORREF* text, COLORREF* back) const;

    // Timer handling, also for tests that step the timers.
    void OnTimer(UINT_PTR id) override;

    // ---- menus and commands
    // A right click: the field menu over the header row, else the row menu.
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // One of the grid's commands; FALSE for an id it does not take, or for a
    // command that needs securities when the list has none (the main frame
    // then answers for it).
    BOOL OnGridCommand(UINT id);
    // The menu of a row, as a right click at the client point builds it.
    void BuildRowMenu(CMenu& menu);
    // The menu of a block-index or self-defined-index list, in place of the
    // row menu (ReportGridIndexMenu.cpp).
    void BuildCustomIndexMenu(CMenu& menu, bool blockIndexes);
    // The index commands 23156-23167 (ReportGridIndexCommands.cpp).
    void OnCustomIndexCommand(UINT id);
    // Timer 204: the index quotes of an index list, while dynamic refresh is on.
    void OnCustomIndexTimer();
    // The field menu at the screen point with owner as the window that gets
    // its commands; with fromResource the column items follow the groups.
    void BuildFieldMenu(CWnd* owner, int x, int y, BOOL fromResource, BOOL withPoolFields);
    // A field command (6601..6900): the column under the last header click takes its field.
    void OnFieldCommand(UINT id);
    // "定制表头栏目": the list-column dialog, then the page's columns.
    void OnCustomColumns();
    // "技术指标...": the current column shows an indicator chosen by the user.
    void OnChooseFormulaColumn();
    // Computes every formula column of the current page again, one after another.
    void RestartIndicatorSort();
    // Stops the formula column run and waits for it.
    void StopWorker() { m_sortWorker.Stop(); }
    const CFormulaColumnEntries& FormulaColumns() const { return m_formulaColumns; }
    const CFormulaColumnResults& FormulaValues() const { return m_formulaValues; }
    bool IsSortRunning() const { return m_sortWorker.IsRunning(); }
    // How many column runs have started since the grid was made.
    int SortRunsStarted() const { return m_nSortRuns; }
    void AddSelectionToSelfSelected();
    void AddToChosenBlock(const std::vector<CSecurities*>& securities);
    static void AddToSelfSelected(const std::vector<CSecurities*>& securities);
    void RemoveFromCurrentBlock(const std::vector<CSecurities*>& securities);
    static void MarkSecurities(UINT command, const std::vector<CSecurities*>& securities);
    static void ClearSecurityMarks(const std::vector<CSecurities*>& securities);
    // The whole list as the clipboard gets it: the header and every row,
    // tabs between the cells, CR LF after each row. The rows on screen are
    // loaded again afterwards.
    std::string CopyAllRowsText();
    // The news page's address for the current block; false without a
    // block or a usable base address.
    bool BuildNewsPageAddress(std::string* url) const;
    // The selection; without one, the focus row's security.
    std::vector<CSecurities*> SelectionOrFocus() const;
    // The column a field command sets (0-based; -1 for none).
    int CurrentColumn() const { return m_nCurrentColumn; }
    CSecurities* ClickedSecurity() const { return m_pClickedSecurity; }
    const SFieldMenuModel& LastFieldMenu() const { return m_fieldMenu; }

protected:
    int OnCreate() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    struct SShownCell {
        std::string text;
        UINT format = 0;
        COLORREF fg = 0;
        COLORREF bg = 0;
        uint32_t state = 0;
        bool operator==(const SShownCell&) const = default;
    };
    struct SShownRow {
        int position = 0;
        CSecurities* security = nullptr;
        std::vector<SShownCell> cells; // by grid column, the number column first
    };
    struct SFlashItem {
        int row = 0;
        int col = 0;
        COLORREF restoreFg = 0;
        COLORREF restoreBg = 0;
    };

    static BOOL DisplayCallback(GridDispInfo* info, LPARAM param);
    void FillItem(GridItem& item) const;
    const SShownRow* ShownRow(int row) const;
    SShownCell* ShownCell(int row, int col);
    void StepFlash();
    void TurnPage();
    // True when rows moved.
    bool FinishRowDrag(UINT flags, CPoint point);
    void OpenFocusRow();
    void OnOpenInNewWindow();
    void OnSelectBlock(bool oftenUsed);
    void OnMoveToTop();
    void OnCopyAllRows();
    void OnLocateSecurity();
    void OnNewsPage();
    void OnBatchOperation();
    void OnDefaultColumns();
    // Dialog 407: its period and measure become the range-statistics list's, which fills again.
    void OnRangeStatistics();
    // The filter condition dialog on the current column; what it collects is not applied.
    void OnFilterCondition();
    // The loaded rows of the selected range, in row order.
    std::vector<CSecurities*> SelectedRangeSecurities() const;
    // After blocks or marks changed: every view shows them.
    void NotifyAllViews();

    IReportGridData* m_data;
    std::vector<SShownRow> m_shown;
    std::vector<SShownCell> m_header;
    std::vector<SFlashItem> m_flashItems;
    int m_nFlashStep = 0;
    BOOL m_bAutoPage = 0;
    int m_nPageSeconds = 10;
    int m_nCodeColumn = -1;
    CSecurities* m_pClickedSecurity = nullptr;
    CSecurities* m_pDragSecurity = nullptr;
    BOOL m_bColumnResizePress = 0;
    BOOL m_bHeaderPress = 0;
    BOOL m_bRowDragArmed = 0;
    BOOL m_bMouseDown = 0;
    CCellID m_pressCell;
    CPoint m_pressPoint;
    CRefreshThrottle m_throttle;
    bool m_bFillArmed = false;
    bool m_bFilling = false;
    SFillStats m_lastFill;
    SFieldMenuModel m_fieldMenu;
    int m_nCurrentColumn = -1;
    CPoint m_menuPoint;

    bool StartIndicatorSort(int styleEntry);
    // The page's formula columns that the grid has no entry for take their
    // stored definitions; true when any did.
    bool RestoreFormulaColumns();
    // After the user moved or changed columns: the formula columns and what
    // is stored for them follow their columns.
    void FollowFormulaColumns();
    void OnSortDone();
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The grid's own formula columns and values (never the securities'), and
    // the worker, declared last so that it is joined before they go.
    CFormulaColumnEntries m_formulaColumns;
    CFormulaColumnResults m_formulaValues;
    std::vector<size_t> m_styleEntries;
    CFormulaSortChain m_sortChain;
    SFormulaColumnDef m_lastChosen;
    // The latest quote time when the running chain of columns started: the
    // interval's next run waits for a later one, as nothing it reads changed.
    uint32_t m_sortQuoteTime = 0;
    int m_nSortRuns = 0;
    std::atomic<bool> m_progressPosted{false};
    CFormulaSortWorker m_sortWorker;
};

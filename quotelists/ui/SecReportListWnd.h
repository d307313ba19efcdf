#pragma once
// The quote list region: the region of window kind 1 that fills a quote-list
// view. It hosts the report grid as a child window of its view and draws the
// tab row of the block it shows under it. Its list (pages, tabs, sorting,
// cell texts) comes from a list source, which the quote-list core provides;
// the region adds to it what needs the window: opening a row's security in
// the linked chart through its logic view, and filling again when realtime
// quotes arrive (through the realtime hub, coalesced by the grid).

#include "acquisition/RealtimeBatchListener.h"
#include "chartcore/BaseChartRegion.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/QuoteListPageStrip.h"
#include "quotelists/ui/ReportGridData.h"
#include "shell/workspace/QuoteListPages.h"

#include <functional>
#include <memory>

class CQuoteListSource;
class CReportLogicView;

// Commands of the page strip's menu and the page switch key.
enum QuoteListPageCommand : UINT {
    ID_PAGE_NEW = 23461,             // "创建新页面"
    ID_PAGE_DELETE = 23462,          // "删除页面"
    ID_PAGE_RESTORE_DEFAULT = 23463, // "恢复默认页面"
    ID_PAGE_HIDE_TOOLS = 23239,      // "隐藏页面快速工具"
    ID_PAGE_NEXT = 23252,            // "页面切换"
};

// Commands of the market and block tabs.
enum QuoteListTabCommand : UINT {
    ID_TAB_NEXT = 23253,          // "类型切换"
    ID_TAB_NEXT_IN_GROUP = 10011, // "切换同组板块"
    ID_TAB_NEXT_OFTEN = 10012,    // "切换常用板块"
};

class CSecReportListWnd : public CBaseChartRegion, public IReportGridData, public IQuoteListRegion {
public:
    // The control id of the grid window.
    static constexpr UINT kGridId = 300;
    // Height of the tab row: under the grid in the classic look, above it in the modern one.
    static constexpr int kTabRowHeight = 16;
    static constexpr int kModernTabRowHeight = 20;

    explicit CSecReportListWnd(std::unique_ptr<IReportGridData> source);
    ~CSecReportListWnd() override;

    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void SetRect(const CRect* rect) override;
    void Draw(CDC* dc) override;
    void Refresh() override;
    void OnOptionsChanged() override;
    BOOL HandleKey(UINT, UINT) override { return FALSE; }
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;

    // ---- market and block tabs
    // Shows tab i's current block; FALSE for an index that names no tab.
    BOOL SelectTab(int index);
    // Shows a block a tab holds, ranked by a quote field (direction 0: not ranked); FALSE when no tab holds it.
    BOOL ShowBlockSorted(CSecBlock* block, uint32_t direction, uint32_t fieldId);
    // The block of a quick-list code (the document's list keys): kind 1 as it is, kind 2 ranked by 涨幅.
    void ShowKeyboardBlock(int number);
    void SelectNextTab();
    void SelectNextBlockInTab();
    void SelectNextOftenBlock();
    // The block menu of tab i at a client point; the chosen item comes back as a command 5000..6500.
    void ShowTabBlockMenu(int index, CPoint point);
    void OnBlockMenuCommand(UINT id);
    // The tab commands and the block menu's items; TRUE when the id is one of them.
    BOOL OnTabCommand(UINT id);
    // One market tab as it is drawn; tab -1 is a block no tab holds, shown after the tabs.
    struct SMarketTab {
        CRect rect;
        std::string caption;
        bool current = false;
        int tab = -1;
    };
    std::vector<SMarketTab> MarketTabs() const;
    CRect TabRowRect() const;

    // ---- pages (the style manager's pages, in the strip at the left)
    // Shows page i; an index that names no page (-1 included) changes
    // nothing and answers FALSE.
    BOOL SelectPage(int index);
    // Selects tab i of the strip (after laying the strip out again when asked) and shows its page.
    BOOL SelectPageTab(int index, bool rebuild);
    // The page after the shown one, wrapping to the first.
    void SelectNextPage();
    // The page commands; TRUE when the id is one of them.
    BOOL OnPageCommand(UINT id);
    void NewPage();
    void DeletePage();
    void RestoreDefaultPage();
    // The strip's menu at a client point, as a right click on the strip shows it.
    void ShowPageMenu(CPoint point);
    const CQuoteListPageStrip& PageStrip() const { return m_pageStrip; }
    // The names of the pages, in strip order.
    std::vector<std::string> PageNames() const;
    // The shown page's name (empty without a page list).
    std::string CurrentPageName() const;

    CQVReportGridCtrl* GetGrid() const { return m_grid.get(); }
    IReportGridData* GetSource() const { return m_source.get(); }
    void SetLogicView(CReportLogicView* view) { m_pLogicView = view; }
    void SetOptions(const SQuoteGridOptions& options);
    // Quotes arrived: fill again, at most once per throttle interval.
    void OnRealtimeQuotes();

    // ---- IReportGridData, forwarded to the source
    bool LoadRows(int firstRow, int rowsToLoad, int lastVisibleRow) override;
    int RowCount() const override { return m_source->RowCount(); }
    const std::vector<SReportGridColumn>& Columns() const override { return m_source->Columns(); }
    const std::vector<SReportGridRow>& Rows() const override { return m_source->Rows(); }
    int SortColumn() const override { return m_source->SortColumn(); }
    uint32_t SortOrder() const override { return m_source->SortOrder(); }
    void SetSort(int column, uint32_t order) override { m_source->SetSort(column, order); }
    void MoveColumn(int from, int to) override { m_source->MoveColumn(from, to); }
    void SetColumnWidth(int column, int width) override { m_source->SetColumnWidth(column, width); }
    CSecBlock* CurrentBlock() const override { return m_source->CurrentBlock(); }
    bool IsRangeStatisticsPage() const override { return m_source->IsRangeStatisticsPage(); }
    CSecReportListInfoBase* RangeStatisticsList() override { return m_source->RangeStatisticsList(); }
    void MoveSecuritiesBefore(const std::vector<CSecurities*>& securities, CSecurities* target) override
    {
        m_source->MoveSecuritiesBefore(securities, target);
    }
    int IndexOfSecurity(const CSecurities* security) const override { return m_source->IndexOfSecurity(security); }
    void OpenSecurity(CSecurities* security) override;
    bool OpenInNewWindow(CSecurities* security) override;
    std::vector<CSecurities*> ListSecurities() const override { return m_source->ListSecurities(); }
    bool ShowBlock(CSecBlock* block) override;
    std::vector<uint32_t> ColumnFields() const override { return m_source->ColumnFields(); }
    void SetColumnField(int column, uint32_t fieldId) override { m_source->SetColumnField(column, fieldId); }
    void SetColumnFields(const std::vector<uint32_t>& fieldIds) override { m_source->SetColumnFields(fieldIds); }
    std::string CurrentStyleName() const override { return m_source->CurrentStyleName(); }
    void SetFormulaColumns(const CFormulaColumnEntries* entries, const CFormulaColumnResults* values) override
    {
        m_source->SetFormulaColumns(entries, values);
    }
    void RestoreDefaultColumns() override { m_source->RestoreDefaultColumns(); }

    // ---- IQuoteListRegion, for a source that takes a workspace's pages
    void SetListMode(uint32_t mode) override;
    void GoToFirstPage() override;
    void SetPages(const std::vector<SecBlockPage>& pages) override;
    // Rebuilds the tabs and fills again.
    void Reload() override;

private:
    IQuoteListRegion* PagesTarget() const { return dynamic_cast<IQuoteListRegion*>(m_source.get()); }
    CQuoteListSource* PageSource() const;
    // Lays the page strip out with the pages and marks the shown one.
    void BuildPageTabs();
    CRect PageStripRect() const;
    // The room above the tab row.
    CRect GridRect() const;
    // The grid takes the room's height less what a part of a row would
    // need, so its last row shows whole: a row cut in half by the scroll bar
    // or the tab row looks like a fault. The pixels left over lie above the
    // tab row. Asked again after fills, which may show or hide the grid's
    // horizontal scroll bar.
    void FitGridToWholeRows();

    std::unique_ptr<IReportGridData> m_source;
    std::unique_ptr<CQVReportGridCtrl> m_grid;
    CReportLogicView* m_pLogicView = nullptr;
    SQuoteGridOptions m_options;
    CRect m_rcGrid; // where the grid lies now (empty before it is placed)
    bool m_bFitQueued = false;
    CQuoteListPageStrip m_pageStrip;
    int m_menuTab = -1; // the tab whose block menu was shown last
};

// Makes the list source of a new quote list region (the quote-list core
// registers it); without one, kind 1 gives no region.
using QuoteListSourceMaker = std::function<std::unique_ptr<IReportGridData>()>;
void SetQuoteListSourceMaker(QuoteListSourceMaker maker);
// Where new lists and changed options take the display options from (the
// shell's settings); without one a list keeps the options it was given.
using QuoteListOptionsReader = std::function<SQuoteGridOptions()>;
void SetQuoteListOptionsReader(QuoteListOptionsReader reader);
// Registers the quote list region as the maker of window kind 1.
void RegisterQuoteListRegionKind();

// Hears every realtime batch once (registered with the driver dispatch at the
// workspace stage) and tells every open quote list region.
class CQuoteListRealtimeHub : public IRealtimeBatchListener {
public:
    void Add(CSecReportListWnd* list);
    void Remove(CSecReportListWnd* list);
    void OnRealtimeBatch(const SRealtimeBatch& batch) override;
    // The open quote list regions, in the order they were made.
    const std::vector<CSecReportListWnd*>& Lists() const { return m_lists; }

private:
    std::vector<CSecReportListWnd*> m_lists;
};
CQuoteListRealtimeHub& QuoteListRealtimeHub();

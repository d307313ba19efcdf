/*
 * Lays out and runs the quote list region: a page strip at the left, a row of market tabs and the
 * grid in the remaining room. The rectangles derive from one another, from the region and the tab
 * row to the page strip and then the grid, and they depend on m_options. The grid asks for its
 * rows through LoadRows, which passes the request to the source and queues a new fit of the grid's
 * height. Live quotes arrive through a hub that each list joins in OnCreate and leaves in its
 * destructor.
 */
#include "quotelists/ui/SecReportListWnd.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/RegionOwner.h"
#include "platform/gui/Dc.h"
#include "quotelists/QuoteListTabChoice.h"
#include "quotelists/QuoteListTabLayout.h"
#include "quotelists/ui/QuoteListSource.h"
#include "quotelists/ui/ReportLogicView.h"
#include "securities/SecBlock.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {
// A function-local static is built on first use, so a maker can be set even during static
// initialisation. The options reader below works the same way.
QuoteListSourceMaker& SourceMaker()
{
    static QuoteListSourceMaker maker;
    return maker;
}

QuoteListOptionsReader& OptionsReader()
{
    static QuoteListOptionsReader reader;
    return reader;
}
} // namespace

CSecReportListWnd::CSecReportListWnd(std::unique_ptr<IReportGridData> source)
    : m_source(std::move(source)), m_grid(std::make_unique<CQVReportGridCtrl>(this))
{
    m_wRegionKind = WK_QUOTE_LIST;
}

// The list leaves the hub first, so no quote batch can reach it while it is being torn down. The
// grid, which refers back to this object, goes before the source saves its page.
CSecReportListWnd::~CSecReportListWnd()
{
    QuoteListRealtimeHub().Remove(this);
    m_grid.reset();
    if (m_source)
        m_source->SavePage();
}

int CSecReportListWnd::OnCreate(IRegionOwner* owner, uint16_t)
{
    CWnd* view = owner ? owner->GetOwnerWnd() : nullptr;
    if (!view || !m_source)
        return -1;
    // The options come before the grid is created, because GridRect depends on the classic style
    // and the page tools.
    if (OptionsReader())
        m_options = OptionsReader()();
    if (!m_grid->Create(GridRect(), view, kGridId, WS_CHILD | WS_VISIBLE | WS_TABSTOP))
        return -1;
    m_grid->SetOptions(m_options);
    QuoteListRealtimeHub().Add(this);
    if (auto* logic = dynamic_cast<CReportLogicView*>(owner))
        logic->SetListRegion(this);
    return 0;
}

// The classic row sits at the bottom of the region and the modern one at the top. In a region
// lower than the row, the row shrinks to the region's height and does not run past its edge.
CRect CSecReportListWnd::TabRowRect() const
{
    const int height = m_options.classicStyle ? kTabRowHeight : kModernTabRowHeight;
    CRect r = m_rcRegion;
    if (m_options.classicStyle)
        r.top = std::max(r.top, r.bottom - height);
    else
        r.bottom = std::min(r.bottom, r.top + height);
    return r;
}

// Takes its height from the page strip and starts at the strip's right edge. Without page tools
// the strip has no width, so the grid starts at the region's left.
CRect CSecReportListWnd::GridRect() const
{
    CRect r = PageStripRect();
    r.left = r.right;
    r.right = std::max(r.left, m_rcRegion.right);
    return r;
}

// Covers the region's height less the tab row. With the page tools off it is empty but still has a
// valid right edge, which GridRect and MarketTabs use.
CRect CSecReportListWnd::PageStripRect() const
{
    const CRect row = TabRowRect();
    CRect r = m_rcRegion;
    if (m_options.classicStyle)
        r.bottom = std::max(r.top, row.top);
    else
        r.top = std::min(r.bottom, row.bottom);
    r.right = std::min(r.right, r.left + (m_options.showPageTools ? CQuoteListPageStrip::kWidth : 0));
    return r;
}

void CSecReportListWnd::SetRect(const CRect* rect)
{
    CBaseChartRegion::SetRect(rect);
    // Forgetting the last grid rectangle makes FitGridToWholeRows move the grid even if the new
    // one is equal.
    m_rcGrid = CRect();
    BuildPageTabs();
    FitGridToWholeRows();
}

// Shortens the grid so that no row is cut off at the bottom. With a room of 500 pixels, no scroll
// bar, a header of 24 and rows of 20, the rows get 476; the remainder of 16 is taken off and the
// grid is 484 high.
void CSecReportListWnd::FitGridToWholeRows()
{
    if (!m_grid->IsWindow() || !m_grid->GetWidget())
        return;
    const CRect room = GridRect();
    // The scroll bars take from the window's height what its client lacks.
    const int bars = m_grid->GetWidget()->height() - m_grid->GetClientRect().Height();
    const int fixedRows = m_grid->GetFixedRowCount();
    // Measures the first data row if there is one, otherwise the configured height. The minimum of
    // 1 keeps the remainder below from dividing by zero.
    const int rowHeight = std::max(
        m_grid->GetRowCount() > fixedRows ? m_grid->GetRowHeight(fixedRows) : m_grid->GetRowHeightSetting(), 1);
    const int rowsHeight = room.Height() - bars - m_grid->GetFixedRowHeight();
    CRect fitted = room;
    if (rowsHeight > rowHeight)
        fitted.bottom -= rowsHeight % rowHeight;
    // An unchanged size ends here, so the fit after each load does not move or repaint anything
    // needlessly.
    if (fitted == m_rcGrid)
        return;
    m_rcGrid = fitted;
    m_grid->MoveWindow(fitted, TRUE);
    Invalidate(); // the band freed above the tab row
}

// Gives the visible tabs with their rectangles, for both drawing and mouse hits. A tab without a
// block is left out, so each entry keeps its index in the list's items, or -1 for a block that no
// tab holds.
std::vector<CSecReportListWnd::SMarketTab> CSecReportListWnd::MarketTabs() const
{
    // One tab per tab of the list, captioned with the block it shows, 90
    // pixels each in the strip the region's width allows.
    std::vector<SMarketTab> tabs;
    const bool modern = !m_options.classicStyle;
    if (auto* source = dynamic_cast<CQuoteListSource*>(m_source.get())) {
        const CSecReportListInfoBase& info = source->Info();
        const std::vector<SListTabItem>& items = info.tabsInUse ? *info.tabsInUse : info.tabs;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].currentBlock)
                tabs.push_back({CRect(), MarketTabCaption(items[i], modern),
                                info.tabMode != 0 && static_cast<int>(i) == info.currentTab, static_cast<int>(i)});
        // A block no tab holds is shown after the tabs.
        if (info.tabMode == 0 && info.currentBlock)
            tabs.push_back({CRect(), info.currentBlock->GetName(), true, -1});
    }
    // Falls back to the source's current block, so a source that is not a quote list source still
    // gets a caption.
    if (tabs.empty())
        if (const CSecBlock* block = m_source ? m_source->CurrentBlock() : nullptr)
            tabs.push_back({CRect(), block->GetName(), true, -1});
    const CRect row = TabRowRect();
    // The classic row starts beside the page strip; the modern one at the region's left.
    const int left = m_options.classicStyle ? PageStripRect().right : row.left;
    const int stripRight = std::min(row.right, left + MarketTabStripWidth(row.right - left, tabs.size()));
    size_t shown = 0;
    for (; shown < tabs.size(); ++shown) {
        const int x = left + static_cast<int>(shown) * kMarketTabWidth;
        // The last tab may be cut and those beyond the strip are dropped. With left at 0 and the
        // strip ending at 250, tabs start at 0, 90 and 180, the third is 70 wide and a fourth at
        // 270 is not shown.
        if (x >= stripRight)
            break;
        tabs[shown].rect = CRect(x, row.top, std::min(stripRight, x + kMarketTabWidth), row.bottom);
    }
    tabs.resize(shown);
    return tabs;
}

void CSecReportListWnd::Draw(CDC* dc)
{
    // The page strip at the left, the tab row at the bottom (classic) or the
    // top (modern); beside the grid what it left over of its room.
    m_pageStrip.Draw(dc);
    const CRect row = TabRowRect();
    if (row.IsRectEmpty())
        return;
    const CRect room = GridRect();
    // The grid does not paint the band below its last whole row, so it is filled here.
    if (!m_rcGrid.IsRectEmpty() && m_rcGrid.bottom < room.bottom)
        dc->FillSolidRect(CRect(m_rcGrid.left, m_rcGrid.bottom, room.right, room.bottom), QuoteListColor(QLC_BACKGROUND));
    dc->FillSolidRect(row, QuoteListColor(QLC_BACKGROUND));
    CPen pen(PS_SOLID, 1, QuoteListColor(QLC_LIST_GRID));
    CPen* oldPen = dc->SelectObject(&pen);
    CFont* oldFont = dc->SelectObject(QuoteListFont());
    dc->SetBkMode(TRANSPARENT);
    for (const SMarketTab& tab : MarketTabs()) {
        if (tab.current)
            dc->FillSolidRect(tab.rect, QuoteListColor(QLC_LIST_BACK));
        dc->MoveTo(tab.rect.left, tab.rect.top);
        dc->LineTo(tab.rect.left, tab.rect.bottom - 1);
        dc->LineTo(tab.rect.right - 1, tab.rect.bottom - 1);
        // LineTo leaves out its end point, so the line runs one pixel past the top to draw the
        // corner.
        dc->LineTo(tab.rect.right - 1, tab.rect.top - 1);
        dc->SetTextColor(QuoteListColor(tab.current ? QLC_LIST_RISING : QLC_LABEL_TEXT));
        CRect text = tab.rect;
        dc->DrawText(tab.caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // The pen is a local object and must be out of the device context before it is destroyed.
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

void CSecReportListWnd::Refresh() { m_grid->RequestFill(); }

void CSecReportListWnd::SetOptions(const SQuoteGridOptions& options)
{
    const bool relayout =
        options.classicStyle != m_options.classicStyle || options.showPageTools != m_options.showPageTools;
    m_options = options;
    m_grid->SetOptions(options);
    // The tab row moved or the page strip came or went: the grid takes its new room.
    if (relayout && !m_rcRegion.IsRectEmpty()) {
        // A copy, because SetRect takes a pointer and updates the region's own rectangle.
        const CRect region = m_rcRegion;
        SetRect(&region);
        Invalidate();
    }
}

void CSecReportListWnd::OnOptionsChanged()
{
    if (OptionsReader())
        SetOptions(OptionsReader()()); // applies the look with them
    else
        m_grid->ApplyListLook();
}

void CSecReportListWnd::OnRealtimeQuotes() { m_grid->RequestFill(true); }

// Called for the grid's fills. The source loads the rows, and its result goes back to the grid
// unchanged.
bool CSecReportListWnd::LoadRows(int firstRow, int rowsToLoad, int lastVisibleRow)
{
    const bool loaded = m_source->LoadRows(firstRow, rowsToLoad, lastVisibleRow);
    Invalidate(); // the tab row follows the block
    // The fill may have shown or hidden a scroll bar: the rows fit again once it is over.
    if (!m_bFitQueued && m_grid->GetWidget()) {
        m_bFitQueued = true;
        QTimer::singleShot(0, m_grid->GetWidget(), [this] {
            m_bFitQueued = false;
            FitGridToWholeRows();
        });
    }
    return loaded;
}

void CSecReportListWnd::OpenSecurity(CSecurities* security)
{
    if (m_pLogicView)
        m_pLogicView->OpenChart(security, -1);
}

// The sort is reset before the source switches, while Info() still describes the block being left.
// If the source refuses the block, nothing is repainted or refilled.
bool CSecReportListWnd::ShowBlock(CSecBlock* block)
{
    if (auto* source = dynamic_cast<CQuoteListSource*>(m_source.get()))
        ResetSortForBlockChange(source->Info(), block, m_options.keepSortOnBlockSwitch);
    if (!m_source->ShowBlock(block))
        return false;
    Invalidate(); // the tab row names the block
    Refresh();
    return true;
}

bool CSecReportListWnd::OpenInNewWindow(CSecurities* security)
{
    return m_pLogicView && m_pLogicView->OpenInNewChart(security);
}

// Passed on to the pages' target; without one the call does nothing, and the same holds for
// SetPages.
void CSecReportListWnd::SetListMode(uint32_t mode)
{
    if (IQuoteListRegion* target = PagesTarget())
        target->SetListMode(mode);
}

void CSecReportListWnd::GoToFirstPage()
{
    if (IQuoteListRegion* target = PagesTarget())
        target->GoToFirstPage();
    // The target may have changed the page, so the strip is marked again from the current page
    // name.
    BuildPageTabs();
}

void CSecReportListWnd::SetPages(const std::vector<SecBlockPage>& pages)
{
    if (IQuoteListRegion* target = PagesTarget())
        target->SetPages(pages);
}

// The strip is rebuilt after the target has reloaded, since the set of pages may differ; then the
// tab row is repainted and the rows are loaded again.
void CSecReportListWnd::Reload()
{
    if (IQuoteListRegion* target = PagesTarget())
        target->Reload();
    BuildPageTabs();
    Invalidate();
    Refresh();
}

void SetQuoteListSourceMaker(QuoteListSourceMaker maker) { SourceMaker() = std::move(maker); }

void SetQuoteListOptionsReader(QuoteListOptionsReader reader) { OptionsReader() = std::move(reader); }

// The maker is looked up when a region is created, so it may be set after this registration.
// Without a maker, or if it gives no source, no region is made. The caller receives a plain
// pointer to a new region.
void RegisterQuoteListRegionKind()
{
    RegisterRegionKind(WK_QUOTE_LIST, [](uintptr_t) -> CBaseChartRegion* {
        if (!SourceMaker())
            return nullptr;
        std::unique_ptr<IReportGridData> source = SourceMaker()();
        return source ? new CSecReportListWnd(std::move(source)) : nullptr;
    });
}

// A list already present is not added again; otherwise it would be asked to fill twice per batch.
// The hub does not own the lists, so each must be removed before it is destroyed.
void CQuoteListRealtimeHub::Add(CSecReportListWnd* list)
{
    if (std::find(m_lists.begin(), m_lists.end(), list) == m_lists.end())
        m_lists.push_back(list);
}

void CQuoteListRealtimeHub::Remove(CSecReportListWnd* list) { std::erase(m_lists, list); }

void CQuoteListRealtimeHub::OnRealtimeBatch(const SRealtimeBatch&)
{
    // No list may be added or removed inside this loop, as that would invalidate the iteration.
    // Each list merely requests a fill here.
    for (CSecReportListWnd* list : m_lists)
        list->OnRealtimeQuotes();
}

CQuoteListRealtimeHub& QuoteListRealtimeHub()
{
    static CQuoteListRealtimeHub hub;
    return hub;
}

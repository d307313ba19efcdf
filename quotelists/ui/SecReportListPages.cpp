// The quote list's pages: the strip of page tabs at its left, switching
// pages, and the strip menu's new, delete and restore commands.

#include "quotelists/ui/SecReportListWnd.h"

#include "chartcore/RegionOwner.h"
#include "controls/ui/TextInputDlg.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/text/Format.h"
#include "quotelists/ListPageCommands.h"
#include "quotelists/QuoteListTabChoice.h"
#include "quotelists/ReportListCtrlManager.h"
#include "quotelists/ui/QuoteListSource.h"
#include "resources/StringTable.h"
#include "shell/document/DocumentView.h"
#include "shell/document/MoraineDoc.h"

namespace {
constexpr const char kNewPageCaption[] = "新增列表页面";          // 63817
constexpr const char kNewPagePrompt[] = "请输入页面名称";         // 63818
constexpr const char kNewPageInitial[] = "新页面";                // 63822
constexpr const char kPageNameTaken[] = "该页面名称已经存在";     // 63819
constexpr const char kConfirmDeletePage[] = "确定删除页面'%s'吗"; // 63820
constexpr const char kSystemPage[] = "系统页面，不能删除";        // 63821
constexpr const char kDeletePageItem[] = "删除页面'%s'";          // 63823
// A name that would not be one plain file name in the style folder.
constexpr const char kBadPageName[] =
    "页面名称不能为空，不能含有 \\ / : * ? \" < > | 等字符，首尾不能是空格或“.”，且不超过120字节";
constexpr const char kPageNotWritten[] = "页面文件写入失败，页面只保留到本次退出";
constexpr const char kPageNotDeleted[] = "页面文件无法修改，页面未删除";
constexpr UINT kIdsHideQuickPageTools = 63482;
} // namespace

// Gives the source as a quote list source, or null when it is of another type or has no manager.
// Callers that get a pointer may therefore use Manager() without testing it again.
CQuoteListSource* CSecReportListWnd::PageSource() const
{
    auto* source = dynamic_cast<CQuoteListSource*>(m_source.get());
    return source && source->Manager() ? source : nullptr;
}

// The names keep the order of the manager's styles, so a tab's index in the strip is also the
// index SelectPage looks up. Without a page source the list is empty and the strip gets no tabs.
std::vector<std::string> CSecReportListWnd::PageNames() const
{
    std::vector<std::string> names;
    if (CQuoteListSource* source = PageSource())
        for (const SReportListStyle& style : source->Manager()->styles)
            names.push_back(style.Name);
    return names;
}

std::string CSecReportListWnd::CurrentPageName() const
{
    CQuoteListSource* source = PageSource();
    return source ? source->Info().pageName : std::string();
}

// Needed whenever the region's rectangle or the set of pages changes, since the strip is laid out
// from both. The current tab is found again by page name, because an index may have shifted; -1 is
// passed when there is no page source.
void CSecReportListWnd::BuildPageTabs()
{
    m_pageStrip.Layout(PageStripRect(), PageNames());
    CQuoteListSource* source = PageSource();
    m_pageStrip.SetCurrent(source ? IndexOfPage(*source->Manager(), source->Info().pageName) : -1);
    Invalidate();
}

// The strip's mark moves after ApplyListPage has succeeded, so a refused page or an index without
// a page leaves the strip and the grid as they were.
BOOL CSecReportListWnd::SelectPage(int index)
{
    CQuoteListSource* source = PageSource();
    if (!source)
        return FALSE;
    SReportListStyle* page = PageAt(*source->Manager(), index);
    if (!page)
        return FALSE;
    if (!ApplyListPage(source->Info(), page->Name))
        return FALSE;
    m_pageStrip.SetCurrent(index);
    Invalidate();
    Refresh();
    return TRUE;
}

// Pass rebuild as true after the manager's styles have changed: the strip must hold the new tabs
// before SelectPage marks one of them. A plain click passes false.
BOOL CSecReportListWnd::SelectPageTab(int index, bool rebuild)
{
    if (rebuild)
        BuildPageTabs();
    return SelectPage(index);
}

void CSecReportListWnd::SelectNextPage()
{
    CQuoteListSource* source = PageSource();
    if (!source)
        return;
    const int current = IndexOfPage(*source->Manager(), source->Info().pageName);
    // A negative result means there is no page to step to, and the current one stays.
    const int next = NextPageIndex(current, source->Manager()->styles.size());
    if (next >= 0)
        SelectPage(next);
}

// The tab row is tested first and ends the handling, even when the click hits no tab. Only a click
// outside it can reach the page strip.
void CSecReportListWnd::OnLButtonDown(UINT, int x, int y)
{
    const CPoint point(x, y);
    if (TabRowRect().PtInRect(point)) {
        auto* source = dynamic_cast<CQuoteListSource*>(m_source.get());
        for (const SMarketTab& tab : MarketTabs()) {
            // Tabs numbered -1 show a block that no list tab holds, so there is nothing to select
            // or open a menu for.
            if (!tab.rect.PtInRect(point) || tab.tab < 0 || !source)
                continue;
            // This must be the same choice of vector as in MarketTabs, because tab.tab is an index
            // into it. It is not the position on screen: if item 1 of three has no block, the
            // second tab shown carries index 2.
            const std::vector<SListTabItem>& items =
                source->Info().tabsInUse ? *source->Info().tabsInUse : source->Info().tabs;
            // The x position is passed relative to the tab's left edge, so the test for the
            // drop-down mark does not depend on where the tab stands in the row.
            if (HitsTabDropDown(items[static_cast<size_t>(tab.tab)], x - tab.rect.left, tab.rect.Width(),
                                !m_options.classicStyle))
                ShowTabBlockMenu(tab.tab, point);
            else
                SelectTab(tab.tab);
            return;
        }
        return;
    }
    if (!m_pageStrip.GetRect().PtInRect(point))
        return;
    // Runs before the switch, while Info() still names the page being left; afterwards the columns
    // would be saved under the wrong page.
    if (CQuoteListSource* source = PageSource())
        source->Info().SaveColumnsToStyle(false);
    SelectPageTab(m_pageStrip.TabAt(point), false);
}

void CSecReportListWnd::OnRButtonDown(UINT, int x, int y)
{
    const CPoint point(x, y);
    if (TabRowRect().PtInRect(point)) {
        for (const SMarketTab& tab : MarketTabs())
            if (tab.rect.PtInRect(point) && tab.tab >= 0)
                ShowTabBlockMenu(tab.tab, point);
        return;
    }
    if (!m_pageStrip.GetRect().PtInRect(point))
        return;
    // A right click on a tab shows that page first; between tabs the page stays.
    SelectPageTab(m_pageStrip.TabAt(point), false);
    ShowPageMenu(point);
}

// Commands chosen here come back through OnPageCommand. Without an owner window or a page source
// no menu opens.
void CSecReportListWnd::ShowPageMenu(CPoint point)
{
    CWnd* owner = m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr;
    CQuoteListSource* source = PageSource();
    if (!owner || !source)
        return;
    const SReportListStyle* page = source->Info().GetStyle();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_PAGE_NEW, "创建新页面");
    // A system page can only be restored, a user page only deleted.
    if (page && !page->IsSystem())
        menu.AppendMenu(MF_STRING, ID_PAGE_DELETE, Format(kDeletePageItem, page->Name.c_str()));
    else
        menu.AppendMenu(MF_STRING, ID_PAGE_RESTORE_DEFAULT, "恢复默认页面");
    menu.AppendMenu(MF_STRING, ID_PAGE_HIDE_TOOLS, "隐藏页面快速工具");
    // The point arrives in the owner's client coordinates, while the popup menu is placed in
    // screen coordinates.
    owner->ClientToScreen(&point);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, owner);
}

// TRUE means the id belongs to the pages, not that something changed: a cancelled dialog or a
// refused deletion still returns TRUE. FALSE leaves the id to other handlers.
BOOL CSecReportListWnd::OnPageCommand(UINT id)
{
    switch (id) {
    case ID_PAGE_NEW: NewPage(); return TRUE;
    case ID_PAGE_DELETE: DeletePage(); return TRUE;
    case ID_PAGE_RESTORE_DEFAULT: RestoreDefaultPage(); return TRUE;
    case ID_PAGE_NEXT: SelectNextPage(); return TRUE;
    case ID_PAGE_HIDE_TOOLS:
        // As the chart windows' own command: asked, then every chart lays out without the left page tool.
        if (QVMessageBox(LoadResString(kIdsHideQuickPageTools), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // The setting is written before the views refresh, so a chart that reads it during its
            // layout gets the new value.
            SetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS, 0);
            if (g_pMoraineDoc)
                g_pMoraineDoc->Views().ForEach([](IDocumentView& view) {
                    if (view.GetDocumentViewKind() == IDocumentView::Kind::Chart)
                        view.OnDocumentRefresh();
                });
        }
        return TRUE;
    default: return FALSE;
    }
}

void CSecReportListWnd::NewPage()
{
    CQuoteListSource* source = PageSource();
    if (!source)
        return;
    CTextInputDlg dlg(m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr);
    dlg.m_strCaption = kNewPageCaption;
    dlg.m_strLabel = kNewPagePrompt;
    dlg.m_strValue = kNewPageInitial;
    if (dlg.DoModal() != IDOK)
        return;
    // A taken or invalid name ends the command, and the user has to start it again. NotWritten
    // only warns and goes on, because the page exists in memory and can still be shown.
    switch (CreateListPage(source->Info(), dlg.m_strValue)) {
    case ENewPageResult::NameTaken: QVMessageBox(kPageNameTaken, MB_OK | MB_ICONWARNING); return;
    case ENewPageResult::InvalidName: QVMessageBox(kBadPageName, MB_OK | MB_ICONWARNING); return;
    case ENewPageResult::NoCurrentPage: return;
    case ENewPageResult::NotWritten: QVMessageBox(kPageNotWritten, MB_OK | MB_ICONWARNING); break;
    case ENewPageResult::Created: break;
    }
    // The created page is the last style, so with four pages after the creation its index is 3.
    // The strip has no tab for it yet, hence the rebuild.
    SelectPageTab(static_cast<int>(source->Manager()->styles.size()) - 1, true);
}

// Checks first, so that a system page is refused before the user is asked to confirm. The deletion
// itself can still fail, and then the current page and the strip stay unchanged.
void CSecReportListWnd::DeletePage()
{
    CQuoteListSource* source = PageSource();
    if (!source)
        return;
    switch (CheckDeleteListPage(source->Info())) {
    case EDeletePageResult::NoPage: return;
    case EDeletePageResult::SystemPage: QVMessageBox(kSystemPage, MB_OK | MB_ICONWARNING); return;
    default: break;
    }
    if (QVMessageBox(Format(kConfirmDeletePage, source->Info().pageName.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (DeleteListPage(source->Info()) != EDeletePageResult::Deleted) {
        QVMessageBox(kPageNotDeleted, MB_OK | MB_ICONWARNING);
        return;
    }
    // The deleted page's name names nothing now: nothing of it is saved on the way out.
    source->Info().pageName.clear();
    // The first page takes the deleted one's place, and the rebuild drops the deleted tab and
    // renumbers those after it.
    SelectPageTab(0, true);
}

void CSecReportListWnd::RestoreDefaultPage()
{
    CQuoteListSource* source = PageSource();
    if (!source || !RestoreDefaultListPage(source->Info()))
        return;
    // Reached only after a successful restore; otherwise the grid is not filled again.
    Refresh();
}

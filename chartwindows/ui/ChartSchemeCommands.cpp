// The chart window's layout schemes and page commands: schemes applied,
// switched, made and deleted, the page management, new-page, page-info and
// initial-page dialogs, the current page deleted, layout play through the
// pages of every scheme, the page tab strip's menu and the keyboard wizard's
// scheme and page entries.

#include "chartwindows/ui/ChartLogicView.h"

#include "chartwindows/LayoutPlay.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/Pinyin.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/document/MoraineDoc.h"
#include "shell/keyboard/KeyboardItemKinds.h"
#include "shell/layout/LayoutNames.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/ui/DefaultLayoutSetDlg.h"
#include "shell/layout/ui/LayoutSetDlg.h"
#include "shell/layout/ui/NewLayoutDlg.h"
#include "shell/layout/ui/NewSchemeDlg.h"
#include "shell/layout/ui/SetLytInfoDlg.h"

#include <algorithm>

namespace {

constexpr UINT kCmdLayoutManager = 23234;  // "版面管理(&B)"
constexpr UINT kCmdSchemeManager = 23235;  // "界面方案管理(&X)"
constexpr UINT kCmdNewScheme = 23104;      // "新建方案"
constexpr UINT kCmdPageInfo = 23101;       // "修改版面信息(&I)"
constexpr UINT kCmdDeletePage = 23260;     // "删除当前版面(&E)"
constexpr UINT kCmdFourDimension = 23320;  // "四度空间图(&F)"
constexpr UINT kCmdInitialPage = 23432;    // "设置初始版面(&C)"
constexpr UINT kCmdLayoutPlay = 23430;     // "版面播放(&P)"
constexpr UINT kCmdSaveLayout = 23091;
constexpr UINT kCmdRevertLayout = 23092;
constexpr UINT kCmdNewPage = 23238;
// Scheme n of the tree, counted from 0, has the id 6901 + n, which leaves room for 50 menu
// entries.
constexpr UINT kFirstSchemeItem = 6901, kLastSchemeItem = 6950;

constexpr UINT IDS_NEW_SCHEME_NAME = 63480, IDS_DELETE_FILE = 63511, IDS_DELETE_PAGE = 63512;
constexpr UINT IDS_FOUR_DIMENSION = 63538, IDS_DELETE_SCHEME = 63597, IDS_KEEP_ONE = 63599;

// The tab strip's menu (its second popup, "_REGION").
constexpr UINT kPageMenuId = 376;

// Keyboard entries: the value carried by each kind of entry.
constexpr uintptr_t kKeyScheme = 1, kKeyPage = 2, kKeyNew = 3, kKeyDelete = 4, kKeySave = 5;

// If the menu can already be loaded, nothing is registered. Repeated calls are therefore harmless,
// and a resource registered earlier under this id takes precedence.
void RegisterPageMenu()
{
    CMenu probe;
    if (probe.LoadMenu(kPageMenuId))
        return;
    // The leading number is the nesting level: the entries at 1 belong to the popup at 0 above
    // them. "_REGION" has to stay the second popup, because ShowPageTabMenu fetches it with
    // GetSubMenu(1).
    RegisterMenuResource(kPageMenuId, {
        {0, MF_POPUP, 0, "_SCHEME"},
        {1, MF_STRING, kCmdSchemeManager, "界面方案管理(&X)"},
        {1, MF_STRING, kCmdNewScheme, "新建方案"},
        {0, MF_POPUP, 0, "_REGION"},
        {1, MF_STRING, kCmdNewPage, "创建新版面(&N)"},
        {1, MF_STRING, 23237, "重新设计版面(&R)"},
        {1, MF_STRING, kCmdLayoutManager, "版面管理(&B)"},
        {1, MF_STRING, kCmdDeletePage, "删除当前版面(&E)"},
        {1, MF_STRING, kCmdSaveLayout, "保存版面设计(S)\tCtrl+S"},
        {1, MF_STRING, kCmdRevertLayout, "恢复默认版面(&M)"},
        {1, MF_STRING, 23099, "另存当前版面(&A)"},
        {1, MF_STRING, kCmdLayoutPlay, "版面播放(&P)"},
        {1, MF_STRING, kCmdPageInfo, "修改版面信息(&I)"},
        {1, MF_STRING, 23239, "隐藏页面快速工具(&H)"},
    });
}

// A page the chart window may delete: one of its own making, not a built-in one.
bool IsDeletablePage(const CLayoutItemGroup* page)
{
    // Null counts as not deletable, so callers can pass a missing page and may dereference it once
    // this returns true.
    return page && page->m_bPredefined == 0;
}

// "HOTKEY  name(kind)" of a keyboard entry.
std::string KeyboardCaption(const std::string& hotKey, const std::string& name, const char* kind)
{
    // The two blanks are the separator at which RunLayoutItem cuts a caption.
    return hotKey + "  " + name + kind;
}

} // namespace

// ---- the document's chart views

template <class F>
void CChartLogicView::ForEachChartView(F f)
{
    // Visits the logic of each chart view in the document, then this one if it was not among them.
    // A chart without a document, or not yet in its view list, is thus still handled, and none is
    // visited twice on account of being the caller.
    CMoraineDoc* doc = ChartWindowServices().document;
    bool self = false;
    if (doc)
        doc->Views().ForEach([&](IDocumentView& view) {
            if (auto* chart = dynamic_cast<CSecChartView*>(&view)) {
                self = self || &chart->Logic() == this;
                f(chart->Logic());
            }
        });
    if (!self)
        f(*this);
}

std::string CChartLogicView::PagesMarketCode() const
{
    return Window() ? MarketOf(GetCurrentSecurity()) : std::string();
}

void CChartLogicView::ForgetPage(const CLayoutItemGroup* page)
{
    // A null page means "whatever is shown"; otherwise a chart showing a different page is left
    // alone.
    if (!m_pages.currentPage || (page && m_pages.currentPage != page))
        return;
    if (m_bDesignMode)
        EndLayoutDesign();
    // Pending changes are dropped and the regions and layout record detached before the pointers
    // are cleared, so nothing here still refers to the page when its owner frees it. schemeName
    // and pageName survive on purpose: ReapplyLayoutSchemes, DeleteScheme and DeleteCurrentPage
    // use them to decide what to show next.
    m_bPageModified = false;
    DeleteRegions();
    m_mainChart->RepointLayoutRecord(nullptr);
    m_pages.currentPage = nullptr;
    if (!page)
        m_pages.scheme = nullptr; // the market schemes go too
    Repaint();
}

// Must run while the page still exists; DeleteCurrentPage calls it just before the scheme deletes
// the page.
void CChartLogicView::ReleasePage(CLayoutItemGroup* page)
{
    ForEachChartView([page](CChartLogicView& chart) { chart.ForgetPage(page); });
}

void CChartLogicView::ReapplyLayoutSchemes()
{
    CLayoutTree* tree = Layouts();
    if (!tree || tree->Schemes().empty())
        return;
    const std::string first = tree->Schemes().front()->GetName();
    ForEachChartView([&](CChartLogicView& chart) {
        // A copy, so the name passed on stays intact if loading assigns schemeName. A chart whose
        // scheme no longer exists moves to the first one but still asks for its old page name.
        const std::string own = chart.m_pages.schemeName;
        chart.ApplyScheme(tree->FindScheme(own) ? own : first, chart.m_pages.pageName);
    });
}

void CChartLogicView::RestartProgram()
{
    // All charts let go of their pages before the restart callback, which is optional, gets
    // control.
    ForEachChartView([](CChartLogicView& chart) { chart.ForgetPage(nullptr); });
    if (ChartWindowServices().restartProgram)
        ChartWindowServices().restartProgram();
}

// ---- schemes

void CChartLogicView::ApplyScheme(const std::string& schemeName, const std::string& pageName)
{
    // An empty name keeps the current page name. The copy matters because callers pass
    // m_pages.pageName itself, which could change during the load while still being referred to.
    const std::string page = pageName.empty() ? m_pages.pageName : pageName;
    LoadInitialPage(schemeName, page);
    BuildPageTabs();
    RelayoutClient();
    RefreshRegions();
    Repaint();
}

// When the scheme is already shown, pageName is ignored too. Callers that want another page of the
// same scheme must use ApplyScheme, as the keyboard's page entry and the layout play do.
void CChartLogicView::SwitchScheme(const std::string& schemeName, const std::string& pageName)
{
    // The flag the initial update leaves set rebuilds pages; it does not make
    // the scheme shown load again: only a scheme deletion does.
    if (schemeName != m_pages.schemeName || m_bDeletingScheme)
        ApplyScheme(schemeName, pageName);
}

void CChartLogicView::OnSchemeMenu(UINT id)
{
    CLayoutTree* tree = Layouts();
    const size_t index = id - kFirstSchemeItem;
    // The subtraction is unsigned and would wrap for an id below the first item, so the id is
    // tested as well as the index. Id 6903 picks index 2.
    if (tree && id >= kFirstSchemeItem && index < tree->Schemes().size())
        SwitchScheme(tree->Schemes()[index]->GetName(), m_pages.pageName);
}

std::vector<std::string> CChartLogicView::GetSchemeNames() const
{
    std::vector<std::string> names;
    if (const CLayoutTree* tree = Layouts())
        for (const auto& scheme : tree->Schemes())
            names.push_back(scheme->GetName());
    return names;
}

// Uses the template scheme's pages for the current security's market as the starting point of the
// dialog. Returns false on cancel as well as when the files cannot be written; on success the new
// scheme is shown at once.
bool CChartLogicView::NewSchemeFrom(const std::string& templateName, const std::string& defaultName)
{
    CLayoutTree* tree = Layouts();
    if (!tree)
        return false;
    CNewSchemeDlg dlg(tree, m_pView);
    dlg.SetScheme(tree->FindMarketScheme(templateName, MarketOf(GetCurrentSecurity())));
    dlg.m_strName = defaultName;
    if (dlg.DoModal() != IDOK)
        return false;
    if (!tree->CreateScheme(dlg.m_strName, dlg.m_arrPages)) {
        QVMessageBox(Format("方案\"%s\"的版面文件无法写入，方案没有建立", dlg.m_strName.c_str()), MB_OK | MB_ICONERROR);
        return false;
    }
    // With an empty page name ApplyScheme asks the new scheme for the page name shown until now.
    SwitchScheme(dlg.m_strName, "");
    return true;
}

bool CChartLogicView::DeleteScheme(const std::string& name)
{
    CLayoutTree* tree = Layouts();
    // An unknown name yields null, which the other overload answers with false.
    return tree && DeleteScheme(tree->FindScheme(name));
}

// Works in two passes over the charts: the first makes them let go of the scheme's pages, the
// second, after the deletion, moves them to the first remaining scheme. A refused question returns
// false before anything has changed.
bool CChartLogicView::DeleteScheme(CLayoutSchemeGroup* scheme)
{
    CLayoutTree* tree = Layouts();
    if (!scheme || !tree)
        return false;
    // Copied because the scheme object is gone after tree->DeleteScheme, while the name is still
    // compared in the second pass.
    const std::string name = scheme->GetName();
    if (QVMessageBox(Format(LoadResString(IDS_DELETE_SCHEME).c_str(), name.c_str()), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return false;
    // Every chart showing one of its pages lets it go before the pages do.
    ForEachChartView([&](CChartLogicView& chart) {
        if (chart.m_pages.schemeName == name || (chart.m_pages.scheme && chart.m_pages.scheme->GetScheme() == scheme))
            chart.ForgetPage(nullptr);
    });
    tree->DeleteScheme(name);
    // front() below needs at least one scheme, so deleting the last one brings in the default.
    if (tree->Schemes().empty())
        tree->CreateDefaultScheme();
    const std::string first = tree->Schemes().front()->GetName();
    ForEachChartView([&](CChartLogicView& chart) {
        if (chart.m_pages.schemeName != name)
            return;
        // m_bDeletingScheme makes SwitchScheme load even if the names are equal, which happens
        // when the default scheme is created again under the name just deleted. Both flags are set
        // only for this one switch.
        chart.m_pages.revertGuard = true;
        chart.m_bDeletingScheme = true;
        chart.SwitchScheme(first, "");
        chart.m_bDeletingScheme = false;
        chart.m_pages.revertGuard = false;
    });
    return true;
}

// ---- page commands

void CChartLogicView::DeleteCurrentPage()
{
    CMarketLayoutScheme* scheme = m_pages.scheme;
    if (!scheme)
        return;
    // One page has to remain, because page 0 is loaded after the deletion.
    if (scheme->Index().size() < 2) {
        QVMessageBox(LoadResString(IDS_KEEP_ONE), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CLayoutItemGroup* page = PageOfTabMenu();
    if (!page || !IsDeletablePage(page))
        return;
    if (QVMessageBox(Format(LoadResString(IDS_DELETE_PAGE).c_str(), page->m_strName.c_str()),
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The order is essential: the charts release the page, then the scheme deletes it, then the
    // tabs are rebuilt from the shortened index, and only then is page 0 looked up and shown.
    ReleasePage(page);
    scheme->DeleteLayout(page);
    BuildPageTabs();
    LoadLayoutPage(GetSchemePage(0), -1, true);
    // Other chart windows that showed the page show their scheme again.
    ForEachChartView([](CChartLogicView& chart) {
        if (!chart.m_pages.currentPage)
            chart.ApplyScheme(chart.m_pages.schemeName, chart.m_pages.pageName);
    });
}

CLayoutItemGroup* CChartLogicView::PageOfTabMenu() const
{
    // The tab last right-clicked counts while it is the tab shown: a later
    // click on another tab leaves its index behind, and that page is not the
    // one the user now means.
    const int tab = m_pageTabs.GetRightClicked();
    // If tab 3 was right-clicked and tab 1 is now selected, 3 != 1 and the current page is used.
    // The same fallback applies when the tab has no page.
    if (tab >= 0 && tab == m_pageTabs.GetCurSel())
        if (CLayoutItemGroup* page = GetSchemePage(tab))
            return page;
    return m_pages.currentPage;
}

void CChartLogicView::ShowFourDimensionPage()
{
    // The page is found by its localised name; a scheme without one ignores the command.
    if (CLayoutItemGroup* page = m_pages.FindSchemePage(LoadResString(IDS_FOUR_DIMENSION)))
        LoadLayoutPage(page, -1, true);
}

namespace {

// 23101: the page takes the typed name and hot key; its file the new name.
bool EditPageInfo(CWnd* parent, CLayoutItemGroup* page, CMarketLayoutScheme* scheme)
{
    CSetLytInfoDlg dlg(page->m_strName, page->m_strShortName, parent);
    dlg.SetPage(page, scheme);
    if (dlg.DoModal() != IDOK)
        return false;
    // A hot key left empty is replaced by the pinyin initials of the new name.
    if (!page->Rename(page->m_strName, dlg.m_strName, dlg.m_strHotKey.empty() ? GetPinyinInitials(dlg.m_strName)
                                                                               : dlg.m_strHotKey)) {
        QVMessageBox(Format("版面\"%s\"无法改名", page->m_strName.c_str()), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

} // namespace

// True means the id belongs here, even if the dialog was cancelled or the command had nothing to
// work on; false is kept for ids this method does not know.
bool CChartLogicView::OnSchemeCommand(UINT id)
{
    if (id >= kFirstSchemeItem && id <= kLastSchemeItem) {
        OnSchemeMenu(id);
        return true;
    }
    CLayoutTree* tree = Layouts();
    switch (id) {
    case kCmdLayoutManager: {
        if (!GetCurrentSecurity())
            return true;
        CLayoutSetDlg dlg(tree, Securities(), m_pView);
        dlg.SetChartLogicView(this);
        dlg.DoModal();
        return true;
    }
    case kCmdSchemeManager: {
        CSelectSchemeDlg dlg(this, m_pView);
        dlg.DoModal();
        return true;
    }
    case kCmdNewScheme: NewSchemeFrom(m_pages.schemeName, LoadResString(IDS_NEW_SCHEME_NAME)); return true;
    case kCmdPageInfo:
        if (CLayoutItemGroup* page = m_pages.currentPage; page && EditPageInfo(m_pView, page, m_pages.scheme)) {
            // The new name also goes into the working copy and into pageName, since later loads
            // look the page up by name. The guard makes the page load again although it is the one
            // shown.
            m_workPage.m_strName = page->m_strName;
            m_workPage.m_strShortName = page->m_strShortName;
            m_pages.pageName = page->m_strName;
            BuildPageTabs();
            m_pages.revertGuard = true;
            LoadLayoutPage(page, -1, true);
            m_pages.revertGuard = false;
        }
        return true;
    case kCmdDeletePage: DeleteCurrentPage(); return true;
    case kCmdFourDimension: ShowFourDimensionPage(); return true;
    case kCmdInitialPage: {
        // A reference into the global parameters: the assignments after OK change them directly,
        // and NoteChanged reports the change once all are made.
        CLytSetParam& start = g_generalCalcParam.m_lytSet;
        CDefaultLayoutSetDlg dlg(tree, Securities(), start, m_pView);
        dlg.SetChartLogicView(this);
        if (dlg.DoModal() != IDOK)
            return true;
        start.m_bOpenLayout = dlg.m_bUseCustom ? 1 : 0;
        start.m_strScheme = dlg.m_strSchemeName;
        start.m_strLayout = dlg.m_strPageName;
        // Without a current security the code stored earlier stays.
        if (CSecurities* security = GetCurrentSecurity())
            start.m_strLayoutCode = security->GetFullCode();
        g_generalCalcParam.NoteChanged();
        return true;
    }
    case kCmdLayoutPlay: ToggleLayoutPlay(); return true;
    default: return false;
    }
}

// Returns true when the state was decided here. Save and revert only get their state from this
// method; OnSchemeCommand answers false for them.
bool CChartLogicView::OnUpdateSchemeCommand(CCmdUI* ui)
{
    switch (ui->m_nID) {
    case kCmdDeletePage: ui->Enable(IsDeletablePage(m_pages.currentPage) ? TRUE : FALSE); return true;
    case kCmdLayoutPlay:
        ui->Enable(TRUE);
        ui->SetCheck(m_bLayoutPlayOn ? 1 : 0);
        return true;
    case kCmdSaveLayout:
    case kCmdRevertLayout: ui->Enable(m_bPageModified ? TRUE : FALSE); return true;
    case kCmdPageInfo: ui->Enable(m_pages.currentPage ? TRUE : FALSE); return true;
    case kCmdLayoutManager:
    case kCmdSchemeManager:
    case kCmdNewScheme:
    case kCmdFourDimension:
    case kCmdInitialPage: ui->Enable(TRUE); return true;
    default: return false;
    }
}

void CChartLogicView::ShowPageTabMenu(const CPoint& screen)
{
    if (!m_pView || !m_pView->IsWindow())
        return;
    RegisterPageMenu();
    CMenu menu;
    if (!menu.LoadMenu(kPageMenuId))
        return;
    CMenu* popup = menu.GetSubMenu(1);
    if (!popup)
        return;
    // The entry is adjusted on a menu loaded for this call, for the same page DeleteCurrentPage
    // would act on. A built-in or missing page loses the entry; otherwise its text carries the
    // page's name, which is safe to read because IsDeletablePage has ruled out null.
    CLayoutItemGroup* page = PageOfTabMenu();
    if (!IsDeletablePage(page))
        popup->RemoveMenu(kCmdDeletePage, MF_BYCOMMAND);
    else
        popup->ModifyMenu(kCmdDeletePage, MF_BYCOMMAND | MF_STRING, kCmdDeletePage,
                          Format(LoadResString(IDS_DELETE_FILE).c_str(), page->m_strName.c_str()));
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, m_pView);
}

// ---- new pages

void CChartLogicView::OnNewPage()
{
    CMarketLayoutScheme* scheme = m_pages.scheme;
    if (!scheme)
        return;
    // The page whose tab was right-clicked is shown first, because the dialog's default name comes
    // from the current page.
    if (CLayoutItemGroup* page = PageOfTabMenu(); page && page != m_pages.currentPage)
        LoadLayoutPage(page, -1, true);
    m_newPage.name = m_pages.currentPage ? m_pages.currentPage->m_strName : std::string();
    CNewLayoutDlg dlg(m_pView);
    dlg.SetDefaults(m_newPage, &scheme->Index());
    if (dlg.DoModal() != IDOK)
        return;
    const bool global = dlg.m_nScope == 1;
    // A name clash is looked for only in the chosen scope, public or market, and agreeing lets
    // SaveCurrentPage overwrite that page.
    if (scheme->FindLayout(dlg.m_strName, global ? TRUE : FALSE) &&
        QVMessageBox(LoadResString(62618), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // m_newPage carries the answers to RebuildCurrentPage and, through FinishNewPageDesign, to
    // SaveCurrentPage, so it has to be complete before the call.
    m_newPage.blank = dlg.m_nStart == 1;
    m_newPage.global = global;
    m_newPage.name = dlg.m_strName;
    m_newPage.basePage = dlg.m_strBasePage;
    RebuildCurrentPage();
}

// Builds the regions first and then stores them as the new page. If the base page is not in the
// index, neither branch runs and the regions now shown become the new page's content.
void CChartLogicView::RebuildCurrentPage()
{
    CMarketLayoutScheme* scheme = m_pages.scheme;
    if (!scheme || !IsValidPageName(m_newPage.name))
        return;
    // Has to come before the regions are replaced, while the old page's changes can still be
    // saved.
    SavePageIfModified(true);
    if (m_newPage.blank) {
        // Cleared first so that it does not point to a region DeleteRegions has destroyed.
        m_pHitRegion = nullptr;
        DeleteRegions();
        m_mainChart->RepointLayoutRecord(nullptr);
        // A blank page starts as one empty cell covering the whole client area.
        CreateEmptyCell(m_rcClient);
        RelayoutClient();
        Repaint();
    } else if (CLayoutItemGroup* base = scheme->FindIndexedLayout(m_newPage.basePage)) {
        m_pages.revertGuard = true; // the base page is built even when it is the one shown
        BuildRegions(base, false);
        m_pages.revertGuard = false;
        RelayoutClient();
    }
    FinishNewPageDesign();
}

// Writes the live regions to the page described by m_newPage, reusing a page of that name in the
// same scope or adding one. Null means that there was no scheme or region to save, or that writing
// failed.
CLayoutItemGroup* CChartLogicView::SaveCurrentPage()
{
    CMarketLayoutScheme* scheme = m_pages.scheme;
    if (!scheme || m_ownRegions.empty())
        return nullptr;
    CLayoutSchemeGroup* group = scheme->GetScheme();
    CLayoutItemGroup* page = scheme->FindLayout(m_newPage.name, m_newPage.global ? TRUE : FALSE);
    if (!page) {
        std::unique_ptr<CLayoutItemGroup> made = group->NewPage(m_newPage.global ? kPublicFolderName
                                                                                : scheme->GetMarketCode());
        made->m_strName = m_newPage.name;
        // Ownership moves into the public folder or the market scheme; page is only a borrowed
        // pointer from here on.
        page = m_newPage.global ? group->AddPublicPage(std::move(made)) : scheme->AddPage(std::move(made));
    }
    page->m_strName = m_newPage.name;
    page->m_strShortName = GetPinyinInitials(m_newPage.name);
    // Zero is what IsDeletablePage looks for, so the user can delete this page later, even if it
    // replaced a built-in one.
    page->m_bPredefined = 0;
    if (!SavePage(page, true, true)) {
        QVMessageBox(Format("版面\"%s\"保存失败，修改仍然保留", page->m_strName.c_str()), MB_OK | MB_ICONERROR);
        return nullptr;
    }
    return page;
}

void CChartLogicView::FinishNewPageDesign()
{
    CLayoutItemGroup* page = SaveCurrentPage();
    // After a failed save the method stops here, with the current page, the tabs and the design
    // mode untouched.
    if (!page)
        return;
    m_pages.currentPage = nullptr; // the live cells belong to the new page from now on
    BuildPageTabs();
    m_pages.revertGuard = true;
    LoadLayoutPage(page, -1, false);
    m_pages.revertGuard = false;
    EndLayoutDesign();
}

// ---- layout play

void CChartLogicView::ToggleLayoutPlay()
{
    m_bLayoutPlayOn = !m_bLayoutPlayOn;
    if (!m_bLayoutPlayOn) {
        StopViewTimer(kTimerLayoutPlay);
        return;
    }
    // The interval is read only when play is switched on, so a changed setting takes effect at the
    // next start. The timer counts milliseconds: 10 seconds become 10000.
    const unsigned seconds = LayoutPlaySeconds(static_cast<int>(GetMirrorSetting(SET_LAYOUT_PLAY_INTERVAL_SEC)));
    StartViewTimer(kTimerLayoutPlay, seconds * 1000);
}

void CChartLogicView::PlayNextLayoutPage(bool nextScheme)
{
    const CLayoutTree* tree = Layouts();
    CSecurities* security = GetCurrentSecurity();
    SLayoutPlayStep step;
    if (!tree || !security || !NextLayoutPlayPage(*tree, m_pages.currentPage, MarketOf(security), nextScheme, &step))
        return;
    // ApplyScheme rather than SwitchScheme, because the next page is often in the scheme already
    // shown, where SwitchScheme would do nothing. step is filled only when a next page was found.
    ApplyScheme(step.scheme, step.page);
}

// ---- the keyboard wizard

void CChartLogicView::AddKeyboardItems(char32_t first, std::vector<SKeyboardItem>& items) const
{
    // Compares the first byte, case included. The cast keeps bytes from 0x80 up from turning
    // negative and widening to a huge char32_t.
    const auto startsWith = [first](const std::string& hotKey) {
        return !hotKey.empty() && static_cast<unsigned char>(hotKey[0]) == first;
    };
    if (const CLayoutTree* tree = Layouts())
        for (const auto& scheme : tree->Schemes())
            if (startsWith(scheme->GetShortName()))
                items.emplace_back(KEYBOARD_ITEM_CHART_LAYOUT,
                                   KeyboardCaption(scheme->GetShortName(), scheme->GetName(), "(方案)"), kKeyScheme);
    if (m_pages.scheme)
        for (const CLayoutItemGroup* page : m_pages.scheme->Index()) {
            // A page made in this run has no hot key stored yet: its pinyin initials serve.
            const std::string hotKey =
                page->m_strShortName.empty() ? GetPinyinInitials(page->m_strName) : page->m_strShortName;
            if (startsWith(hotKey))
                items.emplace_back(KEYBOARD_ITEM_CHART_LAYOUT, KeyboardCaption(hotKey, page->m_strName, "(版面)"),
                                   kKeyPage);
        }
    // The four-letter codes are part of the contract with OnKeyboardLayoutItem: entries sharing a
    // value such as kKeyNew are told apart there by this text alone.
    if (first == U'X') {
        items.emplace_back(KEYBOARD_ITEM_CHART_LAYOUT, "XJFA  新建方案", kKeyNew);
        items.emplace_back(KEYBOARD_ITEM_CHART_LAYOUT, "XJBM  新建版面", kKeyNew);
    } else if (first == U'S') {
        items.emplace_back(KEYBOARD_ITEM_CHART_LAYOUT, "SCFA  删除方案", kKeyDelete);
        items.emplace_back(KEYBOARD_ITEM_CHART_LAYOUT, "SCBM  删除版面", kKeyDelete);
    } else if (first == U'B') {
        items.emplace_back(KEYBOARD_ITEM_CHART_LAYOUT, "BCBM  保存版面", kKeySave);
    }
}

void CChartLogicView::OnKeyboardLayoutItem(const std::string& code, const std::string& name, uintptr_t value)
{
    switch (value) {
    // Choosing the scheme already shown does nothing, whereas a page entry goes through
    // ApplyScheme and loads even though its scheme is unchanged.
    case kKeyScheme: SwitchScheme(name, m_pages.pageName); return;
    case kKeyPage: ApplyScheme(m_pages.schemeName, name); return;
    case kKeyNew:
        if (code == "XJBM")
            OnNewPage();
        else if (code == "XJFA")
            OnSchemeCommand(kCmdSchemeManager);
        return;
    case kKeyDelete:
        if (code == "SCFA") {
            if (CLayoutTree* tree = Layouts())
                DeleteScheme(tree->FindScheme(m_pages.schemeName));
        } else if (code == "SCBM") {
            DeleteCurrentPage();
        }
        return;
    case kKeySave: SavePageIfModified(false); return;
    default: return;
    }
}

void CChartLogicView::RunLayoutItem(const std::string& caption, uintptr_t target)
{
    // "CODE  name": the hot key or entry code, two blanks, the name.
    const size_t gap = caption.find("  ");
    // "XJBM  新建版面" has its gap at 4, so the code is "XJBM" and the name starts at 6. Without two
    // blanks the whole caption is the code and the name is empty.
    const std::string code = caption.substr(0, gap);
    const std::string name = gap == std::string::npos ? std::string() : caption.substr(gap + 2);
    OnKeyboardLayoutItem(code, name, target);
}

/*
 * Connects the quote lists to the rest of the program and disconnects them again.
 * InstallQuoteLists builds one set of objects (style manager, field texts, workspace link, block
 * hooks, update counter), hands raw pointers to them to global registries and keeps the owner in a
 * function static. From then on new lists get their source and options from the registered makers,
 * block tree changes pass through the hooks to the open lists, and realtime data reaches the
 * counter and the hub. RemoveQuoteLists has to run while the document, the block manager and the
 * data dispatch still exist, since it and the registered callbacks use plain pointers to them.
 */
#include "quotelists/ui/QuoteListWiring.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "foundation/profile/UserInfoManager.h"
#include "quotelists/QuoteFieldTextServices.h"
#include "quotelists/QuoteListChanges.h"
#include "quotelists/ReportListCtrlManager.h"
#include "quotelists/ui/QuoteListLook.h"
#include "quotelists/ui/QuoteListSource.h"
#include "quotelists/ui/QuoteListWorkspaceLink.h"
#include "quotelists/ui/ReportLogicView.h"
#include "quotelists/ui/SecReportListView.h"
#include "quotelists/ui/SecReportListWnd.h"
#include "securities/SecBlockManager.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/document/MoraineDoc.h"
#include "shell/keyboard/KeyboardDispatch.h"
#include "shell/keyboard/ui/KeyboardWizard.h"
#include "shell/layout/WindowKinds.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"

#include <memory>
#include <vector>

namespace {

// What a choice of the keyboard wizard does in the list it was typed over.
class CListKeyboardTarget : public IKeyboardListView {
public:
    explicit CListKeyboardTarget(CWnd* view) : m_pView(view)
    {
        // Over another kind of window the logic view stays null: showing blocks and opening charts
        // then do nothing, while owner commands are still sent to the window.
        if (auto* listView = dynamic_cast<CSecReportListView*>(view))
            m_pLogic = listView->GetReportLogic();
    }
    void SetBusy(bool) override {}
    void SendOwnerCommand(unsigned id) override
    {
        if (m_pView && m_pView->IsWindow())
            m_pView->SendMessage(WM_COMMAND, id, 0);
    }
    void ShowQuickList(int number) override
    {
        if (CSecReportListWnd* region = m_pLogic ? m_pLogic->GetListRegion() : nullptr)
            region->ShowKeyboardBlock(number);
    }
    void ShowBlockSorted(CSecBlock* block) override
    {
        if (CSecReportListWnd* region = m_pLogic ? m_pLogic->GetListRegion() : nullptr)
            region->ShowBlockSorted(block, 0, 0);
    }
    void OpenChart(CSecurities* security) override
    {
        if (m_pLogic)
            m_pLogic->OpenChart(security, -1);
    }

private:
    CWnd* m_pView;
    CReportLogicView* m_pLogic = nullptr;
};

// The list windows' side of the workspace: the charts following a list.
class CWorkspaceLink : public IQuoteListWorkspaceLink {
public:
    bool ShowInLinkedChart(IRegionChildWindow* listWindow, CSecurities* security, int period) override
    {
        // Each step passes a null on to the next, so a window of another kind, a list without a
        // workspace or a chart that could not be opened all end in the one test below.
        auto* list = dynamic_cast<CLogicChildWindow*>(listWindow);
        CLogicWorkSpace* workspace = list ? list->m_pWorkSpace : nullptr;
        CLogicChildWindow* chart = workspace ? workspace->OpenChartFor(list, security, period) : nullptr;
        if (!chart)
            return false;
        // Without a host the frame is not brought up, but the chart has been opened and the call
        // still reports success.
        if (IChildWindowHost* host = workspace->GetHost())
            host->ShowChildFrame(chart, true);
        return true;
    }
    void UnlinkCharts(IRegionChildWindow* listWindow) override
    {
        if (auto* list = dynamic_cast<CLogicChildWindow*>(listWindow))
            list->UnlinkAllCharts();
    }
    void RunKeyboardWizard(char ch, CWnd* view) override
    {
        const CKeyboardWizard* wizard = GetKeyboardWizard();
        SKeyboardItem chosen;
        if (!wizard || !wizard->RunKeyboardWizard(kKeyboardMaskQuoteList, ch, &chosen, view))
            return;
        CListKeyboardTarget list(view);
        DispatchKeyboardItem(KEYBOARD_SOURCE_LIST, chosen, GetKeyboardFrame(), nullptr, &list);
    }
    bool ShowInNewChart(IRegionChildWindow* listWindow, CSecurities* security) override
    {
        auto* list = dynamic_cast<CLogicChildWindow*>(listWindow);
        CLogicWorkSpace* workspace = list ? list->m_pWorkSpace : nullptr;
        // The order of the tests matters: the chart window is opened only once the workspace and
        // the security are known, so a null security leaves no empty window behind.
        if (!workspace || !security || !workspace->OpenChildWindow(CWK_CHART) || workspace->Children().empty())
            return false;
        // The new chart is taken to be the last child, which relies on OpenChildWindow adding at
        // the end.
        CLogicChildWindow* chart = workspace->Children().back();
        chart->LinkToList(list);
        // A window that has no chart target yet keeps the security in its own member instead.
        if (chart->m_pChartTarget)
            chart->m_pChartTarget->ShowSecurity(security, -1, false);
        else
            chart->m_pSecurity = security;
        if (IChildWindowHost* host = workspace->GetHost())
            host->ShowChildFrame(chart, true);
        return true;
    }
    CSecurities* PickSecurityWithWizard(CWnd* view) override
    {
        const CKeyboardWizard* wizard = GetKeyboardWizard();
        SKeyboardItem chosen;
        if (!wizard || !wizard->RunKeyboardWizard(kKeyboardMaskQuoteList, std::string(), &chosen, view))
            return nullptr;
        // A chosen security goes back to the caller and is not dispatched. Any other choice is
        // carried out here and gives null, so null does not mean that the user chose nothing.
        if (chosen.kind == KEYBOARD_ITEM_SECURITY)
            return reinterpret_cast<CSecurities*>(chosen.target);
        CListKeyboardTarget list(view);
        DispatchKeyboardItem(KEYBOARD_SOURCE_LIST, chosen, GetKeyboardFrame(), nullptr, &list);
        return nullptr;
    }
};

// The block tree's changes reach the open lists: a rebuilt tree gives new
// tabs (each list keeps the block it shows), and a block about to be
// destroyed leaves every list and tab list that holds it.
class CListBlockHooks : public IBlockTreeHooks {
public:
    CListBlockHooks(CReportListCtrlManager& manager, CSecuritiesList* securities, CSecBlockManager* blocks)
        : m_manager(manager), m_pSecurities(securities), m_pBlocks(blocks)
    {
    }
    void RebuildTabList() override
    {
        // The manager's tab list is rebuilt first because each list copies its tabs from it in
        // Reload.
        m_manager.RebuildTabList(m_pSecurities, m_pBlocks);
        ForEachList([](CSecReportListWnd& list, CQuoteListSource& source) {
            // The shown block is noted before Reload replaces the tabs, so that it can be selected
            // again in the new ones.
            CSecBlock* shown = source.Info().GetListBlock();
            source.Reload();
            source.Info().ShowBlockInTabs(shown);
            list.Refresh();
        });
    }
    void OnBlockDeleting(CSecBlock& block) override
    {
        // The block leaves the manager's tab lists first, so a list refreshed below cannot pick it
        // up from there. Only lists that held the block are refreshed.
        for (std::vector<CSecBlock*>& tab : m_manager.tabLists)
            std::erase(tab, &block);
        ForEachList([&block](CSecReportListWnd& list, CQuoteListSource& source) {
            if (source.Info().ForgetBlock(&block))
                list.Refresh();
        });
    }

private:
    template <class F>
    void ForEachList(F f)
    {
        // Lists with another kind of source or another manager are passed over, and so is a
        // released source, whose Manager() is null.
        for (CSecReportListWnd* list : QuoteListRealtimeHub().Lists())
            if (auto* source = dynamic_cast<CQuoteListSource*>(list->GetSource()); source && source->Manager() == &m_manager)
                f(*list, *source);
    }

    CReportListCtrlManager& m_manager;
    CSecuritiesList* m_pSecurities;
    CSecBlockManager* m_pBlocks;
};

// What one installation owns, plus what is needed to undo it. Members are destroyed in reverse
// order, so the manager, declared first, goes last, after the hooks and the counter that were
// built on it.
struct SInstalled {
    std::unique_ptr<CReportListCtrlManager> manager;
    std::unique_ptr<CQuoteListUpdateCounter> counter;
    std::unique_ptr<CQuoteFieldTextServices> fieldTexts;
    IFieldTextServices* previousFieldTexts = nullptr;
    CWorkspaceLink link;
    std::unique_ptr<CListBlockHooks> blockHooks;
    CSecBlockManager* blocks = nullptr;
    CDriverDataDispatch* dispatch = nullptr;
    ChildViewRegistrar registerView = nullptr;
};

// A filled pointer means the lists are installed; both the install and the remove function test
// it.
std::unique_ptr<SInstalled>& Installed()
{
    static std::unique_ptr<SInstalled> installed;
    return installed;
}

// A new list shows the first page, over the document's block pages when the
// workspace gave the list pages of its own, else over the manager's tab list.
std::unique_ptr<IReportGridData> MakeListSource(CReportListCtrlManager* manager, CSecBlockManager* blocks,
                                                SQuoteListPages* pages)
{
    auto source = std::make_unique<CQuoteListSource>(manager, blocks);
    source->GoToFirstPage();
    const bool ownPages = pages && pages->m_dwListMode == 0 && !pages->m_pages.empty();
    // The mode is set before the tabs are filled, because Reload does nothing while the list is in
    // mode 0.
    source->SetListMode(ownPages ? 0 : 1);
    if (ownPages)
        source->SetPages(pages->m_pages);
    else
        source->Reload();
    if (pages)
        pages->m_dwListMode = 1; // the next list follows the standard tabs unless told otherwise
    return source;
}

} // namespace

bool InstallQuoteLists(SMoraineGlobals& g, ChildViewRegistrar registerView)
{
    // These tests come before anything is registered, so a second installation or a missing
    // profile or securities list returns false with nothing changed.
    if (Installed() || !g.profile || !g.securities)
        return false;
    auto installed = std::make_unique<SInstalled>();
    SInstalled& in = *installed;
    in.manager = std::make_unique<CReportListCtrlManager>(g.profile->m_strStyleFolder);
    CReportListCtrlManager* manager = in.manager.get();
    CReportListCtrlManager::SetGlobal(manager);
    manager->RebuildTabList(g.securities.get(), g.blocks.get());

    // The services in place are remembered and also passed to the new ones; removal puts them
    // back.
    in.previousFieldTexts = GetFieldTextServices();
    in.fieldTexts = std::make_unique<CQuoteFieldTextServices>(in.previousFieldTexts);
    SetFieldTextServices(in.fieldTexts.get());

    SetQuoteListWorkspaceLink(&in.link);
    CSecBlockManager* blocks = g.blocks.get();
    if (blocks) {
        in.blocks = blocks;
        in.blockHooks = std::make_unique<CListBlockHooks>(*manager, g.securities.get(), blocks);
        blocks->SetTreeHooks(in.blockHooks.get());
    }
    SQuoteListPages* pages = g.document ? &g.document->m_listPages : nullptr;
    // The maker runs later, once for each new list, and holds plain pointers to the manager, the
    // blocks and the document's pages. All three must stay alive until RemoveQuoteLists clears the
    // maker.
    SetQuoteListSourceMaker([manager, blocks, pages] { return MakeListSource(manager, blocks, pages); });
    const CSettingsManager* settings = &g.profile->Settings();
    // The settings are read at each call, so options fetched after a change carry the new values.
    SetQuoteListOptionsReader([settings] { return ReadQuoteGridOptions(*settings); });
    RegisterQuoteListRegionKind();
    in.registerView = registerView;
    if (registerView)
        registerView(CWK_QUOTE_LIST, [](CLogicChildWindow* window) -> CBaseView* {
            auto* view = new CSecReportListView;
            view->SetChildWindow(window);
            return view;
        });

    // The counter before the lists refresh, so a refresh sees the batch as new.
    in.dispatch = g.dataProcess ? g.dataProcess->Dispatch() : nullptr;
    in.counter = std::make_unique<CQuoteListUpdateCounter>(*manager);
    if (in.dispatch) {
        in.dispatch->AddRealtimeListener(ERealtimeStage::quoteLists, in.counter.get());
        in.dispatch->AddRealtimeListener(ERealtimeStage::workspace, &QuoteListRealtimeHub());
    }
    // Moving the owner does not move the object it points to, so the addresses registered above,
    // such as that of the link, stay valid.
    Installed() = std::move(installed);
    return true;
}

void RemoveQuoteLists()
{
    // Taking the owner out empties the static at once, so a second call finds nothing to do. The
    // objects themselves live until this function returns, after everything below has been
    // unhooked.
    std::unique_ptr<SInstalled> installed = std::move(Installed());
    if (!installed)
        return;
    SInstalled& in = *installed;
    // Realtime listeners go first, so no batch reaches the counter or the lists while the rest is
    // taken apart.
    if (in.dispatch) {
        in.dispatch->RemoveRealtimeListener(&QuoteListRealtimeHub());
        in.dispatch->RemoveRealtimeListener(in.counter.get());
    }
    if (in.blocks)
        in.blocks->SetTreeHooks(nullptr);
    if (in.registerView)
        in.registerView(CWK_QUOTE_LIST, nullptr);
    RegisterRegionKind(WK_QUOTE_LIST, nullptr);
    SetQuoteListSourceMaker(nullptr);
    SetQuoteListOptionsReader(nullptr);
    // The link is cleared only while it is still this one; a link set by someone else in the
    // meantime stays.
    if (GetQuoteListWorkspaceLink() == &in.link)
        SetQuoteListWorkspaceLink(nullptr);

    // The lists outlive this (their windows go with the workspaces): their
    // changed pages are written now and they let the manager go.
    for (CSecReportListWnd* list : QuoteListRealtimeHub().Lists())
        if (auto* source = dynamic_cast<CQuoteListSource*>(list->GetSource()); source && source->Manager() == in.manager.get())
            source->ReleaseManager();

    // By now the sources have saved their pages, which needed the manager. The earlier services
    // return only if ours are still the current ones.
    if (GetFieldTextServices() == in.fieldTexts.get())
        SetFieldTextServices(in.previousFieldTexts);
    // The global pointer is cleared before the manager is destroyed at the end of this function,
    // unless another manager has taken its place.
    if (CReportListCtrlManager::GetGlobal() == in.manager.get())
        CReportListCtrlManager::SetGlobal(nullptr);
}

#include "app/SubsystemInstalls.h"
#include "app/UpgradeWiring.h"

#include "alerts/AlertCondition.h"
#include "alerts/ui/AlertMonitorToolWindow.h"
#include "alerts/ui/CommInfoViewDlg.h"
#include "alerts/ui/AlertsWiring.h"
#include "alerts/ui/RemoteAlertWiring.h"
#include "analysis/ui/AreaStatWiring.h"
#include "analysis/ui/DistriStatDlg.h"
#include "analysis/ui/StatisticsToolsWiring.h"
#include "analysis/ui/ForecastDesignDlg.h"
#include "analysis/ui/IndexOfferDlg.h"
#include "analysis/ui/ExtDataWiring.h"
#include "analysis/ui/SelfDataWiring.h"
#include "marketdata/SelfDefineData.h"
#include "analysis/ui/SelfDefineIndexDlg.h"
#include "analysis/ui/BlockAnalysisWiring.h"
#include "analysis/ui/LocateAnaDlg.h"
#include "analysis/ui/CandleSimilarityWiring.h"
#include "analysis/ui/StarFieldWiring.h"
#include "chartcore/ui/ChartFrameworkWiring.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/ChartWindowWiring.h"
#include "quotelists/ui/ReportMarketSetDlg.h"
#include "shell/layout/ui/NewWindowCommand.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "controls/ui/TextInputDlg.h"
#include "drawings/PaintObjList.h"
#include "drawings/ui/DrawingsWiring.h"
#include "foundation/profile/UserInfoManager.h"
#include "screening/ChartScreenMarks.h"
#include "screening/ui/PatternDesignWiring.h"
#include "screening/ui/ScreeningWindows.h"
#include "screening/ui/ScreeningToolWindows.h"
#include "tradesystest/ui/TradeSysTestToolWindow.h"
#include "screening/ui/SecuPoolWiring.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "chartwindows/ui/ChartFormulaServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartcore/panes/ScreenMarkRun.h"
#include "foundation/ini/GlobalObjects.h"
#include "formula/FormulaLockServices.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTextCipherInstall.h"
#include "formulatools/FmlEnterRule.h"
#include "formulatools/ui/FormulaToolsWiring.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/UserInfoManager.h"
#include "info/InfoWiring.h"
#include "info/ui/InfoWindowsWiring.h"
#include "marketdata/ui/DataBrowseDlg.h"
#include "marketdata/ui/DataMaintenanceCommands.h"
#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/ui/DataMaintenanceServices.h"
#include "marketdata/ui/ExtProgressWindow.h"
#include "shell/formulabinding/ExtDataCalculator.h"
#include "shell/formulabinding/ExtDataServices.h"
#include "info/ui/NotesAndLinksWindows.h"
#include "panels/ui/PanelsWiring.h"
#include "platform/gui/GuiApp.h"
#include "quotelists/ui/QuoteListWiring.h"
#include "screening/ConditionStoreInstall.h"
#include "screening/ConditionTreeCtl.h"
#include "screening/ScreenRun.h"
#include "screening/IndiSortGroup.h"
#include "screening/IndiSortStoreInstall.h"
#include "securities/BackgroundPass.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/ClipboardMonitor.h"
#include "shell/ui/MainFrameServices.h"
#include "securities/ui/MarketManagerDlg.h"
#include "securities/ui/MarketTreeWnd.h"
#include "shell/mainframe/CenterPanel.h"
#include "securities/ui/SecuritiesCommands.h"
#include "securities/ui/SecuritiesPickers.h"
#include "securities/ui/SmallPickers.h"
#include "securities/ui/SecuritiesWindowHooks.h"
#include "shell/keyboard/KeyboardItemKinds.h"
#include "shell/keyboard/ui/KeyboardWizard.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "panels/ui/OrderListDlg.h"
#include "shell/document/MoraineDoc.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/backup/BackupArchive.h"
#include "shell/backup/DataBackup.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/marketclose/MarketClose.h"
#include "shell/startup/MoraineApp.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/DataRoot.h"
#include "trading/ui/TradingWiring.h"

#include <iterator>

namespace {

constexpr unsigned kSelectSecurityCommand = 32813; // 选择证券(&S)

// The pickers of the securities open the keyboard wizard for blocks or securities.
template <class T>
T* PickByKeyboard(uint32_t kind, char typed, CWnd* owner)
{
    CKeyboardWizard* wizard = GetKeyboardWizard();
    SKeyboardItem item;
    if (!wizard || !wizard->RunKeyboardWizard(kind, typed, &item, owner) || item.kind != kind)
        return nullptr;
    return reinterpret_cast<T*>(item.target);
}

void InstallSecurities(SMoraineGlobals& g)
{
    InstallSecuritiesWindows(&RegisterSubsystemCommand);
    SetMarketManagerServices(g.marketGroup.get(), [] {
        CMoraineApp::RequestRestart();
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_CLOSE);
    });
    SetKeyboardWizards(
        [](char typed, CWnd* owner) { return PickByKeyboard<CSecBlock>(KEYBOARD_ITEM_BLOCK, typed, owner); },
        [](char typed, CWnd* owner) { return PickByKeyboard<CSecurities>(KEYBOARD_ITEM_SECURITY, typed, owner); });
    CMoraineDoc* document = g.document.Get();
    SetBlockColorsChangedHandler([document] {
        if (document)
            document->NotifyAllViews(true, false);
    });
    SClipboardMonitorServices monitor;
    monitor.settings = g.profile ? &g.profile->Settings() : nullptr;
    monitor.securities = g.securities.get();
    monitor.window.notifyAllViews = [document] {
        if (document)
            document->NotifyAllViews(true, false);
    };
    monitor.window.showSecurityInChart = [](CSecurities* security) {
        if (IMainFrameServices* frame = GetMainFrameServices())
            frame->ShowSecurityInChart(security, 0, 0, "", -1);
    };
    InstallClipboardMonitor(std::move(monitor));
    SetAllViewsNotifier([document] {
        if (document)
            document->NotifyAllViews(true, false);
    });
    // "选择证券": one security picked in the market tree's lists, shown in a chart.
    RegisterSubsystemCommand(kSelectSecurityCommand, [](unsigned, CSecurities*) {
        CSelectSecuritiesDlg picker(TRUE, AfxGetMainWnd());
        if (picker.DoModal() != IDOK || picker.m_arrChosen.empty())
            return true;
        if (IMainFrameServices* frame = GetMainFrameServices())
            frame->ShowSecurityInChart(picker.m_arrChosen.front(), 0, 0, "", -1);
        return true;
    });
}

// The drawing list, read from line.dat in the user folder before any chart
// opens; written at exit when changed.
void InstallDrawingList(SMoraineGlobals& g)
{
    CPaintObjList& list = g.drawings.Create();
    if (g.profile)
        list.SetUserFolder(g.profile->m_strUserFolder);
    list.SetSecurities(g.securities.get());
    list.Load();
    InstallDrawings(&list, g.document.Get());
}

// The management panel's "板块" tab: the program's main market tree, whose
// double click shows a block in the quote list.
void InstallMarketPanelTree()
{
    SetCenterPanelTree(CENTER_TAB_MARKET, {[](CWnd* tabControl, UINT id) -> std::unique_ptr<CWnd> {
                                               auto tree = std::make_unique<CMarketTreeWnd>();
                                               if (!tree->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 235, 120),
                                                                 tabControl, id))
                                                   return nullptr;
                                               CMarketTreeWnd::SetMainTree(tree.get());
                                               return tree;
                                           },
                                           nullptr});
}

void RemoveMarketPanelTree() { SetCenterPanelTree(CENTER_TAB_MARKET, {}); }

void RemoveSecurities()
{
    RegisterSubsystemCommand(kSelectSecurityCommand, nullptr);
    RemoveClipboardMonitor();
    SetAllViewsNotifier(nullptr);
    SetBlockColorsChangedHandler(nullptr);
    SetKeyboardWizards(nullptr, nullptr);
    RemoveSecuritiesWindows(&RegisterSubsystemCommand);
    SetMarketManagerServices(nullptr, nullptr);
}

// The close's progress as the shell's close reports it, passed on to the page's window.
class CCloseProgressRelay : public ICloseMarketProgress {
public:
    explicit CCloseProgressRelay(ICloseWorkProgress& to) : m_to(to) {}
    void Reset(const std::string& text, int range) override { m_to.Reset(text, range); }
    bool Step() override { return m_to.Step(); }
    void Hide() override { m_to.Hide(); }

private:
    ICloseWorkProgress& m_to;
};

// The data maintenance dialog works through the shell's close, backup and restore.
void InstallDataMaintenance(SMoraineGlobals& g)
{
    SDataMaintenanceServices& services = DataMaintenanceServices();
    CSecuritiesList* list = g.securities.get();
    CSettingsManager* settings = g.profile ? &g.profile->Settings() : nullptr;
    if (list && settings)
        services.closeMarket = [list, settings](const SCloseWorkChoice& choice, ICloseWorkProgress& progress) {
            SCloseMarketRequest request;
            request.saveTicks = choice.saveTicks;
            request.save1Min = choice.save1Min;
            request.save5Min = choice.save5Min;
            request.saveDay = choice.saveDay;
            request.saveExtData = choice.saveExtData;
            request.markets = choice.markets;
            CCloseProgressRelay relay(progress);
            switch (CloseMarket(*list, *settings, request, relay)) {
            case CloseMarketResult::done: return CloseWorkOutcome::done;
            case CloseMarketResult::cancelled: return CloseWorkOutcome::cancelled;
            default: return CloseWorkOutcome::nothing;
            }
        };
    if (g.profile) {
        const std::string root = GetDataRoot();
        const SBackupFolders folders = SBackupFolders::FromProfile(*g.profile);
        services.backup = [root, folders](bool compress, uint32_t groups, const std::string& folder) {
            return CDataBackup(root, folders).BackupData(compress, groups, folder, true, CurrentTimeSeconds());
        };
        services.restore = [root, folders](const std::string& source, uint32_t groups, bool removeSource) {
            return CDataBackup(root, folders).RestoreData(source, groups, removeSource);
        };
    }
    // "保存当日扩展数据": every extended-data item renews today's values
    // after the close, under a progress window the user can stop.
    if (g.extDefinitions && g.extCalculator)
        services.canSaveExtData = [&g] {
            CExtProgressWindow progress(AfxGetMainWnd());
            SExtDataEnv env;
            env.securities = g.securities.get();
            env.blocks = g.blocks.get();
            env.calculator = g.extCalculator.get();
            env.progress = &progress;
            env.catalogueLock = g.extServices ? &g.extServices->Lock() : nullptr;
            g.extDefinitions->UpdateAll(uint32_t(CurrentTimeSeconds()), env);
            return true;
        };
    services.unpackBackup = [](const std::string& archive, const std::string& folder) {
        const SBackupArchiveUnpack unpack = UnpackBackupArchive(archive, folder);
        switch (unpack.result) {
        case BackupArchiveResult::refused: return -2;
        case BackupArchiveResult::unreadable: return -1;
        default: return unpack.extracted;
        }
    };
    services.restart = [] {
        CMoraineApp::RequestRestart();
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            frame->ExitWithoutQuestion();
    };
    services.refreshWindows = [] {
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()); frame && frame->WorkSpaces())
            frame->WorkSpaces()->RefreshAllWindows();
    };
    SetDataBrowseCatalogues(g.extDefinitions.Get(), g.selfDefinitions.Get(),
                            g.extServices ? &g.extServices->Lock() : nullptr);
    InstallDataMaintenanceWindows(&RegisterSubsystemCommand);
}

void RemoveDataMaintenance()
{
    SetDataBrowseCatalogues(nullptr, nullptr, nullptr);
    RemoveDataMaintenanceWindows(&RegisterSubsystemCommand);
}

// The data browser as the frame keeps its tool windows.
class CDataBrowserToolWindow : public IToolWindow {
public:
    bool EnsureWindow() override
    {
        ShowDataBrowser();
        return GetDataBrowser() && GetDataBrowser()->IsWindow();
    }
    void Restore() override { ShowDataBrowser(); }
    void DestroyWindow() override { DestroyDataBrowser(); }
};

// The frame's "新建窗口": the kind asked, a quote list's markets and blocks
// chosen first; and the chart windows' program restart.
// What an extended or self-defined data update works with in the program.
SExtDataEnv ProgramExtDataEnv(SMoraineGlobals& g, IExtProgress* progress)
{
    SExtDataEnv env;
    env.securities = g.securities.get();
    env.blocks = g.blocks.get();
    env.calculator = g.extCalculator.get();
    env.progress = progress;
    env.catalogueLock = g.extServices ? &g.extServices->Lock() : nullptr;
    if (g.extDefinitions)
        env.perSecurityCount = g.extDefinitions->GetPerSecurityCount();
    return env;
}

// The extended-data managers on the program's catalogue: a recalculation
// runs under a progress window and the services' lock, like the close's.
void InstallExtDataManagerCommands(SMoraineGlobals& g)
{
    SExtDataManServices services;
    services.group = g.extDefinitions.Get();
    services.securities = g.securities.get();
    services.calculator = g.extCalculator.get();
    services.catalogueLock = g.extServices ? &g.extServices->Lock() : nullptr;
    services.recalculate = [&g](CExtDefineData* item) {
        CExtProgressWindow progress(AfxGetMainWnd());
        SExtDataEnv env = ProgramExtDataEnv(g, &progress);
        UpdateExtItem(item, 0, env);
    };
    CMoraineDoc* document = g.document.Get();
    services.notifyViews = [document] {
        if (document)
            document->NotifyAllViews(true, false);
    };
    InstallExtDataManagers(services);
}

// The self-defined data manager on the program's catalogue: an item's
// indicator is calculated under a progress window and the services' lock.
void InstallSelfDataManagerCommand(SMoraineGlobals& g)
{
    SSelfDataManServices services;
    services.group = g.selfDefinitions.Get();
    services.securities = g.securities.get();
    services.calculator = g.extCalculator.get();
    services.catalogueLock = g.extServices ? &g.extServices->Lock() : nullptr;
    services.calculate = [&g](CSelfDefineData* item, uint32_t date) {
        CExtProgressWindow progress(AfxGetMainWnd());
        SExtDataEnv env = ProgramExtDataEnv(g, &progress);
        return item->Calculate(date, true, env);
    };
    CMoraineDoc* document = g.document.Get();
    services.notifyViews = [document] {
        if (document)
            document->NotifyAllViews(true, false);
    };
    InstallSelfDataManager(services);
}

void InstallNewWindowCommand(SMoraineGlobals& g)
{
    RegisterSubsystemCommand(23429, [&g](unsigned, CSecurities*) {
        CMainFrame* frame = GetMainFrame();
        SNewWindowActions actions;
        actions.chooseQuoteListMarkets = [&g](CWnd* parent) {
            if (!g.securities || !g.blocks)
                return true;
            CReportMarketSetDlg dlg(*g.securities, *g.blocks, parent);
            dlg.m_pResult = g.document ? &g.document->m_listPages : nullptr;
            return dlg.DoModal() == IDOK;
        };
        actions.openChildWindow = [frame](uint16_t kind) {
            CLogicWorkSpace* live = frame && frame->WorkSpaces() ? frame->WorkSpaces()->GetLiveWorkSpace() : nullptr;
            if (!live || !live->OpenChildWindow(kind) || live->Children().empty())
                return false;
            frame->ActivateChildWindow(live->Children().back());
            return true;
        };
        actions.runFrameCommand = [](unsigned id) { return RunRegisteredSubsystemCommand(id, nullptr); };
        RunNewWindowCommand(frame, actions);
        return true;
    });
    ChartWindowServices().restartProgram = [] {
        CMoraineApp::RequestRestart();
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_CLOSE);
    };
}

void RemoveNewWindowCommand()
{
    RegisterSubsystemCommand(23429, nullptr);
}

struct SSubsystemInstall {
    void (*install)(SMoraineGlobals& globals);
    void (*remove)(); // null: nothing to take out
};

// The chart framework's paint tables and region kinds come before any window
// that paints a region; the quote lists come after the charts, whose window a
// list's row is shown in.
constexpr SSubsystemInstall kSubsystems[] = {
    // screening/: the composite conditions (fmlccd.dat), read before the
    // alerts, which find them by name
    {[](SMoraineGlobals& g) { LoadConditionStore(g.profile->m_strUserFolder); }, &SaveConditionStoreAtExit},
    // securities/: the progress window of the passes that run on a worker, the
    // block manager and the block commands of the frame, charts and lists
    {&InstallSecurities, &RemoveSecurities},
    // shell/'s management panel: the market tree of its "板块" tab
    {[](SMoraineGlobals&) { InstallMarketPanelTree(); }, &RemoveMarketPanelTree},
    // chartcore/
    {[](SMoraineGlobals&) { InstallChartFramework(); }, nullptr},
    // chartwindows/
    {[](SMoraineGlobals& g) { OpenChartWindows(g.formulas.get(), g.document.Get()); }, &CloseChartWindows},
    // quotelists/
    {[](SMoraineGlobals& g) { InstallQuoteLists(g, &RegisterChildViewMaker); }, &RemoveQuoteLists},
    // formulatools/: after the chart windows, whose services it fills in
    {[](SMoraineGlobals& g) { InstallFormulaTools(g.formulas.get(), g.formulaParams.get(), g.document.Get()); },
     &RemoveFormulaTools},
    // panels/: the side quote panel and the sheet regions of chart pages
    {[](SMoraineGlobals& g) { InstallPanels(g); }, &RemovePanels},
    // info/: the news document, the receivers of the driver's news and the information windows
    {[](SMoraineGlobals& g) { InstallInfo(g); InstallInfoWindows(g.newsDocument.Get(), g.webUrls.Get()); },
     [] { RemoveInfoWindows(); RemoveInfo(); }},
    // marketdata/ui: the data maintenance dialog over the shell's close, backup and restore
    {&InstallDataMaintenance, &RemoveDataMaintenance},
    // info/ui: the memo and web regions, the note commands, the web pane and its links
    {[](SMoraineGlobals&) { InstallNotesAndLinksWindows(); }, &RemoveNotesAndLinksWindows},
    // drawings/: after the chart windows, whose services it fills in
    {&InstallDrawingList, &RemoveDrawings},
    // alerts/: after the formulas and blocks alert.dat names and the panels
    // whose sheet kinds it adds to; the check pass, its popups and the
    // chart's alert lines
    {[](SMoraineGlobals& g) {
         InstallAlerts(g);
         // The remote alert link: its server queues the new results, its client the dialog's servers.
         InstallRemoteAlerts(g);
         // Composite alerts test their condition from the screening store, by
         // name; the run made before each pass copies the condition and its
         // formulas, so the user may edit the store while the pass runs.
         SetAlertCompositeConditions(
             [](const std::string& name) { return g_conditionTree && g_conditionTree->FindByName(name); },
             [](const std::string& name) -> std::function<bool(CSecurities&)> {
                 const CComposeCondition* composite = g_conditionTree ? g_conditionTree->FindByName(name) : nullptr;
                 if (!composite)
                     return {};
                 auto screen = std::make_shared<CPerformScreenFml>();
                 screen->SetCondition(composite);
                 return [screen](CSecurities& security) {
                     screen->m_pSecurity = &security;
                     return screen->TestSecurity() == 1;
                 };
             });
     },
     [] {
         SetAlertCompositeConditions(nullptr, nullptr);
         RemoveRemoteAlerts();
         RemoveAlerts();
     }},
    // screening/ui: after the formula tools; the formula trees list and edit
    // the composite conditions of the store read first
    {[](SMoraineGlobals&) { InstallScreeningWindows(g_conditionTree.Get()); }, &RemoveScreeningWindows},
    // screening/ui: the K-line patterns (User/pattern, slots 38 and 39), the
    // design dialog of 32895, 23168 and 23169 and the formula tree's patterns
    {&InstallPatternMatch, &RemovePatternMatch},
    // tradesystest/ui: the trading system's "止损条件" in the formula editor, the chart's 23229
    {[](SMoraineGlobals&) { InstallTradeSysTestWindows(); }, &RemoveTradeSysTestWindows},
    // screening/ui: the securities pool window (kind 7) and its region (kind 34)
    {&InstallSecuPool, &RemoveSecuPool},
    // chartwindows/ui with screening/ui: the chart's "分析指标" and "系统指示"
    // choose in the formula picker
    {[](SMoraineGlobals&) {
         ChartFormulaServices().pickFormula = [](CWnd* parent, uint16_t mode) -> CFormulaObject* {
             CSelectFormulaDlg picker(parent);
             picker.SetTreeMode(mode);
             return picker.DoModal() == IDOK ? picker.Tree().SelectedFormula() : nullptr;
         };
         // The same picker for the lists' dialogs (the filter condition's "修改").
         SetSelectFormulaRunner([](SFormulaChoice& choice, CWnd* parent) {
             CSelectFormulaDlg picker(parent);
             picker.SetTreeMode(static_cast<uint16_t>(choice.treeMode));
             if (picker.DoModal() != IDOK)
                 return false;
             CFormulaObject* formula = picker.Tree().SelectedFormula();
             if (!formula)
                 return false;
             choice.formulaName = formula->m_strName;
             return true;
         });
     },
     [] {
         SetSelectFormulaRunner(nullptr);
         ChartFormulaServices().pickFormula = nullptr;
     }},
    // screening/: the quote lists' stored formula columns (isort.dat)
    {[](SMoraineGlobals& g) { LoadIndiSortStore(g.indicatorSorts.Create(), g.profile->m_strUserFolder); },
     &SaveIndiSortStoreAtExit},
    // screening/: the runs that mark a chart's bars where a condition held
    {[](SMoraineGlobals&) { InstallChartScreenMarks(); }, &RemoveChartScreenMarks},
    // chartwindows/ui with screening/: the chart's screening test and a
    // formula tested on the chart mark their bars on the price pane
    {[](SMoraineGlobals&) {
         ChartFormulaServices().showScreenTest = [](CMainChartWnd& chart, const CComposeCondition* condition,
                                                    int32_t period, uint32_t mode, float target) {
             SScreenMarkRequest request;
             request.condition = condition;
             request.cycle = chart.GetRegionCycle();
             request.targetPeriod = period;
             request.longShort = mode == static_cast<uint32_t>(-1) ? -1 : static_cast<int32_t>(mode);
             request.targetProfit = target;
             chart.ShowScreenMarks(MakeScreenMarkRun(request));
         };
         ChartFormulaServices().testFormula = [](CMainChartWnd& chart, CFormulaObject* formula, const float* values) {
             SScreenMarkRequest request;
             request.formula = formula;
             request.params = values;
             request.cycle = chart.GetRegionCycle();
             chart.ShowScreenMarks(MakeScreenMarkRun(request));
         };
     },
     [] {
         ChartFormulaServices().showScreenTest = nullptr;
         ChartFormulaServices().testFormula = nullptr;
     }},
    // analysis/: the default block analysis (blkana.dat), the hot-sector list
    // and the quote board regions, and the block-analysis window of "板块分析"
    {&InstallBlockAnalysis, &RemoveBlockAnalysis},
    // analysis/ui: the candle similarity templates (User/cantempl)
    {&InstallCandleSimilarity, &RemoveCandleSimilarity},
    // analysis/: the saved star fields, the star field region (kind 33) and
    // its window, opened by "新建星空图"
    {&InstallStarField, &RemoveStarField},
    // analysis/ui: every chart window's "区间状态" (dialog 475 and its bands)
    {&InstallAreaStatistics, &RemoveAreaStatistics},
    {&InstallStatisticsTools, &RemoveStatisticsTools},
    // analysis/ui: the self-defined index editor on the index lists' 23161 and 23165
    {[](SMoraineGlobals&) { InstallSelfDefineIndexCommands(); }, &RemoveSelfDefineIndexCommands},
    // analysis/ui: "扩展数据管理" (23011), "横向统计管理" (23012) and "扩展数据定义" (32773)
    {&InstallExtDataManagerCommands, &RemoveExtDataManagers},
    // analysis/ui: "自定义数据管理" (23457) with its property, import and value dialogs
    {&InstallSelfDataManagerCommand, &RemoveSelfDataManager},
    // trading/: the trading process object with its configuration (User/trade/), saved at exit
    {[](SMoraineGlobals& g) { InstallTrading(GetDataRoot(), g.profile->m_strUserFolder); }, &RemoveTrading},
    // shell/layout/ui: the frame's "新建窗口", after every window kind it opens
    {&InstallNewWindowCommand, &RemoveNewWindowCommand},
    // acquisition/: the online upgrade, its command and its questions
    {&InstallAutoUpgrade, &RemoveAutoUpgrade},
};

} // namespace

void InstallSubsystems(SMoraineGlobals& globals)
{
    for (const SSubsystemInstall& subsystem : kSubsystems)
        subsystem.install(globals);
}

void RemoveSubsystems()
{
    for (auto it = std::rbegin(kSubsystems); it != std::rend(kSubsystems); ++it)
        if (it->remove)
            it->remove();
}

void InstallStartServices()
{
    // formula/ with foundation/'s cipher; the password in the masked input box over the main window.
    InstallFormulaTextCipher();
    SetFormulaPasswordPrompt([](const std::string& caption, const std::string& prompt, std::string* answer) {
        return CTextInputDlg::AskPassword(caption, prompt, *answer, AfxGetMainWnd());
    });
    // Indicator records carry their buy and sell rules: read before the formula files load.
    SetFormulaConditionRuleFactory(&NewFmlEnterRule);
}

void RemoveStartServices()
{
    SetFormulaConditionRuleFactory(nullptr);
    SetFormulaPasswordPrompt(nullptr);
    SetFormulaTextCipher({});
}

void InstallFrameToolWindows(CToolWindowSingletons& tools)
{
    tools.RegisterMaker(ToolWindowKind::DataBrowse, [] { return std::make_unique<CDataBrowserToolWindow>(); });
    // screening/: "条件选股" (32830), its result list and the signal success-rate test
    InstallScreeningToolWindows(tools);
    // tradesystest/ui: "系统测试平台" (32899), the test wizard
    InstallTradeSysTestToolWindow(tools);
    // analysis/ui: "相似度分析" (23009), the candle similarity search
    RegisterCandleCorrToolWindow(tools);
    RegisterDistriStatToolWindow(tools);
    RegisterForecastDesignToolWindow(tools);
    RegisterIndexOfferToolWindow(tools);
    // alerts/ui: the alert monitor, made hidden now (it runs the passes' window side)
    tools.RegisterMaker(ToolWindowKind::AlertSecurities, &MakeAlertMonitorToolWindow);
    // alerts/ui: the common information window of the status bar (quotes, alerts, radar events)
    tools.RegisterMaker(ToolWindowKind::CommInfoView, &MakeCommInfoViewToolWindow);
    // analysis/ui: "定位分析" (23063)
    InstallLocateAnaToolWindow(tools);
    // panels/ui: the comprehensive ranking window (23021 "综合排名")
    tools.RegisterMaker(ToolWindowKind::OrderList, &MakeOrderListToolWindow);
    tools.CreateToolWindows();
}

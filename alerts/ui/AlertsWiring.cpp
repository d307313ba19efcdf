/*
 * Builds the alert subsystem's working objects around the program's globals, hooks them into the
 * chart, drawing, data and shell services, and takes them out again. One SAlertsInstalled holds
 * them; most hooks carry raw pointers, so the registrations made at install are undone before the
 * objects behind them are destroyed. The timer fires on the GUI thread and wakes the scheduler,
 * the hooks supply settings, quote time and radar events, and passDone turns new hits into a beep
 * and a view refresh. InstallAlerts must come first: without it SetAlertCompositeConditions does
 * nothing and MakeAlertMonitorToolWindow returns null.
 */
#include "alerts/ui/AlertsWiring.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "acquisition/RadarDataProcess.h"
#include "alerts/AlertChartLines.h"
#include "alerts/AlertFormulaTests.h"
#include "alerts/AlertScheduler.h"
#include "alerts/AlertSys.h"
#include "alerts/AlertTrendLines.h"
#include "alerts/ui/AlertLightningListener.h"
#include "alerts/ui/AlertMonitorToolWindow.h"
#include "alerts/ui/AlertSecuritiesDlg.h"
#include "alerts/ui/AlertResultChartRegion.h"
#include "alerts/ui/AlertSetupCommands.h"
#include "alerts/ui/QVPopupControl.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "drawings/DrawingTreeActions.h"
#include "drawings/PaintObject.h"
#include "formula/FormulaTree.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/BlockManagerDlg.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/ui/MainFrameServices.h"
#include "shell/document/MoraineDoc.h"
#include "shell/startup/GlobalObjectTable.h"

#include <QApplication>
#include <QMetaObject>
#include <QTimer>

#include <memory>

namespace {

// The pass timer on the GUI thread's event loop.
class CAlertQtTimer : public IAlertTimer {
public:
    // Single shot: one Arm gives at most one timeout, so a further pass needs a new Arm. Arming a
    // running timer restarts it with the new time.
    CAlertQtTimer() { m_timer.setSingleShot(true); }
    void Arm(int ms) override { m_timer.start(ms); }
    void Disarm() override { m_timer.stop(); }
    QTimer m_timer;
};

// What the drawing tree asks before the drawings are replaced: whether the
// monitor runs, and taking the trend-line conditions out when it does not.
class CTrendLineMonitorLink : public ITrendLineAlertMonitor {
public:
    // Both arguments are borrowed. The lines must outlive this link; a null scheduler reads as not
    // monitoring.
    CTrendLineMonitorLink(CAlertTrendLines& lines, CAlertScheduler* scheduler) : m_lines(lines), m_scheduler(scheduler) {}
    bool IsMonitoring() const override { return m_scheduler && m_scheduler->IsMonitoring(); }
    void RemoveTrendLineAlerts() override { m_lines.RemoveTrendLineAlerts(); }

private:
    CAlertTrendLines& m_lines;
    CAlertScheduler* m_scheduler;
};

// Members are destroyed in reverse order, so the scheduler goes before the timer and the bar tests
// it uses, and the link before the trend lines it refers to. A null alerts pointer means that
// nothing is installed.
struct SAlertsInstalled {
    CAlertSys* alerts = nullptr;
    std::unique_ptr<CAlertQtTimer> timer;
    std::unique_ptr<CAlertFormulaTests> barTests; // used by the pass's worker only
    std::unique_ptr<CAlertScheduler> scheduler;
    std::unique_ptr<CLightningListener> lightning;
    std::unique_ptr<CAlertTrendLines> trendLines;
    std::unique_ptr<CTrendLineMonitorLink> trendLineMonitor;
    CDriverDataDispatch* dispatch = nullptr;
    SMoraineGlobals* globals = nullptr;
};

SAlertsInstalled& AlertsInstalled()
{
    static SAlertsInstalled installed;
    return installed;
}

// A global that is absent leaves its link function empty instead of installing one that would use
// a null pointer. The lambdas keep raw pointers taken now, so the lists must live as long as the
// links.
SAlertLinks LinksOf(SMoraineGlobals& g)
{
    SAlertLinks links;
    CSecuritiesList* securities = g.securities.get();
    CSecBlockManager* blocks = g.blocks.get();
    CFormulaTree* formulas = g.formulas.get();
    if (securities)
        links.findSecurity = [securities](const std::string& code) { return securities->FindSecurity(code); };
    if (blocks)
        links.findBlock = [blocks](const std::string& name) { return blocks->FindBlock(name); };
    if (formulas)
        links.findFormula = [formulas](const std::string& name, int formulaClass) {
            return formulas->FindFormula(name, formulaClass);
        };
    // The composite conditions come with the screening conditions; until
    // then a composite alert is kept, unresolved.
    return links;
}

CBaseChartRegion* MakeResultRegion(uintptr_t)
{
    return new CAlertResultChartRegion;
}

// The trend lines' alerts: the drawing list links the lines whose alert is
// on, the chart's "趋势线预警" adds one, and the monitor shows the change.
void InstallTrendLineAlerts(SAlertsInstalled& installed, SMoraineGlobals& g)
{
    // Needs installed.alerts and the scheduler to be set already; a scheduler made later would not
    // reach the trend lines.
    installed.trendLines = std::make_unique<CAlertTrendLines>(*installed.alerts, installed.scheduler.get());
    CAlertTrendLines* lines = installed.trendLines.get();
    // The monitor is looked up on every change because it may come and go while the trend lines
    // stay. Its object can exist without a window, hence the second test.
    lines->SetChangedListener([] {
        if (CAlertSecuritiesDlg* monitor = GetAlertMonitor())
            if (monitor->IsWindow())
                monitor->RefillConditions();
    });
    // The registrar is in place before RegisterLineAlerts below asks the drawing list to register
    // its lines.
    SetLineAlertRegistrar(lines);
    installed.trendLineMonitor = std::make_unique<CTrendLineMonitorLink>(*lines, installed.scheduler.get());
    SetTrendLineAlertMonitor(installed.trendLineMonitor.get());
    CPaintObjList* drawings = g.drawings.Get();
    if (drawings)
        drawings->RegisterLineAlerts(TRUE);
    // Returns 1 when the alert was added, 0 when the line already had one and -1 for any other
    // outcome. Only an addition marks the drawings as modified.
    ChartWindowServices().addTrendLineAlert = [lines, drawings](IPaneDrawing* drawing, CSecurities* security,
                                                                uint16_t cycle) {
        auto* object = dynamic_cast<CPaintObject*>(drawing);
        switch (lines->AddAlertForLine(object, cycle, security)) {
        case CAlertTrendLines::EAdd::AlreadyAdded: return 0;
        case CAlertTrendLines::EAdd::Added:
            if (drawings)
                drawings->SetModified();
            return 1;
        default: return -1;
        }
    };
}

// The chart's entry goes first, since its lambda holds the raw trend line pointer. The registrar
// and the monitor are cleared only while they are still ours, so one set by somebody else stays.
void RemoveTrendLineAlerts(SAlertsInstalled& installed)
{
    ChartWindowServices().addTrendLineAlert = nullptr;
    if (GetLineAlertRegistrar() == installed.trendLines.get())
        SetLineAlertRegistrar(nullptr);
    if (GetTrendLineAlertMonitor() == installed.trendLineMonitor.get())
        SetTrendLineAlertMonitor(nullptr);
    // The link holds a reference to the trend lines, so it is destroyed before them.
    installed.trendLineMonitor.reset();
    installed.trendLines.reset();
}

} // namespace

void InstallAlerts(SMoraineGlobals& g)
{
    SAlertsInstalled& installed = AlertsInstalled();
    installed.globals = &g;
    CAlertSys& alerts = g.alerts.Create();
    installed.alerts = &alerts;
    // The folder and the links are set before Load, so that loading already has the place and the
    // lookups for securities, blocks and formulas.
    if (g.profile)
        alerts.SetUserFolder(g.profile->m_strUserFolder);
    alerts.SetLinks(LinksOf(g));
    alerts.Load();
    InstallCornerPopupPresenter();

    CSettingsManager* settings = g.profile ? &g.profile->Settings() : nullptr;
    CRadarDataProcess* radar = g.dataProcess ? g.dataProcess->Radar() : nullptr;
    CMoraineDoc* document = g.document.Get();
    installed.timer = std::make_unique<CAlertQtTimer>();
    installed.barTests = std::make_unique<CAlertFormulaTests>();
    SAlertSchedulerHooks hooks;
    hooks.barTests = installed.barTests.get();
    // Queued even when the caller is on the GUI thread: the call runs later from the event loop
    // and never inside the caller.
    hooks.postToGui = [](std::function<void()> call) {
        QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
    };
    // The settings are read at each call, so a changed interval needs no reinstall. Without a
    // profile the interval is 10 seconds.
    hooks.intervalSeconds = [settings] { return settings ? settings->GetInt(SET_ALERT_INTERVAL_SEC) : 10; };
    hooks.clearOutputBlockFirst = [settings] { return settings && settings->GetInt(SET_ALERT_BLOCK_CLEAR_FIRST) != 0; };
    hooks.lastQuoteTime = [] { return GetLastQuoteTime(); };
    // Copies the radar's items into plain records, so the receiver holds no pointers to the items
    // themselves. Without a radar the list is empty.
    hooks.radarEvents = [radar] {
        std::vector<SAlertRadarEvent> events;
        if (!radar)
            return events;
        events.reserve(size_t(radar->GetCount()));
        for (int i = 0; i < radar->GetCount(); ++i)
            if (const CRadarItem* item = radar->GetItem(i))
                events.push_back({item->m_pSecurity, item->m_tTime, item->m_wKind});
        return events;
    };
    hooks.notify = [](const SAlertNotice& notice) { ShowPopupNotice(notice.title, {notice.text}); };
    // A pass that added no result neither sounds nor refreshes the views.
    hooks.passDone = [&alerts, document](const SAlertPassReport& report, int added) {
        if (added <= 0)
            return;
        // A trend-line alert sounds by the trend-line settings. Without a
        // sound player in the program every sound is the system beep.
        for (const SAlertHit& hit : report.hits) {
            // The condition may have been removed since the hit was recorded. Its pointer is
            // therefore looked up among the current conditions before it is dereferenced.
            if (!alerts.ContainsCondition(hit.condition))
                continue;
            const CAlertCondition& rule =
                hit.condition->m_wKind == ALERT_KIND_TREND_LINE ? alerts.TrendLineSettings() : *hit.condition;
            if (rule.HasFlags(ALERT_SOUND)) {
                QApplication::beep();
                // One beep per pass is enough: with five hits of which the second and fourth ask
                // for sound, the loop ends at the second.
                break;
            }
        }
        if (document)
            document->NotifyAllViews(false, false);
    };
    // The scheduler keeps using the timer and the bar tests made above, which is why RemoveAlerts
    // destroys it before them.
    installed.scheduler = std::make_unique<CAlertScheduler>(alerts, *installed.timer, std::move(hooks));
    // The scheduler is fetched at each timeout instead of being captured, so a timeout without a
    // scheduler does nothing.
    QObject::connect(&installed.timer->m_timer, &QTimer::timeout, [] {
        if (CAlertScheduler* scheduler = GetAlertScheduler())
            scheduler->OnTimer();
    });

    InstallTrendLineAlerts(installed, g);
    installed.lightning = std::make_unique<CLightningListener>(alerts, document);
    installed.dispatch = g.dataProcess ? g.dataProcess->Dispatch() : nullptr;
    // The dispatch gets a raw pointer; RemoveAlerts takes the listener out again before destroying
    // it.
    if (installed.dispatch)
        installed.dispatch->AddRealtimeListener(ERealtimeStage::lightningAlerts, installed.lightning.get());

    SetChartAlertProvider([&alerts](CSecurities* security) { return AlertLinesOf(alerts, security); });
    SetRegionAlertSys(&alerts);
    RegisterRegionKind(CAlertResultChartRegion::kKind, &MakeResultRegion);
    InstallAlertSetupCommands(alerts);

    // Comes last because the first pass may rely on everything wired above. The blocks are emptied
    // before monitoring is switched on, otherwise the clearing could wipe out what a pass had just
    // put in. A condition whose output block is not found is skipped.
    if (settings && settings->GetInt(SET_AUTO_START_ALERTS) != 0) {
        // Switching monitoring on with "启动预警先清空" empties every
        // condition's output block first.
        if (settings->GetInt(SET_ALERT_CLEAR_ON_START) != 0 && g.blocks)
            for (int i = 0; i < alerts.GetCount(); ++i)
                if (CSecBlock* block = g.blocks->FindBlock(alerts.GetCondition(i)->m_strOutputBlockName))
                    block->Clear(true);
        installed.scheduler->SetMonitoring(true);
    }
}

// Takes the entry points away first, then the listeners, then the scheduler with its helpers, and
// saves at the end. A second call, or one without an installation, returns at once.
void RemoveAlerts()
{
    SAlertsInstalled& installed = AlertsInstalled();
    if (!installed.alerts)
        return;
    RemoveAlertSetupCommands();
    RegisterRegionKind(CAlertResultChartRegion::kKind, nullptr);
    RemoveCornerPopupPresenter();
    SetRegionAlertSys(nullptr);
    SetChartAlertProvider(nullptr);
    if (installed.dispatch)
        installed.dispatch->RemoveRealtimeListener(installed.lightning.get());
    installed.dispatch = nullptr;
    installed.lightning.reset();
    // The trend lines and their link hold the scheduler's raw pointer, so they go while it still
    // exists.
    RemoveTrendLineAlerts(installed);
    installed.scheduler.reset(); // stops a running pass and waits for it
    installed.timer.reset();
    installed.barTests.reset();
    // Saved only after the scheduler is gone, so no pass can change the alerts while they are
    // written and the last pass's changes are included.
    if (installed.alerts->IsModified())
        installed.alerts->Save();
    installed.alerts = nullptr;
    installed.globals = nullptr;
}

// Null until InstallAlerts has made the scheduler and again once RemoveAlerts has reset it, so
// callers have to test the result.
CAlertScheduler* GetAlertScheduler()
{
    return AlertsInstalled().scheduler.get();
}

// Has to be called after InstallAlerts: without an alert system the two functions are dropped, not
// kept for later.
void SetAlertCompositeConditions(
    std::function<bool(const std::string& name)> exists,
    std::function<std::function<bool(CSecurities&)>(const std::string& name)> testForPass)
{
    SAlertsInstalled& installed = AlertsInstalled();
    if (!installed.alerts)
        return;
    // Not while a pass reads them.
    if (installed.scheduler)
        installed.scheduler->Stop();
    // Works on a copy of the links and replaces only the two composite entries, so the security,
    // block and formula lookups stay. ResolveSources then matches the alerts against the new set.
    SAlertLinks links = installed.alerts->Links();
    links.hasComposite = std::move(exists);
    links.compositeForPass = std::move(testForPass);
    installed.alerts->SetLinks(std::move(links));
    installed.alerts->ResolveSources();
}

namespace {

// Points into the living tool window and owns nothing. It is set even before the dialog's window
// has been created.
CAlertSecuritiesDlg* g_monitor = nullptr;

class CAlertMonitorToolWindow : public IToolWindow {
public:
    explicit CAlertMonitorToolWindow(SAlertMonitorServices services) : m_dlg(std::move(services))
    {
        g_monitor = &m_dlg;
    }
    ~CAlertMonitorToolWindow() override
    {
        // If a newer tool window has already taken the pointer, the older one must not clear it.
        if (g_monitor == &m_dlg)
            g_monitor = nullptr;
    }
    bool EnsureWindow() override { return m_dlg.EnsureWindow() != FALSE; }
    void Restore() override
    {
        m_dlg.ShowWindow(SW_RESTORE);
        m_dlg.BringWindowToTop();
    }
    void DestroyWindow() override
    {
        if (m_dlg.IsWindow())
            m_dlg.DestroyWindow();
    }

private:
    CAlertSecuritiesDlg m_dlg;
};

} // namespace

CAlertSecuritiesDlg* GetAlertMonitor()
{
    return g_monitor;
}

// The services carry raw pointers to the installed objects and the globals, so the window must not
// be used after those are gone.
std::unique_ptr<IToolWindow> MakeAlertMonitorToolWindow()
{
    SAlertsInstalled& installed = AlertsInstalled();
    if (!installed.alerts || !installed.globals)
        return nullptr;
    SMoraineGlobals& g = *installed.globals;
    SAlertMonitorServices services;
    services.alerts = installed.alerts;
    services.scheduler = installed.scheduler.get();
    services.formulas = g.formulas.get();
    if (CSecBlockManager* blocks = g.blocks.get()) {
        services.blocks = [blocks] {
            // The service wants modifiable blocks while the block list hands out const ones, hence
            // the cast.
            std::vector<CSecBlock*> out;
            for (const CSecBlock& block : blocks->GetBlockList())
                out.push_back(const_cast<CSecBlock*>(&block));
            return out;
        };
        services.findBlock = [blocks](const std::string& name) { return blocks->FindBlock(name); };
    }
    CSettingsManager* settings = g.profile ? &g.profile->Settings() : nullptr;
    services.clearBlocksOnStart = [settings] { return settings && settings->GetInt(SET_ALERT_CLEAR_ON_START) != 0; };
    services.showInChart = [](CSecurities* security) {
        if (IMainFrameServices* frame = GetMainFrameServices())
            frame->ShowSecurityInChart(security, 0, -1, {}, 0);
    };
    services.chooseBlock = [](CWnd* owner) -> CSecBlock* {
        CBlockManagerDlg picker(owner, TRUE);
        if (picker.DoModal() != IDOK)
            return nullptr;
        // A single chosen block wins over the list of chosen ones, and from the list only the
        // first is taken. With chosen null and the list holding A and B the result is A; with both
        // empty it is null.
        return picker.m_state.chosen ? picker.m_state.chosen
                                     : (picker.m_state.chosenBlocks.empty() ? nullptr : picker.m_state.chosenBlocks[0]);
    };
    // Day bars (period 8), the way a trend line's bars are read.
    services.loadDayBars = [bars = installed.barTests.get()](CSecurities& security, std::vector<uint32_t>* times,
                                                             std::vector<float>* closes) {
        return bars && bars->LoadCloses(security, 8, times, closes);
    };
    return std::make_unique<CAlertMonitorToolWindow>(std::move(services));
}

#include "alerts/ui/AlertsWiring.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "acquisition/RadarDataProcess.h"
#include "alerts/AlertChartLines.h"
#include "alerts/AlertFormulaTests.h"
#include "alerts/AlertScheduler.h"
#include "alerts/AlertSys.h"
#include "alerts/ui/AlertLightningListener.h"
#include "alerts/ui/AlertResultChartRegion.h"
#include "alerts/ui/AlertSetupCommands.h"
#include "alerts/ui/QVPopupControl.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "formula/FormulaTree.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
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
    CAlertQtTimer() { m_timer.setSingleShot(true); }
    void Arm(int ms) override { m_timer.start(ms); }
    void Disarm() override { m_timer.stop(); }
    QTimer m_timer;
};

struct SInstalled {
    CAlertSys* alerts = nullptr;
    std::unique_ptr<CAlertQtTimer> timer;
    std::unique_ptr<CAlertFormulaTests> barTests; // used by the pass's worker only
    std::unique_ptr<CAlertScheduler> scheduler;
    std::unique_ptr<CLightningListener> lightning;
    CDriverDataDispatch* dispatch = nullptr;
};

SInstalled& Installed()
{
    static SInstalled installed;
    return installed;
}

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

} // namespace

void InstallAlerts(SMoraineGlobals& g)
{
    SInstalled& installed = Installed();
    CAlertSys& alerts = g.alerts.Create();
    installed.alerts = &alerts;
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
    hooks.postToGui = [](std::function<void()> call) {
        QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
    };
    hooks.intervalSeconds = [settings] { return settings ? settings->GetInt(SET_ALERT_INTERVAL_SEC) : 10; };
    hooks.clearOutputBlockFirst = [settings] { return settings && settings->GetInt(SET_ALERT_BLOCK_CLEAR_FIRST) != 0; };
    hooks.lastQuoteTime = [] { return GetLastQuoteTime(); };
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
    hooks.passDone = [&alerts, document](const SAlertPassReport& report, int added) {
        if (added <= 0)
            return;
        for (const SAlertHit& hit : report.hits)
            if (alerts.ContainsCondition(hit.condition) && hit.condition->HasFlags(ALERT_SOUND)) {
                QApplication::beep();
                break;
            }
        if (document)
            document->NotifyAllViews(false, false);
    };
    installed.scheduler = std::make_unique<CAlertScheduler>(alerts, *installed.timer, std::move(hooks));
    QObject::connect(&installed.timer->m_timer, &QTimer::timeout, [] {
        if (CAlertScheduler* scheduler = GetAlertScheduler())
            scheduler->OnTimer();
    });

    installed.lightning = std::make_unique<CLightningListener>(alerts, document);
    installed.dispatch = g.dataProcess ? g.dataProcess->Dispatch() : nullptr;
    if (installed.dispatch)
        installed.dispatch->AddRealtimeListener(ERealtimeStage::lightningAlerts, installed.lightning.get());

    SetChartAlertProvider([&alerts](CSecurities* security) { return AlertLinesOf(alerts, security); });
    SetRegionAlertSys(&alerts);
    RegisterRegionKind(CAlertResultChartRegion::kKind, &MakeResultRegion);
    InstallAlertSetupCommands(alerts);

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

void RemoveAlerts()
{
    SInstalled& installed = Installed();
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
    installed.scheduler.reset(); // stops a running pass and waits for it
    installed.timer.reset();
    installed.barTests.reset();
    if (installed.alerts->IsModified())
        installed.alerts->Save();
    installed.alerts = nullptr;
}

CAlertScheduler* GetAlertScheduler()
{
    return Installed().scheduler.get();
}

void SetAlertCompositeConditions(std::function<bool(const std::string& name)> exists,
                                 std::function<bool(const CAlertCondition&, CSecurities&)> test)
{
    SInstalled& installed = Installed();
    if (!installed.alerts)
        return;
    // Not while a pass reads them.
    if (installed.scheduler)
        installed.scheduler->Stop();
    SAlertLinks links = installed.alerts->Links();
    links.hasComposite = std::move(exists);
    installed.alerts->SetLinks(std::move(links));
    installed.barTests->SetCompositeTester(std::move(test));
    installed.alerts->ResolveSources();
}

/*
 * Connects the menu command that adds a security to an existing alert, and the chart's lightning
 * commands, to the alert system. The handlers capture the CAlertSys by reference, so
 * RemoveAlertSetupCommands has to run before that object goes away. Each dialog is modal and lives
 * on the stack of its handler, working on the alert system it was given.
 */
#include "alerts/ui/AlertSetupCommands.h"

#include "alerts/AlertScheduler.h"
#include "alerts/AlertSys.h"
#include "alerts/ui/AddToAlertDlg.h"
#include "alerts/ui/AlertBoltDlg.h"
#include "alerts/ui/AlertsWiring.h"
#include "chartwindows/ChartLightningCommands.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "shell/commands/SubsystemCommands.h"

namespace {

constexpr unsigned kCmdAddToAlert = 23427;
constexpr unsigned kCmdAlertSystem = 32881;
constexpr unsigned kCmdNewLightning = 23042;
constexpr unsigned kCmdRemoveLightningOfSecurity = 23043;
constexpr unsigned kCmdRemoveAllLightning = 23044;

// A missing scheduler, as before installation or after removal, counts as not monitoring.
bool Monitoring()
{
    const CAlertScheduler* scheduler = GetAlertScheduler();
    return scheduler && scheduler->IsMonitoring();
}

} // namespace

void InstallAlertSetupCommands(CAlertSys& alerts)
{
    RegisterSubsystemCommand(kCmdAddToAlert, [&alerts](unsigned, CSecurities* security) {
        if (!security || alerts.GetCount() == 0)
            return true; // greyed in the menu; nothing to add to
        CAddToAlertDlg dialog(AfxGetMainWnd());
        dialog.m_pSecurity = security;
        dialog.SetAlertSys(&alerts, Monitoring());
        // The alert monitor window ("预警系统") is where monitoring and conditions
        // are switched on; it comes once this dialog has closed.
        dialog.SetShowMonitor([] {
            // Posted rather than sent, so this callback returns before the command is handled.
            if (CWnd* main = AfxGetMainWnd())
                main->PostMessage(WM_COMMAND, kCmdAlertSystem, 0);
        });
        dialog.DoModal();
        return true;
    });
    RegisterSubsystemCommandState(kCmdAddToAlert, [&alerts](unsigned) { return alerts.GetCount() > 0; });
    // The result tells whether the id belongs here: true even when a null security leaves nothing
    // to remove, false for ids other than 23042 to 23044.
    SetChartLightningHandler([&alerts](unsigned id, CSecurities* security, float price) {
        switch (id) {
        case kCmdNewLightning: {
            CAlertBoltDlg dialog(AfxGetMainWnd());
            dialog.SetTarget(security, price);
            dialog.SetAlertSys(&alerts);
            dialog.DoModal();
            return true;
        }
        case kCmdRemoveLightningOfSecurity:
            if (security)
                alerts.RemoveLightningAlert(security);
            return true;
        case kCmdRemoveAllLightning: alerts.RemoveAllLightningAlerts(); return true;
        default: return false;
        }
    });
}

void RemoveAlertSetupCommands()
{
    SetChartLightningHandler(nullptr);
    RegisterSubsystemCommandState(kCmdAddToAlert, nullptr);
    RegisterSubsystemCommand(kCmdAddToAlert, nullptr);
}

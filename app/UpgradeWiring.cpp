/*
 * Connects one CAutoUpgrade, created in the globals' table, with the rest of the program. Hooks
 * let it use the profile's settings and restart the program; a registered command and a scheduler
 * function lead into it, both finding it through the global pointer at the moment they run.
 */
#include "app/UpgradeWiring.h"

#include "acquisition/AutoUpgrade.h"
#include "acquisition/DriverDataProcess.h"
#include "acquisition/StagedUpgrade.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "info/NewsDataReceivers.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/DataRoot.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/startup/MoraineApp.h"

namespace {

constexpr unsigned kUpgradeCommand = 23263;
constexpr int kDailyCheckDelayMs = 5000;

} // namespace

void InstallAutoUpgrade(SMoraineGlobals& g)
{
    // The hooks keep this raw pointer, so the profile must outlive their use.
    CSettingsManager* settings = g.profile ? &g.profile->Settings() : nullptr;
    CAutoUpgrade::SHooks hooks;
    // Without a profile the answer is yes, as for any non-zero setting.
    hooks.downloadWithoutAsking = [settings] { return !settings || settings->GetInt(SET_CHECK_UPGRADE) != 0; };
    hooks.noteCheckTime = [settings] {
        if (settings)
            settings->SetInt(SET_UPGRADE_TIME, static_cast<int>(CurrentTimeSeconds()));
    };
    hooks.driverVersionSeen = [] { return GetDriverVersionSeen(); };
    hooks.restartNow = [] {
        // The restart is requested before the exit begins; without a main frame only the request
        // is made.
        CMoraineApp::RequestRestart();
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            frame->ExitWithoutQuestion();
    };
    CAutoUpgrade& upgrade =
        g.autoUpgrade.Create(ReadUpgradeSettings(GetDataRoot(), UpgradeProgramFolder()), std::move(hooks));
    CAutoUpgrade::SetGlobal(&upgrade);
    RegisterSubsystemCommand(kUpgradeCommand, [](unsigned, CSecurities*) {
        CAutoUpgrade* u = CAutoUpgrade::GetGlobal();
        if (!u)
            return false;
        QVMessageBox("正在进行升级检测，完成后会提示您！", MB_OK);
        // The settings may have been changed since the start.
        u->SetSettings(ReadUpgradeSettings(GetDataRoot(), UpgradeProgramFolder()));
        u->StartCheck(true);
        return true;
    });
    SetUpgradeQuestionScheduler([] {
        if (CAutoUpgrade* u = CAutoUpgrade::GetGlobal())
            u->ScheduleCheckQuestion();
    });
    // Once a day: the first start of a China day checks, asking before a new main program is downloaded.
    const int last = settings ? settings->GetInt(SET_UPGRADE_TIME) : 0;
    // Without a profile last is 0, a day in 1970, so the check is scheduled; 23:59 and 00:01 China
    // time also count as different days.
    if (ChinaDayNumber(last) != ChinaDayNumber(CurrentTimeSeconds()))
        upgrade.ScheduleDailyCheck(kDailyCheckDelayMs);
}

void RemoveAutoUpgrade()
{
    // Both ways in go before the global pointer is cleared; the object itself stays in the
    // globals' table.
    SetUpgradeQuestionScheduler(nullptr);
    RegisterSubsystemCommand(kUpgradeCommand, nullptr);
    CAutoUpgrade::SetGlobal(nullptr);
}

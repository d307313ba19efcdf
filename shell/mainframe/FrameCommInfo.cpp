// The status bar's common information window: the frame's one tool window
// of its kind, made on first use and restored.

#include "shell/mainframe/MainFrame.h"

#include "platform/core/MessageBox.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"

void CMainFrame::ShowCommInfoWindow()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    if (!host || !host->ToolWindows().HasMaker(ToolWindowKind::CommInfoView)) {
        ShowNotProvided("公共信息");
        return;
    }
    host->ToolWindows().Show(ToolWindowKind::CommInfoView);
}

// The status bar's alert pane: the remote alert servers' dialog ("远程预警"),
// then the alert monitor.
void CMainFrame::ShowAlertWindows()
{
    constexpr unsigned kRemoteAlertCommand = 23219;
    if (!RunRegisteredSubsystemCommand(kRemoteAlertCommand, nullptr))
        ShowNotProvided("远程预警");
    CFrameCommandHost* host = GetFrameCommandHost();
    if (host && host->ToolWindows().HasMaker(ToolWindowKind::AlertSecurities))
        host->ToolWindows().Show(ToolWindowKind::AlertSecurities);
}

#include "tradesystest/ui/TradeSysTestToolWindow.h"

#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "tradesystest/ui/TradeSysTestDlg.h"

void InstallTradeSysTestToolWindow(CToolWindowSingletons& tools)
{
    tools.RegisterMaker(ToolWindowKind::TradeSysTest,
                        [] { return std::make_unique<CDialogToolWindow<CTradeSysTestDlg>>(); });
}

CTradeSysTestDlg* FindTradeSysTestDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    auto* window = host ? dynamic_cast<CDialogToolWindow<CTradeSysTestDlg>*>(host->ToolWindows().Find(ToolWindowKind::TradeSysTest))
                        : nullptr;
    return window ? &window->Dialog() : nullptr;
}

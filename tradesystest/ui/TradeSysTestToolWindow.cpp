/*
 * Connects the trading-system test to the rest of the program through registration. The frame's
 * tool windows receive makers for the wizard and the evaluation window, while the formula editor
 * and the command table receive functions to call. Install and Remove form a pair: what
 * InstallTradeSysTestWindows registers, RemoveTradeSysTestWindows clears again.
 */
#include "tradesystest/ui/TradeSysTestToolWindow.h"

#include "formulatools/ui/FormulaToolServices.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "tradesystest/ui/SetTradeShowDlg.h"
#include "tradesystest/ui/TradeStopSetDlg.h"
#include "tradesystest/ui/TradeSysEstDlg.h"
#include "tradesystest/ui/TradeSysTestDlg.h"

namespace {
constexpr unsigned kAdjustTradeShowCommand = 23229;
}

void InstallTradeSysTestToolWindow(CToolWindowSingletons& tools)
{
    // Only a maker is registered here; the dialog itself is created when the maker is run.
    tools.RegisterMaker(ToolWindowKind::TradeSysTest,
                        [] { return std::make_unique<CDialogToolWindow<CTradeSysTestDlg>>(); });
    tools.RegisterMaker(ToolWindowKind::TradeSysEst,
                        [] { return std::make_unique<CDialogToolWindow<CTradeSysEstDlg>>(); });
}

// Also gives null when there is no frame command host.
CTradeSysTestDlg* FindTradeSysTestDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    return host ? host->ToolWindows().FindDialog<CDialogToolWindow<CTradeSysTestDlg>>(ToolWindowKind::TradeSysTest)
                : nullptr;
}

void InstallTradeSysTestWindows()
{
    FormulaToolServices().editStopRules = &EditTradeSystemStops;
    // Without a chart showing signal marks nothing happens (the command
    // sits in the menu of those marks).
    RegisterSubsystemCommand(kAdjustTradeShowCommand, [](unsigned, CSecurities*) {
        // The command counts as handled whether or not a chart was adjusted.
        AdjustTradeShowOfActiveChart();
        return true;
    });
    RegisterSubsystemCommandState(kAdjustTradeShowCommand, [](unsigned) { return ActiveChartShowsSignalMarks(); });
}

void RemoveTradeSysTestWindows()
{
    // Passing null takes the registrations out, in the reverse order of installing.
    RegisterSubsystemCommandState(kAdjustTradeShowCommand, nullptr);
    RegisterSubsystemCommand(kAdjustTradeShowCommand, nullptr);
    FormulaToolServices().editStopRules = nullptr;
}

#pragma once
// The trading-system test in the program: the wizard "系统测试平台" (command
// 32899) and its evaluation window "系统评价" as the frame's tool windows, the formula editor's "止损条件"
// of a trading system and the chart's "调整成功率标准" (23229).

class CToolWindowSingletons;
class CTradeSysTestDlg;

void InstallTradeSysTestToolWindow(CToolWindowSingletons& tools);
// The frame's wizard, null before it was made.
CTradeSysTestDlg* FindTradeSysTestDlg();

// The stop dialog for the formula editor and the chart command; undone by Remove.
void InstallTradeSysTestWindows();
void RemoveTradeSysTestWindows();

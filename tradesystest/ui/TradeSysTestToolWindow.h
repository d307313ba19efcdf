#pragma once
// The test wizard "系统测试平台" (command 32899) as one of the frame's tool windows.

class CToolWindowSingletons;
class CTradeSysTestDlg;

void InstallTradeSysTestToolWindow(CToolWindowSingletons& tools);
// The frame's wizard, null before it was made.
CTradeSysTestDlg* FindTradeSysTestDlg();

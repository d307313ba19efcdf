#pragma once
// The alert monitor as the frame keeps its tool windows: one object, its
// window made hidden when the frame starts and shown by "预警系统".

#include <memory>

class CAlertSecuritiesDlg;
class IToolWindow;

// Null while the alerts are not installed.
std::unique_ptr<IToolWindow> MakeAlertMonitorToolWindow();
// The monitor the tool window made; null before and after.
CAlertSecuritiesDlg* GetAlertMonitor();

#pragma once
// The clipboard monitor: while the setting "监视剪贴板" is on, every text
// copied anywhere is searched for known securities, and when any is found
// the monitor window shows them (made on first need, kept to the end).
// Command 23468 switches the setting and, when it comes on, examines what
// the clipboard holds now.

#include "securities/ui/MonitorCBDlg.h"

class CSecuritiesList;
class CSettingsManager;

constexpr unsigned ID_MONITOR_CLIPBOARD = 23468; // 监视剪贴板(&G)

struct SClipboardMonitorServices {
    CSettingsManager* settings = nullptr;
    CSecuritiesList* securities = nullptr;
    SMonitorCBServices window;
};

// Start-up: begins watching the clipboard; the monitor acts only while the
// setting is on, so a change in the settings sheet takes effect at the next copy.
void InstallClipboardMonitor(SClipboardMonitorServices services);
// The frame goes: the watching ends and the window closes.
void RemoveClipboardMonitor();

// The clipboard text changed (or the monitor was switched on): the findings
// replace the monitor's list; the window is shown only when something was found.
void ExamineClipboardText(const std::string& text);
// Flips the setting; on, examines the clipboard now.
void ToggleClipboardMonitor();

// The program's monitor; null before the first need.
CMonitorCBDlg* GetClipboardMonitor();

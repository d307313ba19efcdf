#pragma once
// For tests and the scripts that picture the program: acts as a user of the
// alert monitor and saves what is seen (MORAINE_ALERT_PICTURES=<folder>).
// It chooses "预警系统", presses "预警开始", waits for the first alert and
// saves alert-monitor.png, then opens "预警分析" (alert-analysis.png),
// presses "分析" (alert-report.png, then alert-analysis-done.png) and closes both.

#include <functional>
#include <string>

class QObject;

// routeCommand runs a frame command as its menu does.
void StartAlertMonitorPictures(std::function<bool(unsigned)> routeCommand, const std::string& folder, QObject* parent);

#pragma once
// The commands that set alerts from the quote lists and the charts: 23427
// "加入到预警" (greyed while there is no condition) and the chart's lightning
// alert commands 23042-23044.

class CAlertSys;

void InstallAlertSetupCommands(CAlertSys& alerts);
void RemoveAlertSetupCommands();

#pragma once
// What the area statistics put into the running program: every chart
// window's "区间状态" gets its own object, edited in dialog 475 and shaded
// on the chart's panes.

struct SMoraineGlobals;

void InstallAreaStatistics(SMoraineGlobals& globals);
void RemoveAreaStatistics();

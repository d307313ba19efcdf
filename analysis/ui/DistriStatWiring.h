#pragma once
// What the distribution tool puts into the running program: the chart's
// pane command 22989 "指标横向分布" opens the one window for the pane's
// indicator, the chart's period, the date of the bar under the cursor and
// the document's current block; the chart's 23060 "预测分析" lists the
// forecast designs of User/forecast for that chart.

struct SMoraineGlobals;

void InstallDistriStat(SMoraineGlobals& globals);
void RemoveDistriStat();

#pragma once
// What the statistics tools put into the running program: the chart's
// pane command 22989 "指标横向分布" opens the one window for the pane's
// indicator, the chart's period, the date of the bar under the cursor and
// the document's current block; the chart's 23060 "预测分析" lists the
// forecast designs of User/forecast for that chart; the sheet region of
// kind 13 "指数贡献" with its contribution window; the chart's 23114
// "套利分析" with the chart's security as the first leg.

struct SMoraineGlobals;

void InstallStatisticsTools(SMoraineGlobals& globals);
void RemoveStatisticsTools();

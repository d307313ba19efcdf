#pragma once
// What the candle similarity and correlation tools put into the running
// program: the templates of User/cantempl and the correlation tables of
// User/corrana, loaded at start-up, the "相似度分析" tool window of command
// 23009 and the chart's "时段统计" (22939).

struct SMoraineGlobals;
class CToolWindowSingletons;
class CCandleCorrDlg;
class CCorrTabDlg;
class CCorrAnaDlg;
class CCorrAnaSortDlg;

void InstallCandleSimilarity(SMoraineGlobals& globals);
void RemoveCandleSimilarity();
// After a template was saved, renamed or deleted: the formulas read the group anew.
void TemplatesChanged();
void RegisterCandleCorrToolWindow(CToolWindowSingletons& tools);
// The frame's window of 23009, null when it has none yet.
CCandleCorrDlg* FindCandleCorrDlg();
// The frame's window of 23110 ("相关表"), null when it has none yet.
CCorrTabDlg* FindCorrTabDlg();
// The frame's window of 23109 ("相关性分析") and its pair list, null before they are made.
CCorrAnaDlg* FindCorrAnaDlg();
CCorrAnaSortDlg* FindCorrAnaSortDlg();

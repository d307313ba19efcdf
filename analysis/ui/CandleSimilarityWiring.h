#pragma once
// What the candle similarity puts into the running program: the templates
// of User/cantempl, loaded at start-up, and the "相似度分析" tool window of
// command 23009.

struct SMoraineGlobals;
class CToolWindowSingletons;
class CCandleCorrDlg;

void InstallCandleSimilarity(SMoraineGlobals& globals);
void RemoveCandleSimilarity();
// After a template was saved, renamed or deleted: the formulas read the group anew.
void TemplatesChanged();
void RegisterCandleCorrToolWindow(CToolWindowSingletons& tools);
// The frame's window of 23009, null when it has none yet.
CCandleCorrDlg* FindCandleCorrDlg();

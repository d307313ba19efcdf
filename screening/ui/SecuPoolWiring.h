#pragma once
// Puts the securities pool window into the program: the pool region (kind
// 34), the view of child window kind 7 ("新建窗口" → "股票池窗口") and the
// property dialogs of the pool's objects.

struct SMoraineGlobals;

void InstallSecuPool(SMoraineGlobals& globals);
void RemoveSecuPool();

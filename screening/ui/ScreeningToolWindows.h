#pragma once
// The screening windows as the main frame's tool windows: the "条件选股"
// window (command 32830), the result list and the signal success-rate test,
// one of each, made on first use; and what they ask of the main quote list.

#include "screening/ScreenRun.h"
#include "screening/SecurityVectors.h"

#include <vector>

class CComposeCondition;
class CScreenResultDlg;
class CScreenSecuritiesDlg;
class CScreenTestDlg;
class CSecBlock;
class CToolWindowSingletons;

void InstallScreeningToolWindows(CToolWindowSingletons& tools);

// The frame's windows, null before they were made.
CScreenSecuritiesDlg* FindScreenSecuritiesDlg();
CScreenResultDlg* FindScreenResultDlg();
CScreenTestDlg* FindScreenTestDlg();

// The result list shows the hits of a pattern screening.
void ShowScreenResults(const std::vector<SScreenResultItem>& results);
// The signal test window, shown with the condition and the candidates.
void ShowScreenTestWindow(const CComposeCondition& condition, const SecurityVector& candidates);

// The block the main quote list shows (null without a list or a block), and
// the block shown in it.
CSecBlock* MainQuoteListBlock();
bool ShowBlockInMainQuoteList(CSecBlock* block);

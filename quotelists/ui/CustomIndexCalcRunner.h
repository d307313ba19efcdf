#pragma once
// The one custom-index calculation of the running program: the indexes'
// history on a worker in the progress window (with its cancel button), then
// their minute line and quote on the GUI thread, and the windows showing
// them reload. The quote lists' index commands and the index editor start it.

#include <vector>

class CSecurities;

// Stops a calculation still running and starts one for the index
// securities; false when none of them is an index the store holds.
bool StartCustomIndexCalc(const std::vector<CSecurities*>& indexSecurities);
bool IsCustomIndexCalcRunning();
// Waits for the calculation and applies it (tests); the indexes applied.
int FinishCustomIndexCalc();
// Exit: a running calculation is cancelled and waited for.
void StopCustomIndexCalc();

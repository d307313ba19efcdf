#pragma once
// The text report of a signal success-rate test: the number of securities,
// the signals, the mean success rate and the share of securities that
// reached 50 %, and the overall, largest and smallest average profits.
// With no securities every figure is 0.

#include "screening/ScreenTest.h"

#include <string>
#include <vector>

std::string BuildScreenTestReport(const std::vector<SScreenTestStat>& stats);

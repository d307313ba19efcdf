#pragma once
// A test text in a rich edit with its coloured ranges. The texts end their
// lines with CR LF and count their ranges in characters of that text; the
// edit ends a line with one character, so the ranges move back by the
// returns before them.

#include "tradesystest/TradeSysBaseModel.h"

#include <string>

class CQVRichEditCtrl;

void ShowTradeText(CQVRichEditCtrl& edit, const std::string& text, int count, const TradeTextRanges& ranges);

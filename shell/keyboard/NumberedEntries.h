#pragma once
// The wizard's own numbered entries: chart commands, quote lists, rankings,
// the full-screen switch, data-cycle letters and chart styles. Each adds its
// entries at the front of the candidates (see CKeyboardCandidates).

#include "shell/keyboard/KeyboardItemKinds.h"

#include <string>
#include <vector>

// Adds, in the wizard's order, every numbered entry that the first character
// c (upper-cased) and the mask admit; each entry is pushed onto front (the
// candidates' front list, reversed when they are joined).
void AddNumberedEntries(char c, uint32_t mask, bool fullScreen, std::vector<SKeyboardItem>& front);

// The name of quick list 1 to 8 ("上证A股" ...); empty otherwise.
std::string GetQuickListName(int n);

// Command ids of the chart styles, posted to the chart view when chosen.
constexpr unsigned ID_FULL_SCREEN = 23324;
constexpr unsigned ID_MULTI_CHART_SWITCH = 32877;
constexpr unsigned ID_INFO_MINE = 23336;

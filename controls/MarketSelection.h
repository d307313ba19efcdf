#pragma once
// Which markets the data maintenance dialogs let the user pick: every market
// but the program's own internal ones, whose codes hold a "$".

#include <string>

inline bool IsSelectableMarketCode(const std::string& code) { return code.find('$') == std::string::npos; }

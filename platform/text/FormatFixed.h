#pragma once
// Numbers in fixed notation as printf's "%.Nf" writes them in the "C"
// locale, without printf: for code that formats numbers by the ten thousand
// (the cells of a report over the market), where printf's own work would be
// most of the time.

#include <string>
#include <string_view>

// The text Format("%.*f", decimals, value) gives, then suffix.
std::string FormatFixed(double value, int decimals, std::string_view suffix = {});

#pragma once
// The often-used formula lists (names separated by ';'), kept in the section
// "oftenfml" of generalparam.ini. The formula subsystem keeps and edits them.

#include <string>

extern std::string g_strOftenFmlReal;       // "real": intraday charts
extern std::string g_strOftenFmlDay;        // "day": period charts
extern std::string g_strOftenFmlScreenReal; // "screenreal"
extern std::string g_strOftenFmlScreenDay;  // "screenday"

// The lists "real" and "day" hold before the first load.
inline constexpr const char kDefaultOftenFormulas[] = "MA;VOL;MACD;KDJ;DDI;ARBR;DMI;CCI;OBV";

// The list of a key of "oftenfml" ("real", "day", "screenreal",
// "screenday"), or null for any other key.
std::string* OftenFormulaList(const std::string& key);

#pragma once
// The rules by which the formula selection page turns what the user chose
// into a condition test, apart from the controls: the entries it offers for
// a trading system's signals, the field a finance or realtime entry stands
// for, and the reading of the operator, line and bound choices.

#include "screening/ConditionParam.h"

#include <string>
#include <vector>

// The signal choice of a trading system: "任意交易信号", then one entry per
// output line (entry k stands for line k - 1): "多头买入" for ENTERLONG,
// "多头卖出" for EXITLONG, "空头买入" for ENTERSHORT, "空头卖出" for
// EXITSHORT, and the line's own name for any other.
std::vector<std::string> TradeSignalEntries(const std::vector<std::string>& lineNames);

// The quote field of a field entry: realtime entries are fields 12..66;
// finance entries the share-capital fields 411..427, then 451..484. -1 for
// an entry outside the list.
int ConditionFieldOfEntry(bool finance, int entry);
// The entry that stands for a field (the other way round); -1 for a field
// that is not listed.
int EntryOfConditionField(bool finance, int field);

// A typed bound: leading blanks, an optional sign, digits with an optional
// decimal point; what follows the number is ignored; no number reads as 0.
float ReadTypedBound(const std::string& text);

// What the page's test controls hold: the tested line (or field entry), the
// operator, and for each bound the selected line entry (-1: none, the typed
// text counts).
struct SConditionTestChoice {
    int line = 0;
    int op = 0;
    int value1Line = -1;
    std::string value1Text;
    int value2Line = -1;
    std::string value2Text;
};

// Fills test from the choice; false (test untouched) when a bound is the
// tested line itself, or value 1 is a line under operator 6 or 7 (a bar
// count cannot be a line).
bool ReadConditionTest(const SConditionTestChoice& choice, CConditionParam& test);

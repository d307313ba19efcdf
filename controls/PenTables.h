#pragma once
// The items of the pen pickers: the widths 1 to 10 and the five line styles,
// each with the text the list shows and the value it stands for.

#include <string>
#include <vector>

struct SPenItem {
    std::string text;
    int value;
};

// "1" to "10", the value being the width.
const std::vector<SPenItem>& PenThickItems();
// "SOLID", "DASH", "DOT", "DASHDOT", "DASHDOTDOT": the pen styles 0 to 4.
const std::vector<SPenItem>& PenStyleItems();

// What a pen picker without a selection reports: width 1, or the dash style (also 1).
constexpr int kPenValueWithoutSelection = 1;

// The index of the first item with that value; -1 when none has it.
int FindPenItem(const std::vector<SPenItem>& items, int value);

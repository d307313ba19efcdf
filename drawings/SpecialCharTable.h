#pragma once
// The characters of the symbol picker's "特殊符号" page: the two-byte GBK
// codes of the punctuation, symbol, letter, box-drawing and hanzi rows the
// picker offers (the rule below), in code order (lead byte, then trail byte),
// each as its UTF-8 text. A code of those rows that GBK leaves without a
// character (D7FA..D7FE and the like) is left out: its cell would show
// nothing a user could pick.
//
// Built once on first use (about 7,300 entries); read-only afterwards, so any
// thread may read it once built.

#include <cstdint>
#include <string>
#include <vector>

struct SSpecialChar {
    uint8_t lead = 0;
    uint8_t trail = 0;
    std::string text; // UTF-8
};

// Whether the picker's rule offers the code (before the check for a character).
bool IsSpecialCharCodeOffered(unsigned lead, unsigned trail);

const std::vector<SSpecialChar>& SpecialCharTable();

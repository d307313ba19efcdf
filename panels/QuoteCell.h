#pragma once
// One quote cell as the panels show it: the catalogue's title (with the
// panels' short titles for turnover, average volume and trade count), the
// display text, its colour state and the raw value behind the text. The
// value is what changes are computed from: display texts may be shortened
// or scaled, the record's numbers are not.

#include <cstdint>
#include <string>

class CSecurities;

struct SQuoteCell {
    std::string title;
    std::string text;
    uint32_t state = 0;
    // The record's value when a text is shown, else 0 (a cell without text
    // counts as nothing).
    float value = 0;
};

// The cell of a realtime field for the security; an empty cell without one.
SQuoteCell ReadQuoteCell(CSecurities* security, uint32_t fieldId);

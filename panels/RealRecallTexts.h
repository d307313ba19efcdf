#pragma once
// The texts of the intraday quote recall (the quote as it stood at a minute
// of the day): its ten order-book rows and ten pairs of item rows, and how
// a recalled value of a realtime field becomes its text.

#include <cstdint>
#include <string>

struct SRecallBookRow {
    const char* label;
    int priceField;
    int volumeField;
};
// Ask 5 to ask 1, then bid 1 to bid 5.
extern const SRecallBookRow kRecallBookRows[10];
// (left item, right item) field ids of the ten item rows.
extern const int kRecallItemRows[10][2];

struct SRecallValueFacts {
    bool hasQuoteTime = true; // the market has had a quote today
    bool hasRealData = true;  // the security has a realtime record
    int decimals = 2;         // the kind's, 0 for a field shown whole
};
// Empty before the market's first quote, "-" without a realtime record, empty
// for a zero in fields 13..38 and 45..48; the amount (18) in units of 10,000;
// fields 54, 42, 43 and 49 with "%".
std::string RecallValueText(int field, float value, const SRecallValueFacts& facts);

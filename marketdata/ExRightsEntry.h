#pragma once
// One ex-rights event as the user enters it: bonus shares, rights shares and
// cash dividend per ten shares, the rights issue price per share, each 0 to
// 1000; and the bonus guessed from the day bars around its date.

#include "foundation/util/HisData.h"
#include "securities/ExRightsData.h"

#include <cstdint>
#include <vector>

struct SExRightsEntry {
    float bonus = 0;       // per ten shares
    float rights = 0;      // per ten shares
    float rightsPrice = 0; // per share
    float dividend = 0;    // per ten shares
};

SExRightsEntry ExRightsEntryOf(const SExRightsData& record);
// The entry's values per share into record (its date untouched).
void StoreExRightsEntry(const SExRightsEntry& entry, SExRightsData& record);

enum class ExRightsEntryCheck { ok, outOfRange, missingPrice, missingRights, empty };
ExRightsEntryCheck CheckExRightsEntry(const SExRightsEntry& entry);

// Bonus shares per ten that make the open of the first bar on or after
// dayStart agree with the close before it; 0 when there is no such pair, the
// open is not positive or the gap is below one share per ten.
float GuessBonusShares(const std::vector<SHisData>& dayBars, uint32_t dayStart);

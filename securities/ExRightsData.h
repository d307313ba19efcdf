#pragma once
// One ex-rights event (bonus shares, rights issue, cash dividend), 20 bytes,
// the same in memory, in the code-information file and in the driver's blocks.

#include <cstdint>
#include <vector>

struct SExRightsData {
    uint32_t time;    // ex-rights date
    float bonus;      // bonus shares per share
    float rights;     // rights shares per share
    float rightsPrice;
    float dividend;   // cash per share
};

static_assert(sizeof(SExRightsData) == 20);

// Record order: ascending by date, the dates compared as signed 32-bit values.
// The sort is stable, so events of the same date keep their arrival order.
void SortExRightsRecords(std::vector<SExRightsData>& records);

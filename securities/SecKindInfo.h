#pragma once
// A market's compact record of one kind block; every security points to the
// record of its kind.

#include <cstdint>
#include <string>

struct SSecKindInfo {
    uint32_t blockId = 0;  // the kind block's id within the market
    uint16_t lot = 100;    // shares per lot
    uint16_t kind = 0;     // security kind (SecKind)
    uint16_t decimals = 2; // price decimals
    std::string name;      // also the name of the market's kind block in the block tree
    float limitUp = 0;     // percent, 0 = none
    float limitDown = 0;
};

#pragma once
// The arithmetic of a custom index over copies of its members' bars: the day
// bars from the members' day bars, merged by date in one pass, and today's
// minute line from the members' minute bars. Nothing here reads a security,
// so a worker runs it on data taken while the market was locked, and tests
// check it against an independent computation.

#include "foundation/util/HisData.h"

#include <atomic>
#include <cstdint>
#include <vector>

// What the index takes of one member for its history.
struct SIndexMemberBars {
    std::vector<SHisData> bars; // the member's day bars, oldest first
    float weight = 0;           // by the weight mode (float lots in modes 1 and 4)
};

struct SIndexHistoryParams {
    uint32_t weightMode = 0;    // 0..5, see CCustomIndex
    uint32_t options = 1;       // bit value 2: a member without a bar on a date is left out
    uint32_t baseDate = 0;      // the day the index equals the base value
    uint32_t minimumBars = 2;   // a member needs this many bars; the first (minimum - 1) are not used
    float baseValue = 1000;
};

// The index's day bars. A member with fewer than minimumBars bars or a weight
// below 1 is left out (its entry in used is false). Each date that some
// member used is one index bar, its time that of the first member's bar of
// that date. cancel, when given, is read between members: a cancelled build
// gives no bars.
std::vector<SHisData> BuildIndexDayBars(const std::vector<SIndexMemberBars>& members,
                                        const SIndexHistoryParams& params, std::vector<bool>* used = nullptr,
                                        const std::atomic<bool>* cancel = nullptr);

// The China calendar day of a time, by which members' bars are matched.
inline uint32_t IndexDayKey(uint32_t t) { return (t + 8u * 3600u) / 86400u; }

// What the index takes of one member for its minute line.
struct SIndexMemberMinutes {
    std::vector<SHisData> bars; // today's 1-minute bars; empty: no data
    float prevClose = 0;
    float weight = 0;
};

// Fills close, volume and amount of every minute of the timeline (times set,
// oldest first): each member's price is the close of its last bar not after
// the minute, else its previous close; its volume and amount count in the
// minute its bar ends in. Close = sum / divisor (modes 0 to 3), sum * 0.0001
// (mode 4), plain average (mode 5). Open, high and low take the close.
void FillIndexMinutes(std::vector<SHisData>& timeline, const std::vector<SIndexMemberMinutes>& members,
                      uint32_t weightMode, float divisor);

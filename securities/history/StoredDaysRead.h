#pragma once
// The day bars of a range of China days read from the history store where
// they lie, for a reader over many securities that wants a few bars of each
// long history (the range statistics over the market): exactly the bars the
// day cache's forward form and today's bars give, cut as DayBarsOfDays cuts
// them, but with nothing else of the history copied and nothing cached.
//
// A forward adjustment restates a bar by every event after it, and an event
// needs the close of the last bar before its day (and the last stored bar
// bounds which events count): so the bars read are the range's, the bar
// before each event and the last stored one. Adjusted together as the whole
// history would be, each of them comes out as it does there.
//
// Threads: as LoadBaseHisData, on workers holding the market's lock shared.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <vector>

class CSecurities;

// out: the bars DayBarsOfDays keeps for firstDay..lastDay of the day cache's
// bars of the flags (forward only) followed, with appendToday, by today's
// bars; empty when there are none. Read from the cached stored form where
// the cache holds it, else from the store. False when this read cannot give
// them: flags with the backward or alternating bit, no store or a store that
// fails, bars that are not in time order; the caller then loads the history
// whole, which sorts them.
bool ReadDayBarsOfDays(CSecurities& security, uint32_t adjustFlags, bool appendToday, int64_t firstDay,
                       int64_t lastDay, std::vector<SHisData>& out);

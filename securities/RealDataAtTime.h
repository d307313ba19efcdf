#pragma once
// The realtime record of a security rebuilt as it stood at a past moment of
// the day, from the day's ticks (for the quote recall of an intraday chart).
//
// Threads: GUI thread, under the market's lock held exclusively: the walk
// sets each counted tick's outer flag, as the live inner/outer count does.

#include <cstdint>
#include <vector>

class CSecurities;

// out becomes the 56 record values at time t: previous close, open and
// 5-day average volume from the current record, everything else from the
// ticks at or before t (slot 0 holds the last counted tick's time as a float
// value, not its bits). The number of ticks counted; 0 when there are no
// ticks or the first one is later than t.
int BuildRealDataAtTime(CSecurities& security, std::vector<float>& out, uint32_t t);

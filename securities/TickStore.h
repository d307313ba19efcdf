#pragma once
// What a security needs of its market's realtime store for its ticks. The
// realtime store of the market-data layer implements it next to
// IRealDataStore; the security finds it through its market. Both calls
// change the security's tick list: GUI thread only, under the market's lock
// held exclusively (readers read the list, GetTickList).

#include "securities/TickData.h"

class CSecMarket;
class CSecurities;

class ITickStore {
public:
    virtual ~ITickStore() = default;
    // Appends n ticks to the security's ticks of the day (dropping the stored
    // ones first when clearFirst); 1 when written, 0 when the index, the
    // security's tick limit or the file's block numbers are exhausted.
    virtual int AppendTick(CSecurities& security, const STickData* ticks, int n, bool clearFirst) = 0;
    // Lists the ticks stored since the last listing in the security's tick
    // pointers (all of them when reset); the list's length afterwards.
    virtual int ReadTicks(CSecurities& security, bool reset) = 0;
};

// The tick store of the security's market; null when it has none.
ITickStore* GetTickStore(const CSecurities& security);

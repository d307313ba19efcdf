#pragma once
// History access of a security: the three base bar caches (1-minute,
// 5-minute, day) loaded through the market's history stores and kept with
// their forward adjustment, bars of every other period built from them with
// today's bars and the backward or alternating adjustment, the small history
// queries (last n day bars, the bars of one day, the range held locally) and
// deletion of a range of stored bars.
//
// Threads: every load and build here may run on workers holding the
// market's lock shared (CSecMarket::GetLock), for the same security at once
// and with different adjustments. A reader gets an immutable snapshot of a
// cache or its own copy; nothing a reader calls changes what another reader
// sees. TrimHisData and TrimHisDataByFlags write the history files and drop
// caches: GUI thread only, under the market's lock held exclusively.

#include "foundation/util/HisData.h"
#include "securities/BaseBarCache.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CSecurities;

// A security's stored bars of a kind where they lie, for a reader that wants
// a few of a long history (a range's days, the bars before its events)
// without reading the rest: valid only during the visit that hands it out.
// The bars are in the order stored: the history files keep time order, but a
// reader checks what it reads and loads the whole (sorted) history where the
// order is broken.
class IStoredBars {
public:
    virtual ~IStoredBars() = default;
    virtual int Count() const = 0;
    // n bars from start into to; false when not all of them could be read.
    virtual bool Read(int start, int n, SHisData* to) const = 0;
};

// Bars held in memory as stored bars.
class CStoredBarsOfList : public IStoredBars {
public:
    explicit CStoredBarsOfList(const std::vector<SHisData>& bars) : m_bars(bars) {}
    int Count() const override { return int(m_bars.size()); }
    bool Read(int start, int n, SHisData* to) const override;

private:
    const std::vector<SHisData>& m_bars;
};

// A request to load or build bars.
struct SHisDataRequest {
    uint16_t cycle = 0;          // DataCycle
    uint16_t cycleParam = 0;     // minutes or days of a multi-minute or multi-day period; 0 = the setting
    uint32_t adjust = 0;         // non-zero: apply the ex-rights adjustment
    uint32_t adjustFlags = 0;    // 0 with adjust set: the settings' flags
    uint32_t appendToday = 0;    // non-zero: add today's bars
    uint32_t fillMissingDays = 0; // non-zero: flat bars for missing calendar days
};

// What the history access needs of the market's history stores (the day,
// 5-minute and 1-minute files). The market-data layer registers one at
// start-up; without one nothing is read from or written to disk and only
// caches already loaded are served.
class IHisBarStore {
public:
    virtual ~IHisBarStore() = default;
    // Every stored bar of the security of the data kind (1 day, 2 5-minute,
    // 3 1-minute), oldest first; false when the store fails. Called by
    // readers on several threads at once.
    virtual bool ReadAllRecords(CSecurities& security, uint16_t dataKind, std::vector<SHisData>& out) = 0;
    // Replaces the security's stored bars of the kind by bars.
    virtual bool RewriteAll(CSecurities& security, uint16_t dataKind, const std::vector<SHisData>& bars) = 0;
    // The newest n stored bars of the kind, oldest first. A store that can
    // read the end of an entry alone should: this one reads every bar.
    virtual bool ReadNewestRecords(CSecurities& security, uint16_t dataKind, int n, std::vector<SHisData>& out);
    // ReadAllRecords of many securities of the kind at once: take(i, bars,
    // n) for securities[i] with what ReadAllRecords gives it, skipping those
    // whose store fails; the bars are valid only during the call. A store
    // that can read the securities' records together should: this one reads
    // them one by one.
    using ManyBarsTake = std::function<void(size_t index, const SHisData* bars, int count)>;
    virtual void ReadAllRecordsOfMany(std::span<CSecurities* const> securities, uint16_t dataKind,
                                      const ManyBarsTake& take);
    // visit(bars) with the security's stored bars of the kind, read where
    // they lie during the call; false (no visit) when the store fails. A
    // store that can read an entry's bars in place should: this one reads
    // every bar (ReadAllRecords) and hands those out.
    using StoredBarsVisit = std::function<void(const IStoredBars& bars)>;
    virtual bool VisitStoredRecords(CSecurities& security, uint16_t dataKind, const StoredBarsVisit& visit);
};

void SetHisBarStore(IHisBarStore* store);
IHisBarStore* GetHisBarStore();

// The data kind of a base cycle (3 -> 3, 4 -> 2, 8 -> 1); 0 for others.
uint16_t BaseCycleToDataKind(uint16_t baseCycle);

// The bars of a base cycle (3, 4, 8) as stored or, for flags without the
// backward and alternating bits, forward-adjusted by the flags: a snapshot
// the caller keeps as long as it reads it. Each form is read and adjusted
// once and then cached (the forward forms are made from the stored form when
// that is cached). Null for other cycles and when the store fails.
BarSnapshot LoadBaseHisData(CSecurities& security, uint16_t baseCycle, uint32_t adjustFlags);
// LoadBaseHisData of many securities at once, their bars read together
// (the history files read the blocks of neighbouring securities in one go):
// afterwards each security's form of the flags is cached, as LoadBaseHisData
// would have cached it. A security whose form (or stored form) is cached
// already is not read again. Same threads and locks as LoadBaseHisData.
void PreloadBaseHisData(std::span<CSecurities* const> securities, uint16_t baseCycle, uint32_t adjustFlags);
// LoadBaseHisData, then a copy of its bars (an empty cache copies nothing and succeeds).
bool CopyBaseHisData(CSecurities& security, uint16_t baseCycle, std::vector<SHisData>& out, uint32_t adjustFlags);

// The ex-rights flags a load with the options applies: the settings' when
// options is null or asks for an adjustment without naming one.
uint32_t RequestAdjustFlags(const SHisDataRequest* options);

// Bars of any period except multi-second into out; options may be null
// (then: the settings' adjustment, today's bars, no filling). False when the
// period has no base or the base cannot be loaded.
bool BuildCycleData(CSecurities& security, uint16_t cycle, std::vector<SHisData>& out,
                    const SHisDataRequest* options);

// The last n stored day bars (the cached stored form, else only those n read
// from the store).
bool ReadHisBars(CSecurities& security, uint16_t n, std::vector<SHisData>& out);
// The bars of the period on the day of time (no adjustment, no today's bars).
void GetBarsOfDay(CSecurities& security, uint16_t cycle, uint32_t day, std::vector<SHisData>& out);

// Removes the stored bars with from <= time <= to of a base cycle (8, 3, 4)
// and clears the kind's loaded bit when something was removed.
bool TrimHisData(CSecurities& security, uint16_t baseCycle, uint32_t from, uint32_t to);
// For each bit of which (2 day, 4 5-minute, 8 1-minute): TrimHisData with a
// valid range (from >= 1, to >= from), else every stored bar of the kind.
bool TrimHisDataByFlags(CSecurities& security, uint32_t which, uint32_t from, uint32_t to);

// The range of data of a kind held locally (the driver is asked only for what
// is missing). Ex-rights give the newest date first.
bool GetLocalDataRange(CSecurities& security, uint16_t kind, uint32_t& first, uint32_t& last);

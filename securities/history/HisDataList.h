#pragma once
// Bar lists of a security for charts, formulas and screening. Every list
// owns its bars, so it stays valid whatever other loads do meanwhile; both
// loads may run on workers holding the market's lock shared.

#include "marketdata/BarList.h"
#include "securities/HisDataAccess.h"

#include <cstdint>
#include <functional>
#include <span>

class CSecurities;

// Asks the data driver for the security's data of a cycle; the answer
// arrives later through the data acquisition. Registered at start-up.
using HisDataDriverRequest = std::function<void(CSecurities& security, uint16_t cycle)>;
void SetHisDataDriverRequest(HisDataDriverRequest request);

// Fills the list with the security's bars of the request's cycle: copies of
// the base cache for 1-minute, 5-minute and day bars adjusted forward (or
// not at all), with today's bars after the last cached bar; built bars for
// every other cycle and adjustment. The list's adjustment word is the
// request's flags.
bool LoadHisData(CSecurities& security, SHisDataList& list, const SHisDataRequest& request, bool askDriver);

// Builds the cycle's bars into the list's own bars.
bool FillHisDataList(CSecurities& security, uint16_t cycle, SHisDataList& list, const SHisDataRequest* options);
// The bars FillHisDataList gives, into a list that reads the base cache's
// snapshot in place where it can: a 1-minute, 5-minute or day cycle as
// stored or adjusted forward (and not filled), today's bars being the
// list's own. Every other cycle and adjustment is built as FillHisDataList
// builds it. The list keeps the snapshot alive; a reload of the cache
// replaces the cache's snapshot, never the one the list reads.
bool ShareHisDataList(CSecurities& security, uint16_t cycle, SSharedBarList& list, const SHisDataRequest* options);

// The bars ShareHisDataList gives, as its two parts: the cache's snapshot
// (null where the bars were built) and the bars after it (today's, or every
// bar where built), with the list's cycle words and adjustment flags. For a
// reader that wants a few of the bars without a pointer to each of them.
struct SSharedHisParts {
    SSharedBarList::SharedBars history;
    std::vector<SHisData> own;
    uint16_t cycle = 0, cycleParam = 0;
    uint32_t adjustFlags = 0;

    size_t Count() const { return HistoryCount() + own.size(); }
    const SHisData& At(size_t i) const { return i < HistoryCount() ? (*history)[i] : own[i - HistoryCount()]; }

private:
    size_t HistoryCount() const { return history ? history->size() : 0; }
};
bool ShareHisDataParts(CSecurities& security, uint16_t cycle, SSharedHisParts& parts, const SHisDataRequest* options);

// Ahead of loading the bars of cycle with options (as FillHisDataList or
// LoadHisData takes them) for each of many securities: the base bars those
// loads read are read for all of them together and cached (PreloadBaseHisData),
// so each load then finds them in memory. Loads the same bars either way.
// Takes each market's lock shared while it reads that market's securities,
// after any writer waiting for it: the caller holds none.
void PreloadHisData(std::span<CSecurities* const> securities, uint16_t cycle, const SHisDataRequest* options);

#pragma once
// What a security does with a realtime quote: it records a tick when the
// volume grew and derives the computed quote fields (trade volume, change,
// amplitude, limit prices, order sums and ratio, turnover, market values,
// inner and outer volume, volume ratio, rise speed).
//
// Threads: these run on the GUI thread and write the security's realtime
// record and tick list, which workers read under the market's lock held
// shared. So the caller holds the market lock exclusively
// (ApplyRealtimeQuotes takes it once for a whole batch). The one exception
// is GetTickList, which only reads and may run on a worker.

#include "foundation/util/HisData.h"
#include "securities/RealData.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CSecMarket;
class CSecurities;
struct STickData;

// Setting 79: the rise-speed window in minutes.
constexpr int kRiseSpeedSettingId = 79;

// Records a tick from the realtime record when its volume grew by at least 1
// against the previous snapshot, and lists it; true when recorded.
bool AppendTickFromRealData(CSecurities& security);
// Ticks of a driver block through the market's tick store, listed at once.
int AddTicks(CSecurities& security, const STickData* ticks, int count, bool clearFirst);
// Lists the ticks the store holds beyond the security's tick list. Writers
// only: every tick stored is listed by the writer that stored it (and the
// store's LoadAll lists the ticks of the day it opens with), so readers never
// list.
void ListStoredTicks(CSecurities& security);
// The day's listed ticks, read in place (a worker holds the market's lock
// shared meanwhile).
const std::vector<STickData*>& GetTickList(const CSecurities& security);

// The derived fields after a quote (the record holds the raw quote, the
// snapshot the record before it).
void UpdateDerivedRealFields(CSecurities& security);
// Inner (slot 41) and outer (42) volume and the direction (47) rebuilt from
// every tick, setting each tick's outer flag.
void UpdateInnerOuterVolume(CSecurities& security);
// The same, continuing from the sums the previous snapshot holds over its
// first ticks (slot 50 counts them) and walking only the ticks after them.
void UpdateInnerOuterVolumeIncrementally(CSecurities& security);
void UpdateVolumeRatio(CSecurities& security);
// The volume ratio (slot 40) of the record from its volume and 5-day average
// volume at its time's trading minute; unchanged without an average or
// before the first minute.
void StoreVolumeRatio(SRealData& rec, const CSecMarket* market);
// Rise speed in percent over the window before t (the last tick's time when
// t is below 86400); sets the security's speed reference.
float GetPriceSpeed(CSecurities& security, uint32_t t);
// Trades, volume, amount and inner/outer volume recounted after tick blocks.
void CountTradesFromTicks(CSecurities& security);
// The 5-day average volume from the newest day bars (at most 6, sorted), for
// the trading date's 08:00 stamp; a record that holds volume gets its
// volume ratio from it.
void Update5DayAvgVolume(CSecurities& security, uint32_t date, const std::vector<SHisData>& lastBars);

// The realtime dispatcher's steps for one quote: snapshot, clear, the raw
// fields (slots 0..27 of quote), then the tick and the derived fields.
// The quote is the security's record of the day: it takes an entry of the
// realtime store when it has none. False when the store has no room.
bool ApplyRealtimeQuote(CSecurities& security, const SRealData& quote);
// A batch of quotes of one market under its lock; the number applied.
int ApplyRealtimeQuotes(CSecMarket& market, const std::vector<std::pair<CSecurities*, SRealData>>& quotes);

// Marks the security's realtime data modified. Only the quotes' writer
// clears the mark (at the day's reset, under the market's lock), so a mark
// already set is left as it is: a locked store, which waits for every store
// before it to reach memory, is not paid at each quote.
void MarkRealtimeModified(CSecurities& security);

// Asks for the memory a quote of the security reads and writes ahead of the
// quote, in steps each of which reads what the steps before brought: 0 the
// security's line that places its record, 1 the record and the line of its
// tick list, 2 the rest of the security and its tick list's end, 3 its last
// tick and the place of its next one (for a security without a tick yet, the
// place its store will give its first one when the `ahead` quotes before it
// take theirs first). A batch's securities lie apart, each a few cache and
// TLB misses, which one quote after another would wait for in turn.
void PrefetchQuoteStep(const CSecurities& security, int step, size_t ahead = 0);
// The steps for the quotes ahead of quote i of n, each step some quotes
// before the quote. quoteAt(k) gives quote k's security, or nullptr, and
// whether it may change the security: steps 2 and 3 are only for the quotes
// that may (a quote that changes nothing reads only its record, and the
// rest would be memory fetched for nothing).
template <class QuoteAt>
void PrefetchQuotesAhead(size_t i, size_t n, QuoteAt quoteAt)
{
    constexpr size_t kAhead[4] = {12, 8, 5, 2};
    for (int step = 0; step < 4; ++step) {
        if (i + kAhead[step] >= n)
            continue;
        const auto [security, changes] = quoteAt(i + kAhead[step], step >= 2);
        if (security && (step < 2 || changes))
            PrefetchQuoteStep(*security, step, kAhead[step]);
    }
}

#include "securities/RealDataAtTime.h"

#include "securities/DerivedRealSlots.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "securities/TickData.h"
#include "securities/UnalignedTicks.h"

#include <cstring>

namespace {

enum : int {
    kOrderLevels = 5,  // levels summed into the bid and ask sums
    kTickLevels = 3,   // levels a tick carries
};

// Writes a slot of out only when it lies within the record.
void Put(std::vector<float>& out, int slot, float value)
{
    if (slot >= 0 && static_cast<size_t>(slot) < out.size())
        out[static_cast<size_t>(slot)] = value;
}

float At(const std::vector<float>& out, int slot)
{
    return slot >= 0 && static_cast<size_t>(slot) < out.size() ? out[static_cast<size_t>(slot)] : 0.0f;
}

} // namespace

int BuildRealDataAtTime(CSecurities& security, std::vector<float>& out, uint32_t t)
{
    out.assign(kRealFieldCount, 0.0f);
    const float prevClose = security.GetRealFieldAt(REAL_PREVCLOSE);
    Put(out, REAL_PREVCLOSE, prevClose);
    Put(out, REAL_5DAYAVGVOL, security.GetRealFieldAt(REAL_5DAYAVGVOL));
    Put(out, REAL_OPEN, security.GetRealFieldAt(REAL_OPEN));

    const std::vector<STickData*>& ticks = GetTickList(security);
    if (ticks.empty() || !ticks.front())
        return 0;
    const STickData first = ReadTick(ticks.front());
    if (first.time > t)
        return 0;

    // Walk the ticks up to t (they are in time order) as the live inner and
    // outer count does: the first trade counts as outer, an unchanged price
    // keeps the direction of the trade before it.
    float high = first.price, low = first.price;
    float reference = first.price;
    float previousVolume = 0;
    bool up = true;
    double outer = 0, inner = 0;
    double weightedPrice = 0, tradedVolume = 0; // for the average price
    int counted = 0;
    STickData last = first;
    float lastTradeVolume = 0;
    for (STickData* p : ticks) {
        if (!p)
            continue;
        const STickData tick = ReadTick(p);
        if (tick.time > t)
            break;
        if (tick.price > high)
            high = tick.price;
        if (tick.price < low)
            low = tick.price;
        const float volume = tick.volume - previousVolume;
        if (tick.price > reference)
            up = true;
        else if (tick.price < reference)
            up = false;
        if (up)
            outer += volume;
        else
            inner += volume;
        SetTickOuter(p, up);
        weightedPrice += double(volume) * tick.price;
        tradedVolume += volume;
        reference = tick.price;
        previousVolume = tick.volume;
        last = tick;
        lastTradeVolume = volume;
        ++counted;
    }
    if (counted == 0)
        return 0;

    Put(out, REAL_HIGH, high);
    Put(out, REAL_LOW, low);
    Put(out, REAL_LAST, last.price);
    // Without a previous close there is no change to show (the live record
    // leaves it 0 as well), only the price itself.
    if (prevClose > 0) {
        Put(out, SLOT_CHANGE, last.price - prevClose);
        Put(out, REAL_CHANGEPCT, (last.price - prevClose) / prevClose * 100.0f);
        Put(out, SLOT_AMPLITUDE, (high - low) / prevClose * 100.0f);
    }
    Put(out, REAL_AMOUNT, last.amount);
    Put(out, SLOT_TRADEVOL, lastTradeVolume);
    Put(out, SLOT_OUTER, float(outer));
    Put(out, SLOT_INNER, float(inner));
    Put(out, SLOT_DIRECTION, up ? 1.0f : 0.0f);
    Put(out, SLOT_TRADES, float(counted));
    Put(out, REAL_TIME, float(last.time));

    if (!security.IsIndex()) {
        Put(out, REAL_VOLUME, last.volume);
        const float floatLots = security.GetFloatLots();
        if (floatLots >= 1.0f)
            Put(out, SLOT_TURNOVER, last.volume / floatLots);
        for (int i = 0; i < kTickLevels; ++i) {
            Put(out, REAL_BIDPRICE1 + i, last.bidPrice[i]);
            Put(out, REAL_BIDVOL1 + i, last.bidVolume[i]);
            Put(out, REAL_ASKPRICE1 + i, last.askPrice[i]);
            Put(out, REAL_ASKVOL1 + i, last.askVolume[i]);
        }
        // The average price weighs each trade's price by its own volume; the
        // average trade is the day's volume over the trades counted.
        if (tradedVolume > 0)
            Put(out, SLOT_AVGPRICE, float(weightedPrice / tradedVolume));
        Put(out, SLOT_AVGTRADEVOL, last.volume / float(counted));
    }

    const CSecMarket* market = security.GetMarket();
    const float avgVolume = At(out, REAL_5DAYAVGVOL);
    if (market && market->GetTotalMinutes() > 0 && avgVolume >= 1.0f) {
        const uint32_t m = market->GetMinuteIndex(last.time, false);
        if (m >= 1)
            Put(out, SLOT_VOLRATIO,
                At(out, REAL_VOLUME) / (avgVolume / float(market->GetTotalMinutes()) * float(m)));
    }

    Put(out, SLOT_BESTBID, At(out, REAL_BIDPRICE1));
    Put(out, SLOT_BESTASK, At(out, REAL_ASKPRICE1));
    float bids = 0, asks = 0;
    for (int i = 0; i < kOrderLevels; ++i) {
        bids += At(out, REAL_BIDVOL1 + i);
        asks += At(out, REAL_ASKVOL1 + i);
    }
    Put(out, SLOT_BIDSUM, bids);
    Put(out, SLOT_ASKSUM, asks);
    Put(out, SLOT_ORDERDIFF, bids - asks);
    if (bids + asks > 0)
        Put(out, SLOT_ORDERRATIO, (bids - asks) / (bids + asks) * 100.0f);
    return counted;
}

#pragma once
// The order book the bid/ask region shows: the levels of each side read from
// the security's quote cells, and the change of each level's volume since the
// previous refresh of the same security. A price that moved to another level
// or side between refreshes is followed there, so its change is against its
// own earlier volume.

#include "panels/QuoteCell.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <string>

class CSecurities;

// The realtime record holds five levels per side (fields 19 to 38); a market
// set to more has no fields for the rest.
constexpr int kRecordBookLevels = 5;
// Marks a level value that is not known.
constexpr float kNoBookValue = FLT_MIN;

// Levels shown per side for a market set to marketLevels: at most what the record holds.
int ShownBookLevels(int marketLevels);

// The quote fields of level k (1 to 5).
constexpr uint32_t BidPriceField(int k) { return 18u + static_cast<uint32_t>(k); }
constexpr uint32_t BidVolumeField(int k) { return 23u + static_cast<uint32_t>(k); }
constexpr uint32_t AskPriceField(int k) { return 28u + static_cast<uint32_t>(k); }
constexpr uint32_t AskVolumeField(int k) { return 33u + static_cast<uint32_t>(k); }

struct SBookLevel {
    SQuoteCell price;
    SQuoteCell volume;
};

struct SOrderBook {
    int levels = 0;
    std::array<SBookLevel, kRecordBookLevels> bids;
    std::array<SBookLevel, kRecordBookLevels> asks;
};

// The first `levels` levels of each side (clamped to 0..5) from the security's cells.
SOrderBook ReadOrderBook(CSecurities* security, int levels);

// Keeps the book of the last refresh to tell each level's change.
class COrderBookTracker {
public:
    // The book of a refresh. The same security as last time keeps the last
    // book as the previous one and shows changes; another security forgets
    // it and shows none until its second refresh.
    void Update(const CSecurities* security, const SOrderBook& book);

    const SOrderBook& Current() const { return m_current; }
    bool ShowsChanges() const { return m_showChanges; }
    // The volume change of level k (1-based) of a side since the previous
    // refresh; false when there is nothing to show (no previous refresh of
    // this security, the price not seen before, or no change at all).
    bool VolumeChange(bool bidSide, int k, float& change) const;
    // "+300", "-200": the text drawn for a change.
    static std::string FormatChange(float change);

private:
    // Previous values, index level - 1; kNoBookValue when not known.
    struct SPrevious {
        std::array<float, kRecordBookLevels> bidPrice, bidVolume, askPrice, askVolume;
    };
    void ForgetPrevious();

    const CSecurities* m_last = nullptr;
    SOrderBook m_current;
    SPrevious m_previous{};
    bool m_showChanges = false;
};

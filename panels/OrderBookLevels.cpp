/*
 * Reads a security's bid and ask levels into a book and works out how the volume at a level's
 * price changed since the preceding update. ReadOrderBook fills a snapshot, Update makes it
 * current and keeps the one before as plain price and volume arrays, and VolumeChange compares the
 * two. Update therefore has to run before VolumeChange, once per snapshot, since a repeat with the
 * same book leaves no differences.
 */
#include "panels/OrderBookLevels.h"

#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>

int ShownBookLevels(int marketLevels)
{
    return std::clamp(marketLevels, 0, kRecordBookLevels);
}

SOrderBook ReadOrderBook(CSecurities* security, int levels)
{
    SOrderBook book;
    book.levels = ShownBookLevels(levels);
    // Quote fields count levels from 1, the arrays from 0.
    for (int k = 1; k <= book.levels; ++k) {
        SBookLevel& bid = book.bids[static_cast<size_t>(k - 1)];
        SBookLevel& ask = book.asks[static_cast<size_t>(k - 1)];
        bid.price = ReadQuoteCell(security, BidPriceField(k));
        bid.volume = ReadQuoteCell(security, BidVolumeField(k));
        ask.price = ReadQuoteCell(security, AskPriceField(k));
        ask.volume = ReadQuoteCell(security, AskVolumeField(k));
    }
    return book;
}

void COrderBookTracker::ForgetPrevious()
{
    m_previous.bidPrice.fill(kNoBookValue);
    m_previous.bidVolume.fill(kNoBookValue);
    m_previous.askPrice.fill(kNoBookValue);
    m_previous.askVolume.fill(kNoBookValue);
}

void COrderBookTracker::Update(const CSecurities* security, const SOrderBook& book)
{
    // Clearing first leaves the no-value mark in levels the earlier book did not fill.
    ForgetPrevious();
    // Volumes of different securities are not comparable, so a switch or a null security turns
    // changes off until the next update for the same pointer.
    if (security && security == m_last) {
        for (int i = 0; i < m_current.levels; ++i) {
            const size_t k = static_cast<size_t>(i);
            m_previous.bidPrice[k] = m_current.bids[k].price.value;
            m_previous.bidVolume[k] = m_current.bids[k].volume.value;
            m_previous.askPrice[k] = m_current.asks[k].price.value;
            m_previous.askVolume[k] = m_current.asks[k].volume.value;
        }
        m_showChanges = true;
    } else {
        m_showChanges = false;
    }
    m_last = security;
    // Must come after the copy above, which still reads the earlier book.
    m_current = book;
}

bool COrderBookTracker::VolumeChange(bool bidSide, int k, float& change) const
{
    change = 0;
    if (!m_showChanges || k < 1 || k > m_current.levels)
        return false;
    const size_t i = static_cast<size_t>(k - 1);
    const SBookLevel& level = bidSide ? m_current.bids[i] : m_current.asks[i];
    const float p = level.price.value, v = level.volume.value;
    // In effect equality: FLT_MIN is the smallest normal float, not a price tolerance.
    const auto samePrice = [p](float q) { return std::fabs(q - p) < FLT_MIN; };
    const auto& ownPrices = bidSide ? m_previous.bidPrice : m_previous.askPrice;
    const auto& ownVolumes = bidSide ? m_previous.bidVolume : m_previous.askVolume;
    float previous = kNoBookValue;
    bool found = false;
    if (samePrice(ownPrices[i])) {
        previous = ownVolumes[i];
        found = true;
    } else {
        // The price may have moved: the first earlier bid level at that
        // price, else the first earlier ask level.
        const int n = m_current.levels;
        // Example: 10.00 x 500 was bid 1 and is now bid 2 with 700; index 1 differs, the scan
        // finds 500 at index 0, and the change is +200.
        for (int j = 0; j < n; ++j)
            if (samePrice(m_previous.bidPrice[static_cast<size_t>(j)])) {
                previous = m_previous.bidVolume[static_cast<size_t>(j)];
                // A matching bid without a volume still lets the ask scan run.
                found = previous != kNoBookValue;
                break;
            }
        for (int j = 0; j < n && !found; ++j)
            if (samePrice(m_previous.askPrice[static_cast<size_t>(j)])) {
                previous = m_previous.askVolume[static_cast<size_t>(j)];
                found = true;
            }
    }
    if (!found || previous == kNoBookValue)
        return false;
    const float d = v - previous;
    // Written negated so that a NaN difference is rejected along with zero.
    if (!(std::fabs(d) >= FLT_MIN))
        return false;
    change = d;
    return true;
}

std::string COrderBookTracker::FormatChange(float change)
{
    // Signed, without decimals: 200 gives "+200".
    return Format("%+.0f", static_cast<double>(change));
}

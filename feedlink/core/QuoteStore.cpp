/*
 * Keeps the latest quote records by group and slot and turns them into the host's report layout.
 * Apply writes a packet's records into their slots and lists those slots, so that a caller can
 * convert just them with ConvertQuoteRecord. Deltas build on the stored bytes, so packets must be
 * applied in the order they came. A group is a vector indexed by slot, so slots that were skipped
 * exist as zero records, whose divisor 0 makes the conversion refuse them.
 */
#include "feedlink/core/QuoteStore.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kWords = sizeof(QuoteWireRecord) / 4;

bool IsAllZero(const uint8_t* p)
{
    uint8_t any = 0;
    for (size_t i = 0; i < sizeof(QuoteWireRecord); ++i)
        any |= p[i];
    return any == 0;
}

} // namespace

void QuoteStore::Apply(uint32_t group, uint16_t mode, const uint8_t* records, size_t count,
                       std::vector<uint16_t>& changed)
{
    std::vector<QuoteWireRecord>& slots = m_groups[group];
    // A complete packet starts the group anew: slots it doesn't name are gone or zero afterwards.
    if (mode == kQuotesComplete)
        slots.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* in = records + i * sizeof(QuoteWireRecord);
        if (IsAllZero(in))
            continue;
        uint16_t slot;
        std::memcpy(&slot, in, sizeof slot);
        // Slot 7 in a vector of 5 grows it to 8, with zero records between. The 16-bit slot limits
        // a group to 65536 records.
        if (slot >= slots.size())
            slots.resize(size_t{slot} + 1, QuoteWireRecord{});
        // Taken after the resize, which may move the records.
        auto* stored = reinterpret_cast<uint8_t*>(&slots[slot]);
        if (mode == kQuotesComplete) {
            std::memcpy(stored, in, sizeof(QuoteWireRecord));
        } else {
            // The slot word takes the delta's slot; every other field changes
            // by its XOR, so a zero word leaves a field as it was.
            slots[slot].slot = 0;
            uint32_t a[kWords], d[kWords];
            std::memcpy(a, stored, sizeof a);
            std::memcpy(d, in, sizeof d);
            // The XOR works on raw bits, the float amount included: a stored word of 1000 and a
            // delta of 24 give 1008.
            for (size_t w = 0; w < kWords; ++w)
                a[w] ^= d[w];
            std::memcpy(stored, a, sizeof a);
        }
        changed.push_back(slot);
    }
}

const std::vector<QuoteWireRecord>* QuoteStore::Group(uint32_t group) const
{
    auto it = m_groups.find(group);
    return it == m_groups.end() ? nullptr : &it->second;
}

uint32_t QuoteStore::NextGroup(uint32_t group) const
{
    // Strictly greater keys, so passing each result back in walks the groups upward: with 1000 and
    // 3000 held, 0 gives 1000, then 3000, then 0.
    auto it = m_groups.upper_bound(group);
    return it == m_groups.end() ? 0 : it->first;
}

size_t QuoteStore::RecordCount(uint32_t group) const
{
    const std::vector<QuoteWireRecord>* g = Group(group);
    return g ? g->size() : 0;
}

size_t QuoteStore::TotalCount() const
{
    size_t n = 0;
    for (const auto& [group, slots] : m_groups)
        n += slots.size();
    return n;
}

bool QuoteStore::RecordAt(size_t index, QuoteListEntry& entry) const
{
    for (const auto& [group, slots] : m_groups) {
        // With groups of 5 and 4 records, index 7 passes the first and becomes 2 in the second.
        if (index >= slots.size()) {
            index -= slots.size();
            continue;
        }
        const QuoteWireRecord& r = slots[index];
        entry.group = group;
        entry.index = index;
        entry.code[0] = static_cast<char>(r.market & 0xFF);
        entry.code[1] = static_cast<char>(r.market >> 8);
        // Two letters and 6 characters fill all 8 bytes of the code, so there may be no ending
        // null.
        std::memcpy(entry.code + 2, r.code, sizeof r.code);
        std::memcpy(entry.name, r.name, sizeof r.name);
        entry.divisor = r.divisor;
        return true;
    }
    return false;
}

bool ConvertQuoteRecord(const QuoteWireRecord& wire, RCV_REPORT_STRUCTEx& report)
{
    if (wire.divisor == 0)
        return false;
    std::memset(&report, 0, sizeof report);
    // Divided as double, because a float would round integers above 16777216 before the division.
    // A price of 1234 with divisor 100 becomes 12.34.
    const double divisor = wire.divisor;
    auto price = [divisor](uint32_t v) { return static_cast<float>(v / divisor); };
    auto volume = [](uint32_t v) { return static_cast<float>(v); };
    report.size = sizeof(RCV_REPORT_STRUCTEx);
    report.time = wire.time;
    report.market = wire.market;
    std::memcpy(report.code, wire.code, sizeof wire.code);
    std::memcpy(report.name, wire.name, sizeof wire.name);
    report.lastClose = price(wire.lastClose);
    report.open = price(wire.open);
    report.high = price(wire.high);
    report.low = price(wire.low);
    report.newPrice = price(wire.newPrice);
    report.volume = volume(wire.volume);
    report.amount = wire.amount;
    for (int i = 0; i < 3; ++i) {
        report.buyPrice[i] = price(wire.buyPrice[i]);
        report.buyVolume[i] = volume(wire.buyVolume[i]);
        report.sellPrice[i] = price(wire.sellPrice[i]);
        report.sellVolume[i] = volume(wire.sellVolume[i]);
    }
    report.buyPrice4 = price(wire.buyPrice4);
    report.buyVolume4 = volume(wire.buyVolume4);
    report.sellPrice4 = price(wire.sellPrice4);
    report.sellVolume4 = volume(wire.sellVolume4);
    report.buyPrice5 = price(wire.buyPrice5);
    report.buyVolume5 = volume(wire.buyVolume5);
    report.sellPrice5 = price(wire.sellPrice5);
    report.sellVolume5 = volume(wire.sellVolume5);
    return true;
}

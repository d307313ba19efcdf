#pragma once
// The current quote of every security, as the server's 132-byte records, by
// market group (1000, 2000, 3000) and slot. Complete packets replace a group,
// XOR-delta packets change it record by record. The store outlives
// reconnections.

#include "feedlink/interface/DriverInterface.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#pragma pack(push, 1)
// Prices are unsigned integers to be divided by the record's divisor.
struct QuoteWireRecord {
    uint16_t slot; // the record's index in its market group
    uint16_t divisor;
    uint16_t market;
    char code[6];
    char name[8];
    uint32_t lastClose;
    uint32_t open;
    uint32_t high;
    uint32_t low;
    uint32_t time; // seconds since 1970
    uint32_t newPrice;
    uint32_t volume;
    float amount;
    uint32_t buyPrice[3];
    uint32_t buyPrice4;
    uint32_t buyPrice5;
    uint32_t sellPrice[3];
    uint32_t sellPrice4;
    uint32_t sellPrice5;
    uint32_t buyVolume[3];
    uint32_t buyVolume4;
    uint32_t buyVolume5;
    uint32_t sellVolume[3];
    uint32_t sellVolume4;
    uint32_t sellVolume5;
};
#pragma pack(pop)
static_assert(sizeof(QuoteWireRecord) == 132);
static_assert(offsetof(QuoteWireRecord, amount) == 48);
static_assert(offsetof(QuoteWireRecord, sellVolume5) == 128);

// Record modes of a quote packet.
enum : uint16_t { kQuotesComplete = 0, kQuotesDelta = 1 };

// One security of the store, as the download dialog lists them.
struct QuoteListEntry {
    uint32_t group = 0;
    size_t index = 0;     // inside the group
    char code[8] = {};    // the market word's two letters, then the 6 code characters
    char name[8] = {};
    uint16_t divisor = 0;
};

class QuoteStore {
public:
    // Applies `count` records of mode kQuotesComplete or kQuotesDelta to
    // `group`, appending the slot of every applied record to `changed` (a slot
    // twice in the packet is there twice). All-zero records are skipped.
    void Apply(uint32_t group, uint16_t mode, const uint8_t* records, size_t count, std::vector<uint16_t>& changed);

    // The group's records by slot; null when the group never came.
    const std::vector<QuoteWireRecord>* Group(uint32_t group) const;
    // Creates an empty group when it is new.
    void EnsureGroup(uint32_t group) { m_groups[group]; }

    size_t GroupCount() const { return m_groups.size(); }
    // The first group after `group` (0 asks for the first); 0 when none.
    uint32_t NextGroup(uint32_t group) const;
    size_t RecordCount(uint32_t group) const;
    size_t TotalCount() const;
    // By running index over all groups in ascending group order; false beyond the total.
    bool RecordAt(size_t index, QuoteListEntry& entry) const;

private:
    std::map<uint32_t, std::vector<QuoteWireRecord>> m_groups;
};

// The host's 158-byte record of a wire record. A record whose divisor is 0
// has no prices: false, and `report` is left as it was.
bool ConvertQuoteRecord(const QuoteWireRecord& wire, RCV_REPORT_STRUCTEx& report);

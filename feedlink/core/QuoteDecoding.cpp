#include "feedlink/core/QuoteDecoding.h"

#include "feedlink/core/HostLink.h"
#include "feedlink/core/PackedPayload.h"
#include "feedlink/core/PacketHead.h"
#include "feedlink/core/WireBytes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kQuoteData = 5;
constexpr unsigned kQuoteOtherData = 6;

// Converts the records at the given slots of `records` (not named `slots`,
// which Qt's headers define away) into one block and hands it over; slots
// beyond the vector and records without a divisor are left out. The callers
// pass no more slots than one block holds.
void DeliverReports(HostLink& host, uint32_t typeCode, const std::vector<QuoteWireRecord>& records,
                    const std::vector<uint16_t>& which)
{
    uint8_t* out = host.Output();
    size_t count = 0;
    RCV_REPORT_STRUCTEx report;
    for (uint16_t slot : which) {
        if (count == kReportsPerBlock)
            break;
        if (slot >= records.size() || !ConvertQuoteRecord(records[slot], report))
            continue;
        std::memcpy(out + sizeof(RCV_DATA) + count * sizeof report, &report, sizeof report);
        ++count;
    }
    if (count == 0)
        return;
    RCV_DATA head{};
    head.count = static_cast<uint32_t>(count);
    std::memcpy(out, &head, sizeof head);
    DriverDataBlock block{};
    block.kind = DRIVER_DATA_REPORT;
    block.count = static_cast<uint32_t>(count);
    block.typeCode = typeCode;
    block.data = out;
    host.Deliver(block);
}

} // namespace

PacketResult QuoteDecoder::StoreQuotePacket(const uint8_t* packet, size_t length)
{
    if (length < kQuotePacketHead)
        return PacketResult::malformed;
    const uint16_t type = LoadU16(packet + 16);
    const uint16_t mode = LoadU16(packet + 26);
    if (mode != kQuotesComplete && mode != kQuotesDelta)
        return PacketResult::handled;
    if (TypeDataCode(type) == kQuoteData)
        return DecodeQuotePacket(TypeMarketGroup(type), packet, length);
    return PacketResult::handled; // data 6 and any other: accepted, not read
}

PacketResult QuoteDecoder::DecodeQuotePacket(uint32_t group, const uint8_t* packet, size_t length)
{
    if (length < kQuotePacketHead)
        return PacketResult::malformed;
    if (length == kQuotePacketHead)
        return PacketResult::handled;
    store.EnsureGroup(group);
    // Refused before anything changes when its records would not fit one block.
    size_t unpacked = 0;
    const UnpackResult r = UnpackPayload(packet + kQuotePacketHead, length - kQuotePacketHead, unpack,
                                         std::min(unpackCapacity, kQuotePayloadRoom), unpacked);
    if (r != UnpackResult::ok || unpacked == 0 || unpacked % sizeof(QuoteWireRecord) != 0)
        return PacketResult::dropped;
    const uint16_t mode = LoadU16(packet + 26);
    const uint16_t type = LoadU16(packet + 16);
    changed.clear();
    store.Apply(group, mode, unpack, unpacked / sizeof(QuoteWireRecord), changed);
    DeliverReports(host, type, *store.Group(group), changed);
    return PacketResult::handled;
}

bool QuoteDecoder::ReplayQuotes(uint16_t market)
{
    const std::vector<QuoteWireRecord>* records = store.Group(MarketGroupOf(market));
    if (!records)
        return true;
    changed.clear();
    for (size_t i = 0; i < records->size(); ++i)
        if ((*records)[i].market == market && (*records)[i].divisor != 0)
            changed.push_back(static_cast<uint16_t>(i));
    if (changed.size() > kReportsPerBlock)
        return false;
    DeliverReports(host, 0, *records, changed);
    return true;
}

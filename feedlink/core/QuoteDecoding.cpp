#include "feedlink/core/QuoteDecoding.h"

#include "feedlink/core/HostLink.h"
#include "feedlink/core/PackedPayload.h"
#include "feedlink/core/PacketHead.h"
#include "feedlink/core/WireBytes.h"

#include <cstring>

namespace {

constexpr unsigned kQuoteData = 5;
constexpr unsigned kQuoteOtherData = 6;

// Hands one block of `count` reports in the output buffer to the host.
void DeliverBlock(HostLink& host, uint32_t typeCode, size_t count)
{
    uint8_t* out = host.Output();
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

size_t DeliverReports(HostLink& host, uint32_t typeCode, const std::vector<QuoteWireRecord>& slots,
                      const std::vector<uint16_t>& which)
{
    size_t inBlock = 0;
    size_t total = 0;
    RCV_REPORT_STRUCTEx report;
    for (uint16_t slot : which) {
        if (slot >= slots.size() || !ConvertQuoteRecord(slots[slot], report))
            continue;
        std::memcpy(host.Output() + sizeof(RCV_DATA) + inBlock * sizeof report, &report, sizeof report);
        ++total;
        if (++inBlock == kReportsPerBlock) {
            DeliverBlock(host, typeCode, inBlock);
            inBlock = 0;
        }
    }
    if (inBlock)
        DeliverBlock(host, typeCode, inBlock);
    return total;
}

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
    size_t unpacked = 0;
    const UnpackResult r =
        UnpackPayload(packet + kQuotePacketHead, length - kQuotePacketHead, unpack, unpackCapacity, unpacked);
    if (IsFormatViolation(r))
        return PacketResult::malformed;
    if (r != UnpackResult::ok || unpacked == 0 || unpacked % sizeof(QuoteWireRecord) != 0)
        return PacketResult::dropped;
    const uint16_t mode = LoadU16(packet + 26);
    const uint16_t type = LoadU16(packet + 16);
    changed.clear();
    store.Apply(group, mode, unpack, unpacked / sizeof(QuoteWireRecord), changed);
    DeliverReports(host, type, *store.Group(group), changed);
    return PacketResult::handled;
}

void QuoteDecoder::ReplayQuotes(uint16_t market)
{
    const std::vector<QuoteWireRecord>* slots = store.Group(MarketGroupOf(market));
    if (!slots)
        return;
    changed.clear();
    for (size_t i = 0; i < slots->size(); ++i)
        if ((*slots)[i].market == market)
            changed.push_back(static_cast<uint16_t>(i));
    DeliverReports(host, 0, *slots, changed);
}

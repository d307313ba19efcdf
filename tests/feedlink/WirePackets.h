/*
 * Builds wire packets as byte vectors. Packet makes a zeroed packet with its 16-byte head, the Put
 * functions set fields at fixed offsets, and Append adds data while keeping the length word right.
 * Quote records pass through RecordBytes and PackPayload before QuotePacket frames them; the
 * overload taking bytes frames them unchanged, so a test can hand in a damaged payload.
 */
#pragma once
// Packets as a quote server sends them, built field by field for the tests.

#include "feedlink/core/QuoteStore.h"
#include "tests/support/quoteserver/PackedPayloadWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wire {

// Copies in the machine's own byte order, which is low byte first on a little-endian machine.
// memcpy also allows unaligned offsets such as 18 or 42.
inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// A packet of `length` zero bytes behind its head.
inline std::vector<uint8_t> Packet(uint32_t command, size_t length, uint32_t serial = 0, uint32_t flags = 0x20)
{
    // The length includes the head, so it must be at least 16.
    std::vector<uint8_t> p(length);
    Put32(p, 0, static_cast<uint32_t>(length));
    Put32(p, 4, flags);
    Put32(p, 8, command);
    Put32(p, 12, serial);
    return p;
}

inline void Append(std::vector<uint8_t>& p, const std::vector<uint8_t>& more)
{
    p.insert(p.end(), more.begin(), more.end());
    // Bytes added without this would leave the length word at the old size: 28 plus a payload of
    // 100 must read 128.
    Put32(p, 0, static_cast<uint32_t>(p.size()));
}

// Prices are whole numbers to be divided by the divisor: 98765 with 1000 stands for 98.765. Most
// fields get their own offset from price or slot, so a mixed-up conversion shows. A price below 20
// wraps around in the subtractions.
inline QuoteWireRecord Record(uint16_t slot, const char* market, const char* code, uint16_t divisor, uint32_t price)
{
    QuoteWireRecord r{};
    r.slot = slot;
    r.divisor = divisor;
    // The first letter goes into the low byte: "SZ" becomes 0x5A53.
    r.market = static_cast<uint16_t>(market[0] | market[1] << 8);
    std::memcpy(r.code, code, std::min<size_t>(6, std::strlen(code)));
    std::memcpy(r.name, "NAME", 4);
    r.lastClose = price - 10;
    r.open = price - 5;
    r.high = price + 20;
    r.low = price - 20;
    r.time = 1700000000u + slot;
    r.newPrice = price;
    r.volume = 1000u * slot + 7;
    r.amount = 12345.5f;
    for (int i = 0; i < 3; ++i) {
        r.buyPrice[i] = price - 1 - i;
        r.sellPrice[i] = price + 1 + i;
        r.buyVolume[i] = 100u + i;
        r.sellVolume[i] = 200u + i;
    }
    r.buyPrice4 = price - 4;
    r.buyPrice5 = price - 5;
    r.sellPrice4 = price + 4;
    r.sellPrice5 = price + 5;
    r.buyVolume4 = 104;
    r.buyVolume5 = 105;
    r.sellVolume4 = 204;
    r.sellVolume5 = 205;
    return r;
}

inline std::vector<uint8_t> RecordBytes(const std::vector<QuoteWireRecord>& records)
{
    std::vector<uint8_t> raw(records.size() * sizeof(QuoteWireRecord));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!records.empty())
        std::memcpy(raw.data(), records.data(), raw.size());
    return raw;
}

// Command 1019 with a quote payload.
inline std::vector<uint8_t> QuotePacket(uint16_t type, uint16_t mode, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> p = Packet(1019, 28);
    Put16(p, 16, type);
    // Mode 0 is a complete packet and 1 is deltas; the payload starts at 28.
    Put16(p, 26, mode);
    Append(p, payload);
    return p;
}

inline std::vector<uint8_t> QuotePacket(uint16_t type, uint16_t mode, const std::vector<QuoteWireRecord>& records)
{
    return QuotePacket(type, mode, PackPayload(RecordBytes(records)));
}

// Command 1018 for one security: type, code, records.
inline std::vector<uint8_t> SecurityPacket(uint16_t type, const std::string& code, const std::vector<uint8_t>& records)
{
    std::vector<uint8_t> p = Packet(1018, 30);
    Put16(p, 16, type);
    // The code field is bytes 20 to 29; a shorter code leaves zeros, and the records follow at 30.
    std::memcpy(&p[20], code.data(), std::min<size_t>(10, code.size()));
    Append(p, records);
    return p;
}

// One fragment of an information payload.
inline std::vector<uint8_t> InfoFragment(uint16_t type, const std::string& code, uint32_t crc, uint32_t total,
                                         const uint8_t* fragment, size_t size)
{
    std::vector<uint8_t> p = Packet(1018, 46);
    Put16(p, 16, type);
    std::memcpy(&p[18], code.data(), std::min<size_t>(20, code.size()));
    Put32(p, 38, crc);
    // The total is the caller's word and is not checked against the fragment, which starts at 46.
    Put32(p, 42, total);
    Append(p, std::vector<uint8_t>(fragment, fragment + size));
    return p;
}

// Both packed and size are written as given, never derived from the payload, so an entry can
// contradict its data.
struct NoticeEntry {
    uint16_t kind;
    uint16_t subKind;
    std::vector<uint8_t> payload;
    uint32_t packed;
    uint32_t size; // as told in the entry head
};

inline std::vector<uint8_t> NoticePacket(const std::vector<NoticeEntry>& entries, uint32_t count)
{
    std::vector<uint8_t> p = Packet(1019, 22);
    Put16(p, 16, 10007);
    // The count is likewise independent of how many entries follow.
    Put32(p, 18, count);
    for (const NoticeEntry& e : entries) {
        std::vector<uint8_t> head(12);
        Put16(head, 0, e.kind);
        Put16(head, 2, e.subKind);
        Put32(head, 4, e.size);
        Put32(head, 8, e.packed);
        Append(p, head);
        Append(p, e.payload);
    }
    return p;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

} // namespace wire

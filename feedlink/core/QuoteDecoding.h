#pragma once
// Quote packets (command 1019, type ending in 1): unpacked, applied to the
// store, and the records that changed handed to the host in the 158-byte
// report layout, as kind-1 blocks.
//
// Quote packet: head, u16 type at 16, 8 bytes not read, u16 record mode at 26
// (0 complete, 1 XOR deltas), the packed payload of 132-byte records from 28.

#include "feedlink/core/PacketResult.h"
#include "feedlink/core/QuoteStore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class HostLink;

inline constexpr size_t kQuotePacketHead = 28;

// Reports of one block: what fits the output buffer behind the head. A
// larger batch goes to the host as several blocks.
inline constexpr size_t kReportsPerBlock = (kDriverDeliveryCapacity - sizeof(RCV_DATA)) / sizeof(RCV_REPORT_STRUCTEx);

struct QuoteDecoder {
    QuoteStore& store;
    HostLink& host;
    // Room for the unpacked payload, reserved once.
    uint8_t* unpack;
    size_t unpackCapacity;
    // Reused between packets.
    std::vector<uint16_t>& changed;

    // The packet's record mode and data code choose: mode other than 0 or 1 is
    // ignored; data 5 is decoded, data 6 is accepted and ignored.
    PacketResult StoreQuotePacket(const uint8_t* packet, size_t length);
    PacketResult DecodeQuotePacket(uint32_t group, const uint8_t* packet, size_t length);
    // Every stored record of `market` (a market word), in slot order, with type code 0.
    void ReplayQuotes(uint16_t market);
};

// Converts the given slots of `slots` and hands them over; slots beyond the
// vector and records without a divisor are left out. Returns the records delivered.
size_t DeliverReports(HostLink& host, uint32_t typeCode, const std::vector<QuoteWireRecord>& slots,
                      const std::vector<uint16_t>& which);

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

// Reports of one block: what fits the output buffer behind the head. Quotes
// reach the host one block a packet: a packet of more records than this is
// refused whole (the store as it was), because the server's deltas that
// follow it are made against the store it did not change. The same holds for
// a replay.
inline constexpr size_t kReportsPerBlock = (kDriverDeliveryCapacity - sizeof(RCV_DATA)) / sizeof(RCV_REPORT_STRUCTEx);
// The unpacked room of one quote packet: as many records as one block holds.
inline constexpr size_t kQuotePayloadRoom = kReportsPerBlock * sizeof(QuoteWireRecord);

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
    // A payload that does not unpack into whole records within
    // kQuotePayloadRoom is dropped and changes nothing.
    PacketResult DecodeQuotePacket(uint32_t group, const uint8_t* packet, size_t length);
    // Every stored record of `market` (a market word), in slot order, with
    // type code 0, as one block. False, with nothing handed over, when they
    // are more than one block holds.
    bool ReplayQuotes(uint16_t market);
};

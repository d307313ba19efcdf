#pragma once
// Everything the server sends besides realtime quotes: minutes and ticks of
// one security (1018, type ending in 1), history bars and single-security
// values and the fragmented information payloads (1018, ending in 2), and
// server notices (1019, ending in 7). Each becomes the host's blocks.
//
// Single-security packet: head, u16 type at 16, u16 not read, char[10] code at
// 20 (byte 29 forced to 0), records from 30 to the end.
// Information packet: head, u16 type at 16, the code with its market prefix in
// the first 9 of 20 bytes at 18, u32 CRC-32 at 38 (0 = not checked), u32 total
// packed length at 42, the fragment from 46.
// Notice packet: head, u16 type at 16, u32 entry count at 18, then entries of a
// 12-byte head {u16 kind, u16 sub-kind, u32 payload size, u32 packed flag} and
// the payload.

#include "feedlink/core/PacketResult.h"

#include <cstddef>
#include <cstdint>

class HostLink;
class InfoReassembler;
class SubscriptionSet;

inline constexpr size_t kSecurityPacketHead = 30;
inline constexpr size_t kInfoPacketHead = 46;
inline constexpr size_t kNoticePacketHead = 22;
inline constexpr size_t kNoticeEntryHead = 12;

struct HistoryDecoder {
    HostLink& host;
    SubscriptionSet& subscriptions;
    InfoReassembler& info;
    // Room for unpacked payloads, reserved once.
    uint8_t* unpack;
    size_t unpackCapacity;

    // The packets are the driver's own copies: byte 29 is written.
    PacketResult DeliverTickBlock(uint8_t* packet, size_t length);
    PacketResult OnHistoryPush(uint8_t* packet, size_t length);
    PacketResult DeliverInfoPacket(const uint8_t* packet, size_t length);
    PacketResult NoticeHandler(const uint8_t* packet, size_t length);
};

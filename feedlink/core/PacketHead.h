#pragma once
// The head of every packet between the driver and a quote server, the
// commands, and the structure of the decimal type codes the driver relies on.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct PacketHead {
    uint32_t length; // the whole packet, head included; also the frame length
    uint32_t flags;
    uint32_t command;
    uint32_t serial;
};
#pragma pack(pop)
static_assert(sizeof(PacketHead) == 16);

inline constexpr size_t kPacketHeadSize = sizeof(PacketHead);
// A frame of this length is a keep-alive and carries no packet.
inline constexpr uint32_t kKeepAliveLength = 4;

enum : uint32_t {
    kCommandLogin = 1012,      // to the server, 76 bytes
    kCommandLoginReply = 1013, // u32 result, u32 second word
    kCommandLoggedIn = 1016,   // to the server, head only, after a successful login
    kCommandRequest = 1017,    // to the server, a data request
    kCommandData = 1018,       // history, minutes, ticks, information
    kCommandPush = 1019,       // quotes and notices
    kCommandResult = 1021,     // u32 result for the completion of the same serial
};

// Every packet the driver sends carries these flags.
inline constexpr uint32_t kPacketFlags = 0x2080;
// Added when the sender waits for a reply through a completion callback.
inline constexpr uint32_t kFlagAwaitsReply = 0x8;
// In a received packet: no completion callback is to be looked up.
inline constexpr uint32_t kFlagNoCompletion = 0x20;

// The last digit of a type code selects the handler of a push: 1 quotes,
// minutes and ticks; 2 history and information; 7 notices.
inline constexpr unsigned TypeHandlerDigit(uint32_t type) { return type % 10; }
// (type / 10) mod 100 names the data: 1 1-minute bars, 2 5-minute bars, 3 day
// bars, 4 ex-rights, 5 base values, finance and quotes, 6 F10, 7 blocks, 8 news
// list, 9 news, 10 info-mine list, 11 minutes and info-mine data, 12 ticks.
inline constexpr unsigned TypeDataCode(uint32_t type) { return (type / 10) % 100; }
// The market group of a per-market type: its thousands digit times 1000.
inline constexpr uint32_t TypeMarketGroup(uint32_t type) { return (type / 1000 % 10) * 1000; }
// Types from here up are information types.
inline constexpr uint32_t kFirstInfoType = 50000;

// Per-market type codes, added to the market group.
inline constexpr uint32_t kMinuteTypeBase = 10111;
inline constexpr uint32_t kTickTypeBase = 10121;

// The two ASCII letters of a market word, the first in the low byte ("SH" = 0x4853).
inline constexpr uint16_t MarketWord(char first, char second)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(first) | static_cast<uint8_t>(second) << 8);
}

// The market group of a market word: 1000 (SH, SZ), 2000 (SQ, DL, ZZ),
// 3000 (ZJ); 0 for any other.
inline constexpr uint32_t MarketGroupOf(uint16_t market)
{
    switch (market) {
    case MarketWord('S', 'H'):
    case MarketWord('S', 'Z'):
        return 1000;
    case MarketWord('S', 'Q'):
    case MarketWord('D', 'L'):
    case MarketWord('Z', 'Z'):
        return 2000;
    case MarketWord('Z', 'J'):
        return 3000;
    default:
        return 0;
    }
}

/*
 * Turns history, information and notice packets into blocks for the host, delivered synchronously.
 * The tick and bar paths check the length, force byte 29 to 0 and mark the security and type in
 * the subscription set. OnHistoryPush hands types from kFirstInfoType up to DeliverInfoPacket,
 * which feeds fragments to the shared reassembler and delivers once it reports the payload
 * complete. Notices are unpacked one entry at a time into the same unpack buffer that the
 * information payloads use.
 */
#include "feedlink/core/HistoryPackets.h"

#include "feedlink/core/HostLink.h"
#include "feedlink/core/InfoReassembler.h"
#include "feedlink/core/PackedPayload.h"
#include "feedlink/core/PacketHead.h"
#include "feedlink/core/SubscriptionSet.h"
#include "feedlink/core/WireBytes.h"

#include <cstring>
#include <string>

namespace {

constexpr unsigned kMinuteData = 11;
constexpr unsigned kTickData = 12;
constexpr size_t kTickWireEntry = 16;
constexpr uint32_t kTickDataType = 0x53;
constexpr uint16_t kNoticeClearsSubscriptions = 1;

// The code of a single-security packet (byte 29 already 0).
std::string SecurityCode(const uint8_t* packet)
{
    // Reads at most bytes 20 to 29; with byte 29 zeroed, a full field gives 9 characters.
    const char* code = reinterpret_cast<const char*>(packet + 20);
    return std::string(code, strnlen(code, 10));
}

// Ties a type's data code to the host's kind and to the wire size of one record, which divides the
// payload into a count.
struct BarKind {
    unsigned data;
    uint32_t kind;
    size_t recordSize;
};
constexpr BarKind kBarKinds[] = {
    {1, DRIVER_DATA_MIN1, 28}, {2, DRIVER_DATA_MIN5, 28},        {3, DRIVER_DATA_DAY, 28},
    {4, DRIVER_DATA_EXRIGHTS_SEC, 20}, {5, DRIVER_DATA_BASE, 4},
};

// withLength decides whether the host gets the unpacked size or 0; marks decides whether the code
// and type are recorded as delivered.
struct InfoKind {
    uint16_t type;
    uint32_t kind;
    bool withLength;
    bool marks;
};
constexpr InfoKind kInfoKinds[] = {
    {50042, DRIVER_DATA_EXRIGHTS, false, false}, {50052, DRIVER_DATA_FINANCE, false, false},
    {50062, DRIVER_DATA_F10, true, true},        {50072, DRIVER_DATA_BLOCK, true, false},
    {50082, DRIVER_DATA_NEWSLIST, true, true},   {50092, DRIVER_DATA_NEWS, true, true},
    {50102, DRIVER_DATA_MINELIST, true, true},   {50112, DRIVER_DATA_MINEDATA, true, true},
};
constexpr uint16_t kExRightsBlockType = 50042;
constexpr uint16_t kFinanceBlockType = 50052;

} // namespace

PacketResult HistoryDecoder::DeliverTickBlock(uint8_t* packet, size_t length)
{
    if (length < 18)
        return PacketResult::malformed;
    const uint16_t type = LoadU16(packet + 16);
    const unsigned data = TypeDataCode(type);
    if (data != kMinuteData && data != kTickData)
        return PacketResult::handled;
    if (length < kSecurityPacketHead)
        return PacketResult::malformed;
    const size_t bytes = length - kSecurityPacketHead;
    const size_t n = bytes / kTickWireEntry;
    // Entries must fill the payload exactly: a packet of 62 bytes leaves 32 and gives n = 2, while
    // one of 70 leaves 40 and is passed over unmarked.
    if (bytes % kTickWireEntry != 0 || n == 0)
        return PacketResult::handled;
    // Each 16-byte entry grows to 52 bytes behind a head entry: it must fit.
    if (n + 1 > (HostLink::kOutputCapacity - sizeof(RCV_DATA)) / sizeof(DriverTickEntry))
        return PacketResult::malformed;
    packet[29] = 0;
    uint8_t* out = host.Output();
    const size_t size = sizeof(RCV_DATA) + (n + 1) * sizeof(DriverTickEntry);
    // The buffer may still hold an earlier block, so this supplies the zeros after the code and
    // behind the 16 wire bytes of each entry.
    std::memset(out, 0, size);
    RCV_DATA head{};
    head.dataType = kTickDataType;
    head.count = static_cast<uint32_t>(n + 1);
    std::memcpy(out, &head, sizeof head);
    uint8_t* entries = out + sizeof(RCV_DATA);
    // The head entry carries 0xFFFFFFFF and the code at offset 4; the ticks follow from entry 1,
    // which is why the count is n + 1.
    StoreU32(entries, 0xFFFFFFFFu);
    std::memcpy(entries + 4, packet + 20, strnlen(reinterpret_cast<const char*>(packet + 20), 10));
    for (size_t i = 0; i < n; ++i)
        std::memcpy(entries + (i + 1) * sizeof(DriverTickEntry), packet + kSecurityPacketHead + i * kTickWireEntry,
                    kTickWireEntry);
    DriverDataBlock block{};
    block.kind = DRIVER_DATA_TICKS;
    block.count = static_cast<uint32_t>(n + 1);
    block.typeCode = type;
    block.data = out;
    host.Deliver(block);
    subscriptions.MarkDelivered(SecurityCode(packet), type);
    return PacketResult::handled;
}

PacketResult HistoryDecoder::OnHistoryPush(uint8_t* packet, size_t length)
{
    if (length < 18)
        return PacketResult::malformed;
    const uint16_t type = LoadU16(packet + 16);
    // Must come before byte 29 is zeroed: in an information packet that byte lies inside the
    // 20-byte field at 18.
    if (type >= kFirstInfoType)
        return DeliverInfoPacket(packet, length);
    if (length < kSecurityPacketHead)
        return PacketResult::malformed;
    packet[29] = 0;
    // Marked even when no row of the table matches and nothing is delivered.
    subscriptions.MarkDelivered(SecurityCode(packet), type);
    const unsigned data = TypeDataCode(type);
    for (const BarKind& k : kBarKinds) {
        if (k.data != data)
            continue;
        DriverDataBlock block{};
        std::memcpy(block.code, packet + 20, 9);
        block.kind = k.kind;
        // A trailing partial record is left out: a packet of 100 bytes leaves 70, which is 2 bars
        // of 28.
        block.count = static_cast<uint32_t>((length - kSecurityPacketHead) / k.recordSize);
        block.typeCode = type;
        block.data = packet + kSecurityPacketHead;
        host.Deliver(block);
        break;
    }
    return PacketResult::handled;
}

PacketResult HistoryDecoder::DeliverInfoPacket(const uint8_t* packet, size_t length)
{
    // Without a whole head the fragment is unusable, so the payload collected so far is given up
    // too.
    if (length < kInfoPacketHead) {
        info.Clear();
        return PacketResult::malformed;
    }
    size_t unpacked = 0;
    const InfoReassembler::Step step =
        info.Add(packet + kInfoPacketHead, length - kInfoPacketHead, LoadU32(packet + 42), LoadU32(packet + 38), unpack,
                 unpackCapacity, unpacked);
    switch (step) {
    case InfoReassembler::Step::waiting:
        return PacketResult::handled;
    case InfoReassembler::Step::dropped:
        return PacketResult::dropped;
    case InfoReassembler::Step::malformed:
        return PacketResult::malformed;
    case InfoReassembler::Step::complete:
        break;
    }
    const uint16_t type = LoadU16(packet + 16);
    for (const InfoKind& k : kInfoKinds) {
        if (k.type != type)
            continue;
        DriverDataBlock block{};
        std::memcpy(block.code, packet + 18, 9);
        block.kind = k.kind;
        block.count = 1;
        block.typeCode = type;
        block.byteLength = k.withLength ? static_cast<uint32_t>(unpacked) : 0;
        block.data = unpack;
        // Recorded before the host's call, so code running inside that call already sees the
        // delivery.
        if (type == kExRightsBlockType)
            subscriptions.SetExRightsReceived();
        if (type == kFinanceBlockType)
            subscriptions.SetFinanceReceived();
        if (k.marks)
            subscriptions.MarkDelivered(std::string(block.code, strnlen(block.code, 9)), type);
        host.Deliver(block);
        break;
    }
    return PacketResult::handled;
}

PacketResult HistoryDecoder::NoticeHandler(const uint8_t* packet, size_t length)
{
    if (length < kNoticePacketHead)
        return PacketResult::malformed;
    if (length == kNoticePacketHead)
        return PacketResult::handled;
    const uint32_t entries = LoadU32(packet + 18);
    size_t at = kNoticePacketHead;
    for (uint32_t i = 0; i < entries; ++i) {
        // The subtraction cannot wrap: at starts at 22, below length here, and grows only by
        // amounts checked against what is left. With length 40, one entry head leaves at most 6
        // bytes of payload.
        if (length - at < kNoticeEntryHead)
            return PacketResult::malformed;
        const uint16_t kind = LoadU16(packet + at);
        const uint16_t subKind = LoadU16(packet + at + 2);
        const uint32_t size = LoadU32(packet + at + 4);
        const uint32_t packed = LoadU32(packet + at + 8);
        at += kNoticeEntryHead;
        if (size > length - at)
            return PacketResult::malformed;
        size_t textLength = 0;
        if (packed) {
            if (size == 0)
                return PacketResult::handled;
            // One byte stays free for the zero after the text.
            const UnpackResult r = UnpackPayload(packet + at, size, unpack, unpackCapacity - 1, textLength);
            if (r != UnpackResult::ok)
                return PacketResult::dropped;
        } else {
            if (size >= unpackCapacity)
                return PacketResult::malformed;
            std::memcpy(unpack, packet + at, size);
            textLength = size;
        }
        unpack[textLength] = 0;
        at += size;
        // This kind acts on the subscriptions and is not passed to the host; its payload is still
        // checked and stepped over first.
        if (kind == kNoticeClearsSubscriptions) {
            subscriptions.ClearSubscriptions();
            continue;
        }
        // The text points into unpack, which the next entry overwrites, so it holds only during
        // the call.
        DriverNoticeBlock block{};
        block.kind = kind;
        block.subKind = subKind;
        block.packed = packed;
        block.textLength = static_cast<uint32_t>(textLength);
        block.text = reinterpret_cast<char*>(unpack);
        host.Notice(block);
    }
    return PacketResult::handled;
}

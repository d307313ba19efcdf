// The data driver's reading of a quote server's stream, in two ways (the top
// bit of the first byte chooses; the rest of it seeds the read sizes):
// - a damaged stream: the bytes after the first arrive in reads of 1 to 16
//   bytes, are cut into frames, and every frame goes through the session's
//   dispatch to the login, quote, history, information and notice decoders;
// - whole, well-framed packets with damaged payloads: the input describes
//   quote, information, notice and raw packets, each built with its length
//   word right and a payload packed the protocol's way, then damaged (size
//   word replaced, shrunk or grown, a byte changed, cut short, trailing junk)
//   and dispatched as the session does, counted as it counts them.
// The host's callback reads every byte each block says it holds. One session
// serves all inputs (a fresh one per input spends the run on its 12 MB of
// buffers): what was delivered and any payload being collected are
// forgotten before each input, the quote store is kept.

#include "FuzzSupport.h"

#include "feedlink/core/FeedSession.h"
#include "feedlink/core/FrameReader.h"
#include "feedlink/core/InfoReassembler.h"
#include "feedlink/core/PacketHead.h"
#include "feedlink/core/WireBytes.h"
#include "tests/feedlink/BlockDataSize.h"
#include "tests/feedlink/WirePackets.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

volatile uint8_t g_sink;

void Touch(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    uint8_t x = 0;
    for (size_t i = 0; i < size; ++i)
        x ^= p[i];
    g_sink = x;
}

int32_t Host(uint32_t message, void* data)
{
    if (message == DRIVER_MSG_LOGIN) {
        Touch(data, std::strlen(static_cast<const char*>(data)) + 1);
    } else if (message == DRIVER_MSG_NOTICE) {
        DriverNoticeBlock n;
        std::memcpy(&n, data, sizeof n);
        Touch(n.text, size_t{n.textLength} + 1);
    } else if (message == DRIVER_MSG_DATA) {
        DriverDataBlock b;
        std::memcpy(&b, data, sizeof b);
        const size_t size = (BlockHasDataHead(b) ? sizeof(RCV_DATA) : 0) + BlockRecordBytes(b);
        Touch(b.data, size);
    }
    return 1;
}

class Dispatch : public FrameSink {
public:
    explicit Dispatch(FeedSession& s) : session(s) {}
    bool DeliverFrame(const uint8_t* frame, size_t length) override
    {
        packet.assign(frame, frame + length);
        const PacketResult r = session.DispatchPacket(packet.data(), packet.size());
        // A run of dropped packets is where the session would make the connection anew.
        return !session.Drops().Count(r, packet.data(), packet.size());
    }
    void EndOfBatch() override {}

    FeedSession& session;
    std::vector<uint8_t> packet;
};

FeedSession& Session()
{
    static FeedSession& session = []() -> FeedSession& {
        static FeedSession s;
        DriverDescriptor d{};
        d.size = sizeof d;
        d.hostKind = kDriverHostKind;
        d.hostVersion = kDriverHostVersion;
        d.callback = Host;
        s.SetDescriptor(d);
        s.Drops().SetSink([](const std::string&) {});
        return s;
    }();
    return session;
}

void FeedStream(uint32_t seed, const uint8_t* stream, size_t length, Dispatch& dispatch)
{
    // A small reader, so that length words above its capacity are easy to reach.
    FrameReader reader(65536);
    size_t at = 0;
    while (at < length) {
        seed = seed * 1103515245u + 12345u;
        size_t room = 0;
        uint8_t* p = reader.ReadRoom(room);
        const size_t n = std::min({room, size_t{1} + (seed >> 16) % 16, length - at});
        std::memcpy(p, stream + at, n);
        reader.Commit(n);
        at += n;
        if (reader.CutFrames(dispatch) != FrameReader::Cut::waiting)
            break; // the connection would be dropped here
    }
}

// Packs the quickest way, with one encoder for the run: the decoder reads
// any level alike.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& data)
{
    static PayloadPacker packer;
    return packer.Pack(data);
}

// Spoils a packed payload the way `how` and `value` say.
void Damage(std::vector<uint8_t>& payload, uint8_t how, uint32_t value)
{
    const auto sizeWord = [&](uint32_t word) {
        if (payload.size() >= 4)
            wire::Put32(payload, 0, word);
    };
    const uint32_t word = payload.size() >= 4 ? LoadU32(payload.data()) : 0;
    switch (how % 8) {
    case 1: sizeWord(value); break;
    case 2: sizeWord(word - std::min(word, value % 4096)); break; // less than carried
    case 3: sizeWord(word + value % 4096); break;                  // more than carried
    case 4:
        if (!payload.empty())
            payload[value % payload.size()] ^= static_cast<uint8_t>((value >> 24) | 1);
        break;
    case 5: payload.resize(payload.size() - std::min<size_t>(payload.size(), value % 64 + 1)); break;
    case 6: payload.insert(payload.end(), value % 64 + 1, 0xA5); break;
    case 7:
        sizeWord(value);
        if (!payload.empty())
            payload[(value >> 8) % payload.size()] ^= 0x5A;
        break;
    default: break;
    }
}

// Each packet: u8 what, u8 damage, u16 body size, u32 value, then the body.
// At most kMostPackets of them, so that packing keeps each input quick.
void FeedPackets(fuzz::InputReader& in, Dispatch& dispatch)
{
    static constexpr uint32_t kRawCommands[] = {kCommandLoginReply, kCommandData, kCommandPush, kCommandResult};
    static constexpr int kMostPackets = 32;
    for (int n = 0; n < kMostPackets && in.RestSize() > 0; ++n) {
        const uint8_t what = in.Byte();
        const uint8_t how = in.Byte();
        const size_t size = std::min<size_t>(in.Byte() | size_t{in.Byte()} << 8, in.RestSize());
        const uint32_t value = in.U32();
        std::vector<uint8_t> body(in.Rest(), in.Rest() + std::min(size, in.RestSize()));
        for (size_t i = 0; i < body.size(); ++i)
            in.Byte();
        const unsigned variant = (what >> 2) & 0xF;
        std::vector<std::vector<uint8_t>> packets;
        switch (what & 3) {
        case 0: { // quotes of a group (4 is none) in record mode 0 to 3, whole records unless asked
            if (!(what & 0x40))
                body.resize(body.size() / sizeof(QuoteWireRecord) * sizeof(QuoteWireRecord));
            std::vector<uint8_t> payload = Pack(body);
            Damage(payload, how, value);
            const uint16_t type = static_cast<uint16_t>(10051 + 1000 * (variant % 4));
            packets.push_back(wire::QuotePacket(type, static_cast<uint16_t>((what >> 4) & 3), payload));
            break;
        }
        case 1: { // an information payload in one or two fragments, its CRC checked or not
            std::vector<uint8_t> payload = Pack(body);
            Damage(payload, how, value);
            const uint16_t type = static_cast<uint16_t>(50042 + 10 * (variant % 8));
            const uint32_t crc = (what & 0x40) ? Crc32(payload.data(), payload.size()) : 0;
            const size_t cut = (what & 0x80) ? payload.size() / 2 : payload.size();
            const auto total = static_cast<uint32_t>(payload.size());
            packets.push_back(wire::InfoFragment(type, "SH600000", crc, total, payload.data(), cut));
            if (cut < payload.size())
                packets.push_back(
                    wire::InfoFragment(type, "SH600000", crc, total, payload.data() + cut, payload.size() - cut));
            break;
        }
        case 2: { // one packed notice entry, of any kind
            std::vector<uint8_t> payload = Pack(body);
            Damage(payload, how, value);
            const auto told = static_cast<uint32_t>(payload.size());
            packets.push_back(wire::NoticePacket({{static_cast<uint16_t>(variant % 3), 1, payload, 1, told}}, 1));
            break;
        }
        default: { // a raw packet of a command the session reads: type from the value
            std::vector<uint8_t> p = wire::Packet(kRawCommands[variant % 4], 16);
            wire::Append(p, body);
            if (p.size() >= 18)
                wire::Put16(p, 16, static_cast<uint16_t>(value));
            packets.push_back(std::move(p));
            break;
        }
        }
        // Each packet a whole frame, its length word right.
        for (const std::vector<uint8_t>& p : packets)
            if (!dispatch.DeliverFrame(p.data(), p.size()))
                return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t first = in.Byte();
    FeedSession& session = Session();
    session.ResetSubscriptions(0);
    session.ClearInfoReassembly();
    session.Drops().NewConnection();
    Dispatch dispatch(session);
    if (first & 0x80)
        FeedPackets(in, dispatch);
    else
        FeedStream(first, in.Rest(), in.RestSize(), dispatch);
    return 0;
}

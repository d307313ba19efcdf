// The data driver's reading of a quote server's stream: the bytes after the
// first arrive in reads of 1 to 16 bytes (the first byte seeds the sizes),
// are cut into frames, and every frame goes through the session's dispatch to
// the login, quote, history, information and notice decoders. The host's
// callback reads every byte each block says it holds. One session serves all
// inputs (a fresh one per input spends the run on its 12 MB of buffers): what
// was delivered and any payload being collected are forgotten before each
// input, the quote store is kept.

#include "FuzzSupport.h"

#include "feedlink/core/FeedSession.h"
#include "feedlink/core/FrameReader.h"
#include "tests/feedlink/BlockDataSize.h"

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
        return session.DispatchPacket(packet.data(), packet.size()) != PacketResult::malformed;
    }
    void EndOfBatch() override {}

    FeedSession& session;
    std::vector<uint8_t> packet;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    uint32_t seed = in.Byte();
    const uint8_t* stream = in.Rest();
    const size_t length = in.RestSize();

    static FeedSession& session = [] () -> FeedSession& {
        static FeedSession s;
        DriverDescriptor d{};
        d.size = sizeof d;
        d.hostKind = kDriverHostKind;
        d.hostVersion = kDriverHostVersion;
        d.callback = Host;
        s.SetDescriptor(d);
        return s;
    }();
    session.ResetSubscriptions(0);
    session.ClearInfoReassembly();
    // A small reader, so that length words above its capacity are easy to reach.
    FrameReader reader(65536);
    Dispatch dispatch(session);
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
    return 0;
}

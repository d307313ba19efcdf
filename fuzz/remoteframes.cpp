// The remote alert link's frames as either end receives them: the bytes go
// to the frame cutter in pieces whose sizes the input's first bytes choose,
// against the server's check (frames under 513 bytes) or the client's (a
// 14-byte head at least) with the 65536-byte buffer, and every frame cut is
// read as the client reads a server's frame (login result, alert list).

#include "FuzzSupport.h"

#include "alerts/remote/FrameCutter.h"
#include "alerts/remote/RemoteAlertProtocol.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool server = data[0] & 1;
    const size_t piece = 1 + data[1] % 64 * 137;
    data += 2;
    size -= 2;
    constexpr size_t kCapacity = 65536;
    std::string buffer;
    SFrameHandlers handlers;
    handlers.isValidHead = [server](std::string_view head) {
        const uint32_t length = ReadU32LE(head.data());
        return server ? length < 513 : length >= kRemoteFrameHeadSize;
    };
    size_t counted = 0;
    handlers.onFrame = [&counted](std::string_view frame) {
        const SRemoteServerFrame decoded = DecodeRemoteServerFrame(frame);
        counted += decoded.records.size();
        for (const SRemoteAlertRecord& record : decoded.records)
            counted += RemoteRecordCode(record).size() + RemoteRecordConditionGbk(record).size();
        return true;
    };
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        if (buffer.size() + n > kCapacity)
            break; // the connection is closed
        buffer.append(reinterpret_cast<const char*>(data) + at, n);
        const FrameCutResult result = CutFrames(buffer, kCapacity, handlers);
        if (result == FrameCutResult::refused || result == FrameCutResult::badLength)
            break;
    }
    return counted == static_cast<size_t>(-1);
}

/*
 * Walks the buffer with a read position, hands whole frames to the handlers and erases everything
 * consumed in one go at the end. The handlers get views into the buffer itself, valid only during
 * the call. A frame that is refused or stopped stays at the front.
 */
#include "alerts/remote/FrameCutter.h"

FrameCutResult CutFrames(std::string& buffer, size_t capacity, const SFrameHandlers& handlers)
{
    size_t pos = 0;
    bool handed = false;
    FrameCutResult result = FrameCutResult::waiting;
    while (buffer.size() - pos >= 4) {
        const char* front = buffer.data() + pos;
        const uint32_t length = ReadU32LE(front);
        if (length == kKeepAliveLength) {
            pos += 4;
            continue;
        }
        if (length < kMinFrameLength || length > capacity) {
            result = FrameCutResult::badLength;
            break;
        }
        const size_t held = buffer.size() - pos;
        if (held < kMinFrameLength)
            break;
        // Asked as soon as 8 bytes are there, so a bad head is refused without waiting for the
        // body. An incomplete frame is asked about again on the next call.
        if (handlers.isValidHead && !handlers.isValidHead(std::string_view(front, held))) {
            result = FrameCutResult::refused;
            break;
        }
        if (held < length)
            break;
        if (handlers.onFrame && !handlers.onFrame(std::string_view(front, length))) {
            result = FrameCutResult::stopped;
            break;
        }
        // A handler that emptied the buffer (the connection was reset) ends the cutting.
        if (buffer.size() < pos + length)
            return FrameCutResult::stopped;
        handed = true;
        pos += length;
    }
    buffer.erase(0, pos);
    // Runs after the erase; keep-alives alone don't trigger it.
    if (handed && result == FrameCutResult::waiting && handlers.onFramesProcessed)
        handlers.onFramesProcessed();
    return result;
}

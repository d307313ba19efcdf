#pragma once
// Cuts length-prefixed frames off the front of a receive buffer. Every frame
// begins with its whole length (u32, little-endian, the word included); a
// length of 4 is a keep-alive that carries nothing. A length word below 8
// (other than 4) or above the buffer's capacity can never make a frame: such
// a stream is out of step and the cutting stops with an error, so that the
// connection is closed rather than left waiting for ever.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr uint32_t kKeepAliveLength = 4;
inline constexpr uint32_t kMinFrameLength = 8;

inline uint32_t ReadU32LE(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}
inline uint16_t ReadU16LE(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}
inline void WriteU32LE(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void WriteU16LE(char* p, uint16_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

struct SFrameHandlers {
    // The front of the buffer (at least 8 bytes, its length word checked): FALSE refuses it.
    std::function<bool(std::string_view head)> isValidHead;
    // A whole frame: FALSE leaves it in the buffer and stops the cutting.
    std::function<bool(std::string_view frame)> onFrame;
    // After one or more frames, once nothing whole is left.
    std::function<void()> onFramesProcessed;
};

enum class FrameCutResult { waiting, refused, badLength, stopped };

// Hands every whole frame at the front of `buffer` on and removes it; what
// is left is the start of a frame still arriving.
FrameCutResult CutFrames(std::string& buffer, size_t capacity, const SFrameHandlers& handlers);

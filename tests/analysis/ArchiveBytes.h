/*
 * Builds strings of raw bytes: F32 copies a float's bits into an integer for U32, which splits it
 * low byte first for Bytes.
 */
#pragma once
// Hand-built little-endian byte tables of the archive tests.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace archive_bytes {

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += char(b);
    return out;
}

inline std::string U32(uint32_t v)
{
    // 0x01020304 becomes 04 03 02 01.
    return Bytes({int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff), int(v >> 24)});
}

inline std::string F32(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
}

} // namespace archive_bytes

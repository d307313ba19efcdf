#pragma once
// Little-endian numbers appended to and read from the byte strings of the
// exchange files (ex-rights and finance files). Readers check the length
// before they read at an offset.

#include <cstdint>
#include <string>
#include <string_view>

inline void AppendU16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

inline void AppendU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

inline uint16_t U16At(std::string_view b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

inline uint32_t U32At(std::string_view b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}

// The two-byte count of a file head, rewritten once the blocks are known.
inline void SetU16At(std::string& b, size_t at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

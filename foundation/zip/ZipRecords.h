#pragma once
// Little-endian fields of the zip records, and the record signatures and
// sizes both sides use.

#include <cstdint>
#include <string>

namespace zipfmt {

constexpr uint32_t kLocalSig = 0x04034B50;
constexpr uint32_t kCentralSig = 0x02014B50;
constexpr uint32_t kEndSig = 0x06054B50;
constexpr uint32_t kDescriptorSig = 0x08074B50;
constexpr size_t kLocalSize = 30;
constexpr size_t kCentralSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kDescriptorSize = 16;
constexpr size_t kChunk = 16384;

inline uint16_t Get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void Put16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}
inline void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// DOS date (high half) and time (low half) of a China wall-clock time; years
// outside 1980..2107 are held at the nearest end.
uint32_t DosDateTimeFromUtc(int64_t utcSeconds);
int64_t UtcFromDosDateTime(uint32_t dosDateTime);

} // namespace zipfmt

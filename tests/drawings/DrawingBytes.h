#pragma once
// Hand-made drawing files: little-endian fields and the archive's text
// prefix written one by one, so a test states the bytes a file holds.

#include "platform/text/Gbk.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace drawtest {

class CBytes {
public:
    CBytes& U16(uint16_t v) { return Raw(&v, 2); }
    CBytes& U32(uint32_t v) { return Raw(&v, 4); }
    CBytes& F32(float v) { return Raw(&v, 4); }
    // A text in the archive form: its GBK bytes after a one-byte length.
    CBytes& Text(const std::string& utf8)
    {
        const std::string gbk = Utf8ToGbk(utf8);
        bytes.push_back(static_cast<char>(gbk.size()));
        bytes += gbk;
        return *this;
    }
    CBytes& Zeros(size_t n)
    {
        bytes.append(n, '\0');
        return *this;
    }
    CBytes& Append(const std::string& more)
    {
        bytes += more;
        return *this;
    }
    std::string bytes;

private:
    CBytes& Raw(const void* p, size_t n)
    {
        bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
};

// One anchor of an object record: value, bar position, time, precise x, y.
inline void Anchor(CBytes& b, float value, float bar, uint32_t time, float x, float y)
{
    b.F32(value).F32(bar).U32(time).F32(x).F32(y);
}

// A trend line of SH600000's day chart with its alert switch off and its
// ray option on.
inline std::string TrendLineRecord(bool flagsWord)
{
    CBytes b;
    b.U16(1).U16(1).U32(2).U32(12);
    Anchor(b, 10.5f, 3, 1704931200u, 33, 89.5f);
    Anchor(b, 12.25f, 9, 1705449600u, 93, 87.75f);
    b.U32(4).F32(0).F32(0).F32(0).F32(0);
    b.U32(2).U32(0).U32(1);
    b.U32(0x0000FF00).U32(2).U32(1);
    if (flagsWord)
        b.U32(4);
    return b.bytes;
}

// A text with its own font and two lines.
inline std::string TextRecord(bool flagsWord)
{
    CBytes b;
    b.U16(1).U16(1).U32(2).U32(1);
    Anchor(b, 20, 4, 1705017600u, 43, 80);
    Anchor(b, 18, 6, 1705276800u, 63, 82);
    b.U32(0);
    b.U32(1);
    b.U32(static_cast<uint32_t>(-14)).U32(0).U32(0).U32(0).U32(700);
    b.bytes += std::string("\0\0\0\x86\0\0\0\0", 8);
    const std::string face = Utf8ToGbk("宋体");
    b.bytes += face;
    b.Zeros(32 - face.size());
    b.Text("主力\r\n建仓");
    b.U32(0);
    b.U32(0x00FF0000).U32(1).U32(0);
    if (flagsWord)
        b.U32(0);
    return b.bytes;
}

// A five-wave line with its wave letters on.
inline std::string FiveWaveRecord(bool flagsWord)
{
    CBytes b;
    b.U16(1).U16(1).U32(6).U32(9);
    const float values[6] = {10, 13, 11, 16, 15, 18};
    for (int i = 0; i < 6; ++i)
        Anchor(b, values[i], static_cast<float>(2 * i), 1704672000u + 86400u * 2 * i, 3.0f + 20 * i, 100 - values[i]);
    b.U32(0);
    b.U32(2).U32(1).U32(0);
    b.U32(0x000099FF).U32(1).U32(0);
    if (flagsWord)
        b.U32(0);
    return b.bytes;
}

// The golden-section defaults: five levels, all shown.
inline std::string GoldenDefaultsRecord(bool flagsWord)
{
    CBytes b;
    b.U16(1).U16(1).U32(24).U32(0x00FFFF00).U32(1).U32(2);
    if (flagsWord)
        b.U32(0);
    b.U32(5).F32(0.191f).F32(0.382f).F32(0.5f).F32(0.618f).F32(0.809f);
    b.U32(7).U32(0).U32(0).U32(1).U32(1).U32(1).U32(1).U32(1);
    return b.bytes;
}

// A whole drawing file of the version: one chart (SH600000, day, "MAIN")
// with the three objects, the golden-section defaults and, from version 2
// on, the default colour.
inline std::string DrawingFile(uint16_t version, const std::string& code = "SH600000")
{
    const bool flags = version >= 3;
    CBytes b;
    b.U16(version).U16(1).U16(1).U16(version).U16(508).U16(1).U32(1705000000u).U32(1).U32(1);
    b.U16(1).U16(1).U16(8).Text("MAIN").U32(1).Text(code).U32(3);
    b.Append(TrendLineRecord(flags)).Append(TextRecord(flags)).Append(FiveWaveRecord(flags));
    b.U32(1).Append(GoldenDefaultsRecord(flags));
    if (version >= 2)
        b.U32(0x00123456);
    return b.bytes;
}

} // namespace drawtest

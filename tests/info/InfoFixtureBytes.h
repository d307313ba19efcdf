#pragma once
// Hand-made archive files for the note and link stores: little-endian
// fields written one by one, texts with their one-byte length (GBK bytes).

#include "platform/text/Gbk.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

struct InfoBytes {
    std::string b;
    InfoBytes& u16(uint16_t v)
    {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
        return *this;
    }
    InfoBytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    InfoBytes& str(const std::string& utf8)
    {
        const std::string gbk = Utf8ToGbk(utf8);
        b += static_cast<char>(gbk.size());
        b += gbk;
        return *this;
    }
    // subversion, version, kind, state, save time, count
    InfoBytes& header(uint16_t version, uint16_t kind, uint32_t saveTime, uint32_t count)
    {
        return u16(1).u16(version).u16(kind).u16(1).u32(saveTime).u32(count);
    }
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

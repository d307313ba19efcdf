#pragma once
// The bytes of a news or info-mine index file (.lst) as the quote server
// delivers it: 128-byte records, little-endian, with bytes the program does
// not read filled with a marker.

#include "info/InfoIndexRecord.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct SItem {
    uint32_t offset, length, time;
    std::string type, title; // GBK bytes
};

inline std::string IndexBytes(const std::vector<SItem>& items)
{
    std::string bytes;
    for (const SItem& item : items) {
        std::string r(kInfoIndexRecordSize, '\0');
        auto put = [&r](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                r[at + i] = char(v >> (8 * i));
        };
        put(0, 0xDEADBEEF); // bytes the program does not read
        put(4, item.offset);
        put(8, item.length);
        put(12, item.time);
        std::memcpy(&r[33], item.type.data(), std::min<size_t>(item.type.size(), 17));
        std::memcpy(&r[50], item.title.data(), std::min<size_t>(item.title.size(), 78));
        bytes += r;
    }
    return bytes;
}

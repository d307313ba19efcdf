/*
 * Joins fragments in one buffer until the announced total is reached, then checks the CRC and
 * unpacks; each outcome but waiting empties the buffer for the next payload.
 */
#include "feedlink/core/InfoReassembler.h"

#include "feedlink/core/PackedPayload.h"

#include <zlib.h>

#include <algorithm>

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

InfoReassembler::Step InfoReassembler::Add(const uint8_t* fragment, size_t size, uint32_t total, uint32_t crc,
                                           uint8_t* out, size_t capacity, size_t& unpacked)
{
    unpacked = 0;
    // With total 100 and 60 bytes held, 40 more fit and a fragment of 41 is malformed. The min
    // keeps the subtraction from wrapping when more is held than this total.
    if (total > kMaxPayload || size > total - std::min<size_t>(total, m_collected.size())) {
        Clear();
        return Step::malformed;
    }
    m_collected.insert(m_collected.end(), fragment, fragment + size);
    if (m_collected.size() < total)
        return Step::waiting;
    if (crc != 0 && Crc32(m_collected.data(), m_collected.size()) != crc) {
        Clear();
        return Step::dropped;
    }
    const UnpackResult r = UnpackPayload(m_collected.data(), m_collected.size(), out, capacity, unpacked);
    Clear();
    return r == UnpackResult::ok ? Step::complete : Step::dropped;
}

#pragma once
// Collects the fragments of one packed information payload (finance and
// ex-rights blocks, F10 text, block text, news, info-mine), checks its CRC-32
// and unpacks it. One payload at a time; fragments of two payloads must not
// interleave. The payload's announced length is capped, so a peer can't make
// the driver collect without end.

#include "feedlink/core/PacketResult.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class InfoReassembler {
public:
    // The most packed bytes one payload may announce.
    static constexpr size_t kMaxPayload = 5242880;

    enum class Step {
        complete,  // the payload is whole, checked and unpacked
        waiting,   // more fragments to come
        dropped,   // CRC mismatch, or a payload that does not unpack into the room; collection emptied
        malformed, // lengths that contradict the packet or the caps; collection emptied
    };

    // Adds one fragment of a payload of `total` packed bytes whose CRC-32 is
    // `crc` (0: not checked). When complete, unpacks into out[0, capacity) and
    // sets `unpacked`.
    Step Add(const uint8_t* fragment, size_t size, uint32_t total, uint32_t crc, uint8_t* out, size_t capacity,
             size_t& unpacked);
    void Clear() { m_collected.clear(); }
    size_t Collected() const { return m_collected.size(); }

private:
    std::vector<uint8_t> m_collected;
};

// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value and final XOR 0xFFFFFFFF).
uint32_t Crc32(const uint8_t* data, size_t size);

#pragma once
// The packed form every compressed payload of the protocol shares: u32 at 0 =
// unpacked length + 9, bytes 4 to 8 the five LZMA property bytes, from byte 9
// the raw LZMA stream to the end of the payload. Unpacked in one call with the
// LZMA SDK decoder into a buffer the caller reserved.
//
// Every failure here is the payload's own: the frame around it was whole, so
// the caller drops the packet and the connection stays (docs/feed-protocol.md).

#include <cstddef>
#include <cstdint>

enum class UnpackResult {
    ok,
    // The unpacked length claimed is larger than the room given.
    tooLarge,
    // The payload is shorter than its own head, or its length word is.
    malformed,
    // The stream does not decode to exactly the length it claims: it fails,
    // ends before it, or carries more.
    corrupt,
};

// The wrapper's head: length word and property bytes.
inline constexpr size_t kPackedPayloadHead = 9;

// Unpacks `size` bytes at `payload` into `out` (room for `capacity` bytes);
// `length` receives the unpacked length on success. Nothing outside
// out[0, capacity) is written.
UnpackResult UnpackPayload(const uint8_t* payload, size_t size, uint8_t* out, size_t capacity, size_t& length);

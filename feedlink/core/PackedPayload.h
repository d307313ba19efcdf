#pragma once
// The packed form every compressed payload of the protocol shares: u32 at 0 =
// unpacked length + 9, bytes 4 to 8 the five LZMA property bytes, from byte 9
// the raw LZMA stream to the end of the payload. Unpacked in one call with the
// LZMA SDK decoder into a buffer the caller reserved.

#include <cstddef>
#include <cstdint>

enum class UnpackResult {
    ok,
    // The unpacked length is larger than the buffer, or the payload is too short
    // for its own head: the sender broke the format.
    tooLarge,
    malformed,
    // The stream does not decode to the length it claims.
    corrupt,
};

// The wrapper's head: length word and property bytes.
inline constexpr size_t kPackedPayloadHead = 9;

// Unpacks `size` bytes at `payload` into `out` (room for `capacity` bytes);
// `length` receives the unpacked length on success. Nothing outside
// out[0, capacity) is written.
UnpackResult UnpackPayload(const uint8_t* payload, size_t size, uint8_t* out, size_t capacity, size_t& length);

// True when the result means the peer sent something that does not fit the
// format or the buffers, as opposed to a stream that merely fails to decode.
inline bool IsFormatViolation(UnpackResult r) { return r == UnpackResult::tooLarge || r == UnpackResult::malformed; }

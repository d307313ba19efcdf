#pragma once
// Byte buffers in and out of the code codec, for its tests.

#include "formula/core/FmlCodec.h"

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The plain (unscrambled) block of the input.
inline Bytes QlzCompress(const Bytes& in)
{
    Bytes out(FmlCompressBound(in.size()));
    out.resize(FmlQlzCompress(in.data(), in.size(), out.data(), out.size()));
    return out;
}

// A scrambled block decoded into a destination of capacity bytes; the
// decoded bytes, or nothing when the block is refused.
inline Bytes Decode(const Bytes& block, size_t capacity)
{
    Bytes out(capacity);
    size_t n = FmlDeUnCompress(block.data(), block.size(), out.data(), out.size());
    out.resize(n);
    return out;
}

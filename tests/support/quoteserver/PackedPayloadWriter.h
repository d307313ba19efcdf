#pragma once
// Packs bytes into the protocol's packed form {u32 unpacked length + 9, the
// five LZMA property bytes, the raw LZMA stream}, with the LZMA SDK encoder,
// for tests, the benchmark and fuzz seeds.

#include <cstdint>
#include <vector>

// `level` 0 to 9 trades packing speed for size (0 is the quickest).
std::vector<uint8_t> PackPayload(const std::vector<uint8_t>& data, int level = 5);

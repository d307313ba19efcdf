#pragma once
// Packs bytes into the protocol's packed form {u32 unpacked length + 9, the
// five LZMA property bytes, the raw LZMA stream}, with the LZMA SDK encoder,
// for tests, the benchmark and fuzz seeds.

#include <cstdint>
#include <vector>

std::vector<uint8_t> PackPayload(const std::vector<uint8_t>& data);

// Packs one payload after another with one encoder made once, at the
// quickest level, for payloads of at most 64 KB: what a fuzz target needs
// to pack every input.
class PayloadPacker {
public:
    PayloadPacker();
    ~PayloadPacker();
    PayloadPacker(const PayloadPacker&) = delete;
    PayloadPacker& operator=(const PayloadPacker&) = delete;

    // Empty when the encoder fails.
    std::vector<uint8_t> Pack(const std::vector<uint8_t>& data);

private:
    void* m_encoder;
};

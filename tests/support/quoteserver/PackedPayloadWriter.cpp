#include "tests/support/quoteserver/PackedPayloadWriter.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include "lzma/LzmaEnc.h"
}

namespace {
void* Alloc(void*, size_t size) { return std::malloc(size); }
void Free(void*, void* address) { std::free(address); }
ISzAlloc g_alloc = {Alloc, Free};

constexpr size_t kHead = 9;

// Room for what the encoder may write: incompressible data grows a little.
SizeT Room(size_t size) { return size + size / 3 + 1024; }

// The length word in front of the property bytes and the stream.
std::vector<uint8_t> Finish(std::vector<uint8_t>& out, size_t unpacked, SizeT streamLength)
{
    const uint32_t word = static_cast<uint32_t>(unpacked + kHead);
    std::memcpy(out.data(), &word, 4);
    out.resize(kHead + streamLength);
    return std::move(out);
}
} // namespace

std::vector<uint8_t> PackPayload(const std::vector<uint8_t>& data)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = 1 << 22;
    // No larger dictionary than the data needs: small payloads pack quickly.
    props.reduceSize = static_cast<UInt32>(data.size());
    SizeT destLen = Room(data.size());
    std::vector<uint8_t> out(kHead + destLen);
    SizeT propsSize = 5;
    const SRes res = LzmaEncode(out.data() + kHead, &destLen, data.data(), data.size(), &props, out.data() + 4,
                                &propsSize, 0, nullptr, &g_alloc, &g_alloc);
    if (res != SZ_OK || propsSize != 5)
        return {};
    return Finish(out, data.size(), destLen);
}

PayloadPacker::PayloadPacker() : m_encoder(LzmaEnc_Create(&g_alloc))
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 0;
    // One dictionary size for every payload, so the encoder's tables are
    // made at the first and kept.
    props.dictSize = 1 << 16;
    if (m_encoder && LzmaEnc_SetProps(m_encoder, &props) != SZ_OK) {
        LzmaEnc_Destroy(m_encoder, &g_alloc, &g_alloc);
        m_encoder = nullptr;
    }
}

PayloadPacker::~PayloadPacker()
{
    if (m_encoder)
        LzmaEnc_Destroy(m_encoder, &g_alloc, &g_alloc);
}

std::vector<uint8_t> PayloadPacker::Pack(const std::vector<uint8_t>& data)
{
    if (!m_encoder)
        return {};
    SizeT destLen = Room(data.size());
    std::vector<uint8_t> out(kHead + destLen);
    SizeT propsSize = 5;
    if (LzmaEnc_WriteProperties(m_encoder, out.data() + 4, &propsSize) != SZ_OK || propsSize != 5)
        return {};
    if (LzmaEnc_MemEncode(m_encoder, out.data() + kHead, &destLen, data.data(), data.size(), 0, nullptr, &g_alloc,
                          &g_alloc) != SZ_OK)
        return {};
    return Finish(out, data.size(), destLen);
}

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
} // namespace

std::vector<uint8_t> PackPayload(const std::vector<uint8_t>& data, int level)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = level;
    props.dictSize = 1 << 22;
    // No larger dictionary than the data needs: small payloads pack quickly.
    props.reduceSize = static_cast<UInt32>(data.size());
    SizeT destLen = data.size() + data.size() / 3 + 1024;
    std::vector<uint8_t> out(9 + destLen);
    SizeT propsSize = 5;
    const SRes res = LzmaEncode(out.data() + 9, &destLen, data.data(), data.size(), &props, out.data() + 4,
                                &propsSize, 0, nullptr, &g_alloc, &g_alloc);
    if (res != SZ_OK || propsSize != 5)
        return {};
    const uint32_t word = static_cast<uint32_t>(data.size() + 9);
    std::memcpy(out.data(), &word, 4);
    out.resize(9 + destLen);
    return out;
}

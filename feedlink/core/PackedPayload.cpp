#include "feedlink/core/PackedPayload.h"

#include "feedlink/core/WireBytes.h"

#include <cstdlib>

extern "C" {
#include "lzma/LzmaDec.h"
}

namespace {

void* SdkAlloc(void*, size_t size) { return std::malloc(size); }
void SdkFree(void*, void* address) { std::free(address); }
ISzAlloc g_alloc = {SdkAlloc, SdkFree};

} // namespace

UnpackResult UnpackPayload(const uint8_t* payload, size_t size, uint8_t* out, size_t capacity, size_t& length)
{
    length = 0;
    if (size < kPackedPayloadHead)
        return UnpackResult::malformed;
    const uint32_t word = LoadU32(payload);
    if (word < kPackedPayloadHead)
        return UnpackResult::malformed;
    const size_t expected = word - kPackedPayloadHead;
    if (expected > capacity)
        return UnpackResult::tooLarge;
    if (expected == 0)
        return UnpackResult::ok;
    SizeT destLen = expected;
    SizeT srcLen = size - kPackedPayloadHead;
    ELzmaStatus status;
    const SRes res = LzmaDecode(out, &destLen, payload + kPackedPayloadHead, &srcLen, payload + 4, LZMA_PROPS_SIZE,
                                LZMA_FINISH_ANY, &status, &g_alloc);
    // A stream that ends (with its end mark) before the claimed length would
    // leave the rest of the buffer as it was: that is no payload either.
    if (res != SZ_OK || destLen != expected)
        return UnpackResult::corrupt;
    length = expected;
    return UnpackResult::ok;
}

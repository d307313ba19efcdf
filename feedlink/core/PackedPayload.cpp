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
    // The stream must end where its length word says: one that ends before
    // would leave the rest of the buffer as it was, and one that goes on past
    // it was cut by a length word that is wrong, so neither is the payload.
    // (A stream without an end mark ends with the range coder's code at 0,
    // which the decoder takes as the end.)
    const SRes res = LzmaDecode(out, &destLen, payload + kPackedPayloadHead, &srcLen, payload + 4, LZMA_PROPS_SIZE,
                                LZMA_FINISH_END, &status, &g_alloc);
    if (res != SZ_OK || destLen != expected)
        return UnpackResult::corrupt;
    length = expected;
    return UnpackResult::ok;
}

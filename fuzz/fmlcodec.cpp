// The formula code codec: a code block from outside decoded; a block that
// decodes is encoded again and must decode to the same bytes.

#include "FuzzSupport.h"

#include "formula/core/FmlCodec.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The destination is exactly as large as the header claims (capped), so
    // a write past it is seen by the sanitizer.
    const size_t claimed = FmlDecodedLength(data, size);
    std::vector<uint8_t> out(claimed > (1u << 20) ? (1u << 20) : claimed);
    const size_t n = FmlDeUnCompress(data, size, out.data(), out.size());
    if (n == 0)
        return 0;
    if (n > out.size())
        abort();
    const std::vector<uint8_t> again = FmlEnCompress(out.data(), n);
    std::vector<uint8_t> back(n);
    if (FmlDeUnCompress(again.data(), again.size(), back.data(), back.size()) != n ||
        std::memcmp(back.data(), out.data(), n) != 0)
        abort();
    return 0;
}

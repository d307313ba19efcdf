#include "chartcore/ui/FormulaBitmapParse.h"

#include <cstdlib>

namespace {

std::int32_t Read32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

} // namespace

bool ParseFormulaBitmap(const std::uint8_t* data, std::size_t size, DibImage& out)
{
    out = DibImage();
    // The sides are checked before the reader runs: a short run-length file
    // may otherwise ask it for a large picture.
    if (!data || size < 26 || size > kFormulaBitmapMaxBytes)
        return false;
    const std::int64_t width = Read32(data + 18);
    const std::int64_t height = std::llabs(static_cast<long long>(Read32(data + 22)));
    if (width <= 0 || height <= 0 || width > kFormulaBitmapMaxSide || height > kFormulaBitmapMaxSide ||
        width * height > kFormulaBitmapMaxPixels)
        return false;
    if (!ParseBmp(data, size, out)) {
        out = DibImage();
        return false;
    }
    return true;
}

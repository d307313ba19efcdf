/*
 * Converts fixed-width, zero-padded GBK fields to UTF-8 strings and back, keeping both directions
 * inside the given width.
 */
#include "securities/FixedGbkField.h"

#include "platform/text/Gbk.h"

#include <cstring>

std::string ReadFixedGbkField(const void* field, size_t width)
{
    const char* p = static_cast<const char*>(field);
    size_t n = 0;
    while (n < width && p[n] != '\0')
        ++n;
    return GbkToUtf8(std::string_view(p, n));
}

void WriteFixedGbkField(void* field, size_t width, const std::string& utf8)
{
    // Without this exit, width - 1 below would wrap round to a huge size_t.
    if (width == 0)
        return;
    std::memset(field, 0, width);
    std::string gbk = GbkTruncateBytes(Utf8ToGbk(utf8), width - 1);
    std::memcpy(field, gbk.data(), gbk.size());
}

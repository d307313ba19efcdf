#pragma once
// Fixed-width text fields of the broker records: GBK bytes, NUL-terminated,
// at most N - 1 of them. A text whose GBK form does not fit is refused and
// the field is left empty: it is never cut or overrun.

#include "platform/text/Gbk.h"

#include <cstring>
#include <string>
#include <string_view>

template <size_t N>
bool SetTradeText(char (&field)[N], std::string_view utf8)
{
    std::memset(field, 0, N);
    const std::string gbk = Utf8ToGbk(utf8);
    if (gbk.size() > N - 1 || gbk.find('\0') != std::string::npos)
        return false;
    std::memcpy(field, gbk.data(), gbk.size());
    return true;
}

// The field's text in UTF-8; reads no further than the field, terminated or not.
template <size_t N>
std::string GetTradeText(const char (&field)[N])
{
    return GbkToUtf8(std::string_view(field, strnlen(field, N)));
}

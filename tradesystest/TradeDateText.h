#pragma once

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

#include <cstdint>
#include <string>

// A back-test's dates in its texts and tables: "2024/03/05", China time.
inline std::string DateText(uint32_t time)
{
    const ChinaDateTime t = ToChinaTime(time);
    return Format("%04d/%02d/%02d", t.year, t.month, t.day);
}

#pragma once
// The interpreter's reading of numbers as truth values and as indexes.

#include <cmath>

// True when the value truncated to a 32-bit integer is not 0: 0.5 and -0.9
// are false. Values beyond the integer range count as true, NaN as false.
inline bool IsTrueNumber(float v) { return std::fabs(v) >= 1.0f; }

// A formula index (from 1) as an array index: truncate(value + 0.1) - 1,
// saturated so that huge values and NaN fall outside every array.
inline int IndexFromNumber(float v)
{
    const double d = static_cast<double>(v) + 0.1;
    if (!(d > -1.0e9 && d < 1.0e9))
        return -1000000000;
    return static_cast<int>(d) - 1;
}

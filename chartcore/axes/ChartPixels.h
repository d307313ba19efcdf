#pragma once
// How chart coordinates become whole pixels: rounded half away from zero,
// then truncated; values far outside the int range are held at its ends so a
// wild value never wraps around onto the screen.

#include <cmath>

inline int RoundPixel(double v)
{
    if (!(v == v))
        return 0;
    v = v >= 0 ? v + 0.5 : v - 0.5;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// Truncated toward zero without rounding (the zero rows of stick painters).
inline int TruncPixel(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// Screen points of drawings are held within this distance of the origin:
// far enough out that a held point still lies beyond any screen, near
// enough that sums and differences of two of them stay well inside int.
constexpr double kScreenLimit = 268435456.0; // 2^28

inline double HeldScreenCoord(double v)
{
    if (!(v == v))
        return 0;
    return v < -kScreenLimit ? -kScreenLimit : (v > kScreenLimit ? kScreenLimit : v);
}

// Rounded as RoundPixel, held within kScreenLimit.
inline int ScreenPixel(double v)
{
    return RoundPixel(HeldScreenCoord(v));
}

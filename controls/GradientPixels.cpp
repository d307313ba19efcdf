#include "controls/GradientPixels.h"

#include <algorithm>
#include <cmath>

namespace {

// Truncation toward zero by conversion, the same as std::trunc for the
// picture's small values but without a library call per use.
inline double Trunc(double v)
{
    return std::abs(v) < 9.0e15 ? static_cast<double>(static_cast<long long>(v)) : v;
}

// (1 - t) * a + t * b per channel, truncated; held to a byte, since rounding
// in the diagonal mode can carry t a little past 0 or 1.
std::uint32_t Mix(COLORREF c1, COLORREF c2, double t)
{
    const auto channel = [t](int a, int b) {
        const int v = static_cast<int>((1.0 - t) * a + t * b);
        return static_cast<std::uint32_t>(std::clamp(v, 0, 255));
    };
    return channel(GetRValue(c1), GetRValue(c2)) << 16 | channel(GetGValue(c1), GetGValue(c2)) << 8 |
           channel(GetBValue(c1), GetBValue(c2));
}

std::uint32_t Plain(COLORREF c)
{
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

void FillGradient(std::vector<std::uint32_t>& px, int w, int h, COLORREF c1, COLORREF c2, int mode)
{
    const double R = std::sqrt((0.5 * h) * (0.5 * h) + (0.5 * w) * (0.5 * w));
    const double m = mode == GRADIENT_DIAGONAL_UP ? double(h) / double(-w) : double(h) / double(w);
    const double k = -1.0 / m;
    const int hw = w / 2, hh = h / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t& out = px[size_t(y) * size_t(w) + size_t(x)];
            double t = 0;
            switch (mode) {
            case GRADIENT_VERTICAL:
                t = double(y) / h;
                break;
            case GRADIENT_RADIAL: {
                const double ex = (x - hw) / R, ey = (y - hh) / R;
                const double d = std::sqrt(ex * ex + ey * ey);
                if (d > 1) {
                    out = Plain(c2);
                    continue;
                }
                t = d;
                break;
            }
            case GRADIENT_DIAGONAL:
            case GRADIENT_DIAGONAL_DOWN:
            case GRADIENT_DIAGONAL_UP: {
                const int pxc = x - hw, pyc = y - hh;
                const double line = Trunc(pxc * m);
                const double b = Trunc(pyc - pxc * k);
                const double xi = Trunc(b / (m - k));
                const double yi = Trunc(xi * k + b);
                const double dist = std::sqrt((pxc - xi) * (pxc - xi) + (pyc - yi) * (pyc - yi));
                const double u = dist / (2 * R);
                t = pyc > line ? 0.5 - u : 0.5 + u;
                break;
            }
            default:
                t = double(x) / w;
                break;
            }
            out = Mix(c1, c2, t);
        }
    }
}

// atan to within 1e-7 (a polynomial for |z| <= 1, the complement beyond).
double QuickAtan(double z)
{
    const auto poly = [](double u) {
        const double u2 = u * u;
        return u * (0.9999993329 +
                    u2 * (-0.3332985605 +
                          u2 * (0.1994653599 + u2 * (-0.1390853351 + u2 * (0.0964200441 + u2 * (-0.0559098861 +
                                u2 * (0.0218612288 + u2 * -0.0040540580)))))));
    };
    if (std::abs(z) <= 1)
        return poly(z);
    const double half = z > 0 ? 1.5707963267948966 : -1.5707963267948966;
    return half - poly(1 / z);
}

// The ripple's shift index trunc(r / 10 + angle); the quick angle decides
// unless the sum lies within its error of a whole number.
int RippleIndex(int dx, int dy)
{
    const double r = std::sqrt(double(dx) * dx + double(dy) * dy);
    const double z = double(dy) / double(dx);
    double sum = r / 10 + QuickAtan(z);
    if (std::abs(sum - std::round(sum)) < 1e-5 || !std::isfinite(sum))
        sum = r / 10 + std::atan(z);
    return static_cast<int>(Trunc(sum));
}

// The ripple moves pixels only along their rows. Its shift depends on r and
// the angle, which (dx, dy) and (-dx, -dy) share, so the lower half takes
// the shifts of the upper half's mirror pixels.
void ApplyRipple(std::vector<std::uint32_t>& px, int w, int h)
{
    const int hw = w / 2, hh = h / 2;
    std::vector<int> shift(size_t(hh + 1) * size_t(w), 0);
    std::vector<std::uint32_t> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::copy(px.begin() + size_t(y) * size_t(w), px.begin() + size_t(y + 1) * size_t(w), row.begin());
        const int dy = y - hh;
        const int mirrorY = 2 * hh - y;
        for (int x = 0; x < w; ++x) {
            const int dx = x - hw;
            if (dx == 0 && dy == 0)
                continue; // no angle at the centre: its own colour
            const int mirrorX = 2 * hw - x;
            int c;
            if (dy > 0 && dx != 0 && mirrorX >= 0 && mirrorX < w) { // not on the vertical axis: ±90°
                c = shift[size_t(mirrorY) * size_t(w) + size_t(mirrorX)];
            } else {
                c = RippleIndex(dx, dy) % 32; // keeps the sign of the index
                if (y <= hh)
                    shift[size_t(y) * size_t(w) + size_t(x)] = c;
            }
            const int sx = std::min(std::abs(dx + c - 8), w - 1);
            px[size_t(y) * size_t(w) + size_t(x)] = row[size_t(sx)];
        }
    }
}

void ApplyEffect(std::vector<std::uint32_t>& px, int w, int h, int effect)
{
    if (effect == 4) {
        ApplyRipple(px, w, h);
        return;
    }
    const std::vector<std::uint32_t> source = px;
    const int hw = w / 2, hh = h / 2;
    const double rq = std::sqrt(double(w / 4) * (w / 4) + double(h / 4) * (h / 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = x - hw, dy = y - hh;
            if (dx == 0 && dy == 0)
                continue; // no angle at the centre: its own colour
            const double theta = std::atan(double(dy) / double(dx));
            const double r = std::sqrt(double(dx) * dx + double(dy) * dy);
            double sx = x, sy = y;
            switch (effect) {
            case 1: {
                const double s = std::sqrt(2 * r * rq);
                sx = Trunc(s * std::cos(theta));
                sy = Trunc(std::abs(s * std::sin(theta)));
                break;
            }
            case 2:
                if (rq <= 0)
                    continue; // a picture under 4 pixels both ways has no quarter radius
                sx = Trunc(r * r * std::cos(theta) / rq);
                sy = std::fmod(Trunc(std::abs(r * r * std::sin(theta) / rq)), double(h));
                break;
            case 3: {
                const double turned = theta + r / 8;
                sx = Trunc(std::abs(r * std::cos(turned)));
                sy = Trunc(std::abs(r * std::sin(turned)));
                break;
            }
            case 4: {
                const int v = static_cast<int>(Trunc(r / 10 + theta));
                const int c = v % 32; // keeps the sign of v
                sx = std::abs(dx + c - 8);
                break;
            }
            case 5:
                sx = Trunc(std::abs(r * std::cos(theta)));
                sy = Trunc(std::abs(r * std::sin(theta)));
                break;
            default:
                return;
            }
            const int cx = static_cast<int>(std::clamp(sx, 0.0, double(w - 1)));
            const int cy = static_cast<int>(std::clamp(sy, 0.0, double(h - 1)));
            px[size_t(y) * size_t(w) + size_t(x)] = source[size_t(cy) * size_t(w) + size_t(cx)];
        }
    }
}

} // namespace

std::vector<std::uint32_t> GradientPixels(int width, int height, COLORREF colour1, COLORREF colour2, int mode,
                                          int effect)
{
    if (width <= 0 || height <= 0)
        return {};
    if (mode < GRADIENT_HORIZONTAL || mode > GRADIENT_DIAGONAL_UP)
        mode = GRADIENT_HORIZONTAL;
    std::vector<std::uint32_t> px(size_t(width) * size_t(height));
    FillGradient(px, width, height, colour1, colour2, mode);
    if (effect >= 1 && effect <= 5)
        ApplyEffect(px, width, height, effect);
    return px;
}

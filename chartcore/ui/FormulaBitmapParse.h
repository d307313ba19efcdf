#pragma once
// Reading a user bitmap that a formula names: the bytes of a .bmp file, with
// limits far below what the general reader allows, because any formula file
// from outside can name any bitmap of the extension folder and the chart
// reads it on paint. Headless.

#include "controls/gdi/DibCodec.h"

#include <cstddef>
#include <cstdint>

// Largest file and side a formula bitmap may have.
constexpr std::size_t kFormulaBitmapMaxBytes = std::size_t(8) << 20;
constexpr int kFormulaBitmapMaxSide = 4096;
constexpr std::int64_t kFormulaBitmapMaxPixels = std::int64_t(4096) * 1024;

// The bitmap of a file's bytes; false (out emptied) for a file over the
// limits, whose header asks for more pixels than they allow, or that the
// bitmap reader refuses.
bool ParseFormulaBitmap(const std::uint8_t* data, std::size_t size, DibImage& out);

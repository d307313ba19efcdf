// User bitmaps named by formulas: a .bmp file's bytes read with the limits a
// chart applies; every decoded pixel row is reachable.

#include "FuzzSupport.h"

#include "chartcore/ui/FormulaBitmapParse.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DibImage img;
    if (!ParseFormulaBitmap(data, size, img))
        return 0;
    const int w = img.Width(), h = img.Height() < 0 ? -img.Height() : img.Height();
    if (w <= 0 || h <= 0 || w > kFormulaBitmapMaxSide || h > kFormulaBitmapMaxSide)
        std::abort(); // the limits let a picture through
    for (int y = 0; y < h; y += 1 + h / 16)
        (void)img.IndexAt(w - 1, y);
    return 0;
}

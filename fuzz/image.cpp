// Image files: .bmp (plain and run-length) and GIF decoding; a decoded image
// is written again in the forms the program saves.

#include "FuzzSupport.h"

#include "controls/gdi/DibCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DibImage img;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        if (!ParseBmp(data, size, img))
            return 0;
    } else if (!DecodeGif(data, size, img)) {
        return 0;
    }
    if (img.Width() > 0 && img.Height() != 0) {
        (void)img.IndexAt(img.Width() - 1, 0);
        (void)WriteBmp(img);
        (void)WriteBmpRle(img);
        (void)EncodeGif(img, true);
    }
    return 0;
}

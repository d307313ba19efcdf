#include "shell/accel/ui/SharedImages.h"

#include "platform/gui/ImageList.h"

namespace {
const CImageList* g_images = nullptr;
}

void SetSharedImageList(const CImageList* images) { g_images = images; }
const CImageList* GetSharedImageList() { return g_images; }

BOOL DrawSharedImage(CDC* dc, int index, CPoint topLeft)
{
    if (!dc || !g_images || index < 0 || index >= g_images->GetImageCount())
        return FALSE;
    return g_images->Draw(dc, index, topLeft, ILD_TRANSPARENT);
}

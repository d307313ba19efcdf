/*
 * Draws pictures by number from the list last installed, or, while none is installed, from the
 * program's two shared lists. The pointer is only borrowed, so the list must outlive its use here.
 */
#include "shell/accel/ui/SharedImages.h"

#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/ImageList.h"

namespace {
const CImageList* g_images = nullptr;
}

void SetSharedImageList(const CImageList* images) { g_images = images; }
const CImageList* GetSharedImageList() { return g_images; }

BOOL DrawSharedImage(CDC* dc, int index, CPoint topLeft)
{
    if (!g_images) {
        // The program's two shared image lists, numbered through both.
        if (!dc || index < 0 || index >= SharedImageCount())
            return FALSE;
        // Four arguments select another overload, so this does not recurse.
        DrawSharedImage(dc, index, topLeft.x, topLeft.y);
        return TRUE;
    }
    if (!dc || index < 0 || index >= g_images->GetImageCount())
        return FALSE;
    return g_images->Draw(dc, index, topLeft, ILD_TRANSPARENT);
}

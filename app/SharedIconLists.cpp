/*
 * Builds the icon lists inside the globals and publishes raw pointers to two of them; removal
 * withdraws the pointers without destroying the lists.
 */
#include "app/SharedIconLists.h"

#include "controls/gdi/SmallImageList.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/ImageList.h"
#include "resources/ui/IconStrips.h"
#include "shell/startup/GlobalObjectTable.h"

void InstallSharedIconLists(SMoraineGlobals& g)
{
    for (int i = 0; i < 3; ++i) {
        const SIconStripShape& shape = kIconStrips[i];
        // Strips and lists pair by index, so the table's order decides which are shared below.
        CImageList& list = g.iconLists[static_cast<size_t>(i)].Create();
        // A bitmap of the resource folder wins over the program's own strip.
        if (!list.Create(shape.bitmap, shape.width, 0, shape.mask) && list.Create(shape.width, shape.height))
            list.Add(IconStrip(shape.bitmap), shape.mask);
    }
    SetSharedImageLists(g.iconLists[0].Get(), g.iconLists[2].Get());
    SetSmallImageList(g.iconLists[0].Get());
}

void RemoveSharedIconLists()
{
    // Has to run while the globals still exist, or the pointers would dangle.
    SetSharedImageLists(nullptr, nullptr);
    SetSmallImageList(nullptr);
}

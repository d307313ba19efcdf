/*
 * Shares one image-list pointer program-wide; nothing here deletes the list.
 */
#include "controls/gdi/SmallImageList.h"

namespace {
CImageList* g_smallImages = nullptr;
}

void SetSmallImageList(CImageList* images) { g_smallImages = images; }
CImageList* GetSmallImageList() { return g_smallImages; }

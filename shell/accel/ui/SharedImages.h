#pragma once
// The program's shared images (the small pictures that buttons, menus and
// quick tools show by number). The shell installs the list at start-up.

#include "platform/gui/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CImageList;

void SetSharedImageList(const CImageList* images);
const CImageList* GetSharedImageList();
// Draws image number index with its top-left corner at the point; FALSE when
// there is no such image. Without a list of its own set, index numbers the
// program's two shared image lists.
BOOL DrawSharedImage(CDC* dc, int index, CPoint topLeft);

#pragma once
// The program's small image list: made by the shell at start-up and kept for
// the whole run; the market selector and the parameter grid draw from it.

class CImageList;

void SetSmallImageList(CImageList* images);
// Null until the shell has installed it.
CImageList* GetSmallImageList();

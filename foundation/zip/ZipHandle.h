#pragma once
// The handle record both sides hand out (internal to the zip library).

#include "foundation/zip/ZipTypes.h"

class CZipReader;
class CZipWriter;

struct ZipHandle {
    enum Kind { reader = 1, writer = 2 };
    Kind kind;
    void* object;
};

uint32_t CloseZipReader(HZIP handle);
uint32_t CloseZipWriter(HZIP handle);

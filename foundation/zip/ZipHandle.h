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

// Each side's last result (per thread).
uint32_t& LastResultOf(ZipHandle::Kind side);

uint32_t CloseZipReader(HZIP handle);
uint32_t CloseZipWriter(HZIP handle);

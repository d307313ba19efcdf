#include "foundation/zip/ZipHandle.h"

uint32_t CloseArchive(HZIP handle)
{
    if (!handle)
        return ZR_ARGS;
    return handle->kind == ZipHandle::reader ? CloseZipReader(handle) : CloseZipWriter(handle);
}

/*
 * Sends a close to the side that made the handle and keeps each side's last result per thread.
 */
#include "foundation/zip/ZipHandle.h"

uint32_t CloseArchive(HZIP handle)
{
    if (!handle)
        return ZR_ARGS;
    return handle->kind == ZipHandle::reader ? CloseZipReader(handle) : CloseZipWriter(handle);
}

uint32_t& LastResultOf(ZipHandle::Kind side)
{
    thread_local uint32_t reader = 0, writer = 0;
    return side == ZipHandle::reader ? reader : writer;
}

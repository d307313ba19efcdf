#pragma once
// Lists and extracts the items of a ZIP archive (end record, central
// directory, local headers; stored and deflated items) read from a file, an
// open descriptor or memory. Every count, offset and length of the archive is
// checked against the source before it is used, and an extracted item must
// match its CRC-32 and size: a damaged item fails with ZR_FLATE, and a file
// target is replaced only by a whole, checked item.

#include "foundation/zip/ZipTypes.h"

#include <cstdint>

// Mode ZIP_FILENAME: source is a UTF-8 path (const char*); ZIP_HANDLE: a file
// descriptor cast to intptr_t (duplicated, so the caller keeps its own; it
// must be a regular file); ZIP_MEMORY: a block of length bytes, kept by the
// caller while the archive is open. Null on failure (see GetReaderLastResult).
HZIP OpenArchive(const void* source, uint32_t length, uint32_t mode);

// Fills entry for the item at index; index -1 gives only the number of items.
uint32_t GetArchiveItem(HZIP handle, int index, ArchiveItemInfo* entry);

// ZIP_FILENAME: writes the item to the file named by target (a folder item
// makes that folder); ZIP_HANDLE: to the descriptor; ZIP_MEMORY: up to length
// bytes into the block at target per call, ZR_MORE while bytes came, then
// ZR_OK once nothing is left. With ZIP_MEMORY the number of bytes of the last
// call goes to GetReaderLastCount.
uint32_t ExtractItem(HZIP handle, int index, void* target, uint32_t length, uint32_t mode);

uint32_t GetReaderLastResult();
uint32_t GetReaderLastCount();

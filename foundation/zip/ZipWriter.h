#pragma once
// Writes a ZIP archive to a file, an open descriptor or memory, adding files,
// descriptors, memory blocks and folders; what is worth compressing is
// deflated (level 8), names with an archive's suffix are stored. A file
// target is written to a temporary file beside it and renamed over it only
// when CloseArchive wrote the whole archive. An archive that would pass the
// format's 32-bit sizes or 65535 items fails instead of being written corrupt.

#include "foundation/zip/ZipTypes.h"

#include <cstdint>
#include <string>

// Mode ZIP_FILENAME: target is a UTF-8 path; ZIP_HANDLE: a descriptor cast
// to intptr_t (duplicated; a regular file is written from its current
// position and may be seeked, anything else gets data descriptors);
// ZIP_MEMORY: the block of length bytes at target (a write past its end
// fails with ZR_MEMSIZE; GetWriterLastSize gives the size after closing).
HZIP CreateArchive(const void* target, uint32_t length, uint32_t mode);

// Adds one item named name ('\\' becomes '/'; a folder gets a trailing '/').
// Mode ZIP_FILENAME: source is a path; ZIP_HANDLE: a descriptor (length: the
// bytes to take from one that is not a regular file, 0 for all); ZIP_MEMORY:
// length bytes at source; ZIP_FOLDER: a folder item.
uint32_t AddToArchive(HZIP handle, const char* name, const void* source, uint32_t length, uint32_t mode);

// Frees a writer without finishing its archive: a file target is left as it
// was before CreateArchive.
void AbandonArchive(HZIP handle);

uint32_t GetWriterLastResult();
// The length of the archive the last CloseArchive of a writer finished.
uint32_t GetWriterLastSize();

// The Unix times a "UT" field holds: before 1970 becomes 1970-01-01, after
// 2037 becomes 2037-12-31.
uint32_t ClampUnixTime(int64_t utcSeconds);

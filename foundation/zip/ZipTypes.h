#pragma once
// What the zip reader and writer share: the handle, the modes of a source or
// target, the result codes and the description of one item. Both sides are
// plain functions on an opaque handle; each side keeps its last result.

#include <cstdint>

// A reader (kind 1) or a writer (kind 2); CloseArchive takes either.
struct ZipHandle;
using HZIP = ZipHandle*;

// Where an archive or an item comes from or goes to.
enum ZipMode : uint32_t {
    ZIP_HANDLE = 1, // an open file descriptor (given as intptr_t); the archive works on its own duplicate
    ZIP_FILENAME = 2,
    ZIP_MEMORY = 3,
    ZIP_FOLDER = 4, // AddToArchive only: a folder item (the source is not read)
};

// Results of every zip function.
enum ArchiveResult : uint32_t {
    ZR_OK = 0,
    ZR_NODUPH = 0x100,      // the given handle could not be duplicated
    ZR_NOFILE = 0x200,      // a file could not be opened or created
    ZR_NOALLOC = 0x300,     // memory could not be obtained
    ZR_WRITE = 0x400,       // writing failed
    ZR_MORE = 0x600,        // memory extraction: more data follows, call again
    ZR_CORRUPT = 0x700,     // the item's local header is damaged
    ZR_READ = 0x800,        // reading the archive failed
    ZR_ARGS = 0x10000,      // bad arguments (null handle, index out of range, unknown mode, empty name)
    ZR_MEMSIZE = 0x30000,   // memory target too small, or a position behind its end
    ZR_FAILED = 0x40000,    // the writer had failed before
    ZR_ENDED = 0x50000,     // the writer's central directory was already written
    ZR_MISSIZE = 0x60000,   // a source delivered a different number of bytes than announced
    ZR_ZMODE = 0x80000,     // the handle is of the other kind
    ZR_NOTINITED = 0x1000000, // the object is not in a usable state
    ZR_SEEK = 0x2000000,    // a seek was needed on a target or source that cannot seek
    ZR_NOCHANGE = 0x4000000, // a stored size could not be kept consistent on a target that cannot seek
    ZR_FLATE = 0x5000000,   // inflating or deflating failed, or the data fails its CRC-32 or size
};

// Opening results when the archive itself cannot be read.
constexpr uint32_t kZipNoEndRecord = uint32_t(-1);  // read error, or no end of central directory record
constexpr uint32_t kZipBadArchive = uint32_t(-103); // not a valid archive (or one this reader refuses)

// Windows-style attribute bits of ArchiveItemInfo::attributes.
enum : uint32_t {
    ZIP_ATTR_READONLY = 0x01,
    ZIP_ATTR_HIDDEN = 0x02,
    ZIP_ATTR_SYSTEM = 0x04,
    ZIP_ATTR_DIRECTORY = 0x10,
    ZIP_ATTR_ARCHIVE = 0x20,
    ZIP_ATTR_NORMAL = 0x80,
};

constexpr int kZipNameSize = 260;

// One item. The times are seconds since 1970-01-01 00:00 UTC: the DOS time
// (China time) unless the item's "UT" field gives the Unix times.
struct ArchiveItemInfo {
    int32_t index = 0; // for index -1: the number of items
    char name[kZipNameSize] = {}; // as stored (separators as stored), zero-terminated, cut to the buffer
    uint32_t attributes = 0;
    int64_t accessTime = 0;
    int64_t creationTime = 0;
    int64_t modificationTime = 0;
    int32_t compressedSize = 0;
    int32_t uncompressedSize = 0;
    uint16_t flags = 0; // general-purpose flags (bit 11: the name is UTF-8)
};

// Closes a reader or a writer (a writer writes its central directory first)
// and frees the handle.
uint32_t CloseArchive(HZIP handle);

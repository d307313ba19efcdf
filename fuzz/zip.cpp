// A ZIP archive read from memory: every item listed, its name checked as
// an unpack would check it, and its data extracted piecewise.

#include "FuzzSupport.h"

#include "foundation/zip/ZipEntryName.h"
#include "foundation/zip/ZipReader.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HZIP zip = OpenArchive(data, uint32_t(size), ZIP_MEMORY);
    if (!zip)
        return 0;
    ArchiveItemInfo all;
    GetArchiveItem(zip, -1, &all);
    char block[4096];
    for (int i = 0; i < all.index; ++i) {
        ArchiveItemInfo info;
        if (GetArchiveItem(zip, i, &info) != ZR_OK)
            continue;
        std::string relative;
        bool folder = false;
        CanonicalZipEntryName(info.name, info.flags, relative, folder);
        // A declared size bounds the output, so a bomb ends at its size.
        while (ExtractItem(zip, i, block, sizeof block, ZIP_MEMORY) == ZR_MORE) {
        }
    }
    CloseArchive(zip);
    return 0;
}

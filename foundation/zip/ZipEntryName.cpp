/*
 * Splits a stored name into parts on its raw bytes and decodes each part only afterwards, so that
 * separators are recognised in the stored encoding.
 */
#include "foundation/zip/ZipEntryName.h"

#include "platform/text/Gbk.h"

#include <vector>

bool CanonicalZipEntryName(const std::string& stored, uint16_t flags, std::string& relative, bool& isFolder)
{
    relative.clear();
    isFolder = false;
    // Bit 11 of the zip flags marks the name as UTF-8.
    const bool utf8 = (flags & 0x800) != 0;
    if (stored.empty() || stored.find('\0') != std::string::npos)
        return false;
    if (utf8 && !IsValidUtf8(stored))
        return false;
    if (stored.size() >= 2 && stored[1] == ':')
        return false;
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < stored.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(stored[i]);
        if (c == '/' || c == '\\') {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(char(c));
        if (!utf8 && IsGbkLeadByte(c) && i + 1 < stored.size())
            parts.back().push_back(stored[++i]);
    }
    // "a/b/" splits into "a", "b" and "", and the last is dropped as the folder mark. "/" leaves
    // one empty part, which the loop below refuses.
    if (parts.size() > 1 && parts.back().empty()) {
        isFolder = true;
        parts.pop_back();
    }
    for (const std::string& part : parts) {
        if (part.empty() || part == "." || part == "..") {
            relative.clear();
            return false;
        }
        if (!relative.empty())
            relative += '/';
        relative += utf8 ? part : GbkToUtf8(part);
    }
    return true;
}

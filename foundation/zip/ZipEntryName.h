#pragma once
// Entry names of an archive decide where its items go, so they are taken
// apart before use: split at '/' and '\' (in GBK names a trail byte that
// happens to be '\' belongs to its character), each part decoded (UTF-8 when
// the item says so, GBK otherwise). A name is refused when it is empty,
// holds a NUL, is absolute (begins with a separator), names a drive ("C:..."),
// has an empty, "." or ".." part, or is not valid text.

#include <cstdint>
#include <string>

// The name as a relative UTF-8 path with '/' separators; isFolder when the
// stored name ends with a separator (the path then has no trailing '/').
// False when the name is refused.
bool CanonicalZipEntryName(const std::string& stored, uint16_t flags, std::string& relative, bool& isFolder);

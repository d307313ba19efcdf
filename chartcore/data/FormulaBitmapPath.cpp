/*
 * Turns a bitmap name from formula text into a file path by checking the name, then the joined
 * path, then the file itself, with an empty string as the answer when a step fails.
 */
#include "chartcore/data/FormulaBitmapPath.h"

#include "formula/interp/ExtensionLibraries.h"
#include "foundation/util/PathUtil.h"

#include <filesystem>

namespace {

constexpr size_t kMaxNameBytes = 128;

bool IsBareName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameBytes || !IsValidFileName(name.c_str()))
        return false;
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not taken for negative
    // values and refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace

std::string ResolveFormulaBitmap(const std::string& name)
{
    if (!IsBareName(name))
        return {};
    const std::string folder = GetExtensionFolder();
    const std::string path = folder + name + ".bmp";
    if (!IsPathInside(folder, path))
        return {};
    namespace fs = std::filesystem;
    std::error_code ec;
    // Fails through ec when the file doesn't exist; the next test also turns away directories.
    const fs::path canonical = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(canonical, ec) || ec)
        return {};
    return canonical.string();
}

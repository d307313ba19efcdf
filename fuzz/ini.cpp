// Ini files through the private-profile functions: every section and key
// listed and read, then one key written back (which rewrites the file keeping
// the untouched lines).

#include "FuzzSupport.h"

#include "platform/core/PrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteFile(fuzz::Folder().File("options.ini"), data, size);
    // The profile functions keep a parsed copy per file: forget it, so this
    // input is parsed even when its size and time match the last one.
    WritePrivateProfileString(nullptr, nullptr, nullptr, path);
    const std::vector<std::string> sections = GetProfileSectionNames(path);
    for (const std::string& s : sections) {
        for (const std::string& k : GetProfileKeyNames(s, path)) {
            (void)GetProfileText(s, k, "默认", path);
            (void)GetPrivateProfileInt(s.c_str(), k.c_str(), -1, path);
        }
    }
    char small[8];
    GetPrivateProfileString(nullptr, nullptr, "", small, sizeof small, path);
    if (!sections.empty())
        GetPrivateProfileString(sections[0].c_str(), nullptr, "", small, sizeof small, path);
    WritePrivateProfileString(sections.empty() ? "Fuzz" : sections.back().c_str(), "Key", "值", path);
    WritePrivateProfileString(nullptr, nullptr, nullptr, path);
    return 0;
}

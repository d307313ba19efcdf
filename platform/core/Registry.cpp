#include "platform/core/Registry.h"

#include "platform/core/DataRoot.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/PrivateProfile.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <set>

namespace {

std::mutex g_pathMutex;
std::string g_registryFile;
std::set<std::string> g_checkedFiles;

bool HasControlBytes(const std::string& line)
{
    for (unsigned char c : line)
        if (c < 0x20 && c != '\t')
            return true;
    return false;
}

// The store's own file holds only "[key path]" headers and "name=value" lines
// under them. A line that is neither (stray bytes over it, a cut header) is
// damaged; a header that still shows whole inside one is taken back, so the
// values under it (the installation id among them) stay where they were.
// Returns the repaired text; none when nothing was damaged.
std::optional<std::string> RepairedText(const std::string& bytes)
{
    std::string out;
    bool damaged = false;
    bool inSection = false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        bool ok;
        if (first == std::string::npos || line[first] == ';') {
            ok = true;
        } else if (line[first] == '[') {
            ok = line.find(']', first) != std::string::npos && !HasControlBytes(line);
            inSection = inSection || ok;
        } else {
            ok = inSection && line.find('=') != std::string::npos;
        }
        if (!ok) {
            damaged = true;
            size_t open = line.rfind('[');
            size_t close = open == std::string::npos ? std::string::npos : line.find(']', open);
            std::string header = close == std::string::npos ? std::string() : line.substr(open, close - open + 1);
            if (header.size() < 3 || HasControlBytes(header))
                continue; // nothing to take back: the line is dropped (it stays in the .bad copy)
            line = header;
            inSection = true;
        }
        out += line;
        out += "\r\n";
    }
    if (!damaged)
        return std::nullopt;
    return out;
}

// Once per file and run: a damaged file is kept aside as .bad and replaced by
// what could be read of it, before any value is read or written, so that a
// value under a damaged header is neither lost nor written a second time.
void CheckFileOnce(const std::string& file)
{
    {
        std::lock_guard lock(g_pathMutex);
        if (!g_checkedFiles.insert(file).second)
            return;
    }
    std::string bytes;
    if (!ReadWholeFile(file, bytes))
        return; // missing, or unreadable: the profile functions refuse to write it then
    std::optional<std::string> repaired = RepairedText(bytes);
    if (!repaired)
        return;
    // Written out first, so the damaged file is only moved once its
    // replacement is on disk, and put back when the replacement fails.
    CSafeFile out;
    std::string aside;
    try {
        if (!out.Open(file))
            return;
        out.Write(repaired->data(), repaired->size());
        out.Flush();
        if (!MoveFileAside(file, &aside))
            return;
        out.Commit();
    } catch (const CFileException&) {
        if (!aside.empty())
            std::rename(aside.c_str(), file.c_str());
    }
    WritePrivateProfileString(nullptr, nullptr, nullptr, file); // forget the cached copy
}

// The file of the store; empty while there is neither a set file nor a data root.
std::string RegistryFile()
{
    std::string file;
    {
        std::lock_guard lock(g_pathMutex);
        if (!g_registryFile.empty())
            file = g_registryFile;
        else if (!GetDataRoot().empty())
            file = GetDataRoot() + "/registry.ini";
    }
    if (!file.empty())
        CheckFileOnce(file);
    return file;
}

// A key's unnamed (default) value is kept under "@", as registry exports write it.
std::string ValueKey(const std::string& valueName)
{
    return valueName.empty() ? std::string("@") : valueName;
}

} // namespace

bool RegGetString(const std::string& keyPath, const std::string& valueName, std::string& value)
{
    std::string file = RegistryFile();
    if (file.empty())
        return false;
    return FindProfileValue(keyPath, ValueKey(valueName), value, file);
}

bool RegSetString(const std::string& keyPath, const std::string& valueName, const std::string& value)
{
    std::string file = RegistryFile();
    if (file.empty() || keyPath.empty())
        return false;
    // Quoted, so that blanks at either end and quotes inside come back unchanged.
    std::string quoted = "\"" + value + "\"";
    return WritePrivateProfileString(keyPath.c_str(), ValueKey(valueName).c_str(), quoted.c_str(), file);
}

bool RegDeleteValue(const std::string& keyPath, const std::string& valueName)
{
    std::string file = RegistryFile();
    std::string old;
    if (file.empty() || !FindProfileValue(keyPath, ValueKey(valueName), old, file))
        return false;
    return DeleteProfileKey(keyPath, ValueKey(valueName), file);
}

void SetRegistryFile(const std::string& path)
{
    std::lock_guard lock(g_pathMutex);
    g_registryFile = path;
    g_checkedFiles.clear();
}

#include "platform/core/Registry.h"

#include "platform/core/DataRoot.h"
#include "platform/core/PrivateProfile.h"

#include <mutex>

namespace {

std::mutex g_pathMutex;
std::string g_registryFile;

// The file of the store; empty while there is neither a set file nor a data root.
std::string RegistryFile()
{
    std::lock_guard lock(g_pathMutex);
    if (!g_registryFile.empty())
        return g_registryFile;
    if (GetDataRoot().empty())
        return {};
    return GetDataRoot() + "/registry.ini";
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
}

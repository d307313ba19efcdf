/*
 * Builds a checked path for a driver library, loads it, looks up its entries and unloads it.
 */
#include "acquisition/DriverLibrary.h"

#include <QCoreApplication>
#include <QEvent>

#include <dlfcn.h>

bool IsPlainLibraryFileName(const std::string& name)
{
    static const std::string kSuffix = ".so";
    // The first size test also turns away a bare ".so".
    if (name.size() <= kSuffix.size() || name.size() > 128 || name.front() == '.')
        return false;
    if (name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    // A slash is not among the accepted characters, so a name such as "a/b.so" fails here and
    // cannot leave the folder.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '+' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::string DriverLibraryPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || !IsPlainLibraryFileName(name))
        return {};
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void* LoadDriverLibrary(const std::string& path, std::string& error)
{
    error.clear();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror hands out its message once and may return null, hence the fallback text.
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + path;
    }
    return handle;
}

void* FindDriverEntry(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

// The deferred deletions are requested for no particular receiver, so pending ones of the host's
// own objects on this thread may run here too.
void FreeDriverLibraryHandle(void* library)
{
    if (!library)
        return;
    // What the driver left for deferred deletion (its timers, sockets and
    // windows) still runs the driver's code when it goes: delete it while
    // that code is mapped.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dlclose(library);
}

/*
 * Turns the library and function names of a formula into callable addresses. A name is checked,
 * made into a path in the extension folder, looked up in a cache and only then opened; the
 * function is afterwards searched for in the returned handle. The folder and the cache have
 * separate locks, and the folder's is released before the cache's is taken.
 */
#include "formula/interp/ExtensionLibraries.h"

#include "formula/interp/FormulaBinding.h"

#include "formula/FormulaTree.h"
#include "platform/core/DataRoot.h"
#include "platform/text/StringUtil.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

std::mutex g_folderLock;
std::string g_folder;

// One lock around look-up, load and insertion, so that two threads never
// load the same library twice.
std::mutex g_loadLock;

// Call with g_loadLock held; the map has no lock of its own.
std::map<std::string, void*>& OwnCache()
{
    static std::map<std::string, void*> cache; // never freed: libraries stay for the program's life
    return cache;
}

void CloseLibrary(void* handle) { dlclose(handle); }

} // namespace

bool IsPlainExtensionName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    // Dots and slashes fall outside these ranges, so "../x" is refused, as are the bytes of
    // non-ASCII text.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

void SetExtensionFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_folder = folder;
    if (!g_folder.empty() && g_folder.back() != '/')
        g_folder += '/';
}

std::string GetExtensionFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        if (!g_folder.empty())
            return g_folder;
    }
    return GetDataRoot() + "/ExtDll/";
}

std::string ExtensionLibraryPath(const std::string& name)
{
    if (!IsPlainExtensionName(name))
        return {};
    return GetExtensionFolder() + name + ".so";
}

void* LoadExtensionLibrary(const std::string& name)
{
    const std::string path = ExtensionLibraryPath(name);
    if (path.empty())
        return nullptr;
    std::lock_guard<std::mutex> lock(g_loadLock);
    IFormulaBinding* binding = GetFormulaBinding();
    CFormulaTree* tree = binding ? binding->Formulas() : nullptr;
    if (tree) {
        if (void* handle = tree->FindExtensionLibrary(name))
            return handle;
    } else {
        auto it = OwnCache().find(name);
        if (it != OwnCache().end())
            return it->second;
    }
    // RTLD_NOW makes a library with unresolved functions fail here instead of in the middle of a
    // call; RTLD_LOCAL keeps its symbols from resolving those of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr; // a library that cannot be loaded is tried again next time
    if (tree)
        tree->AddExtensionLibrary(name, handle, CloseLibrary);
    else
        OwnCache()[name] = handle;
    return handle;
}

FmlPluginFunction FindExtensionFunction(void* library, const std::string& function)
{
    if (!library || !IsPlainExtensionName(function))
        return nullptr;
    const std::string upper = ToUpperAscii(function);
    // The order decides when several are exported: "Calc" is tried as Calc, CALC, CalcVAR and
    // CALCVAR.
    for (const std::string& name : {function, upper, function + "VAR", upper + "VAR"}) {
        if (void* symbol = dlsym(library, name.c_str()))
            return reinterpret_cast<FmlPluginFunction>(symbol);
    }
    return nullptr;
}

#pragma once
// Loading driver libraries. A driver is named by a plain file name that is
// looked for in one folder (the program's own); a name that could reach
// elsewhere is refused before anything is loaded.

#include <string>

// True for a plain library file name: letters, digits, '_', '-', '+' and '.',
// not starting with '.', ending in ".so", at most 128 bytes.
bool IsPlainLibraryFileName(const std::string& name);

// folder + "/" + name, or empty when the name is not plain or the folder is empty.
std::string DriverLibraryPath(const std::string& folder, const std::string& name);

// dlopen with immediate binding and local symbols; null on failure, with the
// loader's reason in error.
void* LoadDriverLibrary(const std::string& path, std::string& error);
void* FindDriverEntry(void* library, const char* name);
void FreeDriverLibraryHandle(void* library);

#pragma once
// Extension libraries of formulas: Linux shared libraries in the extension
// folder (ExtDll/), named in formula text as NAME@FUNCTION. A name from a
// formula is only ever a plain name resolved inside that folder: formulas
// arrive in outside files, so a name that could reach elsewhere is refused.
//
// Loaded libraries stay loaded for the program's life (in the formula tree's
// cache when one is set, else in a cache of this module); the cache may be
// used from any thread.

#include "formula/interp/FmlPluginInfo.h"

#include <string>

// Letters, digits and underscores, 1..64 of them.
bool IsPlainExtensionName(const std::string& name);

// The folder extension libraries and formula sounds are taken from (ends
// with '/'); default the data root's "ExtDll/". The shell sets the user
// profile's folder at start-up.
void SetExtensionFolder(const std::string& folder);
std::string GetExtensionFolder();

// The file of a library name (folder + name + ".so"); empty for a name that
// is not plain.
std::string ExtensionLibraryPath(const std::string& name);

// The loaded library of a plain name (loading it on first use), or null.
void* LoadExtensionLibrary(const std::string& name);

// The function of a library: the name as written, upper-cased, and either
// followed by "VAR", the first that the library exports. Null when none, or
// when the function name is not plain.
FmlPluginFunction FindExtensionFunction(void* library, const std::string& function);

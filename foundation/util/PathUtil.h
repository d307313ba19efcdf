#pragma once
// Taking paths apart, and the program's own folders. Paths use '/' as the
// separator; everything here is pure text work unless it says otherwise.

#include <string>

constexpr size_t kMaxPath = 260; // the longest path the program's fixed buffers held, with its terminator

// The path cut before its last '/' (no trailing '/'); the path itself when it has none.
std::string GetPathDirectory(const std::string& path);
// Appends '/' to a non-empty path that does not end with one.
void EnsureTrailingBackslash(std::string& path);
// Everything up to and including the last '/'; the path itself when it ends with '/';
// empty for an empty path or one without '/'.
std::string GetDirectoryPart(const std::string& path);
// The text after the last '/'; empty for an empty path, one ending with '/', or one with no '/'.
std::string GetFileNamePart(const std::string& path);
// The file name (the path itself without '/') cut before its first '.'.
std::string GetFileTitlePart(const std::string& path);
// The text after the last '.' of the file name (the path itself without '/'); empty when none.
std::string GetFileExtension(const std::string& path);
// The text after the last '/'; the whole path when it has none; a trailing '/' is dropped first.
std::string GetPathLastComponent(const std::string& path);

// Folder of the module that holds the given address (null: the program), without
// a trailing '/'; empty when the system cannot tell.
std::string GetModuleDirectory(const void* addressInModule = nullptr);
// The program folder: the data root chosen at start-up (everything the program
// keeps lives below it); the executable's folder until a root is chosen.
std::string GetAppDirectory();
// Full path of the program's executable; empty on failure.
std::string GetAppFilePath();
// File name of the module holding the address (null: the program); empty on failure.
std::string GetModuleFileNamePart(const void* addressInModule = nullptr);
std::string GetAppFileName();

// 1 when the name can be one path component: not empty, no leading or trailing
// tab, blank or '.', none of " * / : < > ? \ |.
int IsValidFileName(const char* name);
inline int IsValidFileName(const std::string& name) { return IsValidFileName(name.c_str()); }

// True when child, once made absolute and normalised, lies inside folder (or is it).
// Used wherever outside input names a file below a folder of ours.
bool IsPathInside(const std::string& folder, const std::string& child);

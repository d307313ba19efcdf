#pragma once
// Tests on the disk and folder work.

#include <string>
#include <vector>

// Path type codes of GetPathType.
enum PathType { PATH_MISSING = 0, PATH_FOLDER = 1, PATH_FILE = 2 };

int FileExists(const std::string& path);      // 1 when the path exists (file or folder)
int DirectoryExists(const std::string& path); // 1 when it exists and is a folder
int GetPathType(const std::string& path);

// Creates the folder and any missing parents. Nonzero only when this call
// created the folder itself; 0 when it existed or could not be made (nothing shown).
int CreateDirectoryTree(const std::string& folder);
// 1 at once for an existing folder; else creates the folder that holds path
// (a trailing '/' names the folder itself). Gives CreateDirectoryTree's result.
int CreateFolderOfPath(const std::string& path);
// 1 when the folder exists or was created; 0 when it is not wanted (the user
// said No), its name is invalid or it could not be created (then "创建目录失败").
int AskCreateDirectory(const std::string& folder, bool ask);
// Deletes a plain folder and everything in it; 1 when done. A hidden folder
// (name starting with '.') or one the user may not write is left alone (0).
// Symbolic links inside are removed, never followed.
int DeleteDirectoryTree(const std::string& folder);

// Walks base (the current folder when empty) and its sub-folders to depthLimit
// levels (negative: no limit) and appends full paths of folders whose name
// contains name (ignoring case) and, unless foldersOnly, of files whose name
// equals it (ignoring case). depth counts the levels walked (in and out).
// Returns 0, or -1 when base cannot be listed. Never changes the working folder.
int SearchFilesRecursive(const std::string& name, std::vector<std::string>& results, bool foldersOnly,
                         int& depth, int depthLimit, const std::string& base = {});

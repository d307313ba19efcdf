#pragma once
// The pattern folder (User/pattern/): where the matching methods (.ptm) and
// the patterns (.ptx) lie, one file per object named after it. Every path
// is made here from a name that must be one plain file name, so a name
// read from a file or typed by the user never reaches outside the folder.

#include <string>
#include <vector>

// The folder (ending in '/'); empty until set at start-up.
std::string GetPatternFolder();
void SetPatternFolder(const std::string& folder);

// Whether the text can name a file of its own in the folder: one path
// component (IsValidFileName), no leading dot, no control characters.
bool IsPatternFileTitle(const std::string& title);
// folder + title + "." + extension, or empty when the title is none of the
// above or the folder is not set.
std::string PatternFilePath(const std::string& title, const char* extension);
// The titles of the folder's "*.<extension>" entries in listing order
// (whatever stands there: a damaged one is then told by its load).
std::vector<std::string> ListPatternFiles(const char* extension);

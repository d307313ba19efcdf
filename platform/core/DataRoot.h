#pragma once
// The program folder: the one data root that holds Data/, System/, User/ and
// the rest. Chosen once at start-up: --home DIR, else $MORAINE_HOME, else
// $XDG_DATA_HOME/moraine, else ~/.local/share/moraine.

#include <string>
#include <vector>

// Picks the data root from the command line and environment. Removes "--home DIR"
// (or "--home=DIR") from args. Returns an absolute path without a trailing '/'.
std::string ResolveDataRoot(std::vector<std::string>& args);

// The chosen root; empty until SetDataRoot is called.
const std::string& GetDataRoot();
void SetDataRoot(const std::string& root);

// A path as the windows show it: relative to the data root when it lies
// inside it ("User/line.dat"), else as it is; the machine's own folders stay
// out of sight.
std::string PathForDisplay(const std::string& path);
// A path the user typed or a window showed: a relative one is taken from the
// data root.
std::string PathFromDisplay(const std::string& shown);

// Folder of the running executable (where feedlink and read-only defaults are
// looked for), without a trailing '/'.
std::string GetExecutableDirectory();
std::string GetExecutablePath();

// Folder of the read-only defaults (System/ files and the like) that a first
// start copies into the data root: $MORAINE_SHARE_DIR, else "share" beside the
// executable's folder (the build tree and a relocatable install), else
// /usr/share/moraine. No trailing '/'.
std::string GetShareDirectory();

// Keeps '.' as the decimal point for printf/strtod: call after anything that
// sets the locale from the environment (the Qt application object does).
void PinCNumericLocale();

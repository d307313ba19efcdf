#pragma once
// Where a bitmap named in formula text (DRAWICON, DRAWBKBMP, DRAWGBKLAST,
// EXPLAINICON) is read from. Formulas arrive in outside files, so a name is
// only ever a bare file name inside the extension folder: "../x", "/etc/x",
// "a\b" and names whose file resolves (through links) outside the folder are
// refused.

#include <string>

// The .bmp file of a bare name in the extension folder, canonical; empty
// when the name is refused or no such regular file exists.
std::string ResolveFormulaBitmap(const std::string& name);

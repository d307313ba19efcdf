#pragma once
// The program's string table: texts by numeric id.

#include <string>

// The text of a string-table entry; an empty text for an id that has none.
std::string LoadResString(unsigned id);
// The same as a pointer into the table; null for a missing id.
const char* FindResString(unsigned id);

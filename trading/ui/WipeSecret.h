#pragma once

#include <algorithm>
#include <string>

// Overwrites a password's characters before the string lets them go.
inline void Wipe(std::string& s)
{
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

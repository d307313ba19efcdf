/*
 * Supplies drawing code with two colour tables that belong together: the scheme's own colours and
 * an interface table picked by the scheme's number. An object starts with the built-in scheme and
 * takes one from the settings through Rebuild, which replaces both tables or neither. One pointer
 * names the tables the program reads, and CurrentSchemeColors follows it, falling back to a
 * built-in object while it is null. A caller that keeps the returned reference does not notice
 * when the pointer is set to other tables.
 */
#include "shell/scheme/SchemeColorTables.h"

#include "foundation/profile/SettingsManager.h"

#include <algorithm>

namespace {

// Schemes 1, 2 and 3.
const COLORREF kRedInterfaceColors[kInterfaceColorCount] = {
    RGB(128, 15, 12), RGB(138, 19, 17), RGB(252, 191, 104), RGB(255, 255, 255), RGB(216, 0, 0), RGB(0, 0, 0),
    RGB(190, 0, 0), RGB(105, 0, 0), RGB(68, 68, 68), RGB(190, 0, 0), RGB(105, 0, 0), RGB(138, 19, 17),
    RGB(165, 29, 29), RGB(255, 255, 255), RGB(252, 191, 104), RGB(226, 226, 226), RGB(150, 150, 150), RGB(90, 0, 0),
    RGB(90, 0, 0), RGB(90, 0, 0), RGB(125, 6, 3), RGB(138, 19, 17), RGB(165, 29, 29), RGB(252, 191, 104),
    RGB(91, 91, 91), RGB(255, 223, 127), RGB(255, 254, 249),
};

// Schemes 0 and 9.
const COLORREF kGreyInterfaceColors[kInterfaceColorCount] = {
    RGB(135, 140, 153), RGB(95, 98, 106), RGB(205, 205, 205), RGB(255, 255, 255), RGB(110, 112, 115), RGB(0, 0, 0),
    RGB(190, 0, 0), RGB(105, 0, 0), RGB(68, 68, 68), RGB(190, 0, 0), RGB(190, 0, 0), RGB(50, 50, 50),
    RGB(50, 50, 50), RGB(255, 255, 255), RGB(190, 140, 70), RGB(226, 226, 226), RGB(150, 150, 150), RGB(67, 67, 67),
    RGB(67, 67, 67), RGB(67, 67, 67), RGB(25, 25, 25), RGB(95, 98, 106), RGB(65, 65, 65), RGB(191, 191, 191),
    RGB(91, 91, 91), RGB(255, 223, 127), RGB(255, 254, 249),
};

// Every other scheme.
const COLORREF kLightInterfaceColors[kInterfaceColorCount] = {
    RGB(233, 238, 247), RGB(233, 238, 247), RGB(0, 0, 0), RGB(0, 0, 0), RGB(233, 238, 247), RGB(233, 238, 247),
    RGB(190, 0, 0), RGB(105, 0, 0), RGB(68, 68, 68), RGB(127, 255, 255), RGB(127, 255, 255), RGB(190, 190, 190),
    RGB(190, 190, 190), RGB(255, 0, 0), RGB(0, 0, 0), RGB(226, 226, 226), RGB(150, 150, 150), RGB(233, 238, 247),
    RGB(233, 238, 247), RGB(233, 238, 247), RGB(190, 190, 190), RGB(233, 238, 247), RGB(233, 238, 247), RGB(0, 0, 0),
    RGB(233, 238, 247), RGB(255, 255, 255), RGB(0, 0, 0),
};
// Borrowed, not owned: nothing here deletes it, so it must be set back to null before the tables
// it names are destroyed.
const CSchemeColorTables* g_programTables = nullptr;

} // namespace

const COLORREF* BuiltinInterfaceColors(int scheme)
{
    // The default catches negative and large numbers too, so the result is never null; 4 and 12
    // both get the light table.
    switch (scheme) {
    case 1: case 2: case 3: return kRedInterfaceColors;
    case 0: case 9: return kGreyInterfaceColors;
    default: return kLightInterfaceColors;
    }
}

CSchemeColorTables::CSchemeColorTables()
{
    std::copy_n(BuiltinSchemeColors(kBuiltinCurrentScheme), kSchemeColorCount, m_schemeColors);
    std::copy_n(BuiltinInterfaceColors(kBuiltinCurrentScheme), kInterfaceColorCount, m_interfaceColors);
}

bool CSchemeColorTables::Rebuild(const CSettingsManager& settings)
{
    const uint32_t scheme = settings.m_nCurrentScheme;
    // The number is unsigned, so a stored -1 arrives as 4294967295 and fails here. The second test
    // keeps the index under the fixed limit even when the stored count is larger.
    if (scheme >= settings.m_nSchemeCount || scheme >= static_cast<uint32_t>(kMaxColorSchemes))
        return false;
    std::copy_n(settings.m_schemes[scheme], kSchemeColorCount, m_schemeColors);
    std::copy_n(BuiltinInterfaceColors(static_cast<int>(scheme)), kInterfaceColorCount, m_interfaceColors);
    return true;
}

const CSchemeColorTables* GetProgramSchemeColors() { return g_programTables; }
void SetProgramSchemeColors(const CSchemeColorTables* tables) { g_programTables = tables; }

const CSchemeColorTables& CurrentSchemeColors()
{
    if (g_programTables)
        return *g_programTables;
    // Built on the first call that finds no program tables, then kept unchanged for later ones.
    static const CSchemeColorTables builtin;
    return builtin;
}

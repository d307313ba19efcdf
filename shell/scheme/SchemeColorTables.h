#pragma once
// The colours of the current colour scheme, read by every part that draws:
// the scheme colour table (the scheme's 42 colours, by the scheme's slot
// numbers) and the interface colour table (27 colours of the frame, bars and
// tabs, one of three built-in tables chosen by the scheme number). The pens
// and fonts made from them live with the window code (scheme/ui), whose
// objects own the program's one copy of these tables.

#include "foundation/profile/ColorSchemes.h"
#include "platform/core/GdiTypes.h"

class CSettingsManager;

constexpr int kInterfaceColorCount = 27;

// The built-in interface table for a scheme number: schemes 1, 2 and 3 get
// the red one, 0 and 9 the grey one, every other the light one.
const COLORREF* BuiltinInterfaceColors(int scheme);

class CSchemeColorTables {
public:
    // Until a valid scheme is copied in, both tables hold the built-in
    // current scheme ("标准2") and its interface table.
    CSchemeColorTables();

    // Copies the settings' current scheme and its interface table when the
    // scheme number lies in 0 .. scheme count - 1; otherwise both tables keep
    // what they hold. False in that case.
    bool Rebuild(const CSettingsManager& settings);

    COLORREF SchemeColor(int slot) const { return slot >= 0 && slot < kSchemeColorCount ? m_schemeColors[slot] : 0; }
    COLORREF InterfaceColor(int entry) const
    {
        return entry >= 0 && entry < kInterfaceColorCount ? m_interfaceColors[entry] : 0;
    }
    const COLORREF* SchemeColors() const { return m_schemeColors; }
    const COLORREF* InterfaceColors() const { return m_interfaceColors; }

private:
    COLORREF m_schemeColors[kSchemeColorCount];
    COLORREF m_interfaceColors[kInterfaceColorCount];
};

// The program's tables while they exist (set with the scheme's drawing
// objects); null otherwise.
const CSchemeColorTables* GetProgramSchemeColors();
void SetProgramSchemeColors(const CSchemeColorTables* tables);
// What to colour with: the program's tables, else (before start-up, in tests
// without the shell) those of the built-in scheme.
const CSchemeColorTables& CurrentSchemeColors();

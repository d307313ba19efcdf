#pragma once
// The drawing objects of the current colour scheme: the two colour tables,
// a solid one-pixel pen in each scheme colour and the nine scheme fonts.
// Created at start-up, rebuilt when the user changes the scheme or fonts.
// This is the program's one copy of the scheme: the shell's windows, the
// chart framework's regions and the quote lists all read it, so a change
// reaches every window at its next paint.

#include "platform/gui/GdiObjects.h"
#include "shell/scheme/SchemeColorTables.h"

#include <functional>

class CSettingsManager;

class CSchemeDrawObjects {
public:
    // The built-in current scheme with its fonts.
    CSchemeDrawObjects();
    // Makes the tables, pens and fonts from the settings.
    explicit CSchemeDrawObjects(const CSettingsManager& settings);
    // Copies a valid current scheme into the tables (an invalid number keeps
    // them), then remakes every pen and font from the tables and the settings.
    void Rebuild(const CSettingsManager& settings);

    const CSchemeColorTables& Colors() const { return m_tables; }
    COLORREF SchemeColor(int slot) const { return m_tables.SchemeColor(slot); }
    COLORREF InterfaceColor(int entry) const { return m_tables.InterfaceColor(entry); }
    CPen* GetPen(int slot) { return slot >= 0 && slot < kSchemeColorCount ? &m_pens[slot] : nullptr; }
    CFont* GetFont(int index) { return index >= 0 && index < kSchemeFontCount ? &m_fonts[index] : nullptr; }
    // The nine fonts' descriptions, in order.
    const LOGFONT* LogFonts() const { return m_logFonts; }

private:
    // Every pen from the scheme table, every font from font(index).
    void MakePensAndFonts(const std::function<const LOGFONT*(int)>& font);

    CSchemeColorTables m_tables;
    CPen m_pens[kSchemeColorCount];
    CFont m_fonts[kSchemeFontCount];
    LOGFONT m_logFonts[kSchemeFontCount];
};

// The program's drawing objects while they exist (start-up to exit); null
// otherwise. Their tables are then the program's (GetProgramSchemeColors).
CSchemeDrawObjects* GetSchemeDrawObjects();
void SetSchemeDrawObjects(CSchemeDrawObjects* objects);
// What to paint with: the program's objects, else (before start-up, in
// tests without the shell) those of the built-in scheme.
CSchemeDrawObjects& CurrentSchemeDrawObjects();

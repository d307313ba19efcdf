#pragma once
// The drawing objects of the current colour scheme: the two colour tables,
// a solid one-pixel pen in each scheme colour and the nine scheme fonts.
// Created at start-up, rebuilt when the user changes the scheme or fonts.

#include "platform/gui/GdiObjects.h"
#include "shell/scheme/SchemeColorTables.h"

#include <memory>

class CSettingsManager;

class CSchemeDrawObjects {
public:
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

private:
    CSchemeColorTables m_tables;
    CPen m_pens[kSchemeColorCount];
    CFont m_fonts[kSchemeFontCount];
};

// The program's drawing objects while they exist (start-up to exit); null otherwise.
CSchemeDrawObjects* GetSchemeDrawObjects();
void SetSchemeDrawObjects(CSchemeDrawObjects* objects);

/*
 * Turns the scheme's colours and font descriptions into pens and fonts, and publishes one set for
 * the program. The constructors and Rebuild all end in MakePensAndFonts, which reads m_tables, so
 * the tables must be filled first. SetSchemeDrawObjects registers a set together with its tables;
 * while none is registered, CurrentSchemeDrawObjects hands out a built-in set.
 */
#include "shell/scheme/ui/SchemeDrawObjects.h"

#include "foundation/profile/SettingsManager.h"
#include "shell/scheme/ui/SchemeDialogColours.h"

namespace {
CSchemeDrawObjects* g_drawObjects = nullptr;
}

CSchemeDrawObjects::CSchemeDrawObjects()
{
    MakePensAndFonts([](int i) { return &BuiltinSchemeFont(i); });
}

CSchemeDrawObjects::CSchemeDrawObjects(const CSettingsManager& settings)
{
    // m_tables already holds the built-in scheme here, so an invalid scheme number still leaves
    // colours to make pens from.
    Rebuild(settings);
}

void CSchemeDrawObjects::Rebuild(const CSettingsManager& settings)
{
    m_tables.Rebuild(settings);
    MakePensAndFonts([&settings](int i) { return &settings.m_fonts[i]; });
    // The forms and text panes hold their colours as palettes: a scheme
    // change reaches them only when given again.
    if (GetSchemeDrawObjects() == this)
        ReapplySchemeToDialogs();
}

void CSchemeDrawObjects::MakePensAndFonts(const std::function<const LOGFONT*(int)>& font)
{
    for (int i = 0; i < kSchemeColorCount; ++i) {
        // The CPen itself stays and only its contents are replaced, so a pointer from GetPen
        // remains valid across a rebuild.
        m_pens[i].DeleteObject();
        m_pens[i].CreatePen(PS_SOLID, 1, m_tables.SchemeColor(i));
    }
    for (int i = 0; i < kSchemeFontCount; ++i) {
        m_logFonts[i] = *font(i);
        m_fonts[i].DeleteObject();
        m_fonts[i].CreateFontIndirect(&m_logFonts[i]);
    }
}

CSchemeDrawObjects* GetSchemeDrawObjects() { return g_drawObjects; }
void SetSchemeDrawObjects(CSchemeDrawObjects* objects)
{
    g_drawObjects = objects;
    SetProgramSchemeColors(objects ? &objects->Colors() : nullptr);
}

CSchemeDrawObjects& CurrentSchemeDrawObjects()
{
    if (g_drawObjects)
        return *g_drawObjects;
    static CSchemeDrawObjects builtin;
    return builtin;
}

#include "shell/scheme/ui/SchemeDrawObjects.h"

#include "foundation/profile/SettingsManager.h"

namespace {
CSchemeDrawObjects* g_drawObjects = nullptr;
}

CSchemeDrawObjects::CSchemeDrawObjects(const CSettingsManager& settings)
{
    Rebuild(settings);
}

void CSchemeDrawObjects::Rebuild(const CSettingsManager& settings)
{
    m_tables.Rebuild(settings);
    for (int i = 0; i < kSchemeColorCount; ++i) {
        m_pens[i].DeleteObject();
        m_pens[i].CreatePen(PS_SOLID, 1, m_tables.SchemeColor(i));
    }
    for (int i = 0; i < kSchemeFontCount; ++i) {
        m_fonts[i].DeleteObject();
        m_fonts[i].CreateFontIndirect(&settings.m_fonts[i]);
    }
}

CSchemeDrawObjects* GetSchemeDrawObjects() { return g_drawObjects; }
void SetSchemeDrawObjects(CSchemeDrawObjects* objects) { g_drawObjects = objects; }

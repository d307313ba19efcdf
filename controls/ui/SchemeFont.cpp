/*
 * Takes the font from the user's settings once their manager exists; an index out of range gives a
 * default LOGFONT.
 */
#include "controls/ui/SchemeFont.h"

#include "foundation/profile/ColorSchemes.h"
#include "foundation/profile/UserInfoManager.h"

LOGFONT CurrentSchemeFont(int index)
{
    if (index < 0 || index >= kSchemeFontCount)
        return LOGFONT();
    if (g_pUserInfoManager)
        return g_pUserInfoManager->Settings().m_fonts[index];
    return BuiltinSchemeFont(index);
}

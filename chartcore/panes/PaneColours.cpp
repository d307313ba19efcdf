#include "chartcore/panes/PaneColours.h"

#include "foundation/profile/ColorSchemes.h"
#include "foundation/profile/UserInfoManager.h"

COLORREF PaneColour(int entry)
{
    if (entry < 0 || entry >= kSchemeColorCount)
        return 0;
    const CSettingsManager* settings = g_pUserInfoManager ? &g_pUserInfoManager->m_settings : nullptr;
    if (settings && settings->m_nCurrentScheme < kMaxColorSchemes)
        return settings->m_schemes[settings->m_nCurrentScheme][entry];
    return BuiltinSchemeColors(kBuiltinCurrentScheme)[entry];
}

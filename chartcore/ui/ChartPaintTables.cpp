#include "chartcore/ui/ChartPaintTables.h"

#include "foundation/profile/ColorSchemes.h"
#include "foundation/profile/UserInfoManager.h"

#include <array>
#include <memory>

namespace {

struct Tables {
    std::array<COLORREF, kSchemeColorCount> colors{};
    std::array<std::unique_ptr<CPen>, kSchemeColorCount> pens;
    std::array<std::unique_ptr<CFont>, kSchemeFontCount> fonts;
    bool built = false;
};

Tables& Storage()
{
    static Tables tables;
    return tables;
}

Tables& Current()
{
    if (!Storage().built)
        RebuildChartPaintTables();
    return Storage();
}

} // namespace

void RebuildChartPaintTables()
{
    Tables* tables = &Storage();
    const CSettingsManager* settings = g_pUserInfoManager ? &g_pUserInfoManager->m_settings : nullptr;
    const bool fromSettings = settings && settings->m_nCurrentScheme < kMaxColorSchemes;
    const COLORREF* colors =
        fromSettings ? settings->m_schemes[settings->m_nCurrentScheme] : BuiltinSchemeColors(kBuiltinCurrentScheme);
    for (int i = 0; i < kSchemeColorCount; ++i) {
        tables->colors[i] = colors[i];
        tables->pens[i] = std::make_unique<CPen>(PS_SOLID, 1, colors[i]);
    }
    for (int i = 0; i < kSchemeFontCount; ++i) {
        tables->fonts[i] = std::make_unique<CFont>();
        tables->fonts[i]->CreateFontIndirect(fromSettings ? &settings->m_fonts[i] : &BuiltinSchemeFont(i));
    }
    tables->built = true;
}

COLORREF ChartColor(int index)
{
    return index >= 0 && index < kSchemeColorCount ? Current().colors[index] : 0;
}

CPen* ChartPen(int index)
{
    return index >= 0 && index < kSchemeColorCount ? Current().pens[index].get() : nullptr;
}

CFont* ChartFont(int index)
{
    return index >= 0 && index < kSchemeFontCount ? Current().fonts[index].get() : nullptr;
}

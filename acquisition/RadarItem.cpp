#include "acquisition/RadarItem.h"

#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"

#include <algorithm>

namespace {

struct SKindLook {
    const char* symbol;
    int colorEntry;
};

const SKindLook kLooks[RADAR_KIND_COUNT] = {
    {"↑", kRadarRiseColorEntry},   // 0 rocket launch
    {"◆", kRadarGroupCColorEntry}, // 1 big active buy
    {"↑", kRadarGroupCColorEntry}, // 2 big bid order
    {"▲", kRadarRiseColorEntry},   // 3 limit-up sealed
    {"↓", kRadarGroupCColorEntry}, // 4 limit-up opened
    {"↓", kRadarFallColorEntry},   // 5 high dive
    {"◆", kRadarGroupDColorEntry}, // 6 big active sell
    {"↓", kRadarGroupDColorEntry}, // 7 big ask order
    {"▼", kRadarFallColorEntry},   // 8 limit-down sealed
    {"↑", kRadarGroupDColorEntry}, // 9 limit-down opened
    {"◇", kRadarGroupCColorEntry}, // 10 huge trade
    {"◇", kRadarGroupDColorEntry}, // 11 volume surge
    {"▲", kRadarRiseColorEntry},   // 12 new high of the day
    {"▼", kRadarFallColorEntry},   // 13 new low of the day
    {"◆", kRadarRiseColorEntry},   // 14 low open, long rise
    {"◆", kRadarFallColorEntry},   // 15 high open, long fall
};

bool IsPriceKind(uint16_t kind)
{
    switch (kind) {
    case RADAR_SEAL_LIMIT_UP: case RADAR_LIMIT_UP_OPENS: case RADAR_SEAL_LIMIT_DOWN: case RADAR_LIMIT_DOWN_OPENS:
    case RADAR_NEW_DAY_HIGH: case RADAR_NEW_DAY_LOW: case RADAR_LOW_OPEN_RISE: case RADAR_HIGH_OPEN_FALL:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string CRadarItem::GetKindText() const
{
    return m_wKind < RADAR_KIND_COUNT ? kLooks[m_wKind].symbol : "";
}

int CRadarItem::GetColorEntry() const
{
    return m_wKind < RADAR_KIND_COUNT ? kLooks[m_wKind].colorEntry : -1;
}

COLORREF CRadarItem::GetColor(const COLORREF* schemeColors) const
{
    const int entry = GetColorEntry();
    return entry >= 0 && schemeColors ? schemeColors[entry] : 0;
}

std::string CRadarItem::FormatText(int mode) const
{
    if (m_wKind >= RADAR_KIND_COUNT || m_tTime == 0 || !m_pSecurity)
        return {};
    if (mode == 0)
        return Format("%s %s", m_pSecurity->GetName().c_str(), LoadResString(kRadarCaptionStringBase + m_wKind).c_str());
    int decimals = 0;
    if (IsPriceKind(m_wKind))
        // The decimals come from the market definitions on disk: keep them sane.
        decimals = m_pSecurity->GetKindInfo() ? std::min<int>(m_pSecurity->GetKindInfo()->decimals, 8) : 2;
    else if (m_wKind == RADAR_ROCKET_LAUNCH || m_wKind == RADAR_HIGH_DIVE || m_wKind == RADAR_VOLUME_SURGE)
        decimals = 2;
    std::string text = Format("%.*f", decimals, static_cast<double>(m_fValue));
    if (m_wKind == RADAR_ROCKET_LAUNCH || m_wKind == RADAR_HIGH_DIVE)
        text += "%";
    return text;
}

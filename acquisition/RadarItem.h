#pragma once
// One event the short-line radar found: which security, when, what and the
// value it measured. The radar window and the status bar show events through
// GetKindText, FormatText and GetColor.

#include "acquisition/RadarEventKind.h"
#include "foundation/objmodel/QVObject.h"
#include "platform/core/GdiTypes.h"

#include <cstdint>
#include <string>

class CSecurities;

// Scheme colour entries of the event colour groups: rise, fall, C and D.
constexpr int kRadarRiseColorEntry = 9;
constexpr int kRadarFallColorEntry = 11;
constexpr int kRadarGroupCColorEntry = 20;
constexpr int kRadarGroupDColorEntry = 21;

class CRadarItem : public CQVArchiveObj {
public:
    CRadarItem() = default;
    CRadarItem(CSecurities* security, uint32_t time, uint16_t kind, float value)
        : m_pSecurity(security), m_tTime(time), m_wKind(kind), m_fValue(value)
    {
    }

    // The kind's symbol ("↑", "◆", ...); empty for a kind outside 0..15.
    std::string GetKindText() const;
    // The scheme colour entry of the kind's colour group; -1 for a kind outside 0..15.
    int GetColorEntry() const;
    // The kind's colour out of the scheme colour table (42 entries); 0 for a
    // kind outside 0..15 or without a table.
    COLORREF GetColor(const COLORREF* schemeColors) const;
    // Mode 0: "<name> <caption>"; any other mode: the value, with the price
    // decimals for price kinds, two decimals (and "%" for the speed kinds) for
    // kinds 0, 5 and 11, none for the others. Empty without time, security or
    // with a kind outside 0..15.
    std::string FormatText(int mode) const;
    // What the status bar's radar pane shows: the symbol, then FormatText(0).
    std::string GetPaneText() const { return GetKindText() + FormatText(0); }

    CSecurities* m_pSecurity = nullptr; // not owned
    uint32_t m_tTime = 0;               // the quote time when the event was found
    uint16_t m_wKind = RADAR_KIND_COUNT;
    float m_fValue = 0;
};

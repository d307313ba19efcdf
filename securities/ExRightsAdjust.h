#pragma once
// Ex-rights events of a security and the price adjustment of bar vectors:
// forward (earlier prices restated on today's basis), backward (later prices
// restated on the oldest basis) or alternating, by difference or in
// proportion, optionally restating volume and amount.
//
// For each event: share multiplier m = 1 + b + r, cash term c = p * r - d;
// the base close C is the close of the last bar before the ex-rights date,
// and the proportional ratio is R = C * m / (C + c).

#include "foundation/profile/SettingIds.h"
#include "foundation/util/HisData.h"
#include "securities/ExRightsData.h"

#include <cstdint>
#include <vector>

class CSecurities;

// Adjustment flag bits.
enum ExRightsAdjustFlag : uint32_t {
    EXRIGHTS_ADJUST = 2,       // any adjustment; alone: forward by difference
    EXRIGHTS_BACKWARD = 4,
    EXRIGHTS_PROPORTIONAL = 8,
    EXRIGHTS_VOLUME = 16,      // restate volume and amount (forward only)
    EXRIGHTS_ALTERNATE = 32,
};

// 0 when the default adjustment is off; else 2 plus 4, 16, 8 and 32 for the
// backward, volume, proportional and alternating settings.
uint32_t GetExRightsAdjustFlags();
// The alternating bit of GetExRightsAdjustFlags.
uint32_t IsAlternateExRightsAdjust();

// Adds an event in record order. A record of the same day is overwritten only
// with replace (else false). Every change marks the ex-rights data modified,
// invalidates the adjusted bar caches and lets the previous closes be rebuilt.
bool AddExRights(CSecurities& security, const SExRightsData& record, bool replace);
// Removes the first event of that day; false when there is none.
bool RemoveExRights(CSecurities& security, uint32_t date);
// Replaces the whole list (imports, the driver) with the same consequences.
void ReplaceExRightsList(CSecurities& security, std::vector<SExRightsData> records);
// Drops the adjusted forms of the bar caches and the previous closes after
// the event list changed (writers only: the GUI thread under the market lock).
void InvalidateExRightsCaches(CSecurities& security);

// Adjusts bars of a base cycle (1-minute, 5-minute or day) in place by the
// flags; nothing when the flags are 0, the bars are empty or there are no
// events. Exactly one of alternating, backward and forward runs.
void AdjustExRights(const CSecurities& security, uint16_t cycle, std::vector<SHisData>& bars, uint32_t flags);
// The same on a bare event list; lot is the shares per lot.
void AdjustExRightsBars(const std::vector<SExRightsData>& records, float lot, uint16_t cycle,
                        std::vector<SHisData>& bars, uint32_t flags);

// The previous close of every event from a day list (0 where no bar lies
// before the event), published in the security once until the event list
// changes. Readers may call it at the same time; the first closes stay.
void BuildExRightsPrevCloses(CSecurities& security, const std::vector<SHisData>& dayBars);

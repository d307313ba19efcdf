#pragma once
// The ex-rights marks of the price pane: a glyph along the pane's bottom edge
// at the bar on which each of the security's ex-rights events falls (bonus
// shares, rights issue, cash dividend), with the event as its tip. The values
// hold per bar the 1-based position of its event in the security's ex-rights
// list, 0 for none. Minute charts and shorter get no marks.

#include "chartcore/series/ChartObjArr.h"

#include <cstdint>
#include <string>

class CCandleLineObjArr;
class CSecurities;
class SDataList;
struct SExRightsData;

// The glyph of each kind of event (GetGlyphKind).
inline constexpr const char* kSplitGlyphs[6] = {"★", "■", "◆", "●", "▼", "▲"};

class CSplitObjArr : public CChartObjArr {
public:
    explicit CSplitObjArr(IChartSeriesOwner* owner);

    // The marks of the security's events over the list's bars: every event
    // from the first bar's day on marks the first bar on or after its day
    // that no earlier event took. Nothing changes (old values kept) without
    // security or list or on cycles up to 1-minute.
    void SetSecurity(CSecurities* security, const SDataList* list);

    // The bar whose mark lies under the point: within 7 pixels across, in the
    // 16-pixel strip above the axis rectangle's bottom. -1 for none.
    int HitTest(int x, int y) const override;
    // "2024/06/03 (每十股送3股,红利1.2元)"; empty without a mark there.
    std::string GetValueText(int index) const override;

    // 0 dividend, 1 bonus, 2 rights issue, 3 bonus with rights, 4 dividend
    // with rights, 5 bonus with dividend (see kSplitGlyphs).
    static uint16_t GetGlyphKind(const SExRightsData* event);
    // The event of the bar's mark, null for none (or when the list shrank).
    const SExRightsData* EventAt(int index) const;

    CCandleLineObjArr* m_pReference = nullptr; // the pane's candles: their visible bars are marked
    CSecurities* m_pSecurity = nullptr;
};

#pragma once
// The vector K-line (kind 42, "矢量K线"): the whole day history of the
// security as candles spaced by its characteristic slope, so that its
// typical rise is drawn at 45 degrees. The day bars and the slope are taken
// on Refresh (a new security, new data) and kept: a paint neither reloads
// the history nor reruns the slope, also when the slope came out at or
// below 0 (then the candles are spaced by 0.05 until the next refresh).

#include "panels/ui/SheetRegionBaseWnd.h"

#include "foundation/util/HisData.h"

#include <vector>

class CRegularCandleRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 42;
    static constexpr double kSlopeWithout = 0.05;

    explicit CRegularCandleRegion(CSheetRegionContainer* container = nullptr);

    void Refresh() override;
    void Draw(CDC* dc) override;

    const std::vector<SHisData>& Bars() const { return m_bars; }
    double Slope() const { return m_dSlope; }
    // How many times the day history was loaded, and how many of those
    // loads a refresh (new data, another security) asked for.
    int LoadCount() const { return m_nLoads; }
    int RefreshCount() const { return m_nRefreshes; }

private:
    void Load();

    std::vector<SHisData> m_bars;
    double m_dSlope = kSlopeWithout;
    const void* m_pLoadedFor = nullptr;
    bool m_bLoaded = false;
    int m_nLoads = 0;
    int m_nRefreshes = 0;
};

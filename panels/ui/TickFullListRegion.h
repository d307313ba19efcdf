#pragma once
// The tick lists of the day's ticks of the current security.
//
// CTickDealChartRegion is the compact list (mode 0, kind 7 "分时成交"): one
// row per tick, newest at the bottom, with the time, the price coloured
// against the previous close, an arrow against the tick before and the
// tick's own volume. Its caption carries "细" (the full list, by maximising
// the container over the view) and "锁" (the wheel scrolls the list).
//
// CTickFullListRegion adds the full list (mode 1, kind 31 "完整分笔"): the
// ticks in as many column groups as fit the width, in three columns or, with
// "多", six (change, percent change and running average price), and with
// "滤" only the big deals whose own volume reaches a threshold in lots.
//
// The regions keep pointers to the security's own ticks; only the rows in
// view are formatted, and the filtered list and the averages are kept from
// refresh to refresh: a refresh appends the ticks that came since.

#include "panels/SheetRowTexts.h"
#include "panels/ui/SheetRegionBaseWnd.h"
#include "securities/TickData.h"

#include <string>
#include <vector>

class CTickDealChartRegion : public CSheetRegionBaseWnd {
public:
    CTickDealChartRegion(CSheetRegionContainer* container, int mode);

    // The mode, kind and titles; with notify also Refresh and NotifyOwner.
    void SetMode(int mode, bool notify);
    int Mode() const { return m_nMode; }
    // Maximises the container over the view, or restores it, and takes the
    // mode that follows: the full list while maximised.
    void ToggleFullList();

    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    // 0 unless the wheel is locked: then a notch moves one row.
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override;

    bool IsWheelLocked() const { return m_bWheelLocked; }
    const std::vector<STickData*>* Ticks() const { return m_pTicks; }
    const CRect& LockBox() const { return m_rcLock; }
    const CRect& SwitchBox() const { return m_rcSwitch; }

protected:
    CBaseChartRegion* MaximizedRegionOfView() const;

    const std::vector<STickData*>* m_pTicks = nullptr; // the security's own list
    float m_fReference = 0;
    bool m_bInWheelScroll = false;
    bool m_bWheelLocked = false;
    int m_nMode = 0;
    std::string m_strPriceFormat = "%.2f";
    CRect m_rcLock;
    CRect m_rcCaptionText;
    CRect m_rcSwitch;
};

class CTickFullListRegion : public CTickDealChartRegion {
public:
    static constexpr float kDefaultThreshold = 2000.0f;

    CTickFullListRegion(CSheetRegionContainer* container, int mode);

    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override;

    // The first and end index of the ticks in view, from the scroll bar.
    void UpdateVisibleRange();

    bool IsMultiColumn() const { return m_bMultiColumn; }
    bool IsFiltered() const { return m_bFilter; }
    int Groups() const { return m_nGroups; }
    int GroupWidth() const { return m_nGroupWidth; }
    int RowsPerColumn() const { return m_nRowsPerColumn; }
    int FirstVisible() const { return m_nFirstVisible; }
    int EndVisible() const { return m_nEndVisible; }
    const std::vector<STickData*>& ListedTicks() const { return m_listed; }
    const std::vector<float>& OwnVolumes() const { return m_ownVolumes; }
    const std::vector<float>& AveragePrices() const { return m_averages; }
    const CRect& MultiBox() const { return m_rcMulti; }
    const CRect& FilterBox() const { return m_rcFilter; }

    void SetMultiColumn(bool on);
    // The filter over this threshold (lots) on; 0 or below switches it off.
    void SetFilter(float threshold);

private:
    // Asks the threshold and switches the filter on; nothing on cancel.
    void AskFilter();

    bool m_bMultiColumn = false;
    bool m_bFilter = false;
    float m_fThreshold = kDefaultThreshold;
    int m_nGroups = 1;
    int m_nGroupWidth = 0;
    int m_nRowsPerColumn = 0;
    int m_nFirstVisible = 0;
    int m_nEndVisible = 0;
    CRect m_rcMulti;
    CRect m_rcFilter;
    CRect m_rcHeader;
    std::vector<STickData*> m_listed;   // the ticks listed (all, or the big deals)
    std::vector<float> m_ownVolumes;    // each listed tick's own volume
    std::vector<float> m_averages;      // running average per listed tick (six columns only)
    size_t m_nSourceTicks = 0;          // the day's ticks when they were listed
    // What the listing above was made of, so that a refresh appends the
    // ticks that came since: whether it reached the list's end, its options
    // and the last tick it read, as it was.
    bool m_bListedWhole = false;
    bool m_bListedFilter = false;
    bool m_bListedMulti = false;
    float m_fListedThreshold = 0;
    STickData m_lastSource{};
    CRunningAveragePrice m_average;     // the running average after the last listed tick
};

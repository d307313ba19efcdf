#pragma once
// What a chart pane asks of the chart window that holds it: the security and
// cycle it shows, the main data list the formulas run over, the cursor bar
// and the visible range, the quote details mode and the realtime quote. The
// chart window implements it; every answer has a neutral default so a window
// need only give what it shows.

#include "formula/functions/FmlCalcContext.h"
#include "platform/gui/Geometry.h"

#include <cstdint>
#include <vector>

class CSecurities;
class SChartDataList;
struct SPaneBarBands;

class IChartPaneOwner : public IFormulaOwner {
public:
    ~IChartPaneOwner() override = default;

    // The security the window shows; null for none.
    virtual CSecurities* GetSecurity() const = 0;
    // The window's data cycle (8 day, 1 intraday, 2 tick, ...).
    virtual uint16_t GetDataCycle() const = 0;
    // The list every pane's formula runs over.
    virtual SChartDataList* GetMainDataList() const = 0;
    // The bar the titles show values of; -1 for none.
    virtual int GetCursorBarIndex() const { return -1; }
    // Bars shown at once and the last of them (the drag slider follows them).
    virtual int GetShownBarCount() const { return 0; }
    virtual int GetEndBarIndex() const { return -1; }
    // 0 the quote prompt, 1 the detail line under the price title, other: nothing.
    virtual int GetQuoteDetailMode() const { return 1; }
    // Volume by price on the price pane: 0 off, 1 a line per bar, 2 rows,
    // 3 rows weighted toward the latest bars.
    virtual int GetVolumeProfileMode() const { return 0; }
    // Bars shaded behind the panes' series (the area statistics); null: none.
    virtual const SPaneBarBands* GetBarBands() const { return nullptr; }
    // The mouse point while the crosshair readout is on; false otherwise.
    virtual bool GetReadoutPoint(CPoint* point) const { return false; }
    virtual bool ShowsDragSlider() const { return false; }
    virtual bool ShowsSwingPrices() const { return false; }
    // Realtime quote field 11..66 of the security; 0 when unknown.
    virtual float GetQuoteField(int field, CSecurities* security) const { return 0; }
    // Loads the bars of a security other than the window's (the price-volume
    // cells); false when nothing could be loaded.
    virtual bool LoadAuxDataList(uint16_t cycle, CSecurities* security, SChartDataList* out) { return false; }
    // x of the intraday chart's vertical grid lines, left to right (the panes
    // under the intraday chart line up with them); empty outside intraday mode.
    virtual const std::vector<int>& GetIntradayGridX() const
    {
        static const std::vector<int> none;
        return none;
    }

    // IFormulaOwner: the visible bars.
    bool GetVisibleBarRange(int* first, int* last) const override { return false; }
};

#pragma once
// Marks over the price pane's candles: the base of its per-bar mark series,
// and the entries and exits of a trading system (arrows and triangles above
// or below the bars in the system's four colours, a bar beside the marks of
// stop-rule exits, a small triangle at the trade's price). The values are the
// system's signal words; bars and visible range are the candle series'.

#include "chartcore/series/ChartObjArr.h"

#include "foundation/util/HisData.h"

#include <string>
#include <vector>

class CCandleLineObjArr;
class CTradeSysFormula;

class CPositionObjArr : public CMarkObjArr {
public:
    explicit CPositionObjArr(IChartSeriesOwner* owner) : CMarkObjArr(owner) {}
    int32_t m_nIndex = -1;
};

// Where and how one signal is drawn.
struct STradeMark {
    int glyph = 0;
    COLORREF colour = 0;
    int x = 0, y = 0;       // centre of the mark
    bool below = false;     // under the bar's low (else over its high)
    bool ruleExit = false;  // an exit of a stop rule: drawn with a bar beside it
    double price = 0;       // the trade's price; 0 none
    int priceX = 0;         // x of the price triangle (the next bar for next-bar prices)
};

class CTradeMarkObjArr : public CPositionObjArr {
public:
    explicit CTradeMarkObjArr(IChartSeriesOwner* owner);

    ChartSeriesKind SeriesKind() const override { return ChartSeriesKind::TradeMark; }

    // The signal at bar i; false for no signal, a word of no known signal,
    // or without candles or formula.
    bool MarkAt(int i, STradeMark* mark) const;
    // The signal's name, its stop rule's parameters and the trade's price.
    std::string GetValueText(int index) const override;
    int HitTest(int x, int y) const override;
    // Signal words are no prices: the marks take no part in the scale.
    BOOL GetValueRange(float*, float*) override { return FALSE; }
    // The bars of the candle series as price records.
    void BindBars(const std::vector<void*>* records);

    COLORREF m_crColours[4] = {};
    CCandleLineObjArr* m_pCandles = nullptr;
    CTradeSysFormula* m_pFormula = nullptr;

private:
    int Word(int i) const;
    std::vector<SHisData*> m_bars;
};

#pragma once
// Screening marks over the price pane's candles: a small pointer at every bar
// where a screening condition held, red when the move that followed reached
// the target profit within the target period ("成功信号"), green when it did
// not ("失败信号"). Long marks stand under the bar's low, short ones over its
// high. Bars and visible range are the candle series'; the tip explains the
// condition, the target and the best return that followed.

#include "chartcore/panes/ScreenMarkRun.h"
#include "chartcore/series/TradeMarkObjArr.h"

#include <string>

class CSecurities;

// Where one mark is drawn: the top-left corner of its 16-pixel box.
struct SScreenMark {
    int x = 0, y = 0;
    bool success = false;
};

class CScreenMarkObjArr : public CPositionObjArr {
public:
    static constexpr int kMarkSize = 16;

    explicit CScreenMarkObjArr(IChartSeriesOwner* owner);

    ChartSeriesKind SeriesKind() const override { return ChartSeriesKind::ScreenMark; }

    // The run's condition kind, direction, target and texts.
    void SetCondition(const IScreenMarkRun& run);
    // The mark of bar i; false where none is (or without candles or bars).
    bool MarkAt(int i, SScreenMark* mark) const;
    int HitTest(int x, int y) const override;
    std::string GetValueText(int index) const override;
    // The marks are no prices: they take no part in the scale.
    BOOL GetValueRange(float*, float*) override { return FALSE; }
    void BindBars(const std::vector<void*>* records);

    SScreenMarkTerms m_terms;
    CSecurities* m_pSecurity = nullptr;
    CCandleLineObjArr* m_pCandles = nullptr;

private:
    std::vector<SHisData*> m_bars;
};

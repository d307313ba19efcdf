#pragma once
// The price bars of a chart: hollow or solid candles, OHLC bars, the close
// line, the tower chart, the tick chart, the intraday price line with its
// average, and candles coloured per bar by a colour-candle formula. Prices
// come straight from the data list's bars; the value array holds colours only
// (colour candles). It also finds the swing highs and lows of the bars in view.

#include "chartcore/data/ChartDataList.h"
#include "chartcore/series/ChartObjArr.h"

#include "foundation/util/HisData.h"

#include <vector>

class CSecurities;

enum CandleChartType : int {
    CANDLE_HOLLOW = 1, // 蜡烛线(空心)
    CANDLE_SOLID = 2,  // 蜡烛线(实心)
    CANDLE_OHLC = 3,   // 美国线
    CANDLE_CLOSE = 4,  // 价格线
    CANDLE_TOWER = 5,  // 宝塔线
    CANDLE_TYPE6 = 6,  // 鬼变脸: drawn only on the tick cycle
    CANDLE_TYPE7 = 7,  // 压缩线: not drawn
};

// One box of the tower chart: the bar it stands at, its price span and colour.
struct STowerBox {
    int index = 0;
    float bottom = 0;
    float top = 0;
    bool rising = false;
};

class CCandleLineObjArr : public CChartObjArr {
public:
    explicit CCandleLineObjArr(IChartSeriesOwner* owner);
    ChartSeriesKind SeriesKind() const override { return ChartSeriesKind::Candle; }

    BOOL GetValueRange(float* maximum, float* minimum) override;
    int HitTest(int x, int y) const override;

    // CalcVisibleRange, then with the skip flag past leading placeholder bars.
    BOOL CalcVisibleRangeSkipEmpty();
    // Half body from the time axis's pixels per bar; recomputed before painting.
    void ComputeHalfBody();
    bool WideBody() const { return m_nHalfBody >= 1; }
    // The series' own security, else its chart window's.
    CSecurities* GetSecurity() const;
    // The series' own cycle, else its chart window's (day without one).
    int GetCycle() const;
    int BarCount() const { return m_pBarList ? static_cast<int>(m_pBarList->size()) : 0; }
    // The prices of bar i (a bar or minute record).
    const SHisData& Bar(int i) const { return m_pDataList->BarAt(i); }
    // The average price of minute i of an intraday list; 0 for other lists.
    float MinuteAverage(int i) const;
    bool HasMinuteItems() const;
    // Direction of bar i: a bar whose open and close differ by less than
    // 0.001 rises when the close before is below its open (the first bar
    // rises); any other rises when its close is not below its open.
    bool Rises(int i) const;
    // Swing highs and lows into the label list (with the owner's swing option).
    void FindTurningPoints();

    // The boxes of the tower chart over the visible bars, in order; a
    // reversal gives two boxes at one bar (the old colour first).
    template <class Emit>
    void ForEachTowerBox(Emit emit) const;

    int m_nChartType = CANDLE_HOLLOW;
    BOOL m_bIntraday = FALSE;
    int m_nHalfBody = 0;
    float m_fHalfBodyExact = 0;
    int m_nExtraWidth = 0;
    float m_fFirstOpen = 0;
    float m_fLastClose = 0;
    int m_nLowestIndex = 0;
    int m_nHighestIndex = 0;
    float m_fVisibleHigh = 0;
    float m_fVisibleLow = 0;
    BOOL m_bSkipEmpty = FALSE;   // bars with time 0 are placeholders: not drawn, not counted
    BOOL m_bColourCandles = FALSE;
    CSecurities* m_pSecurity = nullptr; // null: the chart window's
    int m_nCycle = -1;                  // -1: the chart window's
};

template <class Emit>
void CCandleLineObjArr::ForEachTowerBox(Emit emit) const
{
    const int n = BarCount();
    if (n < 2 || m_nFirstVisible < 0 || m_nLastVisible >= n)
        return;
    const int s = std::max(m_nFirstVisible - 3, 0);
    if (s + 1 >= n)
        return;
    auto box = [&](int i, float a, float b, bool rising) {
        if (i >= m_nFirstVisible)
            emit(STowerBox{i, std::min(a, b), std::max(a, b), rising});
    };
    const float c0 = Bar(s).close, c1 = Bar(s + 1).close;
    bool up = c1 > c0;
    float top = up ? c1 : c0, bottom = up ? c0 : c1;
    int count = 1;
    box(s + 1, bottom, top, up);
    for (int i = s + 2; i <= m_nLastVisible; ++i) {
        if (m_bSkipEmpty && static_cast<int32_t>(Bar(i).time) <= 0)
            continue;
        const float c = Bar(i).close;
        if (up) {
            if (count == 3) {
                if (c > bottom) {
                    box(i, bottom, c, true);
                    top = c;
                    count = 1;
                } else {
                    box(i, c, bottom, false);
                    up = false;
                    top = bottom;
                    bottom = c;
                    count = 1;
                }
            } else if (c > top) {
                box(i, top, c, true);
                bottom = top;
                top = c;
                count = 1;
            } else if (c > bottom) {
                box(i, c, top, true);
                bottom = c;
                ++count;
            } else {
                box(i, bottom, top, true);
                box(i, c, bottom, false);
                up = false;
                bottom = c;
                count = 1;
            }
        } else {
            if (count == 3) {
                if (c < top) {
                    box(i, c, top, false);
                    bottom = c;
                    count = 1;
                } else {
                    box(i, top, c, true);
                    up = true;
                    bottom = top;
                    top = c;
                    count = 1;
                }
            } else if (c < bottom) {
                box(i, c, bottom, false);
                top = bottom;
                bottom = c;
                count = 1;
            } else if (c <= top) {
                box(i, bottom, c, false);
                top = c;
                ++count;
            } else {
                box(i, bottom, top, false);
                box(i, top, c, true);
                up = true;
                top = c;
                count = 1;
            }
        }
    }
}

/*
 * Works out which price bars are in view, their price extremes and swing points, and which bar
 * lies under a cursor, reading the prices from the data list. CalcVisibleRangeSkipEmpty settles
 * the visible indices first; GetValueRange then uses them to fill the extremes and, through
 * FindTurningPoints, the swing labels. HitTest relies on the same indices and on the half width
 * left by ComputeHalfBody, so both must be current before a cursor is tested.
 */
#include "chartcore/series/CandleLineObjArr.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/series/ChartSeriesOwner.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

#include <algorithm>
#include <cmath>

CCandleLineObjArr::CCandleLineObjArr(IChartSeriesOwner* owner) : CChartObjArr(owner)
{
    // The setting is read once, at construction; changing it later does not by itself alter the
    // type of an existing series.
    m_nChartType = GetMirrorSetting(SET_SOLID_CANDLES) != 0 ? CANDLE_SOLID : CANDLE_HOLLOW;
}

CSecurities* CCandleLineObjArr::GetSecurity() const
{
    if (m_pSecurity)
        return m_pSecurity;
    return m_pOwner ? m_pOwner->GetChartSecurity() : nullptr;
}

int CCandleLineObjArr::GetCycle() const
{
    if (m_nCycle != -1)
        return m_nCycle;
    const int cycle = m_pOwner ? m_pOwner->GetChartCycle() : -1;
    return cycle == -1 ? CYCLE_DAY : cycle;
}

void CCandleLineObjArr::ComputeHalfBody()
{
    const float perBar = m_pTimeAxis ? m_pTimeAxis->GetScale() : 0;
    // The body takes 90% of a bar's slot. At 8 pixels per bar the exact half is 3.6, and 3.6 - 0.5
    // cut to an integer gives 3; at 2 pixels it is 0.9 and gives 0, which WideBody reports as not
    // wide.
    m_fHalfBodyExact = perBar * 0.5f * 0.9f;
    m_nHalfBody = static_cast<int>(m_fHalfBodyExact - 0.5f);
}

bool CCandleLineObjArr::HasMinuteItems() const
{
    return m_pDataList && m_pDataList->IsIntraday() && !m_pDataList->m_arrMinuteItems.empty();
}

float CCandleLineObjArr::MinuteAverage(int i) const
{
    const SChartMinuteItem* m = m_pDataList ? m_pDataList->GetMinuteItem(i) : nullptr;
    return m ? m->average : 0;
}

bool CCandleLineObjArr::Rises(int i) const
{
    const SHisData& bar = Bar(i);
    // Open and close count as equal here, so the close before decides; testing i == 0 first keeps
    // Bar(i - 1) inside the list.
    if (std::fabs(bar.close - bar.open) < 0.001f)
        return i == 0 || Bar(i - 1).close < bar.open;
    return bar.close >= bar.open;
}

BOOL CCandleLineObjArr::CalcVisibleRangeSkipEmpty()
{
    if (!CalcVisibleRange())
        return FALSE;
    if (!m_bSkipEmpty)
        return TRUE;
    const int n = BarCount();
    // Only leading placeholders are trimmed; those further in stay inside the range, and
    // GetValueRange passes over them.
    while (m_nFirstVisible <= m_nLastVisible && m_nFirstVisible < n &&
           static_cast<int32_t>(Bar(m_nFirstVisible).time) <= 0)
        ++m_nFirstVisible;
    if (m_nFirstVisible > m_nLastVisible || m_nFirstVisible >= n) {
        m_nFirstVisible = m_nLastVisible = m_nVisibleCount = -1;
        return FALSE;
    }
    m_nVisibleCount = m_nLastVisible - m_nFirstVisible + 1;
    return TRUE;
}

BOOL CCandleLineObjArr::GetValueRange(float* maximum, float* minimum)
{
    const int n = BarCount();
    if (n == 0 || m_nFirstVisible < 0 || m_nVisibleCount < 1 || m_nFirstVisible >= n)
        return FALSE;
    const int last = std::min(m_nLastVisible, n - 1);
    m_fFirstOpen = Bar(m_nFirstVisible).open;
    m_fLastClose = Bar(last).close;
    float hi = Bar(m_nFirstVisible).high, lo = Bar(m_nFirstVisible).low;
    // The walk stores nothing but its locals, so that the list's kind and
    // records are read once, not again at every bar (a new tick checks the
    // scale over every visible bar).
    const SChartDataList& list = *m_pDataList;
    int lowest = m_nFirstVisible, highest = m_nFirstVisible;
    for (int i = m_nFirstVisible + 1; i <= last; ++i) {
        const SHisData& bar = list.BarAt(i);
        if (static_cast<int32_t>(bar.time) <= 0)
            continue;
        if (bar.low < lo) {
            lo = bar.low;
            lowest = i;
        }
        if (bar.high > hi) {
            hi = bar.high;
            highest = i;
        }
    }
    m_nLowestIndex = lowest;
    m_nHighestIndex = highest;
    m_fVisibleHigh = hi;
    m_fVisibleLow = lo;
    FindTurningPoints();
    // The averages can widen the range beyond the bars, and the extreme index then names the
    // minute of the average. An average of 0 or less counts as none, as it would pull the low down
    // to zero.
    if (m_bIntraday && HasMinuteItems()) {
        for (int i = m_nFirstVisible; i <= last; ++i) {
            const float a = MinuteAverage(i);
            if (a <= 0)
                continue;
            if (a < lo) {
                lo = a;
                m_nLowestIndex = i;
            }
            if (a > hi) {
                hi = a;
                m_nHighestIndex = i;
            }
        }
        m_fVisibleHigh = hi;
        m_fVisibleLow = lo;
    }
    *maximum = hi;
    *minimum = lo;
    return TRUE;
}

void CCandleLineObjArr::FindTurningPoints()
{
    const int n = BarCount();
    if (!m_pOwner || !m_pOwner->ShowsSwingPrices() || n < 10)
        return;
    m_arrLabels.clear();
    const int last = std::min(m_nLastVisible, n - 1);
    // Starts ten bars before the view where it can, so both averages are full at the first visible
    // bar: first visible 25 gives s = 15, a seed of bars 15..24 and a walk from 25.
    const int s = m_nFirstVisible >= 10 ? m_nFirstVisible - 10 : 0;
    if (s + 9 >= n)
        return;
    float hi = Bar(s).high, lo = Bar(s).low;
    int hiIndex = s, loIndex = s;
    float sum10 = 0, sum5 = 0;
    for (int i = s; i <= s + 9; ++i) {
        const SHisData& bar = Bar(i);
        sum10 += bar.close;
        if (i >= s + 5)
            sum5 += bar.close;
        if (bar.high > hi) {
            hi = bar.high;
            hiIndex = i;
        }
        if (bar.low < lo) {
            lo = bar.low;
            loIndex = i;
        }
    }
    m_arrLabels.push_back({hiIndex, hi, 1});
    m_arrLabels.push_back({loIndex, lo, 0});
    int lastHigh = hiIndex, lastLow = loIndex;
    bool rising = sum5 * 0.2f > sum10 * 0.1f;
    int lastTurn = s;
    for (int i = s + 10; i <= last; ++i) {
        // Both sums slide by one bar: the new close enters and the one 5 or 10 bars back leaves.
        sum5 += Bar(i).close - Bar(i - 5).close;
        sum10 += Bar(i).close - Bar(i - 10).close;
        const float a5 = sum5 * 0.2f, a10 = sum10 * 0.1f;
        // A high is confirmed when the 5-bar mean falls below the 10-bar mean, at least 4 bars
        // after the last confirmed turn, so quick recrossings add no labels.
        if (rising && a10 > a5 && i - lastTurn > 3) {
            int best = i;
            // The peak usually precedes the crossing, so the search walks back to just after the
            // last low; the strict comparison keeps the later of two equal highs.
            for (int k = i - 1; k > lastLow; --k)
                if (Bar(k).high > Bar(best).high)
                    best = k;
            m_arrLabels.push_back({best, Bar(best).high, 1});
            lastHigh = best;
            rising = false;
            lastTurn = i;
        } else if (!rising && a10 < a5 && i - lastTurn > 3) {
            int best = i;
            for (int k = i - 1; k > lastHigh; --k)
                if (Bar(k).low < Bar(best).low)
                    best = k;
            m_arrLabels.push_back({best, Bar(best).low, 0});
            lastLow = best;
            rising = true;
            lastTurn = i;
        }
    }
}

int CCandleLineObjArr::HitTest(int x, int y) const
{
    const int n = BarCount();
    if (!HasAxes() || n == 0)
        return -1;
    const int i = BarIndexAt(x);
    if (i < m_nFirstVisible || i > m_nLastVisible || i < 0 || i >= n)
        return -1;
    const SHisData& bar = Bar(i);
    const int px = LinearX(i);
    // At least one pixel to either side, so thin candles can still be hit. Vertically, a bar on
    // rows 100..120 answers from 98 to 122.
    const int h = std::max(m_nHalfBody, 1);
    const float top = std::max({bar.high, bar.open, bar.close});
    const float bottom = std::min({bar.low, bar.open, bar.close});
    // Either way up, the rows of the top and the bottom price bound the bar.
    const int y1 = FullY(top), y2 = FullY(bottom);
    const int yT = std::min(y1, y2), yB = std::max(y1, y2);
    if (std::abs(px - x) <= h && yT - 3 < y && y < yB + 3)
        return i;
    return -1;
}

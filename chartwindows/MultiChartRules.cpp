/*
 * Works out paging, zoom steps, cell geometry, price ranges and caption figures for a grid of
 * small charts. Each function answers from its arguments and constants; the two globals at the end
 * are not read here. MultiChartCellAt tests points against the rectangles of MultiChartCellRect,
 * so a change to the grid division carries over to hit testing.
 */
#include "chartwindows/MultiChartRules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

const uint16_t kMultiChartCycles[kMultiChartCycleCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11, 16, 15, 0};

std::vector<int> MultiChartPagePositions(int first, int usedCells, int listSize)
{
    std::vector<int> positions(size_t(std::max(usedCells, 0)), -1);
    for (int i = 0; i < usedCells; ++i)
        if (first >= 0 && first + i < listSize)
            positions[size_t(i)] = first + i;
    return positions;
}

int MultiChartNextPageStart(int first, int listSize, int cellCount)
{
    if (listSize <= cellCount || cellCount < 1)
        return first;
    // With 10 entries and 4 cells the pages start at 0, 4 and 8, then at 0 again.
    const int next = first + cellCount;
    return next >= listSize ? 0 : next;
}

int MultiChartPrevPageStart(int first, int listSize, int cellCount)
{
    if (listSize <= cellCount || cellCount < 1)
        return first;
    // Going back from 0 with 10 entries and 4 cells gives 6, a full page of the last four, not the
    // 8 that paging forward reaches.
    const int prev = first - cellCount;
    return prev < 0 ? prev + listSize : prev;
}

int MultiChartStepListIndex(int index, int listSize, bool next)
{
    if (listSize < 1)
        return -1;
    if (next)
        return index + 1 >= listSize ? 0 : index + 1;
    return index - 1 < 0 ? listSize - 1 : index - 1;
}

bool MultiChartZoomBars(int bars, bool more, int* result)
{
    int h = bars;
    if (more) {
        if (h >= 500)
            return false;
        // Integer steps: 5 grows to 7, then 10; 400 would give 600 and is held at 500.
        h = std::min(h + h / 2, 500);
    } else {
        if (h <= 5)
            return false;
        // Taking away the truncated half rounds the rest up: 15 leaves 8, and 8 leaves 4, which is
        // lifted to 5.
        h -= h / 2;
        if (h < 6)
            h = 5;
    }
    *result = h;
    return true;
}

SMultiChartStart MultiChartSecuritiesStart(int listIndex, int selCell, int listSize)
{
    SMultiChartStart s{listIndex, selCell};
    if (selCell > 0) {
        s.first = listIndex - selCell;
        if (s.first < 0)
            s.first += listSize;
        // One wrap is not enough in a short list: index 0 in cell 5 of 3 entries gives -5, then
        // -2. The page then starts at the security itself, in cell 0.
        if (s.first < 0) {
            s.selCell = 0;
            s.first = listIndex;
        }
    }
    return s;
}

SMultiChartStart MultiChartCyclesStart(uint16_t cycle, int cellCount)
{
    SMultiChartStart s;
    s.selCell = static_cast<int>(cycle) - 1;
    s.first = s.selCell;
    // Nine cells and cycle 10 would run from 9 past the table's 16 entries, so first drops to 7
    // and the last cell shows entry 15. A grid larger than the table starts at 0.
    if (cellCount + s.selCell > kMultiChartCycleCount)
        s.first = std::max(kMultiChartCycleCount - cellCount, 0);
    return s;
}

CRect MultiChartCellRect(const CRect& region, int cols, int rows, int i)
{
    if (cols < 1 || rows < 1)
        return CRect();
    // Division truncates, so leftover pixels stay uncovered at the right and bottom: 100 pixels in
    // 3 columns give 33 each and leave one.
    const int w = region.Width() / cols, h = region.Height() / rows;
    const int left = region.left + (i % cols) * w, top = region.top + (i / cols) * h;
    return CRect(left, top, left + w, top + h);
}

int MultiChartCellAt(const CRect& region, int cols, int rows, int count, int x, int y)
{
    int hit = -1;
    for (int i = 0; i < count; ++i) {
        const CRect r = MultiChartCellRect(region, cols, rows, i);
        // Neighbouring cells share an edge that counts as inside both. The loop goes on after a
        // hit, so the later cell takes such a point.
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            hit = i;
    }
    return hit;
}

SMultiCellLayout MultiChartCellLayout(const CRect& cell, bool intraday, bool leftAxis, bool captionFlag, int T, int H,
                                      int W, int G)
{
    SMultiCellLayout l;
    const int L = cell.left, Top = cell.top, R = cell.right, B = cell.bottom;
    l.plotLeft = L + (intraday && leftAxis ? W : 0);
    l.timeAxis = CRect(l.plotLeft, B, R - W, B);
    // In a cell 400 high with T and H of 20, volume gets 360 / 3 = 120 pixels intraday and 400 / 4
    // = 100 otherwise.
    const int v = intraday ? (B - H - Top - T) / 3 : (B - Top) / 4;
    const int t = captionFlag ? T : G;
    l.volumeHeight = v;
    l.captionHeight = t;
    l.volumeAxis = CRect(R - W, B - v, R, B);
    l.volumeArea = CRect(l.plotLeft, B - v, R - W, B);
    // What caption and volume leave, less one pixel: 400 - 20 - 100 - 1 = 279 for the K-line cell
    // with a 20 pixel caption.
    const int p = (B - Top) - t - v - 1;
    l.priceArea = CRect(l.plotLeft, Top, R - W, Top + p);
    l.priceAxis = CRect(R - W, Top + t, R, Top + t + p);
    return l;
}

SCellPriceRange MultiChartPriceRange(const SCellPriceInput& in)
{
    SCellPriceRange r;
    float base = in.reloadBase ? in.previousClose : in.base;
    // Written as a negation so that NaN is replaced as well as zero and negative values. The final
    // fallback of 10 gives a cell without records the range 9 to 11.
    if (!(base > 0))
        base = in.firstOpen > 0 ? in.firstOpen : 10.0f;
    float low = base * 0.9f, high = base * 1.1f;
    if (!in.hasRecords) {
        r.base = base;
        r.high = high;
        r.low = low;
        return r;
    }
    high = in.seriesHigh;
    low = in.seriesLow;
    if (in.intraday) {
        if (in.reloadBase) {
            if (in.dayHigh > high)
                high = in.dayHigh;
            if (in.dayLow < low && in.dayLow > 0)
                low = in.dayLow;
        }
        // The larger distance is used on both sides, which keeps the base in the middle: base 10
        // with high 10.5 and low 9.8 gives 9.5 to 10.5.
        float d = std::max(high - base, base - low);
        bool centreOnOpen = in.openCentred;
        if (in.market == "SH" || in.market == "SZ") {
            // A first day of trading has no five-day volume; a missing one
            // counts as below 1 too.
            const bool firstDay = !in.name.empty() && in.name[0] == 'N' && in.fiveDayVolume < 1.0f;
            const bool farOpen = base > 0 && std::fabs(in.dayOpen - base) > base * 0.15f;
            centreOnOpen = centreOnOpen || firstDay || farOpen;
        }
        if (centreOnOpen && in.firstOpen > 0) {
            base = in.firstOpen;
            // The distance was measured from the old base and has to be taken again from the new
            // one, or the series could leave the range.
            d = std::max(high - base, base - low);
        }
        // Keeps a flat day from collapsing to an empty range: 1 percent of base 10 leaves at least
        // 0.1 on each side.
        d = std::max(d, in.minTickPercent * 0.01f * base);
        high = base + d;
        low = base - d;
    }
    r.stored = true;
    // Stored before the K-line margins are added below, so autoLow and autoHigh hold the unpadded
    // range.
    r.autoLow = low;
    r.autoHigh = high;
    if (!in.intraday) {
        high += (high - low) / 15;
        low -= (high - low) / 15;
    }
    r.base = base;
    r.high = high;
    r.low = low;
    return r;
}

SCellCaptionFigures MultiChartCaptionFigures(const SCellCaptionInput& in)
{
    SCellCaptionFigures f;
    if (in.records < 1)
        return f;
    float base = in.previousClose;
    // Above cycle 2 the change is measured from the preceding record's close; with a single record
    // the quote's previous close stands in. Intraday cells ignore this base and take the quote's
    // own change.
    if (in.cycle > 2 && in.records >= 2)
        base = in.secondLastClose;
    if (in.intraday) {
        f.change = in.quoteChange;
        f.price = in.quotePrice;
        f.volume = in.quoteVolume;
    } else {
        f.price = in.lastClose;
        f.volume = in.lastVolume;
        f.change = base != 0 ? (f.price - base) / base * 100 : 0;
    }
    // FLT_MIN is the smallest normal positive float, so even a change that prints as 0.00 gets a
    // rising or falling colour.
    f.colour = f.change > FLT_MIN ? 9 : (f.change < -FLT_MIN ? 11 : 10);
    return f;
}

CFormulaObject* g_multiChartFormula = nullptr;
float g_multiChartParams[16] = {};

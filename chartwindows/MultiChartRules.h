#pragma once
// What the grid of small charts decides without drawing: which list
// positions a page shows, how the pages and the list are stepped, the zoom
// steps of the K-line cells, where each cell and each part of a cell lies,
// the price range a cell scales to and the figures of its caption. The grid
// region and its cells (ui/) carry these out.

#include "platform/gui/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// The cycles of the several-cycles arrangement, cell by cell: the period
// table (intraday, ticks, 1, 5, 15, 30, 60 minutes, day, week, month,
// quarter, half year, year, multi-day, multi-minute and the table's 0).
constexpr int kMultiChartCycleCount = 16;
extern const uint16_t kMultiChartCycles[kMultiChartCycleCount];

// Arrangements: several securities in one cycle, one security in several
// cycles, several intraday days (its menu entry stays greyed: not built).
enum EMultiChartArrangement : uint32_t { MULTI_SECURITIES = 0, MULTI_CYCLES = 1, MULTI_DAYS = 2 };

// The list positions the used cells of a page show from first on; a cell
// past the end of the list gets -1 and stays empty (a repeated security
// would look like a second copy of it on the same page).
std::vector<int> MultiChartPagePositions(int first, int usedCells, int listSize);

// PageDown and PageUp of the several-securities arrangement: the first
// position of the next or previous page; unchanged when the list fits one page.
int MultiChartNextPageStart(int first, int listSize, int cellCount);
int MultiChartPrevPageStart(int first, int listSize, int cellCount);
// The next or previous list position, round the ends.
int MultiChartStepListIndex(int index, int listSize, bool next);

// More (half as many again, at most 500) or fewer (half, at least 5) bars in
// a K-line cell; false when bars is already at that end.
bool MultiChartZoomBars(int bars, bool more, int* result);

// Where a page of the several-securities arrangement starts so that the
// security at listIndex stays in the selected cell.
struct SMultiChartStart {
    int first = 0;
    int selCell = 0;
};
SMultiChartStart MultiChartSecuritiesStart(int listIndex, int selCell, int listSize);
// The several-cycles arrangement: the selected cell is the cycle's, and the
// first entry of the table shown keeps the grid within the table.
SMultiChartStart MultiChartCyclesStart(uint16_t cycle, int cellCount);

// Cell i of a grid of cols x rows over region.
CRect MultiChartCellRect(const CRect& region, int cols, int rows, int i);
// The cell whose rectangle holds the point (edges included), among the
// first count cells; -1 outside all of them.
int MultiChartCellAt(const CRect& region, int cols, int rows, int count, int x, int y);

// The parts of one cell: title height T, time-axis height H, value-axis
// width W, small gap G.
struct SMultiCellLayout {
    int plotLeft = 0;
    CRect timeAxis;   // zero height along the bottom: a cell draws no time labels
    CRect volumeAxis;
    CRect volumeArea;
    CRect priceArea;
    CRect priceAxis;
    int captionHeight = 0;
    int volumeHeight = 0;
};
SMultiCellLayout MultiChartCellLayout(const CRect& cell, bool intraday, bool leftAxis, bool captionFlag, int T, int H,
                                      int W, int G);

// The price range of a cell.
struct SCellPriceInput {
    bool reloadBase = false;
    float base = 0;          // the base price kept from before
    float previousClose = 0; // quote field 12
    bool hasRecords = false;
    float firstOpen = 0;
    float seriesHigh = 0, seriesLow = 0; // the price series' value range
    bool intraday = false;
    float dayHigh = 0, dayLow = 0, dayOpen = 0; // fields 14, 15, 13
    float fiveDayVolume = 0;                    // field 55
    std::string market;                         // "SH", "SZ", ...
    std::string name;
    bool openCentred = false; // the pane's own open-centred flag
    float minTickPercent = 1; // setting 49
};
struct SCellPriceRange {
    float base = 0;
    float high = 0, low = 0; // what the price axis gets
    bool stored = false;     // the automatic range was stored (there were records)
    float autoLow = 0, autoHigh = 0;
};
SCellPriceRange MultiChartPriceRange(const SCellPriceInput& in);

// The caption's figures: price, volume and change percentage, with the
// colour of the change (9 rising, 11 falling, 10 flat; scheme colours).
struct SCellCaptionInput {
    bool intraday = false;
    uint16_t cycle = 8;
    int records = 0;
    float lastClose = 0, lastVolume = 0, secondLastClose = 0;
    float previousClose = 0;                                 // field 12
    float quoteChange = 0, quotePrice = 0, quoteVolume = 0; // fields 42, 16, 17
};
struct SCellCaptionFigures {
    float price = 0, volume = 0, change = 0;
    int colour = 10;
};
SCellCaptionFigures MultiChartCaptionFigures(const SCellCaptionInput& in);

// The grid indicator every K-line cell runs, program-wide: the formula
// (null: the cells show their default moving averages) and its 16 values.
class CFormulaObject;
extern CFormulaObject* g_multiChartFormula;
extern float g_multiChartParams[16];

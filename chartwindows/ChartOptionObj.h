#pragma once
// The display options of a statistics chart (the distribution tool's
// histogram): title, axes with names and colours, grid lines, background,
// the statistics box, 3-D, regression line, number of segments, scatter plot
// with its grid cells, legend, font and value colours. The chart options
// dialog edits one record.

#include "platform/core/GdiTypes.h"

#include <cstdint>
#include <string>

class CChartOptionObj {
public:
    static constexpr uint32_t kMinSegments = 1, kMaxSegments = 1000;

    CChartOptionObj() = default;
    virtual ~CChartOptionObj() = default;

    // Mode 1 (the distribution tool's histogram) has no 3-D, regression,
    // title position, scatter plot, grid cells or legend to choose; the
    // record keeps their values all the same.
    uint32_t mode = 0;
    uint32_t showTitle = 0;
    uint32_t showXAxis = 1;
    uint32_t showYAxis = 1;
    uint32_t showHorzLines = 1;
    uint32_t showVertLines = 1;
    uint32_t showStatistics = 1;
    uint32_t threeD = 0;
    uint32_t regressionLine = 0;
    uint32_t scatterPlot = 0;
    uint32_t showLegend = 0;
    uint32_t segmentCount = 1; // 1..1000
    std::string xAxisName;
    std::string yAxisName;
    int32_t gridCellsX = 0;
    int32_t gridCellsY = 0;
    std::string title;
    int32_t titlePosition = -1; // 0 above, 1 at the bottom, -1 none chosen
    // The basic colours black, black, red, red, white, black and blue.
    COLORREF xAxisColor = RGB(0, 0, 0);
    COLORREF yAxisColor = RGB(0, 0, 0);
    COLORREF horzLineColor = RGB(255, 0, 0);
    COLORREF vertLineColor = RGB(255, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
    COLORREF fontColor = RGB(0, 0, 0);
    COLORREF valueColor = RGB(0, 0, 255);

    bool operator==(const CChartOptionObj&) const = default;
};

// Whether a segment count can be taken.
inline bool SegmentCountInRange(long long n)
{
    return n >= CChartOptionObj::kMinSegments && n <= CChartOptionObj::kMaxSegments;
}

// The options of the distribution tool's histogram, kept for the program's
// run (mode 1).
CChartOptionObj& DistributionChartOptions();

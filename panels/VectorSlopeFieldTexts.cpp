/*
 * Runs CalcVectorSlope for callers that need only the slope; the chosen kernel, leg positions and
 * per-kernel results are dropped.
 */
#include "panels/VectorSlopeFieldTexts.h"

#include "panels/VectorSlope.h"

double CVectorSlopeFieldTexts::CalcVectorCandleSlope(const std::vector<double>& highs,
                                                     const std::vector<double>& lows, int length)
{
    int scale = length;
    std::vector<uint32_t> positions;
    std::vector<SScaleResult> results;
    return CalcVectorSlope(highs, lows, scale, positions, results);
}

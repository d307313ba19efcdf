/*
 * Turns prices into rows of a profile grid and bar numbers into letters. ApplyTpoGridRule settles
 * the grid for a price span and ends in LimitTpoGridRows; with a grid, GridRowsOf counts the rows
 * and GridRowOf places one price. The functions keep no state, and tests written as !(x > 0) send
 * NaN the same way as zero.
 */
#include "panels/TpoGrid.h"

#include "foundation/util/NumberFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr float kThirtieth = 0.033333335f;
constexpr float kOver498 = 0.002008032f;
constexpr int kMostGridRows = 498;

} // namespace

char TpoLetter(int k)
{
    if (k < 0)
        return 'A';
    if (k < 26)
        return static_cast<char>('A' + k);
    if (k < 52)
        return static_cast<char>('a' + (k - 26));
    return 'z';
}

int TpoLetterIndex(char letter)
{
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    if (letter >= 'a' && letter <= 'z')
        return 26 + (letter - 'a');
    return -1;
}

int TruncRow(float value)
{
    if (std::isnan(value))
        return 0;
    // The float of INT_MAX is 2147483648, one past the range, so equality must saturate too:
    // casting that value is undefined.
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

float RoundGridToDecimals(float value, int decimals)
{
    return static_cast<float>(RoundToDecimals(value, decimals));
}

int GridRowsOf(float high, float low, float grid, int most)
{
    if (!(grid > 0))
        return 1;
    // A span of 1.25 at a grid of 0.5 is 2.5 and takes 3 rows; GridRowOf truncates, so the top
    // price falls in row 2.
    const float rows = std::round((high - low) / grid);
    if (!(rows >= 1))
        return 1;
    return rows > static_cast<float>(most) ? most : static_cast<int>(rows);
}

int GridRowOf(float price, float low, float grid, int top)
{
    if (!(grid > 0))
        return 0;
    return std::clamp(TruncRow((price - low) / grid), 0, top);
}

void PushRowLettersLeft(uint16_t* cells, int slotStride, int slots, int row)
{
    // The slots from free up to s are all empty, so one pass is enough: 0, A, 0, B becomes A, B,
    // 0, 0.
    int free = -1;
    for (int s = 0; s < slots; ++s) {
        uint16_t& cell = cells[static_cast<size_t>(s) * slotStride + row];
        if (cell == 0) {
            if (free < 0)
                free = s;
        } else if (free >= 0) {
            cells[static_cast<size_t>(free) * slotStride + row] = cell;
            cell = 0;
            ++free;
        }
    }
}

float ApplyTpoGridRule(float grid, float span, float minTick, int decimals)
{
    bool keep = false;
    if (grid >= minTick && grid > 0) {
        const int n = TruncRow(span / grid);
        keep = n >= 10 && n <= 28;
    }
    // For a span of 3 a grid of 0.05 would give 60 rows, so it becomes 0.1.
    if (!keep)
        grid = RoundGridToDecimals(span * kThirtieth, decimals);
    if (grid < minTick)
        grid = minTick;
    grid = RoundGridToDecimals(grid, decimals);
    return LimitTpoGridRows(grid, span);
}

float LimitTpoGridRows(float grid, float span)
{
    if (grid > 0 && TruncRow(span / grid) > kMostGridRows)
        return span * kOver498;
    return grid;
}


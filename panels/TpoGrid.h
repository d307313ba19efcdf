#pragma once
// What the market profile region and the market profile dialog share: the
// TPO letters, the price grid ("格值") of a range, the rows of a price, and
// the push of a row's letters to the left.

#include <cstdint>

// The TPO letter of the k-th bar or partition (0-based): 'A'..'Z', 'a'..'z', then 'z'.
char TpoLetter(int k);
// The letter's place in that order ('A' 0, 'a' 26, 'z' 51); -1 for another character.
int TpoLetterIndex(char letter);
// A float truncated toward zero, 0 for NaN, saturated at the int range.
int TruncRow(float value);

// Flags added to a cell's letter.
constexpr uint16_t kTpoOpenFlag = 0x100;  // the row of the bar's open (the dialog's profile)
constexpr uint16_t kTpoCloseFlag = 0x200; // the row of the close
constexpr uint16_t kTpoOpenCloseFlag = 0x300;
constexpr uint16_t kTpoLetterMask = 0xFF;

// The value rounded half away from zero to the price decimals, as a float.
float RoundGridToDecimals(float value, int decimals);
// The grid rule on a price span: a grid giving 10 to 28 rows stays, else a
// thirtieth of the span rounded to the decimals; never below the minimum
// tick; then LimitTpoGridRows.
float ApplyTpoGridRule(float grid, float span, float minTick, int decimals);
// 1/498 of the span (not rounded) when the grid gives more than 498 rows.
float LimitTpoGridRows(float grid, float span);
// The rows the span high - low takes, rounded half away from zero, within 1..most.
int GridRowsOf(float high, float low, float grid, int most);
// The row of a price, truncated, clipped to 0..top.
int GridRowOf(float price, float low, float grid, int top);
// Moves the letters of one row into the slots 0, 1, 2 ... in order, without
// gaps; cells of slot s and that row at s x slotStride + row.
void PushRowLettersLeft(uint16_t* cells, int slotStride, int slots, int row);

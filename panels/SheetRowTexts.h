#pragma once
// The texts and colours of the rows of the tick list and the volume-by-price
// list: what each row shows is decided here, the regions only draw it, and
// only for the rows in view.

#include <cstdint>
#include <string>
#include <vector>

struct STickData;
struct SVolumeByPrice;

// Colour entry of a price against a reference: 9 above, 11 below, 10 equal.
int PriceColorEntry(float price, float reference);
// "---" for nothing (a negative volume counts as nothing), "%.2f" below 1,
// "%.0f" from 1: 0.5 -> "0.50", 1 -> "1", 12345.6 -> "12346".
std::string SheetVolumeText(float volume);
// "%.2f" below 1, "%.0f" from 1 (the volume-by-price list has no "---").
std::string LevelVolumeText(float volume);
// "%.2f" for a security of that many price decimals ("%.3f" for 3).
std::string PriceFormatOf(int decimals);

// The bar of a share (0..100 percent) in a cell of that width, truncated.
int ShareBarWidth(int cellWidth, float percent);

// One row of the compact tick list.
struct STickRow {
    std::string timeText;  // "09:31", or "   :05" for a later tick of the same minute
    bool minuteStart = false; // the first tick of its minute: the chart font and, below the top row, a dotted line
    std::string priceText;
    int priceColor = 10;
    std::string arrow;      // "↑", "↓" or ""
    int arrowColor = 10;    // also the volume's colour
    std::string volumeText; // the tick's own volume
};

// The rows first .. first + count - 1 of the day's ticks; reference is the
// previous close (the first row's arrow compares with it when first is 0).
// A missing tick ends the rows.
std::vector<STickRow> TickRows(const std::vector<STickData*>& ticks, int first, int count, float reference,
                               const std::string& priceFormat);

// The first row of a list of rowCount rows with rowsPerPage in view that
// follows its newest row: rowCount - rowsPerPage, not below 0.
int NewestFirstRow(int rowCount, int rowsPerPage);
// The scroll position after a wheel turn of delta (120 a notch; towards the
// user, negative, moves to newer rows), clamped to 0..maxPosition.
int WheelScrollPosition(int position, int delta, int maxPosition);

// The full tick list's column groups over a data width: as many groups of
// the preferred width (300 with six columns, else 200) as fit, at least one.
struct STickGroups {
    int groups = 1;
    int groupWidth = 0;
};
STickGroups TickColumnGroups(int width, bool sixColumns);
// The scroll range of the full list: the rows beyond what the groups before
// the last one hold (not below 0); the position that ends the last group
// with the newest tick is range - rowsPerColumn (not below 0).
int FullTickScrollRange(int rowCount, int groups, int rowsPerColumn);

// The running average price of the listed ticks, kept as ticks are added:
// sum of price x own volume over sum of own volumes, 0 while that volume
// sum is not above 1.
class CRunningAveragePrice {
public:
    void Clear();
    // The average after the tick.
    float Add(float price, float ownVolume);

private:
    double m_amount = 0;
    double m_volume = 0;
};

// Merges the adjacent levels (highest price first) of one price: the feed's
// prices of one price step may differ in their last float bits, and one
// price is one row. Prices that differ by more than that (a hundredth of the
// step of that many decimals, or the float's noise) stay apart, even where
// they show the same at that many decimals.
void MergeLevelsAtDecimals(std::vector<SVolumeByPrice>& levels, int decimals);

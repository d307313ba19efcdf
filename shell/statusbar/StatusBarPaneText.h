#pragma once
// The texts the status bar's panes show, with the scheme colour slot of each.

#include <cstdint>
#include <string>
#include <vector>

class CSecMarket;
class CSecurities;

// Scheme colour slots the panes use.
enum : int {
    STATUSCOLOR_CLOCK = 1,
    STATUSCOLOR_MARK_ON = 4,
    STATUSCOLOR_MARK_OFF = 5,
    STATUSCOLOR_RISE = 9,
    STATUSCOLOR_SAME = 10,
    STATUSCOLOR_FALL = 11,
    STATUSCOLOR_NAME = 14,
    STATUSCOLOR_AMOUNT = 24,
};

struct SPaneItem {
    std::string text;
    int colorSlot = 0;
};

struct SIndexPaneTexts {
    SPaneItem name;
    std::vector<SPaneItem> items; // in flag order: last, change, percent, amount
};

// An index pane showing security (market set when the pane shows its
// market's own index) with the given item flags.
SIndexPaneTexts DescribeIndexPane(CSecurities& security, const CSecMarket* market, uint32_t itemFlags);

// The clock pane: "HH:MM:SS" of China time.
std::string FormatClockText(int64_t utcSeconds);

// The bid share (0 to 1) of the two totals 委买量 and 委卖量; 0.5 when they add to nothing.
float BidStrengthRatio(CSecurities& security);

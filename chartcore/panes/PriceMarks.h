#pragma once
// What the chart window marks on its price pane and the pane draws: the
// located bar with its note, a highlighted run of bars, the forecast band
// after the last bar, and the gaps and volume profile of the last paint.

#include "chartcore/panes/PriceGaps.h"
#include "chartcore/panes/VolumeProfile.h"
#include "platform/gui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDC;

// A forecast design the statistics side draws in the band's rectangle; none
// is drawn until that side provides one.
class IPriceForecast {
public:
    virtual ~IPriceForecast() = default;
    virtual std::unique_ptr<IPriceForecast> Clone() const = 0;
    virtual void ResetDisplay() {}
    virtual void Draw(CDC* dc, const CRect& band) = 0;
};

// The user's memo notes on the price pane; none until the notes side
// registers a painter. Draw puts what it drew into the pane's memo marks.
class IPriceMemoPainter {
public:
    virtual ~IPriceMemoPainter() = default;
    virtual void Draw(CDC* dc, void* pricePane) = 0;
};
void SetPriceMemoPainter(IPriceMemoPainter* painter);
IPriceMemoPainter* GetPriceMemoPainter();

// A note's icon as the last paint drew it: its box, the note's id and text
// (a copy, for the hover tip).
struct SMemoMark {
    CRect rect;
    uint32_t noteId = 0;
    std::string text;
};

struct SPriceMarks {
    // Highlight: owner null = none (HighlightBarsEndingAt stores a marker).
    const void* highlightOwner = nullptr;
    int firstMarked = -1; // also the located bar
    int lastMarked = -1;
    uint32_t located = 0;
    std::string locateNote;
    uint32_t forecastShown = 0;
    float forecastUpper = 0;
    float forecastLower = 0;
    std::unique_ptr<IPriceForecast> forecast;
    // Rebuilt by every paint.
    std::vector<SGapRecord> gaps;
    std::vector<SMemoMark> memos;
    SVolumeProfile profile;
};

#pragma once
// The caption of the event-list sheet regions (short-line sprites, alert
// results): the title area, then a statistics box and a settings box of one
// row height each at the right end; and how such a region splits a row into
// its left and right halves.

#include "platform/gui/Geometry.h"

#include <string>

class CDC;

struct SSheetCaptionBoxes {
    CRect title;
    CRect statistics;
    CRect settings;

    void Layout(const CRect& caption, int rowHeight);
    // Fills the caption in the caption colour with the title centred, the
    // two boxes' letters and the lines between them; the caller has selected
    // font, pen and text colour and set a transparent background.
    void Draw(CDC* dc, const CRect& caption, const std::string& titleText, const char* statisticsLetter) const;
};

// The left end L, right end R and middle m of a row of the data area.
struct SSheetRowSplit {
    int L, R, m;
    explicit SSheetRowSplit(const CRect& data) : L(data.left + 2), R(data.right - 2), m(L + (R - L) / 2 - 2) {}
};

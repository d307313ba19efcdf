#pragma once
// The picture a chart window keeps between paints: drawn again only after
// it was invalidated or the window changed size, and copied to the paint
// context otherwise, so that what is drawn over it (trackers, info lines)
// never costs a redraw of the whole chart.

#include "platform/gui/GdiObjects.h"

#include <functional>

class CDC;
class CRect;

class CTradeKeptImage {
public:
    void Invalidate() { m_bValid = false; }
    // Copies the image of the client's size to dc at (0, 0), drawing it
    // with draw first when it must be made again.
    void Paint(CDC& dc, const CRect& client, const std::function<void(CDC&)>& draw);
    // How many times it was drawn.
    int Draws() const { return m_nDraws; }

private:
    CBitmap m_image;
    bool m_bValid = false;
    int m_nDraws = 0;
};

/*
 * Takes a drawing's paint calls and appends their arguments to vectors or raises counters, without
 * rendering anything. A test paints a drawing into it and then reads the vectors, which keep the
 * order of the calls. BeginPaint replaces the clip and the mode but clears no vector, so a test
 * that paints twice must assign a fresh sink in between or it sees the output of both.
 */
#pragma once
// A paint sink that keeps what a drawing paints, with fixed text metrics
// (8 pixels a byte of UTF-8, 16 high) so layouts do not depend on fonts.

#include "drawings/PaintSink.h"

#include <string>
#include <vector>

namespace drawtest {

struct SLine {
    int x1, y1, x2, y2;
    // Compares the ends in order, so a line from A to B differs from the same line drawn from B to
    // A.
    bool operator==(const SLine&) const = default;
};
struct SText {
    int x, y;
    std::string text;
};
struct SArc {
    CRect box;
    // Kept in the order given: swapping the two would mean the other part of the ellipse.
    CPoint start, end;
};
struct SImage {
    int list, index, x, y;
};

class CRecordingSink : public IPaintSink {
public:
    void BeginPaint(const CRect& c, bool x) override
    {
        clip = c;
        xorMode = x;
        ++begins;
    }
    void EndPaint() override { ++ends; }
    void SetPen(int style, int width, COLORREF colour) override { pens.push_back({style, width, colour}); }
    void SetTextColour(COLORREF) override {}
    void UseDrawingFont() override {}
    // Reports success for any font, so a drawing never takes its path for a font that failed.
    bool UseFont(const LOGFONT& f) override
    {
        font = f;
        return true;
    }
    void RestoreDrawingFont() override {}
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
    // Kept as its segments, as Line would have drawn them.
    void Polyline(const std::vector<CPoint>& points) override
    {
        // Starting at 1 makes n points give n - 1 segments, and none for an empty list or a single
        // point; the call is counted even then.
        for (size_t i = 1; i < points.size(); ++i)
            lines.push_back({points[i - 1].x, points[i - 1].y, points[i].x, points[i].y});
        ++polylines;
    }
    void Text(int x, int y, const std::string& t) override { texts.push_back({x, y, t}); }
    // Counts bytes, not characters: a three-byte character such as ★ is 24 pixels wide.
    CSize TextExtent(const std::string& t) override { return CSize(8 * static_cast<int>(t.size()), 16); }
    void SharedImage(int list, int index, int x, int y) override { images.push_back({list, index, x, y}); }
    // Reuses the image record: the glyph goes into the list field and the index is 0.
    void ArrowMark(int glyph, int x, int y, int, int, COLORREF) override { marks.push_back({glyph, 0, x, y}); }
    // A point is stored as a line whose two ends are equal.
    void XorSquare(int x, int y) override { squares.push_back({x, y, x, y}); }
    void XorRectOutline(int l, int t, int r, int b) override { outlines.push_back({l, t, r, b}); }
    void Arc(const CRect& box, CPoint start, CPoint end) override { arcs.push_back({box, start, end}); }
    void Pixel(int x, int y, COLORREF) override { pixels.push_back({x, y, x, y}); }
    void XorEllipseFill(const CRect& box) override { fills.push_back({box.left, box.top, box.right, box.bottom}); }
    void RectOutline(const CRect& r, bool rounded) override
    {
        rects.push_back({r.left, r.top, r.right, r.bottom});
        roundedRects += rounded ? 1 : 0;
    }
    void SetOpaqueText(bool opaque) override { opaqueTexts += opaque ? 1 : 0; }

    CRect clip;
    bool xorMode = false;
    int begins = 0, ends = 0;
    LOGFONT font;
    // For outlines, fills and rects the four numbers are left, top, right and bottom.
    std::vector<SLine> lines, squares, outlines, pixels, fills, rects;
    struct SPen {
        int style, width;
        COLORREF colour;
    };
    std::vector<SPen> pens;
    std::vector<SArc> arcs;
    int roundedRects = 0, opaqueTexts = 0, polylines = 0;
    std::vector<SText> texts;
    std::vector<SImage> images, marks;
};

} // namespace drawtest

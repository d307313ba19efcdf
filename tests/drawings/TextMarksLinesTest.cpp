// The shapes of texts, marks and lines as a recording sink sees them.

#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "tests/drawings/RecordingSink.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using drawtest::CRecordingSink;
using drawtest::SLine;

// Draws single objects into a recording sink, without a chart or axes, and compares the recorded
// strokes, texts, images and glyphs with numbers worked out by hand. An object is built by Make
// from plain screen points, drawn once or twice, and the sink is then read. Drawing also changes
// the object: texts and symbols get the lower right corner of their box written into m_pt[1]. Hit
// tests on such boxes therefore come after Draw. Pixel expectations depend on the pane rectangle
// below, 300 wide and 200 high with its origin at zero.
const CRect kPane(0, 0, 300, 200);

// An object without axes: its screen points are what it draws.
CPaintObject* Make(int kind, std::initializer_list<CPoint> points)
{
    // The caller owns the object returned; the tests put it straight into a unique_ptr.
    auto* o = new CPaintObject(kind);
    o->SetPaneArea(kPane);
    int i = 0;
    // Anchors are numbered from 0 in the order of the list, so a short list leaves the later
    // anchors of a kind unset. The wave and triangle tests rely on that.
    for (CPoint p : points)
        o->SetAnchor(p.x, p.y, i++, 1.0f);
    return o;
}

struct STextBoxCase {
    const char* name;
    std::string text;
    // Where m_pt[1] must lie after drawing, not a point handed to the object.
    CPoint corner;
};

TEST(TextBox, GrowsToTheWidestLineAndTheSumOfTheLineHeights)
{
    // The expected corner is the first anchor (10, 20) plus 8 per character of the longest line
    // and 16 per line. "ab", "abcd", "c" give 4 * 8 = 32 across and 3 * 16 = 48 down, so (42, 68).
    // An empty text has no extent and its corner falls on the anchor itself.
    const STextBoxCase cases[] = {
        {"three lines", "ab\r\nabcd\r\nc", CPoint(10 + 32, 20 + 48)},
        {"one line", "abc", CPoint(10 + 24, 20 + 16)},
        {"empty", "", CPoint(10, 20)},
    };
    for (const STextBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second anchor (200, 150) is far from the expected corners, so the comparison holds
        // only if Draw replaces it.
        std::unique_ptr<CPaintObject> o(Make(PAINT_TEXT, {{10, 20}, {200, 150}}));
        o->m_strText = c.text;
        CRecordingSink sink;
        o->Draw(&sink, TRUE, FALSE);
        EXPECT_EQ(o->m_pt[1], c.corner);
        // the box is what the mouse grabs
        EXPECT_TRUE(o->HitTestHandles(c.corner.x, c.corner.y));
        // The corner itself is still inside and the next pixel is not: for the three lines, x = 42
        // hits and x = 43 misses.
        EXPECT_FALSE(o->HitTestHandles(c.corner.x + 1, c.corner.y));
    }
}

TEST(TextBox, UsesItsOwnFontOrTheDefaultTextFontAndNothingInXor)
{
    std::unique_ptr<CPaintObject> o(Make(PAINT_TEXT, {{10, 20}, {20, 30}}));
    o->m_strText = "x";
    CRecordingSink sink;
    o->Draw(&sink, TRUE, FALSE);
    // An object that has not switched on its own font gets 16 by 8, the same cell the box sizes in
    // the test above are counted in.
    EXPECT_EQ(sink.font.lfHeight, 16);
    EXPECT_EQ(sink.font.lfWidth, 8);
    EXPECT_EQ(sink.font.lfFaceName, "system");
    // The flag must be set for m_font to count; the second draw then leaves the new height in the
    // sink.
    o->m_bOwnFont = 1;
    o->m_font.lfHeight = -20;
    o->Draw(&sink, TRUE, FALSE);
    EXPECT_EQ(sink.font.lfHeight, -20);
    // A fresh sink, because the first one has already been drawn into and could not show that this
    // draw adds no text.
    CRecordingSink xorSink;
    o->Draw(&xorSink, TRUE, TRUE);
    EXPECT_TRUE(xorSink.texts.empty());
}

TEST(Symbol, AnyFormButIconOrWordDrawsNothingButKeepsItsBox)
{
    // An icon alone fills 25 by 25 from (10, 20), which gives the corner (35, 45). A word under
    // the icon adds another 25 below, hence 70. A word alone keeps the single square, and a form
    // between the two draws nothing but still sets the corner.
    struct {
        float form;
        std::string text;
        size_t images, texts;
        CPoint corner;
    } cases[] = {
        {0.0f, "", 1, 0, {35, 45}},
        {0.0f, "买", 1, 1, {35, 70}},
        {1.0f, "卖", 0, 1, {35, 45}},
        {0.5f, "x", 0, 0, {35, 45}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CPaintObject> o(Make(PAINT_SYMBOL, {{10, 20}}));
        o->m_fParam[0] = c.form;
        o->m_fParam[1] = 7;
        o->m_strText = c.text;
        CRecordingSink sink;
        o->Draw(&sink, TRUE, FALSE);
        EXPECT_EQ(sink.images.size(), c.images) << c.form;
        EXPECT_EQ(sink.texts.size(), c.texts) << c.form;
        EXPECT_EQ(o->m_pt[1], c.corner) << c.form;
        // Rows without an image must skip this, since images[0] would read past the end of an
        // empty vector.
        if (c.images)
            EXPECT_EQ(sink.images[0].index, 7);
    }
}

TEST(SymbolDrawing, AnIconIsNumberedThroughBothSharedImageLists)
{
    for (int icon : {0, 7, 70, 140}) {
        std::unique_ptr<CPaintObject> o(Make(PAINT_SYMBOL, {{10, 20}}));
        o->m_fParam[0] = 0.0f;
        // The image number is stored as a float; whole numbers of this size are exact in one, so
        // the comparison with the int below can be strict.
        o->m_fParam[1] = static_cast<float>(icon);
        CRecordingSink sink;
        o->Draw(&sink, TRUE, FALSE);
        ASSERT_EQ(sink.images.size(), 1u) << icon;
        EXPECT_EQ(sink.images[0].list, kAnySharedList) << icon;
        EXPECT_EQ(sink.images[0].index, icon);
    }
}

TEST(ArrowMark, IsHitInsideItsSmallBox)
{
    std::unique_ptr<CPaintObject> o(Make(PAINT_DOWN_ARROW, {{50, 50}}));
    CRecordingSink sink;
    o->Draw(&sink, TRUE, FALSE);
    ASSERT_EQ(sink.marks.size(), 1u);
    EXPECT_EQ(sink.marks[0].list, 1); // the down glyph
    // The box reaches 3 pixels to the right of the anchor and 5 below it: (53, 55) is its last hit
    // on both sides, while x = 54 or y = 56 is outside.
    EXPECT_TRUE(o->HitTestHandles(53, 55));
    EXPECT_FALSE(o->HitTestHandles(54, 50));
    EXPECT_FALSE(o->HitTestHandles(50, 56));
}

TEST(Segment, CoincidingAnchorsDrawNothingAndCannotBeHit)
{
    // With both ends on (40, 40) there is no direction to draw along, so neither the line nor the
    // arrow's wings may appear.
    for (int kind : {PAINT_SEGMENT, PAINT_ARROW_SEGMENT}) {
        std::unique_ptr<CPaintObject> o(Make(kind, {{40, 40}, {40, 40}}));
        CRecordingSink sink;
        o->Draw(&sink, TRUE, FALSE);
        EXPECT_TRUE(sink.lines.empty()) << kind;
        EXPECT_FALSE(o->HitTestHandles(40, 40)) << kind;
    }
}

TEST(Segment, TheCentreMarkSitsOnTheMidpointInAnyDirection)
{
    // One line, the same line reversed, a vertical one and one whose sums are odd. The last has
    // its midpoint at (101 / 2, 81 / 2), which integer division makes (50, 40).
    const CPoint ends[][2] = {{{10, 10}, {50, 30}}, {{50, 30}, {10, 10}}, {{20, 90}, {20, 10}}, {{90, 40}, {11, 41}}};
    for (const auto& e : ends) {
        std::unique_ptr<CPaintObject> o(Make(PAINT_SEGMENT, {e[0], e[1]}));
        // The slot depends on the kind: here it goes with the centre mark, in the trend line test
        // further down with the ray.
        o->m_extra[1] = 1;
        CRecordingSink sink;
        o->Draw(&sink, TRUE, FALSE);
        // One stroke for the segment and three for its mark. For (10, 10) to (50, 30) the middle
        // stroke runs from (29, 20) to (32, 20), with the other two at y = 19 and y = 21.
        ASSERT_EQ(sink.lines.size(), 4u);
        const int x = (e[0].x + e[1].x) / 2, y = (e[0].y + e[1].y) / 2;
        EXPECT_EQ(sink.lines[2], (SLine{x - 1, y, x + 2, y}));
        EXPECT_EQ(sink.lines[1].y1, y - 1);
        EXPECT_EQ(sink.lines[3].y1, y + 1);
    }
}

TEST(ArrowSegment, AVerticalArrowPointingUpHasItsWingsBelowTheTip)
{
    std::unique_ptr<CPaintObject> o(Make(PAINT_ARROW_SEGMENT, {{50, 100}, {50, 40}}));
    CRecordingSink sink;
    o->Draw(&sink, TRUE, FALSE);
    ASSERT_EQ(sink.lines.size(), 3u);
    for (int i = 1; i <= 2; ++i) {
        // Screen y grows downward, so a wing lying below the tip starts at a y greater than 40.
        // Both wings are drawn from their outer end to the tip.
        EXPECT_GT(sink.lines[i].y1, 40);
        EXPECT_EQ(CPoint(sink.lines[i].x2, sink.lines[i].y2), CPoint(50, 40));
    }
    EXPECT_EQ(sink.lines[1].x1, 45);
    EXPECT_EQ(sink.lines[2].x1, 55);
}

TEST(ArrowSegment, WingsLieThirtyDegreesEitherSideOfTheBackwardDirection)
{
    std::unique_ptr<CPaintObject> o(Make(PAINT_ARROW_SEGMENT, {{10, 50}, {110, 50}}));
    CRecordingSink sink;
    o->Draw(&sink, TRUE, FALSE);
    ASSERT_EQ(sink.lines.size(), 3u);
    // cos 30 * 10 = 8.66 and sin 30 * 10 = 5, both truncated, the sine of the
    // first wing just under a half with this value of pi: both behind the tip
    EXPECT_EQ(CPoint(sink.lines[1].x1, sink.lines[1].y1), CPoint(102, 54));
    // The wings are not exact mirror images: truncation gives 50 + 4 for the first and 50 - 5 for
    // the second, while both lie 8 pixels behind the tip at 110.
    EXPECT_EQ(CPoint(sink.lines[2].x1, sink.lines[2].y1), CPoint(102, 45));
}

TEST(HorizontalAndVerticalLine, SpanThePaneAndLabelTheirPlace)
{
    std::unique_ptr<CPaintObject> h(Make(PAINT_HORIZONTAL, {{10, 60}, {10, 60}}));
    // No axis can supply a price here, so the value behind the label is set by hand. As a float
    // 12.345 lies slightly above the decimal number and prints as 12.35.
    h->m_fValue[1] = 12.345f;
    CRecordingSink sink;
    h->Draw(&sink, TRUE, FALSE);
    ASSERT_EQ(sink.lines.size(), 1u);
    // The line takes only its height from the anchors; its ends are the pane's edges, 0 and 300.
    // The label stands 3 pixels in from the left edge and 3 below the line.
    EXPECT_EQ(sink.lines[0], (SLine{0, 60, 300, 60}));
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0].text, "12.35");
    EXPECT_EQ(CPoint(sink.texts[0].x, sink.texts[0].y), CPoint(3, 63));
}

struct SAlertCase {
    const char* name;
    CPoint a, b;
    bool mark;
    // Compared only when a mark is expected, so the horizontal case can leave it empty.
    CPoint at;
};

TEST(TrendLine, TheAlertMarkSitsNearTheRightEdgeOrWhereTheLineLeaves)
{
    // The gentle line drops 0.1 per pixel, so at x = 300 - 16 = 284 its y is 100 - 27.4, cut to
    // 72. The steep ones change by 7 per pixel. The first meets y = 0 at 10 + 190 / 7, cut to 37;
    // the other is marked 16 above the bottom, at y = 184, where x is 10 + 174 / 7, cut to 34.
    // Rising and falling refer to screen y here.
    const SAlertCase cases[] = {
        {"gentle", {10, 100}, {110, 90}, true, {284, 72}},
        {"horizontal", {10, 100}, {110, 100}, false, {}},
        {"steep falling", {10, 190}, {20, 120}, true, {37, 0}},
        {"steep rising", {10, 10}, {20, 80}, true, {34, 184}},
    };
    for (const SAlertCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CPaintObject> o(Make(PAINT_TREND, {c.a, c.b}));
        o->m_fParam[0] = 1;
        CRecordingSink sink;
        o->Draw(&sink, TRUE, FALSE);
        ASSERT_EQ(sink.images.size(), c.mark ? 1u : 0u);
        if (c.mark) {
            EXPECT_EQ(sink.images[0].list, 1);
            EXPECT_EQ(sink.images[0].index, 33);
            EXPECT_EQ(CPoint(sink.images[0].x, sink.images[0].y), c.at);
        }
    }
}

TEST(TrendLine, TheRayOptionAndTheExtensionLineStartAtTheFirstAnchor)
{
    for (int kind : {PAINT_TREND, PAINT_EXTENSION}) {
        std::unique_ptr<CPaintObject> o(Make(kind, {{100, 100}, {150, 100}}));
        // The trend line needs the option to become a ray; the extension line must give the same
        // stroke without it. Both start at x = 100 and not at the pane's left edge.
        o->m_extra[1] = kind == PAINT_TREND ? 1 : 0;
        CRecordingSink sink;
        o->Draw(&sink, TRUE, FALSE);
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0], (SLine{100, 100, 300, 100})) << kind;
    }
}

TEST(Polyline, AFiveWaveWithThreeAnchorsDrawsTwoLegsLetteredAboveAndBelow)
{
    std::unique_ptr<CPaintObject> o(Make(PAINT_FIVE_WAVES, {{10, 100}, {30, 60}, {50, 80}}));
    o->m_extra[0] = 1;
    CRecordingSink sink;
    o->Draw(&sink, TRUE, FALSE);
    ASSERT_EQ(sink.lines.size(), 2u);
    // Three points carry only two letters, since the starting point gets none.
    ASSERT_EQ(sink.texts.size(), 2u);
    // a peak gets its letter one glyph above, a trough just below
    EXPECT_EQ(sink.texts[0].text, "A");
    EXPECT_EQ(CPoint(sink.texts[0].x, sink.texts[0].y), CPoint(27, 60 - 16 - 1));
    EXPECT_EQ(sink.texts[1].text, "B");
    EXPECT_EQ(CPoint(sink.texts[1].x, sink.texts[1].y), CPoint(47, 81));
}

TEST(Triangle, WithoutItsThirdAnchorShowsOnlyItsFirstSide)
{
    std::unique_ptr<CPaintObject> o(Make(PAINT_TRIANGLE, {{10, 100}, {60, 40}}));
    CRecordingSink sink;
    o->Draw(&sink, TRUE, FALSE);
    // the side and its centre mark of three strokes
    EXPECT_EQ(sink.lines.size(), 4u);
    // The same object is completed, so three sides with a three-stroke mark each make 12 lines.
    o->SetAnchor(110, 100, 2, 1.0f);
    CRecordingSink whole;
    o->Draw(&whole, TRUE, FALSE);
    EXPECT_EQ(whole.lines.size(), 12u);
    // (60, 100) is the middle of the closing side from (110, 100) back to (10, 100), which exists
    // only with the third anchor.
    EXPECT_TRUE(o->HitTestHandles(60, 100));
}

TEST(Parallelogram, ClosesThroughItsFourthCorner)
{
    std::unique_ptr<CPaintObject> o(Make(PAINT_PARALLELOGRAM, {{10, 100}, {60, 40}, {160, 40}}));
    CRecordingSink sink;
    o->Draw(&sink, TRUE, TRUE); // XOR: no centre marks
    ASSERT_EQ(sink.lines.size(), 4u);
    // The fourth corner is first plus third minus second: (10 + 160 - 60, 100 + 40 - 40) = (110,
    // 100). The last two strokes both end there, so neither is drawn away from it.
    EXPECT_EQ(CPoint(sink.lines[2].x2, sink.lines[2].y2), CPoint(110, 100));
    EXPECT_EQ(CPoint(sink.lines[3].x2, sink.lines[3].y2), CPoint(110, 100));
}

} // namespace

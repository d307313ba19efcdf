// A title's values of another bar painted over a picture of the title (the
// crosshair's overlay): only the part from the first value on is filled and
// drawn, and the picture is then pixel for pixel a whole title of that bar;
// where the values no longer start where the title's last paint put them,
// the title is painted whole.

#include "tests/chartcore/ui/KLinePaneStack.h"

#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using panetest::SKLinePaneStack;

// The window's settings, made before the panes compute.
struct SWindowSettings {
    SWindowSettings() { panetest::SetChartWindowSettings(); }
};

// The price pane's title on one line: with the detail line under it the
// values start at the strip's left and the title is painted whole.
struct SStack : SWindowSettings, SKLinePaneStack {
    SStack() { m.owner.detailMode = 0; }
};

TEST(PaneTitleValues, AnotherBarsValuesOverThePictureGiveThatBarsWholeTitle)
{
    guitest::EnsureQApplication();
    SStack s;
    const int last = s.m.data.GetCount() - 1;
    // Bars whose values differ in their texts' widths as well.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{last - 5, last - 60}, {last, last - 1}}) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        const QImage expected = s.Paint(to);
        QImage picture = s.Paint(from);
        s.m.owner.cursor = to;
        {
            CDC dc(&picture);
            for (CIndicatorRegion* pane : s.panes) {
                const CRect values = PaneTitleValuesCover(*pane);
                const CRect cover = PaneTitleCover(*pane);
                // The head (security, names, parameters) is left as the picture shows it.
                EXPECT_GT(values.left, cover.left);
                EXPECT_EQ(values.right, cover.right);
                DrawPaneTitleValues(&dc, *pane, values, BuiltinChartPaintContext());
            }
        }
        QPoint diff;
        EXPECT_TRUE(guitest::SamePixels(picture, expected, &diff)) << "first difference at " << diff.x() << ","
                                                                   << diff.y();
    }
}

TEST(PaneTitleValues, ValuesThatNoLongerStartWhereTheCoverSaysPaintTheTitleWhole)
{
    guitest::EnsureQApplication();
    SStack s;
    const int last = s.m.data.GetCount() - 1;
    const QImage expected = s.Paint(last - 30);
    QImage picture = s.Paint(last);
    s.m.owner.cursor = last - 30;
    {
        CDC dc(&picture);
        for (CIndicatorRegion* pane : s.panes) {
            // A cover from another x than the title's first value: the picture
            // under it is no head of this title.
            CRect stale = PaneTitleValuesCover(*pane);
            stale.left += 7;
            DrawPaneTitleValues(&dc, *pane, stale, BuiltinChartPaintContext());
        }
    }
    QPoint diff;
    EXPECT_TRUE(guitest::SamePixels(picture, expected, &diff)) << "first difference at " << diff.x() << "," << diff.y();
}

} // namespace

// An indicator pane running a formula of drawing functions (STICKLINE,
// DRAWTEXT, FILLRGN, DRAWICON) paints them into an image a person can look
// at (build/test-tmp/gui-images/chart-pane-drawfunctions.png); the pane
// keeps one pooled series per call from run to run.

#include "tests/chartcore/PaneFixture.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/DrawFncObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/PanePainter.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Dc.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using panetest::SPaneMarket;

// Parses the text into sources and builds them into a tree. Both steps are checked with EXPECT, so
// a failure is recorded but a tree still comes back, and the caller must test what it looks up in
// it for null.
std::unique_ptr<CFormulaTree> Compile(const std::string& text)
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText(text, "t", &sources, &error)) << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0) << (failures.empty() ? "" : failures[0]);
    return tree;
}

// Counts pixels that match exactly, with the right and bottom edges left out. A COLORREF keeps red
// in its low byte, so it is repacked with red on top: RGB(255, 0, 0) is 0x0000FF and is compared
// as 0xFF0000.
int CountColour(const QImage& image, const CRect& r, COLORREF c)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += guitest::PixelRgb(image, x, y) == ((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    return n;
}

TEST(DrawFncPaneTest, StickTextAndRegionAreDrawnAndTheSeriesArePooled)
{
    guitest::EnsureQApplication();
    ClearMirrorSettings();
    SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
    SetMirrorSetting(SET_RIGHT_AXIS, 1);
    // The conditions C>O and C<=O exclude each other, so no bar gets both a filled and a hollow
    // stick.
    auto tree = Compile("=== DF\nkind: indicator\nsource:\n"
                        "M:=MA(C,10);\n"
                        "FILLRGN(C>M,C,M),COLORBLUE;\n"
                        "STICKLINE(C>O,C,O,6,0),COLORRED;\n"
                        "STICKLINE(C<=O,C,O,6,1),COLORGREEN;\n"
                        "DRAWTEXT(CROSS(C,M),L*0.99,'金叉'),COLORYELLOW;\n"
                        "DRAWICON(CROSS(M,C),H*1.01,4);\n"
                        "MID:M,COLORWHITE;\n");
    CFormulaObject* formula = tree->FindFormula("DF", FML_KIND_INDICATOR);
    ASSERT_NE(formula, nullptr);

    SPaneMarket m(120, 33);
    const int metrics[4] = {16, 18, 60, 12};
    // The price pane holds the chart's time axis.
    CCandleChartRegion price;
    CIndicatorRegion pane;
    pane.SetMainPane(&price);
    const CRect priceRect(0, 0, 900, 200), rect(0, 200, 900, 520);
    price.SetRect(&priceRect, &m.owner);
    price.SetMetrics(metrics);
    pane.SetRect(&rect, &m.owner);
    pane.SetMetrics(metrics);
    pane.AddIndicator(formula);
    price.SetDataList(&m.data);
    pane.SetDataList(&m.data);
    price.Calculate();
    pane.Calculate();
    ASSERT_EQ(pane.Groups().size(), 1u);
    CObjArrGroup& group = *pane.Groups()[0];
    ASSERT_EQ(group.m_nRunError, 0);
    // The five drawing calls and the MID line make six series; the assignment M:= is only an
    // intermediate value and adds none.
    ASSERT_EQ(group.m_arrObjArrs.size(), 6u);
    int drawing = 0;
    for (CChartObjArr* s : group.m_arrObjArrs)
        drawing += s->SeriesKind() == ChartSeriesKind::DrawFunction;
    EXPECT_EQ(drawing, 5);
    // A copy of the pointers, kept to compare with the pool after the second run.
    const std::vector<CChartObjArr*> pool = pane.m_arrDrawFncObjArrs;
    EXPECT_EQ(pool.size(), 5u);

    const int last = m.data.GetCount() - 1;
    // The newest bar is passed first; last - 59 to last puts 60 bars in view.
    price.GetTimeAxis()->SetValueRange(static_cast<float>(last), static_cast<float>(last - 59), FALSE, FALSE);
    QImage image(900, 520, QImage::Format_RGB32);
    {
        CDC dc(&image);
        const SChartPaintContext& pc = BuiltinChartPaintContext();
        MeasureQuoteBoxText(&dc, price, pc);
        // Both panes are scaled and laid out before either is drawn. The cast gives the two list
        // elements one pointer type, without which the loop would not compile.
        for (CIndicatorRegion* p : {static_cast<CIndicatorRegion*>(&price), &pane}) {
            p->AutoScale(TRUE);
            p->RecalcLayout();
        }
        for (CIndicatorRegion* p : {static_cast<CIndicatorRegion*>(&price), &pane}) {
            DrawPane(&dc, *p, pc);
            DrawPaneTitle(&dc, *p, 0, pc);
        }
    }
    guitest::SaveTestImage(image, "chart-pane-drawfunctions");
    const CRect area = pane.m_rcArea;
    // The counts are loose lower bounds on pure colours, so small shifts in layout do not fail the
    // test.
    EXPECT_GT(CountColour(image, area, RGB(255, 0, 0)), 200) << "filled rising sticks";
    EXPECT_GT(CountColour(image, area, RGB(0, 255, 0)), 100) << "hollow falling sticks";
    EXPECT_GT(CountColour(image, area, RGB(0, 0, 255)), 200) << "the band where the close is above its average";

    // A second run reuses the pooled series instead of making new ones.
    pane.Calculate();
    // Comparing the vectors compares addresses slot by slot, so each call must get back the series
    // it had before. The count in use must be 5 again, not 10, which shows that a run starts
    // counting afresh.
    EXPECT_EQ(pane.m_arrDrawFncObjArrs, pool);
    EXPECT_EQ(pane.m_nDrawFncInUse, 5);
}

} // namespace

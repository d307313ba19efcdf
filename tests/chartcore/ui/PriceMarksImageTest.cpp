// The price pane painted with its marks: an overlaid security, gaps with
// their labels, a located bar, a highlighted run, the last-close line, the
// volume profile and an ex-rights mark (build/test-tmp/gui-images/
// chart-price-marks.png).

#include "tests/chartcore/PaneFixture.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/ui/PanePainter.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "securities/ExRightsData.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Stands in for the chart window when the pane asks for a second security's bars. It answers for
// one security only and keeps a plain pointer to it; the market in the test owns the object.
class CMarksOwner : public panetest::CTestPaneOwner {
public:
    bool LoadAuxDataList(uint16_t cycle, CSecurities* s, SChartDataList* out) override
    {
        // For another security the output list is left untouched and the load reports failure.
        if (s != overlay)
            return false;
        out->Clear();
        out->SetCycle(cycle);
        out->AssignBars(overlayBars);
        return true;
    }
    int GetVolumeProfileMode() const override { return profileMode; }
    CSecurities* overlay = nullptr;
    std::vector<SHisData> overlayBars;
    int profileMode = 2;
};

// Looks for an exact colour match, with right and bottom exclusive; an empty rectangle gives
// false. COLORREF keeps red in its low byte while PixelRgb has it on top, so the bytes are
// reordered first: RGB(40, 60, 140) is 0x8C3C28 and is searched as 0x283C8C.
bool AnyPixelOf(const QImage& image, const CRect& rc, COLORREF colour)
{
    const unsigned rgb = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (guitest::PixelRgb(image, x, y) == rgb)
                return true;
    return false;
}

TEST(PriceMarksImageTest, OverlayGapsLocatedBarProfileAndExRights)
{
    guitest::EnsureQApplication();
    ClearMirrorSettings();
    SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
    SetMirrorSetting(SET_RIGHT_AXIS, 1);
    SetMirrorSetting(SET_SHOW_GAPS, 2);
    SetMirrorSetting(SET_INTRADAY_OVERLAY_LAST_LINE, 1);
    panetest::SPaneMarket m(80, 5);
    // One wide gap upwards at bar 60 that stays open.
    for (size_t i = 61; i < m.bars.size(); ++i) {
        SHisData& b = m.bars[i];
        b.open += 3;
        b.high += 3;
        b.low += 3;
        b.close += 3;
    }
    m.data.AssignBars(m.bars);
    // The record carries the time of bar 40, which ties the mark to that bar; the hit test below
    // expects 40 back.
    m.security->GetExRightsList() = {SExRightsData{m.bars[40].time, 0.3f, 0, 0, 0.12f}};
    CMarksOwner owner;
    // Copies only the base part, so the overlay members of CMarksOwner stay as they are. Later
    // changes to m.owner's own fields would not reach this copy.
    static_cast<panetest::CTestPaneOwner&>(owner) = m.owner;
    owner.overlay = m.market.Add("SH000001", "上证指数");
    owner.overlayBars = m.bars;
    for (SHisData& b : owner.overlayBars) {
        // Doubling and shifting keeps the order of low, open, close and high but gives the overlay
        // a price scale of its own: 12 becomes 19, and the gap of 3 becomes 6.
        b.open = 2 * b.open - 5;
        b.high = 2 * b.high - 5;
        b.low = 2 * b.low - 5;
        b.close = 2 * b.close - 5;
    }
    const int metrics[4] = {16, 18, 60, 12};
    CCandleChartRegion price;
    const CRect rect(0, 0, 900, 420);
    price.SetRect(&rect, &owner);
    price.SetMetrics(metrics);
    price.SetDataList(&m.data);
    ASSERT_TRUE(price.AddOverlay(owner.overlay));
    price.GetTimeAxis()->SetValueRange(79, 0, FALSE, FALSE);
    price.m_marks.located = 1;
    price.m_marks.firstMarked = 20;
    price.m_marks.locateNote = "2023-01-31";
    price.m_marks.highlightOwner = &price;
    price.m_marks.lastMarked = 30;
    QImage image(900, 420, QImage::Format_RGB32);
    const SChartPaintContext& pc = BuiltinChartPaintContext();
    {
        CDC dc(&image);
        price.AutoScale(TRUE);
        price.RecalcLayout();
        // Scaled once more after the layout, so that the range painted is one taken with the axes
        // in their final rectangles.
        price.AutoScale(TRUE);
        DrawPane(&dc, price, pc);
        DrawPaneTitle(&dc, price, 0, pc);
    }
    guitest::SaveTestImage(image, "chart-price-marks");
    const auto& gaps = price.m_marks.gaps;
    const auto gap = std::find_if(gaps.begin(), gaps.end(), [](const SGapRecord& g) { return g.index == 60; });
    // Fatal on failure, since the end iterator must not be dereferenced below.
    ASSERT_NE(gap, gaps.end());
    EXPECT_EQ(gap->up, 1);
    const CRect gapRect(gap->rect[0], gap->rect[1], gap->rect[2], gap->rect[3]);
    EXPECT_GT(gapRect.Height(), 20);
    // The hatch colour depends on whether the record counts as filled, so the expected colour
    // follows the flag.
    const COLORREF hatch = gap->filled ? InterpolateColor(pc.Colour(CHART_CLR_HIGHLIGHT), pc.Colour(0), 3, 5)
                                       : pc.Colour(CHART_CLR_HIGHLIGHT);
    EXPECT_TRUE(AnyPixelOf(image, gapRect, hatch)) << "the hatch shows in the gap";
    EXPECT_GE(price.m_marks.profile.rowCount, 1);
    EXPECT_GT(price.m_marks.profile.rowMax, 0.0f);
    const int bottom = price.GetValueAxis()->m_rcAxis.bottom;
    const int px = price.SplitMarks().LinearX(40.0f);
    EXPECT_EQ(price.SplitMarks().HitTest(px + 3, bottom - 6), 40);
    EXPECT_TRUE(AnyPixelOf(image, CRect(px - 6, bottom - 12, px + 8, bottom), pc.Colour(CHART_CLR_AXIS)))
        << "the ex-rights glyph sits along the bottom, in the axis colour without adjustment";
    const CCandleLineObjArr& overlay = *price.Overlays()[0]->m_pSeries;
    // The point comes from the overlay series' own mapping, as its prices differ from the pane's.
    // The box of five by five pixels around it allows for rounding and line placement.
    const int ox = overlay.LinearX(10.0f), oy = overlay.FullY(overlay.Bar(10).close);
    EXPECT_TRUE(AnyPixelOf(image, CRect(ox - 2, oy - 2, ox + 3, oy + 3), pc.Colour(CHART_CLR_LINE1)))
        << "the overlay's candles in 指标线1";
    // Mirrored settings outlive the test, so they are cleared for whichever one runs next.
    ClearMirrorSettings();
}

} // namespace

// The panes painted as a K-line chart window stacks them (price pane with
// moving averages, VOL and MACD panes) and an intraday chart cell, into
// images a person can look at (build/test-tmp/gui-images/chart-panes-*.png);
// and the tab strip and scroll bar regions.

#include "tests/chartcore/PaneFixture.h"
#include "tests/chartcore/ui/KLinePaneStack.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/panes/QuotePriceVolWnd.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/series/VolumeObjArr.h"
#include "chartcore/ui/AxisPainter.h"
#include "chartcore/ui/PanePainter.h"
#include "chartcore/ui/QVScrollCtrl.h"
#include "chartcore/ui/QVTabRegion.h"
#include "chartcore/ui/SeriesPainter.h"
#include "platform/gui/Dc.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using panetest::Indicator;
using panetest::SPaneMarket;

// The cursor goes to the sixth bar from the end, well inside the 120 visible bars, so each title
// shows the values of a bar in view and not of the newest one.
TEST(PaneImageTest, KLineChartWithMovingAveragesVolumeAndMacd)
{
    guitest::EnsureQApplication();
    // The constructor on the next line already calculates all three panes, so settings made after
    // it would come too late for their series.
    panetest::SetChartWindowSettings();
    panetest::SKLinePaneStack s;
    const QImage image = s.Paint(s.m.data.GetCount() - 6);
    guitest::SaveTestImage(image, "chart-panes-kline");
    for (CIndicatorRegion* pane : s.panes) {
        ASSERT_EQ(pane->Groups().size(), 1u);
        EXPECT_EQ(pane->Groups()[0]->m_nRunError, 0);
        EXPECT_FALSE(pane->Groups()[0]->m_arrObjArrs.empty());
    }
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // values after "DIF:" open.
    EXPECT_EQ(s.macd.TitleText().rfind("MACD(12,26,9) DIF:", 0), 0u);
    // The title names sit where the painter put them.
    EXPECT_GT(s.macd.Groups()[0]->m_rcTitleParams.left, s.macd.Groups()[0]->m_rcTitleName.left);
}

// Unlike the K-line test, this one paints by hand: background, both axes, price line, volume and
// title are separate calls in that order, each over what is already there.
TEST(PaneImageTest, IntradayPriceVolumeCell)
{
    guitest::EnsureQApplication();
    panetest::SetChartWindowSettings();
    // The cell gets the addresses of this market's owner and of the minute list. Both are declared
    // before the cell and so outlive it.
    SPaneMarket m(60, 8);
    // A day of minutes as the cell's own list: a walk around the previous close.
    SChartDataList minutes;
    minutes.SetCycle(CYCLE_REALTIME);
    float close = 12.0f, volume = 0, amount = 0;
    uint32_t seed = 12345;
    // The walk is the same on every run: the unsigned seed wraps at 32 bits, and the result lies
    // between -5 and 5. The first call gives 54236 % 11 - 5 = 1, so the first minute opens at
    // 12.00 and closes at 12.01.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % 11) - 5;
    };
    for (int i = 0; i < 240; ++i) {
        SChartMinuteItem item;
        item.time = static_cast<uint32_t>(1700000000 + 60 * i);
        item.open = close;
        close += 0.01f * static_cast<float>(next());
        item.close = close;
        // The extra cent on both sides keeps high above low even when the step is 0 and open
        // equals close.
        item.high = std::max(item.open, close) + 0.01f;
        item.low = std::min(item.open, close) - 0.01f;
        // next() + 5 runs from 0 to 10, so a minute's volume is 1000 to 1900. It is never zero,
        // which keeps the division for the average valid from the first minute on.
        item.volume = static_cast<float>(1000 + 90 * (next() + 5));
        volume += item.volume;
        amount += item.volume * close;
        // A running average weighted by volume over all minutes so far; for the first minute it is
        // simply the close.
        item.average = amount / volume;
        minutes.m_arrMinuteItems.push_back(item);
    }
    // The items were pushed straight into the array, past the list's own methods, so the relinking
    // waits until the last one is in.
    minutes.RelinkRecords();
    // Both entries hold 12.0, the price the walk starts from; the symmetry check below takes it as
    // the centre.
    m.owner.quote[12] = 12.0f;
    m.owner.quote[13] = 12.0f;
    CQuotePriceVolWnd cell;
    const int metrics[4] = {16, 18, 60, 12};
    const CRect rect(0, 0, 720, 420);
    cell.SetRect(&rect, &m.owner);
    cell.SetMetrics(metrics);
    cell.SetSecurity(m.security);
    cell.SetDataList(&minutes);
    cell.RecalcLayout();
    // Fatal on failure, because the axis limits read next mean nothing without a valid price
    // range.
    ASSERT_TRUE(cell.m_bPriceRangeValid);
    // Symmetric around the previous close.
    EXPECT_NEAR(cell.GetValueAxis()->GetMax() + cell.GetValueAxis()->GetMin(), 24.0f, 1e-3);
    QImage image(720, 420, QImage::Format_RGB32);
    {
        CDC dc(&image);
        const SChartPaintContext& pc = BuiltinChartPaintContext();
        // A QImage made from a size and a format starts with undefined pixels, so the whole area
        // is filled before anything is drawn.
        dc.FillSolidRect(rect, pc.Colour(CHART_CLR_BACKGROUND));
        DrawValueAxis(&dc, *cell.GetValueAxis(), TRUE, pc);
        DrawValueAxis(&dc, *cell.GetVolumeAxis(), TRUE, pc);
        CCandleLineObjArr& line = *cell.GetCandles();
        line.m_nChartType = CANDLE_CLOSE;
        DrawChartSeries(&dc, line, pc);
        DrawChartSeries(&dc, *cell.GetVolumeSeries(), pc);
        DrawPriceTitle(&dc, cell, pc);
    }
    guitest::SaveTestImage(image, "chart-panes-intraday");
}

// The two vectors run in parallel: Record adds one entry to each per call, so xs[i] belongs to
// messages[i].
struct SCallbackLog {
    std::vector<UINT> messages;
    std::vector<int> xs;
};

// The context is the address of an SCallbackLog passed as an integer, so the log must outlive the
// region that calls back. A call without a click is logged with x = -1.
void Record(uintptr_t context, UINT message, const STabClick* click, const CPoint*)
{
    auto* log = reinterpret_cast<SCallbackLog*>(context);
    log->messages.push_back(message);
    log->xs.push_back(click ? click->x : -1);
}

TEST(TabRegionTest, ClicksReachTheCallback)
{
    guitest::EnsureQApplication();
    SCallbackLog log;
    CQVTabRegion tabs;
    // Five tabs sharing 1000 pixels would be 200 wide each, so the cap of 90 applies: the first
    // covers 100 to 190, x = 200 falls in the second and x = 900 lies beyond the last.
    tabs.Setup(CRect(100, 0, 1100, 20), reinterpret_cast<uintptr_t>(&log), TRUE, 5, CQVTabRegion::kStyleChamfered,
               TRUE, TRUE);
    tabs.SetCallback(&Record, reinterpret_cast<uintptr_t>(&log));
    tabs.LayoutTabs();
    // Capped at 90 pixels, from the strip's own left edge.
    EXPECT_EQ(tabs.Tabs()[0].rect.left, 100);
    EXPECT_EQ(tabs.Tabs()[0].rect.right, 190);
    tabs.OnLButtonDown(0, 200, 10);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    tabs.OnLButtonDown(0, 900, 10); // outside every tab
    EXPECT_EQ(tabs.GetCurSel(), 1);
    tabs.OnRButtonDown(0, 120, 5);
    EXPECT_EQ(tabs.GetRightClicked(), 0);
    // Three clicks leave two entries: the one outside every tab neither changes the selection nor
    // reaches the callback.
    EXPECT_EQ(log.messages, (std::vector<UINT>{513, 516}));
    EXPECT_EQ(log.xs, (std::vector<int>{200, 120}));
    // A count of zero is refused, and index 5, one past the last of five tabs, reads as empty
    // text.
    EXPECT_FALSE(tabs.SetTabCount(0));
    EXPECT_EQ(tabs.GetTabText(5), "");

    // The column with its buttons: a click on either button is reported.
    CQVTabRegion column;
    column.Setup(CRect(0, 0, 20, 300), 0, FALSE, 3, CQVTabRegion::kStyleTrapezoid, TRUE, TRUE);
    column.SetCallback(&Record, reinterpret_cast<uintptr_t>(&log));
    column.LayoutTabs();
    // Only the messages are cleared; xs keeps its earlier entries, so the column is checked by
    // messages alone.
    log.messages.clear();
    // The plus button's place comes from the layout, so LayoutTabs has to run first. The other
    // button is hit at y = 295, five pixels above the column's end.
    column.OnLButtonDown(0, 5, column.PlusRect().top + 3);
    column.OnLButtonDown(0, 5, 295);
    EXPECT_EQ(log.messages, (std::vector<UINT>{1161, 1160}));

    // The three looks, for the eye.
    QImage image(600, 360, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        CQVTabRegion row, chamfer, gradient;
        for (CQVTabRegion* t : {&row, &chamfer, &gradient}) {
            t->SetTabCount(4);
            const char* captions[4] = {"自选股", "沪深A股|12", "板块", "期货"};
            for (int i = 0; i < 4; ++i)
                t->SetTabText(i, captions[i]);
            t->SetCurSel(1);
        }
        row.m_nStyle = CQVTabRegion::kStyleTrapezoid;
        const CRect r1(10, 10, 590, 32), r2(10, 50, 590, 72), r3(10, 90, 590, 112);
        row.SetRect(&r1);
        chamfer.m_nStyle = CQVTabRegion::kStyleChamfered;
        chamfer.SetRect(&r2);
        gradient.m_bGradient = TRUE;
        gradient.SetRect(&r3);
        row.Draw(&dc);
        chamfer.Draw(&dc);
        gradient.Draw(&dc);
        CQVTabRegion col;
        col.Setup(CRect(10, 130, 34, 350), 0, FALSE, 3, 0, TRUE, TRUE);
        col.SetTabText(0, "一");
        col.SetTabText(1, "二");
        col.SetTabText(2, "三");
        col.Draw(&dc);
        CQVScrollCtrl bar;
        bar.SetStyle(0);
        const CRect sb(60, 330, 590, 346);
        bar.SetRect(&sb);
        bar.SetRange(200);
        bar.SetPageSize(40);
        // Range and page come before the position, which is clamped against them. The last
        // position is 200 - 40 = 160, so 80 puts the thumb halfway.
        bar.SetScrollPos(80);
        bar.Draw(&dc);
    }
    guitest::SaveTestImage(image, "chart-tabs-and-scroll");
}

TEST(ScrollCtrlTest, PositionsAreClampedAndTheThumbHasAMinimum)
{
    CQVScrollCtrl bar;
    bar.SetRange(20);
    bar.SetPageSize(10);
    bar.SetScrollPos(3);
    // The last position is range minus page, 20 - 10 = 10, so 3 + 100 stops at 10. The result
    // tells whether the position moved, hence false for the second call.
    EXPECT_TRUE(bar.ScrollBy(100));
    EXPECT_EQ(bar.GetScrollPos(), 10);
    EXPECT_FALSE(bar.ScrollBy(100));
    // With a range smaller than the page there is nothing to scroll, and 0 is the only position
    // left.
    bar.SetRange(5);
    EXPECT_EQ(bar.SetScrollPos(3), 0);

    // 1000 units on a 100-pixel track (two 16-pixel arrows).
    const CRect rect(0, 0, 16, 132);
    bar.SetRect(&rect);
    bar.SetRange(1000);
    bar.SetPageSize(1);
    bar.SetScrollPos(0);
    bar.Layout();
    EXPECT_EQ(bar.TrackRect().Height(), 100);
    // In proportion the thumb would be 100 * 1 / 1000 = 0.1 pixel long, so the minimum takes over.
    EXPECT_EQ(bar.ThumbLength(), CQVScrollCtrl::kMinThumb);

    // A bar shorter than two arrows: they meet in the middle.
    const CRect small(0, 0, 16, 20);
    bar.SetRect(&small);
    bar.Layout();
    // Two full arrows need 32 pixels of the 20, and the track ends at 0 instead of a negative
    // height.
    EXPECT_EQ(bar.TrackRect().Height(), 0);
}

} // namespace

// The main chart under the mouse: tips over indicator lines and titles, the
// crosshair labels and titles over the kept picture, the crosshair taken off
// when the mouse leaves, cursor kinds and the published crosshair bar.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartwindows/ChartCursorKind.h"
#include "chartwindows/CursorLabels.h"
#include "chartwindows/FormulaChartState.h"
#include "controls/popups/QVTipWnd.h"
#include "platform/gui/Messages.h"
#include "securities/SecKindInfo.h"

#include <QCursor>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace charttest {
namespace {

// Checks what the chart shows for the mouse position: tips, crosshair labels, pane titles and the
// cursor kind, together with the crosshair bar it publishes. TipHarness connects the chart to a
// real tip window through ToTipWindow and this pointer, and HoverAndShoot waits for the tip before
// a test reads its text. The label tests compare pictures, and where panes must stay unpainted
// they also compare the draw count. The published values are shared state, so the tests that read
// them clear them at the start and at the end.
CQVTipWnd* g_shownTip = nullptr;
void ToTipWindow(void*, int x, int y, const std::string& title, const std::string& text)
{
    // A request that comes while no TipHarness is alive is dropped.
    if (g_shownTip)
        g_shownTip->RequestTip(x, y, title, text);
}

// The chart with the tip window of its view, as the logic view sets it up.
struct TipHarness : MainChartHarness {
    // The base harness is built first, so the view and the chart exist when the tip window is
    // created on the one and the sink is set on the other.
    TipHarness() : MainChartHarness(400)
    {
        tip.Create(&view);
        tip.m_bEnabled = TRUE;
        CQVTipWnd::SetTipDelay(20);
        g_shownTip = &tip;
        chart->SetTipSink(&ToTipWindow, nullptr);
    }
    // Clears the pointer before the tip member is destroyed, so ToTipWindow never sees a dead
    // window.
    ~TipHarness() { g_shownTip = nullptr; }
    // Moves the mouse there (screen and chart) and saves the picture with the tip shown.
    bool HoverAndShoot(int x, int y, const std::string& image)
    {
        CPoint screen(x, y);
        view.ClientToScreen(&screen);
        QCursor::setPos(screen.x, screen.y);
        chart->OnMouseMove(0, x, y);
        // The tip comes only after its delay, so its window is waited for; a false return tells
        // the test that it did not appear in time.
        if (!guitest::WaitUntil([&] { return tip.IsShown(); }))
            return false;
        // Rendering the view does not bring in the tip, which is a window of its own, so its
        // picture is drawn in at its place relative to the view.
        QImage shot = Render();
        CRect rc;
        tip.GetWindowRect(&rc);
        CPoint origin(0, 0);
        view.ClientToScreen(&origin);
        QPainter(&shot).drawImage(rc.left - origin.x, rc.top - origin.y, guitest::RenderWindow(&tip));
        guitest::SaveTestImage(shot, image);
        return true;
    }
    CQVTipWnd tip;
};

TEST(MainChartTips, AnIndicatorLineShowsItsValueAtTheBar)
{
    TipHarness h;
    CMainChartWnd& c = *h.chart;
    CIndicatorRegion& macd = *c.KLinePane(2);
    ASSERT_FALSE(macd.Groups().empty());
    const CObjArrGroup& group = *macd.Groups().front();
    const CChartObjArr* dif = group.m_arrObjArrs.front();
    const int bar = c.Range().lastVisible - 20;
    // The series converts its own bar and value to pixels, so the mouse lands on the line itself
    // whatever the scale.
    const int x = dif->LinearX(static_cast<float>(bar)), y = dif->FullY(dif->ValueAt(bar));
    ASSERT_TRUE(h.HoverAndShoot(x, y, "chartwindows-line-tip"));
    EXPECT_EQ(c.TipTitle(), "MACD 指标");
    // The text of the line that lies there (DIF, or another within the slack).
    std::vector<std::string> texts;
    for (const CChartObjArr* series : group.m_arrObjArrs)
        texts.push_back(series->GetValueText(bar));
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.TipText()), texts.end()) << c.TipText();
    // The point was taken from this series, so its name has to lead the text.
    EXPECT_EQ(c.TipText().rfind(dif->GetName() + ":", 0), 0u) << c.TipText();
}

TEST(MainChartTips, AnIndicatorTitleShowsTheFormulaAndItsGroup)
{
    TipHarness h;
    CMainChartWnd& c = *h.chart;
    const CRect title = c.KLinePane(2)->m_rcTitle;
    // Eight pixels in from the left and halfway down, the mouse is over the name at the start of
    // the title.
    ASSERT_TRUE(h.HoverAndShoot(title.left + 8, title.top + title.Height() / 2, "chartwindows-title-tip"));
    EXPECT_EQ(c.TipTitle(), "MACD-技术指标 (双击修改指标或参数)");
    EXPECT_EQ(c.TipText().rfind("所属公式组:", 0), 0u) << c.TipText();
    // Past the name and its values the title holds nothing to explain.
    std::string t, x;
    // Asked directly, without hovering: there is no tip to wait for here.
    EXPECT_FALSE(c.GroupTitleTip(title.right - 2, title.top + title.Height() / 2, &t, &x));
}

TEST(MainChartCrosshairLabels, LabelsAndTitlesFollowTheBarOverTheKeptPicture)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    h.Render();
    c.OnLButtonDblClk(0, 300, 150);
    ASSERT_TRUE(c.CrosshairOn());
    // The count is taken with the crosshair already on, so it covers the moves that follow.
    const int draws = h.chart->draws;
    c.OnMouseMove(0, 420, 200);
    const QImage first = h.Render();
    guitest::SaveTestImage(first, "chartwindows-crosshair-labels");
    const int bar = c.Range().cursorIndex;
    EXPECT_EQ(c.TimeLabelText(), FormatKLineCursorTime(c.DataList().BarAt(bar).time, c.GetRegionCycle(), true));
    EXPECT_EQ(c.SecondLabelText(), "(" + std::to_string(bar + 1) + ")");
    // Forty bars to the left the titles show other values; no pane painted.
    c.OnMouseMove(0, c.TimeAxis().BarX(static_cast<float>(bar - 40)), 200);
    // If the crosshair had stayed on its bar, the titles would rightly look the same and the
    // comparison below would mean nothing.
    ASSERT_NE(c.Range().cursorIndex, bar);
    const QImage second = h.Render();
    EXPECT_EQ(h.chart->draws, draws);
    for (int i = 0; i < c.KLineStack().count; ++i) {
        const CRect t = c.KLinePane(i)->m_rcTitle;
        // QRect takes a width and a height where CRect holds edges. Half the title's width is
        // compared, and a difference has to show within it.
        const QRect band(t.left, t.top, t.Width() / 2, t.Height());
        EXPECT_NE(first.copy(band), second.copy(band)) << "pane " << i;
    }
}

TEST(MainChartCrosshairLabels, TheKeyboardCrosshairShowsTheBarsOwnPrices)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    ForgetPublishedCursorBar();
    // The number of decimals comes from the kind of the security, and is 2 where it has none.
    const int decimals = h.security->GetKindInfo() ? h.security->GetKindInfo()->decimals : 2;
    c.OnKeyDown(VK_LEFT, 1, 0);
    const int last = c.Range().cursorIndex;
    const SHisData& b = c.DataList().BarAt(last);
    EXPECT_EQ(c.ValueLabelText(), FormatCursorValue(b.close, 0, true, decimals));
    c.OnKeyDown(VK_SPACE, 1, 0);
    EXPECT_EQ(c.ValueLabelText(), FormatCursorValue(b.open, 0, true, decimals));
    // A key step has set the new bar before the crosshair moves: that bar is published.
    c.OnKeyDown(VK_LEFT, 1, 0);
    ASSERT_EQ(c.Range().cursorIndex, last - 1);
    // Published bars count from 1. With the last index 399, the step goes to index 398, which is
    // published as 399, the value of last. A mouse move differs: it publishes the bar the
    // crosshair stood on before.
    EXPECT_EQ(FormulaChartState().values[0], static_cast<float>(last));
    ForgetPublishedCursorBar();
}

TEST(MainChartCrosshairLabels, AfterScrollingUnderTheCrosshairEscShowsWhatAFullPaintShows)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    h.Render();
    c.OnLButtonDblClk(0, 300, 150);
    c.SetModifiers(true, false);
    // With Ctrl held, Left moves the view under the crosshair instead of stepping the crosshair,
    // so the picture kept from before no longer fits.
    c.OnKeyDown(VK_LEFT, 1, 0);
    c.SetModifiers(false, false);
    h.Render();
    c.OnKeyDown(VK_ESCAPE, 1, 0);
    ASSERT_FALSE(c.CrosshairOn());
    const QImage shown = h.Render();
    // Forces everything to be painted again; a leftover of the crosshair or of the old view would
    // show as a difference.
    c.Invalidate();
    EXPECT_TRUE(guitest::SamePixels(shown, h.Render()));
}

// The picture with the pane titles blanked: they show the crosshair bar's
// values whether its lines are shown or not.
QImage WithoutTitles(MainChartHarness& h, QImage img)
{
    QPainter p(&img);
    for (int i = 0; i < h.chart->KLineStack().count; ++i) {
        const CRect& t = h.chart->KLinePane(i)->m_rcTitle;
        // Both pictures being compared get the same black in the same places, so the titles cannot
        // decide the result.
        p.fillRect(QRect(t.left, t.top, t.Width(), t.Height()), Qt::black);
    }
    return img;
}

TEST(MainChartCrosshairLabels, LeavingTheViewHidesTheCrosshairOnlyWhenItFollowsTheMouse)
{
    for (const int follows : {1, 0}) {
        MainChartHarness h(400);
        CMainChartWnd& c = *h.chart;
        SetMirrorSetting(SET_CROSSHAIR_FOLLOWS_MOUSE, static_cast<float>(follows));
        const QImage plain = h.Render();
        c.OnLButtonDblClk(0, 300, 150);
        c.OnMouseMove(0, 420, 200);
        c.OnMouseLeave(0, 0);
        // Leaving hides only the marks. The crosshair stays on as a state, which is why a later
        // move brings it back without another double click.
        EXPECT_TRUE(c.CrosshairOn()) << follows;
        // With the setting at 1 the picture matches the plain one; with 0 the lines stay and it
        // must differ.
        EXPECT_EQ(guitest::SamePixels(WithoutTitles(h, plain), WithoutTitles(h, h.Render())), follows == 1) << follows;
        // Back in the view, the crosshair is drawn again.
        c.OnMouseMove(0, 400, 220);
        EXPECT_TRUE(c.CrossMarksShown()) << follows;
        EXPECT_FALSE(guitest::SamePixels(plain, h.Render())) << follows;
    }
}

TEST(MainChartCursor, KindsOfBorderAxesAndPanesReachTheView)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    const CRect price = c.PaneRects()[0];
    const CRect valueAxis = c.KLinePane(0)->GetValueAxis()->m_rcAxis;
    const CRect timeAxis = c.TimeAxis().m_rcAxis;
    struct Case {
        const char* name;
        CPoint at;
        int32_t want;
    };
    // The points come from the laid-out rectangles, not from fixed pixels. The border case uses
    // price.bottom, the first row below the pane, and the axis is tried at its centre and 5 pixels
    // below its top, where it no longer gives the price axis cursor.
    const Case cases[] = {
        {"pane border", CPoint(price.CenterPoint().x, price.bottom), CHART_CURSOR_PANE_BORDER},
        {"price axis", valueAxis.CenterPoint(), CHART_CURSOR_PRICE_AXIS},
        {"price axis top end", CPoint(valueAxis.CenterPoint().x, valueAxis.top + 5), CHART_CURSOR_NORMAL},
        {"time axis", timeAxis.CenterPoint(), CHART_CURSOR_TIME_AXIS},
        {"inside a pane", price.CenterPoint(), CHART_CURSOR_NORMAL},
    };
    for (const Case& k : cases) {
        c.UpdateCursorKind(k.at.x, k.at.y);
        EXPECT_EQ(c.CursorKind(), k.want) << k.name;
        // The chart has to pass the kind on to the view's logic, so both copies are checked.
        EXPECT_EQ(h.view.Logic().m_nCursorKind, k.want) << k.name;
    }
}

TEST(MainChartCursor, TheCrosshairBarOfThePreviousMoveIsPublished)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    ForgetPublishedCursorBar();
    c.OnLButtonDblClk(0, 300, 150);
    // The bar before the move is remembered, because the move publishes this one and not the bar
    // it arrives at.
    const int bar = c.Range().cursorIndex;
    c.OnMouseMove(0, 420, 200);
    ASSERT_NE(c.Range().cursorIndex, bar);
    // Points at the shared values, not at a copy, so the check after Escape reads what was
    // published by then.
    const float* v = FormulaChartState().values;
    EXPECT_EQ(v[0], static_cast<float>(bar + 1));
    EXPECT_EQ(v[1], static_cast<float>(c.Range().firstVisible + 1));
    EXPECT_EQ(v[2], static_cast<float>(c.Range().lastVisible + 1));
    // Both start values lie far beyond any price, so the first visible bar replaces them.
    float high = -1e30f, low = 1e30f;
    int highBar = 0, lowBar = 0;
    for (int i = c.Range().firstVisible; i <= c.Range().lastVisible; ++i) {
        const SHisData& b = c.DataList().BarAt(i);
        // The strict comparison keeps the earliest of equal bars: highs of 10, 12 and 12 give the
        // second bar. The published bar numbers have to settle ties the same way.
        if (b.high > high)
            high = b.high, highBar = i;
        if (b.low < low)
            low = b.low, lowBar = i;
    }
    EXPECT_EQ(v[3], high);
    EXPECT_EQ(v[4], low);
    // The bars of the highest high and the lowest low are published counting from 1, like the
    // crosshair bar.
    EXPECT_EQ(v[6], static_cast<float>(highBar + 1));
    EXPECT_EQ(v[7], static_cast<float>(lowBar + 1));
    // Off again: the last visible bar is the crosshair bar.
    c.OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_EQ(v[0], static_cast<float>(c.Range().lastVisible + 1));
    ForgetPublishedCursorBar();
}

} // namespace
} // namespace charttest

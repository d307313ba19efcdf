// The main chart's own painting: the panes' title lines with the values at
// the crosshair bar in their lines' colours, repainted over the kept picture
// when the crosshair steps to another bar, and the alert lines.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartwindows/ChartAlertLines.h"
#include "foundation/profile/SettingsManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace charttest {
namespace {

unsigned ImageRgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Pixels of the colour inside the rectangle of the picture.
int CountColour(const QImage& image, const CRect& r, COLORREF colour)
{
    const unsigned rgb = ImageRgb(colour);
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x)
            n += guitest::PixelRgb(image, x, y) == rgb;
    return n;
}

// The chart as a fresh program shows it: every setting at its default
// (value axes on the right, indicator values with three decimals).
struct ProgramChart : MainChartHarness {
    ProgramChart() : MainChartHarness(400)
    {
        chart->Refresh();
    }
    CSettingsManager defaults; // fills the settings with their defaults
};

QImage Part(const QImage& image, const CRect& r)
{
    return image.copy(r.left, r.top, r.Width(), r.Height());
}

TEST(MainChartTitles, EachPaneShowsItsLinesValuesInTheLinesColours)
{
    ProgramChart h;
    CMainChartWnd& c = *h.chart;
    const QImage image = h.Render();
    guitest::SaveTestImage(image, "chartwindows-paint-titles");
    ASSERT_EQ(c.TitleRects().size(), 3u);
    for (int i = 0; i < c.KLineStack().count; ++i) {
        CIndicatorRegion* pane = c.KLinePane(i);
        for (CObjArrGroup* group : pane->Groups())
            for (CChartObjArr* series : group->m_arrObjArrs) {
                if (series->GetValueText(c.Range().cursorIndex).empty())
                    continue;
                EXPECT_GT(CountColour(image, pane->m_rcTitle, series->m_crColour), 3)
                    << group->GetFormulaName() << " pane " << i;
            }
    }
}

TEST(MainChartTitles, ACrosshairStepToAnotherBarRepaintsOnlyTheTitlesOverThePicture)
{
    ProgramChart h;
    CMainChartWnd& c = *h.chart;
    const QImage before = h.Render();
    const int draws = h.chart->draws;
    const int last = c.DataList().GetCount() - 1;
    // VOL's title (its values differ from bar to bar), left of the crosshair's line.
    CRect title = c.TitleRects()[1];
    title.right = c.TimeAxis().BarX(static_cast<float>(last - 3));
    c.OnKeyDown(VK_LEFT, 1, 0); // the crosshair on the last bar: the titles' bar
    c.OnKeyDown(VK_LEFT, 1, 0);
    c.OnKeyDown(VK_LEFT, 1, 0);
    ASSERT_EQ(c.Range().cursorIndex, last - 2);
    const QImage moved = h.Render();
    guitest::SaveTestImage(moved, "chartwindows-paint-titles-cursor");
    EXPECT_EQ(h.chart->draws, draws);
    EXPECT_FALSE(guitest::SamePixels(Part(before, title), Part(moved, title)));
    // Set (not moved) back onto the picture's bar: nothing of the step is left.
    c.SetCursorBar(last);
    EXPECT_TRUE(guitest::SamePixels(Part(before, title), Part(h.Render(), title)));
    EXPECT_EQ(h.chart->draws, draws);
    // The titles of a bar look the same drawn over the picture or in it.
    c.PaintPaneTitles(nullptr, last - 2);
    EXPECT_TRUE(guitest::SamePixels(Part(moved, title), Part(h.Render(), title)));
    EXPECT_EQ(h.chart->draws, draws);
    c.Invalidate();
    EXPECT_TRUE(guitest::SamePixels(Part(moved, title), Part(h.Render(), title)));
}

TEST(MainChartTitles, TheIndexIsClampedIntoTheBars)
{
    ProgramChart h;
    CMainChartWnd& c = *h.chart;
    c.PaintPaneTitles(nullptr, 100000);
    EXPECT_EQ(c.Range().cursorIndex, c.DataList().GetCount() - 1);
    c.PaintPaneTitles(nullptr, 0);
    EXPECT_EQ(c.Range().cursorIndex, 0);
    c.PaintPaneTitles(nullptr, -1);
    EXPECT_EQ(c.Range().cursorIndex, 0);
}

// Installs the alert conditions for the test's security, and none after.
struct AlertsOf {
    AlertsOf(CSecurities* security, std::vector<SChartAlertCondition> conditions)
    {
        SetChartAlertProvider([security, conditions](CSecurities* s) {
            return s == security ? conditions : std::vector<SChartAlertCondition>();
        });
    }
    ~AlertsOf() { SetChartAlertProvider(nullptr); }
};

int AlertY(CMainChartWnd& c, float price)
{
    return static_cast<int>(std::lround(c.MainValueAxis().ValueToPixel(price)));
}

// Alert-coloured pixels on the row, over the plot's width.
int AlertPixels(const QImage& image, CMainChartWnd& c, int y)
{
    const CRect& area = c.KLinePane(0)->m_rcArea;
    return CountColour(image, CRect(area.left, y, area.right, y + 1), BuiltinChartPaintContext().Colour(26));
}

TEST(MainChartAlerts, PriceAndPercentageAlertsDrawDottedLinesAndOthersNone)
{
    ProgramChart h;
    CMainChartWnd& c = *h.chart;
    const CCoordinateAxis& axis = c.MainValueAxis();
    const float high = axis.GetMax(), low = axis.GetMin();
    const float mid = (high + low) / 2, base = (low + (high - low) * 0.8f) / 1.05f;
    const QImage plain = h.Render();
    const int width = c.KLinePane(0)->m_rcArea.Width();
    {
        AlertsOf alerts(h.security, {{0, mid, 0}, {1, 5, base}, {2, low + (high - low) / 4, 0},
                                     {0, high * 10, 0}});
        c.Invalidate();
        const QImage image = h.Render();
        guitest::SaveTestImage(image, "chartwindows-paint-alerts");
        // A dot every third pixel.
        EXPECT_NEAR(AlertPixels(image, c, AlertY(c, mid)), width / 3, 2);
        EXPECT_NEAR(AlertPixels(image, c, AlertY(c, base * 1.05f)), width / 3, 2);
        EXPECT_EQ(AlertPixels(image, c, AlertY(c, low + (high - low) / 4)),
                  AlertPixels(plain, c, AlertY(c, low + (high - low) / 4)));
    }
    c.Invalidate();
    EXPECT_TRUE(guitest::SamePixels(plain, h.Render()));
}

TEST(MainChartAlerts, TheIntradayChartDrawsThemOnItsPriceArea)
{
    ProgramChart h;
    CMainChartWnd& c = *h.chart;
    c.SetRegionCycle(CYCLE_REALTIME);
    c.Refresh();
    const float price = (c.MainValueAxis().GetMax() * 3 + c.MainValueAxis().GetMin()) / 4;
    AlertsOf alerts(h.security, {{0, price, 0}});
    c.Invalidate();
    const QImage image = h.Render();
    guitest::SaveTestImage(image, "chartwindows-paint-intraday-alert");
    const int y = AlertY(c, price);
    const CRect plot = c.PaneRects()[0];
    EXPECT_GT(CountColour(image, CRect(plot.left, y, plot.right - 80, y + 1), BuiltinChartPaintContext().Colour(26)),
              100);
}

} // namespace
} // namespace charttest

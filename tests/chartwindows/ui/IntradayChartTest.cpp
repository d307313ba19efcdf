// The intraday chart in the main chart window: its base is the quote's
// previous close even on a gapped open (percentages, the reference line,
// the symmetric scale, the first volume bar's colour), the crosshair walks
// the day's minutes beyond those loaded, the caption's pieces, the
// volume-ratio line under its setting, an index's long/short bars, the
// order-book levels, and the linked regions told of a zoom.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartwindows/CursorLabels.h"
#include "chartwindows/RealChartRegion.h"
#include "platform/gui/Messages.h"
#include "securities/RealData.h"
#include "platform/text/Format.h"
#include "securities/SecMarket.h"

#include <gtest/gtest.h>

#include <cmath>

namespace charttest {
namespace {

uint32_t QtRgb(COLORREF c)
{
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// A day that opened at 12.00 after a previous close of 9.98: the first
// minute closes at 11.99 (below its open, above the previous close), the
// second at 12.01, then a slow drift.
struct GappedDay : MainChartHarness {
    GappedDay() : MainChartHarness(60)
    {
        security->BindRealData(&record);
        security->SetRealFieldAt(REAL_PREVCLOSE, 9.98f);
        security->SetRealFieldAt(REAL_LAST, 12.05f);
        security->SetRealFieldAt(REAL_OPEN, 12.0f);
        std::vector<SHisData>& m = chart->minutes;
        m.resize(100);
        for (size_t i = 0; i < m.size(); ++i) {
            m[i].open = i == 0 ? 12.0f : m[i - 1].close;
            m[i].close = i == 0 ? 11.99f : i == 1 ? 12.01f : 12.01f + 0.001f * float(i);
            m[i].high = std::max(m[i].open, m[i].close);
            m[i].low = std::min(m[i].open, m[i].close);
            m[i].volume = i == 0 ? 90000.0f : 1000.0f;
        }
        chart->SetRegionCycle(CYCLE_REALTIME);
        chart->Refresh();
    }
    CRealChartRegion& Real() { return *chart->RealChart(); }
    SRealData record{};
};

TEST(IntradayChart, AGappedOpenReadsAgainstThePreviousClose)
{
    GappedDay h;
    CMainChartWnd& c = *h.chart;
    ASSERT_NE(c.RealChart(), nullptr);
    EXPECT_FLOAT_EQ(h.Real().BasePrice(), 9.98f);
    // The scale is symmetric about the previous close.
    const CCoordinateAxis& price = h.Real().PriceAxis();
    EXPECT_NEAR(price.GetMax() - 9.98f, 9.98f - price.GetMin(), 1e-3f);
    EXPECT_GE(price.GetMax(), 12.1f);

    c.OnKeyDown(VK_HOME, 1, 0);
    c.OnKeyDown(VK_RIGHT, 1, 0);
    ASSERT_EQ(c.Range().cursorIndex, 1);
    EXPECT_EQ(c.SecondLabelText(), "20.34%");

    // The reference line lies at 9.98; the first minute's volume bar rises
    // (11.99 above the previous close, though below the open).
    const QImage image = h.Render();
    guitest::SaveTestImage(image, "chartwindows-intraday-gapped");
    const SChartPaintContext& pc = BuiltinChartPaintContext();
    const int y0 = static_cast<int>(std::lround(price.ValueToPixel(9.98f)));
    const CRect& area = h.Real().m_priceArea;
    EXPECT_EQ(guitest::PixelRgb(image, area.left + area.Width() / 2, y0), QtRgb(pc.Colour(CHART_CLR_AXIS)));
    const int x = h.Real().Time().BarX(0);
    ASSERT_GT(x, h.Real().m_rcStrip.left);
    const CRect& volume = h.Real().m_volumeArea;
    EXPECT_EQ(guitest::PixelRgb(image, x, volume.bottom - 4), QtRgb(pc.Colour(CHART_CLR_RISING)));
}

TEST(IntradayChart, TheKeyboardCursorWalksTheWholeDayShowingTheLastPriceAhead)
{
    GappedDay h;
    CMainChartWnd& c = *h.chart;
    c.OnKeyDown(VK_END, 1, 0);
    ASSERT_EQ(c.Range().cursorIndex, 99);
    // Beyond the loaded minutes: the day's minute, at the last price.
    c.SetCursorBar(150);
    EXPECT_EQ(c.Range().cursorIndex, 150);
    EXPECT_EQ(c.TimeLabelText(), "13:31");
    EXPECT_EQ(c.ValueLabelText(), FormatCursorValue(12.05f, 0, true, 2));
    c.SetCursorBar(10000);
    EXPECT_EQ(c.Range().cursorIndex, 239); // the day's last minute
    EXPECT_EQ(c.TimeLabelText(), "15:00");
}

TEST(IntradayChart, TheCaptionNamesTheChartThePricesAndTheLines)
{
    GappedDay h;
    h.security->SetRealFieldAt(41 - 11, 2.07f);  // change
    h.security->SetRealFieldAt(63 - 11, 10.98f); // limit up
    h.security->SetRealFieldAt(64 - 11, 8.98f);  // limit down
    h.chart->Refresh();
    std::vector<std::string> texts;
    std::vector<int> entries;
    for (const SCaptionPiece& p : h.Real().CaptionPieces()) {
        texts.push_back(p.text);
        entries.push_back(p.entry);
    }
    const std::string average = Format(":%.2f ", h.chart->DataList().GetMinuteItem(99)->average);
    EXPECT_EQ(texts, (std::vector<std::string>{"平安银行(", "分时走势", ") ", "现:12.05 涨:+2.07 ", "涨停:10.98 ",
                                               "跌停:8.98 ", "均线 ", average, "成交量 "}));
    EXPECT_EQ(entries, (std::vector<int>{1, -1, 1, 9, 4, 5, 24, 24, 24}));
    guitest::SaveTestImage(h.Render(), "chartwindows-intraday-caption");
}

TEST(IntradayChart, TheVolumeRatioLineNeedsTheSettingAndTheFiveDayAverage)
{
    struct Case {
        const char* what;
        int setting;
        float avg5;
        bool shown;
    };
    const Case cases[] = {
        {"on, with an average", 1, 240000, true},
        {"off", 0, 240000, false},
        {"on, no average", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GappedDay h;
        SetMirrorSetting(SET_INTRADAY_VOLUME_RATIO_OVERLAY, c.setting);
        h.security->SetRealFieldAt(REAL_5DAYAVGVOL, c.avg5);
        h.chart->Refresh();
        EXPECT_EQ(h.Real().m_showVolRatio != 0, c.shown);
        EXPECT_EQ(h.Real().VolRatioLine().HasValues(), c.shown);
        if (c.shown) {
            // 91,000 in the first two minutes against 1,000 a minute, damped by 2.8.
            EXPECT_FLOAT_EQ(h.Real().VolRatioLine().ValueAt(1), 91000.0f / 2000.0f / 2.8f);
            guitest::SaveTestImage(h.Render(), "chartwindows-intraday-volume-ratio");
        }
    }
}

TEST(IntradayChart, AnIndexHasLongShortBarsAndNoQuoteLine)
{
    MainChartHarness h(60);
    CSecurities* index = h.list.AddSecurity("SZ399001", "深证成指");
    ASSERT_NE(index, nullptr);
    ASSERT_TRUE(index->IsIndex());
    SRealData record{};
    index->BindRealData(&record);
    index->SetRealFieldAt(REAL_PREVCLOSE, 3000.0f);
    h.chart->SetChartSecurity(index);
    h.chart->minutes = marketgen::MakeMinuteBars(5, {{930, 1130}, {1300, 1500}}, marketgen::ChinaDay(2009, 3, 20),
                                                 3010.0f, 1);
    h.chart->SetRegionCycle(CYCLE_REALTIME);
    h.chart->Refresh();
    CRealChartRegion& real = *h.chart->RealChart();
    EXPECT_TRUE(real.IsIndex());
    ASSERT_EQ(real.LongShort().size(), h.chart->minutes.size());
    std::vector<std::string> texts;
    for (const SCaptionPiece& p : real.CaptionPieces())
        texts.push_back(p.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"深证成指(", "分时走势", ") ", "均线 ", "成交量 ", "多空线  "}));
    guitest::SaveTestImage(h.Render(), "chartwindows-intraday-index");
}

TEST(IntradayChart, TheOrderBookBarsShowAtMostFiveLevels)
{
    GappedDay h;
    CSecMarket* market = h.security->GetMarket();
    for (uint16_t levels : {3, 5, 10}) {
        market->m_wBidAskLevels = levels;
        EXPECT_EQ(h.Real().OrderBookLevels(), std::min<int>(levels, 5)) << levels;
    }
}

TEST(IntradayChart, ZoomingTheKLinesTellsTheLinkedRegions)
{
    MainChartHarness h(400);
    CMainChartWnd& c = *h.chart;
    int told = 0;
    c.SetLinkedRegionsSink([](void* n) { ++*static_cast<int*>(n); }, &told);
    const int before = c.Range().visibleBars;
    c.OnKeyDown(VK_UP, 1, 0);
    EXPECT_LT(c.Range().visibleBars, before);
    EXPECT_EQ(told, 1);
    c.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(told, 2);
    // The intraday day has nothing to zoom: nobody is told.
    c.SetRegionCycle(CYCLE_REALTIME);
    c.Refresh();
    c.OnKeyDown(VK_UP, 1, 0);
    EXPECT_EQ(told, 2);
}

} // namespace
} // namespace charttest

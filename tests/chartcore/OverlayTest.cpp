// Overlaid securities on the price pane: adding once, removing and
// recolouring, following the market index, the alignment by date, the
// percentage scale and the slots DATA2..DATA10 read.

#include "PaneFixture.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/OverlapSecItem.h"
#include "chartcore/panes/PaneColours.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using marketgen::ChinaDay;

// The empty braces zero the fields that are not passed in, so bars differ only in what a test
// gives them.
SHisData Bar(uint32_t time, float open, float high, float low, float close, float volume = 100)
{
    SHisData b{};
    b.time = time;
    b.open = open;
    b.high = high;
    b.low = low;
    b.close = close;
    b.volume = volume;
    return b;
}

// A window whose other securities have the bars the test gives them.
class COverlayOwner : public panetest::CTestPaneOwner {
public:
    // A security without an entry gives FALSE and leaves the output as it was, which stands for a
    // security with no data. Otherwise the list is cleared before it is filled, so a reused list
    // keeps no earlier bars.
    bool LoadAuxDataList(uint16_t cycle, CSecurities* s, SChartDataList* out) override
    {
        auto it = bars.find(s);
        if (it == bars.end())
            return false;
        out->Clear();
        out->SetCycle(cycle);
        out->AssignBars(it->second);
        return true;
    }
    std::map<CSecurities*, std::vector<SHisData>> bars;
};

// Sets up a pane on a Shanghai stock with 40 daily bars, all visible. The other securities have
// the same days at twice the price, so absolute scales differ while relative moves agree.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are shared between tests, so they are cleared before the one needed here is
        // set and again in TearDown.
        ClearMirrorSettings();
        SetMirrorSetting(SET_RIGHT_AXIS, 1);
        main = market.Add("SH600000", "浦发银行");
        shIndex = market.Add("SH000001", "上证指数");
        szIndex = market.Add("SZ399001", "深证成指");
        szStock = market.Add("SZ000001", "平安银行");
        // Prices cycle through seven steps from 10.0 to 10.6, so the highest high is 10.6 + 0.2 =
        // 10.8, and 21.6 for a doubled overlay.
        for (int i = 0; i < 40; ++i) {
            const float p = 10.0f + 0.1f * static_cast<float>(i % 7);
            mainBars.push_back(Bar(ChinaDay(2024, 1, 2) + uint32_t(i) * 86400, p, p + 0.2f, p - 0.2f, p + 0.1f));
        }
        data.SetCycle(8);
        data.AssignBars(mainBars);
        owner.security = main;
        owner.list = &data;
        // The window ends at the last bar and shows all 40, in agreement with the time axis range
        // of 39 to 0 set below.
        owner.end = 39;
        owner.shown = 40;
        for (CSecurities* s : {shIndex, szIndex, szStock})
            owner.bars[s] = Doubled();
        const CRect rect(0, 0, 600, 300);
        pane.SetMetrics(metrics);
        pane.SetRect(&rect, &owner);
        pane.SetDataList(&data);
        pane.GetTimeAxis()->SetValueRange(39, 0, FALSE, FALSE);
        pane.RecalcLayout();
    }
    void TearDown() override { ClearMirrorSettings(); }

    // The main bars at twice the price: the same relative moves.
    std::vector<SHisData> Doubled() const
    {
        std::vector<SHisData> out = mainBars;
        for (SHisData& x : out) {
            x.open *= 2;
            x.high *= 2;
            x.low *= 2;
            x.close *= 2;
        }
        return out;
    }
    // Adds a security that has bars. Tests that want one without data call market.Add directly and
    // so leave the owner's map without an entry.
    CSecurities* Stock(const char* code)
    {
        CSecurities* s = market.Add(code, code);
        owner.bars[s] = Doubled();
        return s;
    }

    marketgen::CTestMarket market;
    CSecurities* main = nullptr;
    CSecurities* shIndex = nullptr;
    CSecurities* szIndex = nullptr;
    CSecurities* szStock = nullptr;
    std::vector<SHisData> mainBars;
    SChartDataList data;
    COverlayOwner owner;
    int metrics[4] = {16, 18, 64, 12};
    // Declared last and so destroyed first, while the owner and the data list it was given still
    // exist.
    CCandleChartRegion pane;
};

TEST_F(OverlayTest, TheSameSecurityUnderTheSameMainIsAddedOnce)
{
    CSecurities* s = Stock("SH600004");
    EXPECT_TRUE(pane.AddOverlay(s));
    // The second call still reports success, as the security is on the pane; only the count shows
    // that nothing was added.
    EXPECT_TRUE(pane.AddOverlay(s));
    ASSERT_EQ(pane.GetOverlayCount(), 1);
    EXPECT_EQ(pane.Overlays()[0]->m_pSeries->m_crColour, PaneColour(23)); // 指标线1
}

TEST_F(OverlayTest, NothingIsAddedWithoutBarsOrCurrentSecurity)
{
    // This pane was never given an owner or a data list, so it fails for its own lack of bars. The
    // second case uses the complete pane and takes away only the owner's current security.
    CCandleChartRegion empty;
    EXPECT_FALSE(empty.AddOverlay(Stock("SH600004")));
    owner.security = nullptr;
    EXPECT_FALSE(pane.AddOverlay(Stock("SH600005")));
    EXPECT_EQ(pane.GetOverlayCount(), 0);
}

TEST_F(OverlayTest, RemovingTheSecondOfThreeRecoloursTheThird)
{
    CSecurities* s1 = Stock("SH600004");
    CSecurities* s2 = Stock("SH600005");
    CSecurities* s3 = Stock("SH600006");
    for (CSecurities* s : {s1, s2, s3})
        ASSERT_TRUE(pane.AddOverlay(s));
    // Colours go by position, 23 plus the index. Removing index 1 moves the third overlay from
    // index 2 to 1, so its colour must change from 25 to 24.
    pane.RemoveOverlayBySeries(pane.Overlays()[1]->m_pSeries.get());
    ASSERT_EQ(pane.GetOverlayCount(), 2);
    EXPECT_EQ(pane.Overlays()[1]->m_pSecurity, s3);
    EXPECT_EQ(pane.Overlays()[1]->m_pSeries->m_crColour, PaneColour(24)); // 指标线2
    const CCandleLineObjArr& series = *pane.Overlays()[1]->m_pSeries;
    // The series also carries a colour for each bar. Updating m_crColour alone would leave the
    // bars in the old one.
    EXPECT_EQ(static_cast<COLORREF>(series.ValueAt(39)), PaneColour(24)) << "every bar takes the new colour";
    // A null series matches no overlay, so the list stays as it is.
    pane.RemoveOverlayBySeries(nullptr);
    EXPECT_EQ(pane.GetOverlayCount(), 2);
}

TEST_F(OverlayTest, RemovingBySecurityLeavesNoTwoOverlaysOfOneColour)
{
    CSecurities* s1 = Stock("SH600004");
    CSecurities* s2 = Stock("SH600005");
    CSecurities* s3 = Stock("SH600006");
    for (CSecurities* s : {s1, s2, s3})
        ASSERT_TRUE(pane.AddOverlay(s));
    // FALSE matches the overlaid security itself. The two that remain must move down to colours 23
    // and 24; had they kept 24 and 25, the next one added at index 2 would repeat 25.
    pane.RemoveOverlay(s1, FALSE);
    ASSERT_TRUE(pane.AddOverlay(Stock("SH600007")));
    ASSERT_EQ(pane.GetOverlayCount(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(pane.Overlays()[size_t(k)]->m_pSeries->m_crColour, PaneColour(23 + k)) << k;
}

TEST_F(OverlayTest, RemovingByMainSecurityKeepsOnlyTheOthersOverlays)
{
    for (const char* code : {"SH600004", "SH600005", "SH600006"})
        ASSERT_TRUE(pane.AddOverlay(Stock(code)));
    CSecurities* other = Stock("SH600010");
    // An overlay belongs to the security that is current when it is added. Switching the owner
    // here gives the fourth overlay a different main security from the first three.
    owner.security = other;
    CSecurities* kept = Stock("SH600011");
    ASSERT_TRUE(pane.AddOverlay(kept));
    // TRUE matches the main security instead of the overlaid one, so the three overlays added
    // under it go in one call.
    pane.RemoveOverlay(main, TRUE);
    ASSERT_EQ(pane.GetOverlayCount(), 1);
    EXPECT_EQ(pane.Overlays()[0]->m_pSecurity, kept);
    EXPECT_EQ(pane.Overlays()[0]->m_pMainSecurity, other);
}

TEST_F(OverlayTest, FollowingTheIndexSwitchesFromShanghaiToShenzhen)
{
    CSecurities* s = Stock("SH600004");
    ASSERT_TRUE(pane.AddOverlay(shIndex));
    ASSERT_TRUE(pane.AddOverlay(s));
    pane.m_bFollowIndex = TRUE;
    // The followed index has to be one of the overlays: it is how LoadOverlays knows which entry
    // to exchange when the current security belongs to another market.
    pane.m_pFollowedIndex = shIndex;
    owner.security = szStock;
    pane.LoadOverlays();
    ASSERT_EQ(pane.GetOverlayCount(), 2);
    EXPECT_EQ(pane.Overlays()[0]->m_pSecurity, szIndex);
    EXPECT_EQ(pane.Overlays()[0]->m_pMainSecurity, szStock);
    EXPECT_EQ(pane.Overlays()[1]->m_pSecurity, s) << "only the followed index changes";
    EXPECT_EQ(pane.m_pFollowedIndex, szIndex);
    // Removing everything also ends the following, so a later load does not bring an index back.
    pane.RemoveAllOverlays();
    EXPECT_EQ(pane.GetOverlayCount(), 0);
    EXPECT_FALSE(pane.m_bFollowIndex);
}

TEST_F(OverlayTest, WithoutFollowingTheIndexStays)
{
    ASSERT_TRUE(pane.AddOverlay(shIndex));
    // The follow flag is left alone here. A remembered index without the flag must not cause an
    // exchange.
    pane.m_pFollowedIndex = shIndex;
    owner.security = szStock;
    pane.LoadOverlays();
    EXPECT_EQ(pane.Overlays()[0]->m_pSecurity, shIndex);
}

TEST_F(OverlayTest, PercentageScaleLinesUpAnOverlayAtTwiceThePrice)
{
    // In this mode each series is measured against its own base, so a doubled price gives the same
    // percentage and the same pixel row.
    pane.GetValueAxis()->SetScaleType(AXIS_SCALE_PERCENT, 0);
    ASSERT_TRUE(pane.AddOverlay(Stock("SH600004")));
    // Must come after the overlay is added, so that the scale and the overlay's axis are worked
    // out with it included.
    pane.AutoScale(TRUE);
    const COverlapSecItem& item = *pane.Overlays()[0];
    const CCandleLineObjArr& series = *item.m_pSeries;
    const CCandleLineObjArr& candles = *pane.GetCandles();
    ASSERT_EQ(series.m_nFirstVisible, 0);
    // Bars 0 and 7 are at the low point of the price cycle, 20 is at its top and 39 in between, so
    // the agreement is not tested at a single level only.
    for (int i : {0, 7, 20, 39}) {
        EXPECT_EQ(series.FullY(series.Bar(i).close), candles.FullY(candles.Bar(i).close)) << i;
        EXPECT_EQ(series.FullY(series.Bar(i).high), candles.FullY(candles.Bar(i).high)) << i;
    }
}

TEST_F(OverlayTest, OtherScalesShareTheMainPriceScale)
{
    ASSERT_TRUE(pane.AddOverlay(Stock("SH600004")));
    pane.AutoScale(TRUE);
    // The overlay has an axis of its own, but outside the percentage mode it takes the main axis's
    // limits, so one price falls on the same row for both.
    const CCoordinateAxis& axis = *pane.Overlays()[0]->m_pAxis;
    EXPECT_FLOAT_EQ(axis.GetMax(), pane.GetValueAxis()->GetMax());
    EXPECT_FLOAT_EQ(axis.GetMin(), pane.GetValueAxis()->GetMin());
    EXPECT_GE(pane.GetValueAxis()->GetMax(), 2 * 10.8f) << "the scale widens to the overlay";
}

TEST_F(OverlayTest, SlotsForDataTwoToTenAreTheOverlaysInOrder)
{
    CSecurities* s1 = Stock("SH600004");
    CSecurities* s2 = Stock("SH600005");
    ASSERT_TRUE(pane.AddOverlay(s1));
    ASSERT_TRUE(pane.AddOverlay(s2));
    CSecurities* security = nullptr;
    SChartDataList* list = nullptr;
    // -2 is neither a bar nor the -1 used for "no valid bar", so a call that forgot to write it
    // would be noticed.
    int first = -2;
    // Slots count from zero: slot 0 serves DATA2 and slot 1 serves DATA3, here the second overlay.
    // Slot 2 is past the last one and is refused.
    ASSERT_TRUE(pane.GetOverlayData(1, &security, &list, &first));
    EXPECT_EQ(security, s2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), data.GetCount()) << "aligned bar by bar";
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(pane.GetOverlayData(2, &security, &list, &first));
}

TEST_F(OverlayTest, AnOverlayWithoutBarsStaysAndDrawsNothing)
{
    // Registered in the market but absent from the owner's map, so loading its bars fails. The
    // overlay is kept all the same, with -1 as its first valid bar, and scaling has to cope with
    // that.
    CSecurities* none = market.Add("SH600099", "无数据");
    ASSERT_TRUE(pane.AddOverlay(none));
    ASSERT_EQ(pane.GetOverlayCount(), 1);
    EXPECT_EQ(pane.Overlays()[0]->FirstValid(), -1);
    pane.AutoScale(TRUE);
    EXPECT_EQ(pane.Overlays()[0]->FirstValid(), -1);
}

TEST_F(OverlayTest, IntradayOverlaysComeOnlyFromTheMainMarket)
{
    SChartDataList minutes;
    minutes.SetCycle(CYCLE_REALTIME);
    minutes.m_arrMinuteItems.resize(3);
    // Three consecutive minutes from 9:30, as 9 * 3600 + 1800 seconds is half past nine.
    for (int i = 0; i < 3; ++i)
        minutes.m_arrMinuteItems[size_t(i)].time = ChinaDay(2024, 3, 1) + 9 * 3600 + 1800 + uint32_t(i) * 60;
    // Done after the resize and the filling, because resizing a vector can move its items.
    minutes.RelinkRecords();
    class CMinuteOwner : public COverlayOwner {
    public:
        bool LoadAuxDataList(uint16_t cycle, CSecurities* s, SChartDataList* out) override
        {
            // Noting each request shows more than a missing list would: the other market's index
            // is turned away before its bars are even asked for.
            asked.push_back(s);
            out->Clear();
            out->SetCycle(cycle);
            out->m_arrMinuteItems.resize(3);
            out->RelinkRecords();
            return true;
        }
        std::vector<CSecurities*> asked;
    } minuteOwner;
    minuteOwner.security = main;
    CCandleChartRegion realPane;
    const CRect rect(0, 0, 600, 300);
    realPane.SetRect(&rect, &minuteOwner);
    // The main security is from Shanghai, so the first item shares its market and the second does
    // not. The items are built directly to call LoadData without going through the pane's overlay
    // list.
    COverlapSecItem same(main, shIndex), other(main, szIndex);
    same.LoadData(&minutes, &realPane);
    other.LoadData(&minutes, &realPane);
    ASSERT_NE(same.m_pDataList, nullptr);
    EXPECT_EQ(same.m_pDataList->GetCount(), 3);
    EXPECT_EQ(other.m_pDataList, nullptr) << "another market's sessions cannot share the minute axis";
    EXPECT_EQ(minuteOwner.asked, std::vector<CSecurities*>{shIndex});
}

// ---- alignment by date

struct SAlignCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<int> mainDays;    // days after 2024-01-02
    // The close of 20 + day tells which overlay bar ended up in a slot: 22 can only come from day
    // 2.
    std::vector<int> overlayDays; // days with an overlay bar (close = 20 + day)
    // Expected return value: the first main bar that has an overlay bar of its own day, or -1 if
    // there is none.
    int first;
    std::vector<float> closes;    // aligned closes, 0 for an empty placeholder
    // A placeholder has time 0 even when it carries a close, so time, not price, tells real bars
    // from filled ones.
    std::vector<bool> drawn;      // which aligned bars carry a time
};

class AlignOverlayBarsTest : public ::testing::TestWithParam<SAlignCase> {};

TEST_P(AlignOverlayBarsTest, OneRecordPerMainBar)
{
    const SAlignCase& c = GetParam();
    SDataList main;
    std::vector<SHisData> mainBars;
    for (int d : c.mainDays)
        mainBars.push_back(Bar(ChinaDay(2024, 1, 2) + uint32_t(d) * 86400, 1, 1, 1, 1));
    // A separate loop, because the records are pointers into mainBars. Taking them while the
    // vector still grows would leave them dangling after a reallocation.
    for (SHisData& bar : mainBars)
        main.m_arrRecords.push_back(&bar);
    main.SetCycle(8);
    std::vector<SHisData> overlay;
    for (int d : c.overlayDays) {
        const float p = 20.0f + static_cast<float>(d);
        // Stamped 15 hours later than the main bar of the same day, so equal times never occur and
        // the bars must be matched by day.
        overlay.push_back(Bar(ChinaDay(2024, 1, 2) + uint32_t(d) * 86400 + 15 * 3600, p, p, p, p));
    }
    SChartDataList out;
    EXPECT_EQ(AlignOverlayBars(main, overlay, 8, out), c.first);
    ASSERT_EQ(out.GetCount(), main.GetCount());
    for (int i = 0; i < out.GetCount(); ++i) {
        EXPECT_FLOAT_EQ(out.BarAt(i).close, c.closes[size_t(i)]) << "bar " << i;
        EXPECT_EQ(out.BarAt(i).time != 0, c.drawn[size_t(i)]) << "bar " << i;
    }
}

// Before the first overlay bar the close is 0; after it a gap repeats the last close, as on the
// suspended day: 20, 20, 22. In "no_overlap" both overlay days precede the main ones, so the last
// close, 21, is carried into each slot, yet nothing is drawn and the result is -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignOverlayBarsTest,
    ::testing::Values(
        SAlignCase{"same_days", {0, 1, 2}, {0, 1, 2}, 0, {20, 21, 22}, {true, true, true}},
        SAlignCase{"overlay_starts_later", {0, 1, 2, 3}, {2, 3}, 2, {0, 0, 22, 23}, {false, false, true, true}},
        SAlignCase{"suspended_day_keeps_the_close", {0, 1, 2}, {0, 2}, 0, {20, 20, 22}, {true, false, true}},
        SAlignCase{"extra_overlay_days_are_skipped", {0, 2}, {0, 1, 2}, 0, {20, 22}, {true, true}},
        SAlignCase{"overlay_ends_early", {0, 1, 2}, {0}, 0, {20, 20, 20}, {true, false, false}},
        SAlignCase{"no_overlap", {5, 6}, {0, 1}, -1, {21, 21}, {false, false}},
        SAlignCase{"no_overlay_bars", {0, 1}, {}, -1, {0, 0}, {false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

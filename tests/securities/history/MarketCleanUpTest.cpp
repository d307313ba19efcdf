// The clean-up of a whole market (the maintenance dialog's page) over the
// market's own history files: stored bars trimmed per security, the error
// pass taking the faulty bars out of Day.Dat, both stepping the progress
// bar of the program's data operation state and stopping at its cancel.

#include "marketdata/HisDataManager.h"
#include "marketdata/HisErrorBars.h"
#include "marketdata/MarketDataFactory.h"
#include "platform/core/MessageBox.h"
#include "securities/DataThreadCalc.h"
#include "securities/HisDataAccess.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "securities/history/HisFileBarStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bars and range bounds both come from here, so a bound such as June(2) equals the time of that
// day's bar exactly and the tests can show that both ends of a range are included.
uint32_t June(int d)
{
    return marketgen::ChinaDay(2010, 6, d) + 28800;
}

// High and low lie half a point either side of the close, so a plain bar passes the high-low test.
// The amount follows the volume: Day(6, 15, 0) has neither.
SHisData Day(int d, float close, float volume = 1000)
{
    return SHisData{June(d), close, close + 0.5f, close - 0.5f, close, volume, close * volume};
}

// The page's progress bar: counts the steps and the pumps, and presses
// cancel at a pump when asked.
class CFakeProgressBar : public IDataProgressBar {
public:
    // Holds the calc by reference because a cancel has to reach the same state object that the
    // clean-up polls.
    explicit CFakeProgressBar(CDataThreadCalc& calc) : m_calc(calc) {}
    void SetRange(int lower, int upper) override { range = upper - lower; }
    void SetPos(int p) override { pos = p; }
    void OffsetPos(int delta) override { pos += delta; }
    void PumpWaitingMessages() override
    {
        // The count goes up before the comparison, so cancelAtPump = 2 fires inside the second
        // pump. The default of -1 is never reached, since pumps counts up from 0. Nothing here
        // takes the cancel back.
        if (++pumps == cancelAtPump)
            m_calc.m_bCancel = 1;
    }
    // Starting pos at -1 shows whether the position was set first: three steps of one without
    // SetPos(0) would end at 2, not 3.
    int range = -1, pos = -1, pumps = 0, cancelAtPump = -1;

private:
    CDataThreadCalc& m_calc;
};

class MarketCleanUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_list.SetDataFolder(m_dir.Path() + "/Data/");
        m_list.SetDataManagerFactory(&m_factory);
        marketgen::AddDefaultMarkets(m_list);
        m_market = m_list.FindMarket("SH");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_market
        // without checking it.
        ASSERT_TRUE(m_market->Init());
        RegisterHisFileBarStore();
        // The global refers to a member of this fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        CDataThreadCalc::SetGlobal(&m_calc);
        m_calc.m_pProgress = &m_bar;
        for (const char* code : {"SH600000", "SH600004", "SH600006"})
            m_securities.push_back(m_list.AddSecurity(code, "测试"));
    }
    void TearDown() override
    {
        CDataThreadCalc::SetGlobal(nullptr);
        SetHisBarStore(nullptr);
    }
    CHisDataManager& DayFile() { return *dynamic_cast<CHisDataManager*>(m_market->GetDataManager(DATAKIND_DAY)); }
    // Replaces the security's stored bars, so a case can start from a known history whatever the
    // last one left. The vector is taken by value because WriteRecords is handed its data()
    // pointer.
    void Store(CSecurities& s, std::vector<SHisData> bars)
    {
        ASSERT_EQ(DayFile().WriteRecords(s, bars.data(), int(bars.size()), HISWRITE_REPLACE), int(bars.size()));
    }
    // Reads back through the day file's manager and keeps only the closes, by which the tests tell
    // the bars apart.
    std::vector<float> StoredCloses(const CSecurities& s)
    {
        std::vector<SHisData> bars;
        DayFile().ReadAllRecords(s.GetCode(), bars);
        std::vector<float> closes;
        for (const SHisData& b : bars)
            closes.push_back(b.close);
        return closes;
    }

    ScriptedMessageBoxes m_boxes;
    TempDir m_dir;
    CMarketDataFactory m_factory;
    CSecuritiesList m_list;
    CSecMarket* m_market = nullptr;
    CDataThreadCalc m_calc;
    // Declared after m_calc, whose reference it takes, and so destroyed before it.
    CFakeProgressBar m_bar{m_calc};
    std::vector<CSecurities*> m_securities;
};

TEST_F(MarketCleanUpTest, TrimmingRemovesTheRangeFromEverySecurityUntilCancelled)
{
    for (CSecurities* s : m_securities)
        Store(*s, {Day(1, 10), Day(2, 11), Day(3, 12), Day(4, 13), Day(5, 14)});
    // The result counts securities, not bars: two bars leave each of three securities, yet it is
    // 3. Both bounds are included, so closes 11 and 12 go.
    EXPECT_EQ(m_market->TrimAllHisData(0x2, June(2), June(3)), 3);
    EXPECT_EQ(m_bar.range, 3);
    EXPECT_EQ(m_bar.pos, 3);
    EXPECT_EQ(m_bar.pumps, 3);
    for (CSecurities* s : m_securities)
        EXPECT_EQ(StoredCloses(*s), (std::vector<float>{10, 13, 14}));

    // Cancel pressed while the second security's step lets the messages in:
    // the first is done, the rest untouched.
    m_bar.pumps = 0;
    // The pump count was set back to 0, so the cancel falls in this run's second step and not in a
    // count carried over from the first trim.
    m_bar.cancelAtPump = 2;
    // With both bounds 0 the whole history goes, not an empty range. The second security keeps the
    // three bars left by the first trim, so the cancel is noticed after the pump and before that
    // security's bars are touched.
    EXPECT_EQ(m_market->TrimAllHisData(0x2, 0, 0), 1);
    EXPECT_TRUE(StoredCloses(*m_securities[0]).empty());
    EXPECT_EQ(StoredCloses(*m_securities[1]).size(), 3u);
}

TEST_F(MarketCleanUpTest, TheErrorPassTakesOutTheFaultyBarsAndCountsThem)
{
    SHisData disordered = Day(4, 13);
    // High 10.5 under low 10.8 makes the bar fail the high-low test. Its volume stays 1000 and its
    // prices stay below 50, so none of the other two tests in kThree hits it.
    disordered.high = 10.5f;
    disordered.low = 10.8f;
    // Stored in time order: 10 11 11(repeats the 2nd) 13(high below low) 99 15(no volume) 16.
    const std::vector<SHisData> bars = {Day(1, 10), Day(2, 11), Day(3, 11), disordered, Day(5, 99), Day(6, 15, 0),
                                        Day(7, 16)};
    // The repeat test is left out, so the second 11 survives in the cases that use this mask.
    constexpr uint32_t kThree = ERRBAR_HIGH_LOW_DISORDER | ERRBAR_ZERO_VOLUME | ERRBAR_PRICE_ABOVE;
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t from, to;
        int faulty;
        std::vector<float> kept;
    };
    // The bounds count only together with ERRBAR_IN_RANGE; the other cases pass 0, 0 and cover the
    // whole history. From the 5th to the 7th the 99 and the bar without volume go, which makes 2,
    // while the disordered bar of the 4th stays. Up to the 4th only that one goes.
    const Case cases[] = {
        {"high below low", ERRBAR_HIGH_LOW_DISORDER, 0, 0, 1, {10, 11, 11, 99, 15, 16}},
        {"no volume", ERRBAR_ZERO_VOLUME, 0, 0, 1, {10, 11, 11, 13, 99, 16}},
        {"price above 50", ERRBAR_PRICE_ABOVE, 0, 0, 1, {10, 11, 11, 13, 15, 16}},
        {"repeated", ERRBAR_REPEATED, 0, 0, 1, {10, 11, 13, 99, 15, 16}},
        {"all three", kThree, 0, 0, 3, {10, 11, 11, 16}},
        {"all three from the 5th", kThree | ERRBAR_IN_RANGE, June(5), June(7), 2, {10, 11, 11, 13, 16}},
        {"all three to the 4th", kThree | ERRBAR_IN_RANGE, June(1), June(4), 1, {10, 11, 11, 99, 15, 16}},
        {"no test", 0, 0, 0, 0, {10, 11, 11, 13, 99, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case alters the file, so both histories are written again. The second security has
        // no faulty bar and must come through every case unchanged.
        Store(*m_securities[0], bars);
        Store(*m_securities[1], {Day(1, 10), Day(2, 11)});
        EXPECT_EQ(m_market->ClearDataOfKind(DATAKIND_DAY, c.flags, 50, c.from, c.to), c.faulty);
        EXPECT_EQ(StoredCloses(*m_securities[0]), c.kept);
        EXPECT_EQ(StoredCloses(*m_securities[1]), (std::vector<float>{10, 11}));
        // The range counts the market's securities, including the third, for which this test
        // stores nothing.
        EXPECT_EQ(m_bar.range, 3);
    }
    // The 5-minute file holds nothing; a kind without a store does nothing.
    EXPECT_EQ(m_market->ClearDataOfKind(DATAKIND_MIN5, kThree, 50, 0, 0), 0);
    // Earlier passes have pumped already; from 0, an unchanged count shows that the unknown kind
    // returns before its first step.
    m_bar.pumps = 0;
    EXPECT_EQ(m_market->ClearDataOfKind(7, kThree, 50, 0, 0), 0);
    EXPECT_EQ(m_bar.pumps, 0);
}

TEST_F(MarketCleanUpTest, TheErrorPassPutsBarsBackInTimeOrder)
{
    Store(*m_securities[0], {Day(1, 10), Day(2, 11), Day(3, 12)});
    // The stored order broken behind the store's back: the 3rd bar first.
    CHisDataManager& file = DayFile();
    std::vector<SHisData> raw(3);
    ASSERT_EQ(file.ReadRecords("600000", raw.data(), 3, 0), 3);
    std::swap(raw[0], raw[2]);
    // RewriteFrom puts the bars down as given, from position 0, so the file now holds 12, 11, 10.
    ASSERT_EQ(file.RewriteFrom(*m_securities[0], raw.data(), 3, 0), 3);
    // Putting bars back in order removes none, so the pass reports 0 although it changed the file.
    EXPECT_EQ(m_market->ClearDataOfKind(DATAKIND_DAY, ERRBAR_TIME_ORDER, 0, 0, 0), 0);
    ASSERT_EQ(file.ReadRecords("600000", raw.data(), 3, 0), 3);
    // The swap left the middle bar in its place, so checking the two ends is enough.
    EXPECT_EQ(raw[0].close, 10);
    EXPECT_EQ(raw[2].close, 12);
}

} // namespace

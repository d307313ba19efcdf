// The tick-period functions BUYVOL, SELLVOL, ISBUYORDER and the ex-rights
// option ISSPLIT, compiled from text and run on a hand-made day of ticks.

#include "CodeBuilder.h"

#include "formula/compiler/ActionAnalyzer.h"
#include "formula/interp/ActionPerformer.h"
#include "foundation/util/SettingMirror.h"
#include "securities/ExRightsAdjust.h"
#include "securities/RealData.h"
#include "securities/Securities.h"
#include "securities/TickData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The volume passed in is the day's running total, not the trade's own, so a trade is the
// difference between two neighbouring ticks. The amount is the same total at the fixed price of
// 10, and the second counts from 9:30:00.
STickData Tick(int second, float cumulativeVolume, uint32_t flags)
{
    STickData t{};
    t.time = static_cast<uint32_t>(FromChinaTime(2020, 1, 2, 9, 30, second));
    t.price = 10.0f;
    t.volume = cumulativeVolume;
    t.amount = cumulativeVolume * 10.0f;
    t.flags = flags;
    return t;
}

// A stock that traded today, its ticks and the tick-period bars (one per tick).
class TickFunctions : public ::testing::Test {
protected:
    // A nonzero opening price is what marks the security as traded today; the test that sets it to
    // 0 gets no values. The quote's time, 9:31:00, lies after every tick made here, the latest
    // being 9:30:39.
    void SetUp() override
    {
        m_real.Clear();
        m_real.SetTime(static_cast<uint32_t>(FromChinaTime(2020, 1, 2, 9, 31, 0)));
        m_real.Set(REAL_OPEN, 10.0f);
        m_security.BindRealData(&m_real);
    }

    // The security holds pointers into m_ticks, so the ticks are moved into place first and the
    // pointer list is then emptied and refilled. Pointers from an earlier call would point at
    // elements that no longer exist.
    void SetTicks(std::vector<STickData> ticks)
    {
        m_ticks = std::move(ticks);
        m_security.TickPointers().clear();
        for (STickData& t : m_ticks)
            m_security.TickPointers().push_back(&t);
        // This is the same period number that Run passes to SetSecurity; the two have to agree for
        // a run on ticks.
        m_bars.SetCycle(2);
        std::vector<SHisData> bars;
        for (const STickData& t : m_ticks) {
            SHisData b{};
            b.time = t.time;
            b.open = b.high = b.low = b.close = t.price;
            // The bar carries the cumulative volume too, not the volume of its own trade.
            b.volume = t.volume;
            b.amount = t.amount;
            bars.push_back(b);
        }
        m_bars.Assign(std::move(bars));
    }

    // Runs the formula on the security's ticks; the run's error code.
    int Run(const std::string& source, CSecurities* security, SDataList* bars)
    {
        // The performer gets a plain pointer and is read after Run has returned, so the formula is
        // kept in a member and not in a local.
        m_formula = CompileFormula(source);
        if (security)
            m_performer.SetSecurity(security, 2, 0, 0);
        m_performer.SetDataList(bars);
        m_performer.SetFormula(m_formula.get());
        return m_performer.Run();
    }

    // Lines count from 0 in the order the formula writes them. Read them only after a Run that
    // returned 0, and before the next one.
    const CDataObjArr& Line(int i) const { return *m_performer.GetOutputLine(i)->Values(); }

    SRealData m_real{};
    CSecurities m_security{nullptr, "600000", "TEST"};
    std::vector<STickData> m_ticks;
    SHisDataList m_bars;
    // Declared before m_performer, so that the performer, which holds a plain pointer to it, is
    // destroyed first.
    std::unique_ptr<CFormulaObject> m_formula;
    CActionPerformer m_performer;
};

TEST_F(TickFunctions, SplitsEachTradeByItsDirection)
{
    // Cumulative volumes 100, 250, 300, 300: trades of 100, 150, 50 and 0.
    SetTicks({Tick(0, 100, TICKFLAG_OUTER | TICKFLAG_FROM_QUOTE), Tick(3, 250, TICKFLAG_FROM_QUOTE),
              Tick(6, 300, TICKFLAG_OUTER), Tick(9, 300, 0)});
    ASSERT_EQ(Run("BV:BUYVOL;\nSV:SELLVOL;\nBO:ISBUYORDER;", &m_security, &m_bars), 0);
    // TICKFLAG_OUTER makes a trade a buy. The second tick lacks it, so its 250 - 100 = 150 is
    // expected on the selling side. TICKFLAG_FROM_QUOTE stands on one buy and one sell and changes
    // neither.
    const float buy[] = {100, 0, 50, 0};
    // The last tick has no direction flag, but its trade is 300 - 300 = 0, so both volumes are
    // zero there.
    const float sell[] = {0, 150, 0, 0};
    const float isBuy[] = {1, 0, 1, 0};
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(Line(line).GetFirstValid(), 0) << line;
    // Bar 0 has no tick before it, so its whole cumulative volume, 100, counts as its trade.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(Line(0)[i], buy[i]) << i;
        EXPECT_FLOAT_EQ(Line(1)[i], sell[i]) << i;
        EXPECT_FLOAT_EQ(Line(2)[i], isBuy[i]) << i;
    }
}

TEST_F(TickFunctions, BuyAndSellVolumeAddUpToTheDaysVolume)
{
    std::vector<STickData> ticks;
    float cumulative = 0;
    for (int i = 0; i < 40; ++i) {
        // Trades cycle through 100 to 700: five full cycles of 2800 and then 100 to 500 make
        // 15500, small enough for a float to hold exactly.
        cumulative += float(100 * (i % 7 + 1));
        ticks.push_back(Tick(i, cumulative, (i % 3 == 0) ? uint32_t(TICKFLAG_OUTER) : 0u));
    }
    SetTicks(ticks);
    // SUM with a length of 0 adds up from the first value on, so the last bar holds the total of
    // the day.
    ASSERT_EQ(Run("T:SUM(BUYVOL+SELLVOL,0);\nN:SUM(ISBUYORDER,0);", &m_security, &m_bars), 0);
    EXPECT_FLOAT_EQ(Line(0)[39], cumulative);
    EXPECT_FLOAT_EQ(Line(1)[39], 14.0f); // ticks 0, 3, ..., 39
}

TEST_F(TickFunctions, NoValuesWithoutTradesTodayOrWithoutASecurity)
{
    SetTicks({Tick(0, 100, TICKFLAG_OUTER), Tick(3, 250, 0)});
    const std::string source = "BV:BUYVOL;\nSV:SELLVOL;\nBO:ISBUYORDER;";

    m_real.Set(REAL_OPEN, 0.0f); // no opening price: not traded today
    // Missing values are not an error: the run still returns 0, and the lines report -1 as their
    // first valid bar.
    ASSERT_EQ(Run(source, &m_security, &m_bars), 0);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(Line(line).GetFirstValid(), -1) << line;

    // A new performer is needed here, because m_performer keeps the security bound by the run
    // above, and Run with a null security would leave that binding in place.
    CActionPerformer unbound;
    auto f = CompileFormula(source);
    unbound.SetDataList(&m_bars);
    unbound.SetFormula(f.get());
    ASSERT_EQ(unbound.Run(), 0);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(unbound.GetOutputLine(line)->Values()->GetFirstValid(), -1) << line;
}

TEST_F(TickFunctions, NoTicksGiveNoValues)
{
    // A day without ticks has no tick bars either: the run finds no data.
    SetTicks({});
    EXPECT_EQ(Run("BV:BUYVOL;", &m_security, &m_bars), FML_RUN_NO_DATA);

    // Bars, but the tick list is empty (not read yet): no values, not zeros.
    SetTicks({Tick(0, 100, TICKFLAG_OUTER), Tick(3, 250, 0)});
    // Only the pointers go; m_bars keeps its two bars, so the run has data and gets past the check
    // that failed above.
    m_security.TickPointers().clear();
    ASSERT_EQ(Run("BV:BUYVOL;\nSV:SELLVOL;\nBO:ISBUYORDER;", &m_security, &m_bars), 0);
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(Line(line).GetFirstValid(), -1) << line;
}

TEST_F(TickFunctions, MoreBarsThanTicksLeaveTheRestAtZero)
{
    // The ticks stop short of the bars (a bar list built before the latest
    // ticks were read): the bars past the last tick had no trade.
    SetTicks({Tick(0, 100, TICKFLAG_OUTER), Tick(3, 250, 0), Tick(6, 400, TICKFLAG_OUTER)});
    // The third bar stays while its tick is dropped. With the tick, bar 2 would show a buy of 400
    // - 250 = 150, so the zeros expected below can only come from the missing tick.
    m_security.TickPointers().resize(2);
    ASSERT_EQ(Run("BV:BUYVOL;\nSV:SELLVOL;", &m_security, &m_bars), 0);
    EXPECT_FLOAT_EQ(Line(0)[0], 100.0f);
    EXPECT_FLOAT_EQ(Line(1)[1], 150.0f);
    EXPECT_FLOAT_EQ(Line(0)[2], 0.0f);
    EXPECT_FLOAT_EQ(Line(1)[2], 0.0f);
}

TEST_F(TickFunctions, RefusedOutsideTheTickPeriod)
{
    // The security has a tick and is still bound with the tick period, so the refusal comes from
    // the bar list alone.
    SetTicks({Tick(0, 100, TICKFLAG_OUTER)});
    auto dayBars = MakeDayBars(5);
    EXPECT_EQ(Run("BV:BUYVOL;", &m_security, dayBars.get()), FML_RUN_ONLY_ON_TICKS);
}

// ---- ISSPLIT

class IsSplit : public ::testing::Test {
protected:
    // The settings live outside the fixture and would carry over into later tests, so each option
    // these tests touch goes back to 0.
    void TearDown() override
    {
        for (int id : {SET_ADJUST_DEFAULT, SET_ADJUST_BACKWARD, SET_ADJUST_VOLUME, SET_ADJUST_PROPORTIONAL,
                       SET_ADJUST_ALTERNATE})
            SetMirrorSetting(id, 0);
    }
};

TEST_F(IsSplit, IsTheAdjustmentFlagsOfTheOptions)
{
    struct Case {
        bool adjust, backward, volume, proportional, alternate;
        float expected;
    };
    // The expected values are sums of flags. Adjustment alone gives 2, volume adds 16 (18),
    // backward and proportional together add 12 (14), and all five give 2 + 12 + 16 + 32 = 62,
    // which leaves 32 for alternate.
    const Case cases[] = {
        {false, true, true, true, true, 0}, // adjustment off: the other options do not count
        {true, false, false, false, false, 2},
        {true, true, false, true, false, 14},
        {true, false, true, false, false, 18},
        {true, true, true, true, true, 62},
    };
    auto bars = MakeDayBars(10);
    // The expected values are the same with and without an ex-rights event: the result follows the
    // options, not the security's history.
    for (bool withEvents : {false, true}) {
        CSecurities security(nullptr, "600000", "TEST");
        if (withEvents)
            security.GetExRightsList().push_back({static_cast<uint32_t>(FromChinaTime(2020, 1, 6, 0, 0, 0)), 0.1f,
                                                  0, 0, 0.2f});
        for (const Case& c : cases) {
            SetMirrorSetting(SET_ADJUST_DEFAULT, c.adjust);
            SetMirrorSetting(SET_ADJUST_BACKWARD, c.backward);
            SetMirrorSetting(SET_ADJUST_VOLUME, c.volume);
            SetMirrorSetting(SET_ADJUST_PROPORTIONAL, c.proportional);
            SetMirrorSetting(SET_ADJUST_ALTERNATE, c.alternate);
            auto f = CompileFormula("X:ISSPLIT;");
            CActionPerformer p;
            p.SetSecurity(&security, 8, 0, 0);
            p.SetDataList(bars.get());
            p.SetFormula(f.get());
            ASSERT_EQ(p.Run(), 0);
            const CDataObjArr& v = *p.GetOutputLine(0)->Values();
            EXPECT_EQ(v.GetFirstValid(), 0);
            // The first and the last of the ten bars are checked, as the value should hold over
            // the whole line.
            EXPECT_FLOAT_EQ(v[0], c.expected) << c.expected << " events " << withEvents;
            EXPECT_FLOAT_EQ(v[9], c.expected) << c.expected << " events " << withEvents;
        }
    }
}

TEST_F(IsSplit, NoValuesWithoutASecurity)
{
    // With adjustment on, a bound security would give 2, so the lack of values below is due to the
    // missing security and not to the option.
    SetMirrorSetting(SET_ADJUST_DEFAULT, 1);
    auto bars = MakeDayBars(3);
    auto f = CompileFormula("X:ISSPLIT;");
    CActionPerformer p;
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    ASSERT_EQ(p.Run(), 0);
    EXPECT_EQ(p.GetOutputLine(0)->Values()->GetFirstValid(), -1);
}

} // namespace

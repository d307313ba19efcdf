// The short-line radar: the rules over scripted quotes, the watched range, the
// day's list and its limit, the status-bar pane, and the events' texts.

#include "acquisition/RadarDataProcess.h"
#include "foundation/ini/RadarParam.h"
#include "platform/core/ChinaTime.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/shell/QuotedSecurities.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Slots of the realtime record that the scripted quotes set.
enum : int {
    // The enumerators are unscoped, so a slot goes straight into SRealData::Set as an int, without
    // a cast.
    LAST = 5, PREVCLOSE = 1, OPEN = 2, HIGH = 3, LOW = 4, BID1 = 8, ASK1 = 18, CURVOL = 28, CHANGEPCT = 31,
    RISESPEED = 33, BIDTOTAL = 34, ASKTOTAL = 35, VOLRATIO = 40, DIRECTION = 47,
};

const uint32_t kToday = static_cast<uint32_t>(FromChinaTime(2026, 12, 15, 10, 30));
const uint32_t kYesterday = static_cast<uint32_t>(FromChinaTime(2026, 12, 14, 14, 55));

// Keeps the text rather than the item, so the log stays readable whatever the radar later does
// with its list.
struct PaneLog : IRadarEventPane {
    std::vector<std::string> shown;
    void ShowRadarEvent(const CRadarItem& item) override { shown.push_back(item.GetPaneText()); }
};

// Gives the tests four securities that differ in what the watched range looks at: an A share, an
// index, a fund and a share with ST in its name. All start on a quiet quote, so a test sets just
// the slots its rule reads.
class RadarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stock = Add("SH600000", "浦发银行");
        index = Add("SH000001", "上证指数");
        fund = Add("SH500001", "基金金泰");
        st = Add("SH600001", "ST邯钢");
        param.SetDefault();
        // Built after SetDefault so that the mask matches the default switches. The switched-off
        // case below clears bit 0 of this mask and expects the rocket launch to stay silent.
        param.BuildFlagMask();
    }

    CSecurities* Add(const char* code, const char* name)
    {
        CSecurities* s = quoted.Add(code, name);
        Quiet(*s);
        return s;
    }

    // A quote on which no rule fires: unchanged at 10, a small trade, a thin book.
    static void Quiet(CSecurities& s)
    {
        // The current record and the previous snapshot get the same values, because rules compare
        // the two and a difference would count as a move. Clear matters when one security serves
        // many cases: BIDTOTAL, ASKTOTAL, RISESPEED and CHANGEPCT are not set below, so nothing
        // else would remove an earlier case's values.
        for (SRealData* r : {s.GetRealData(), &s.GetPrevSnapshot()}) {
            r->Clear();
            r->Set(PREVCLOSE, 10.0f);
            r->Set(OPEN, 10.0f);
            r->Set(LAST, 10.0f);
            // The range 9.5 to 10.5 leaves room around 10, so moves such as 10.12 or 9.88 test the
            // rise and fall rules without also leaving the day's range.
            r->Set(HIGH, 10.5f);
            r->Set(LOW, 9.5f);
            r->Set(BID1, 9.99f);
            r->Set(ASK1, 10.01f);
            r->Set(CURVOL, 10.0f);
            // A low ratio also keeps the new-high and new-low rules silent. The limit-up case
            // trades at 11.0, above the high of 10.5, and still expects the seal alone, while the
            // new-high case has to raise the ratio to 1.5.
            r->Set(VOLRATIO, 0.5f);
            // Direction 1 is an active buy and 0 an active sell, as the big buy and big sell cases
            // show.
            r->Set(DIRECTION, 1.0f);
        }
    }

    CQuotedSecurities quoted;
    // Refers into quoted, so it has to stay declared after it: members are initialised in
    // declaration order.
    CSecuritiesList& list = quoted.list;
    CSecurities* stock = nullptr;
    CSecurities* index = nullptr;
    CSecurities* fund = nullptr;
    CSecurities* st = nullptr;
    CRadarParam param;
};

// Holds references to the security's live records, so what a script sets is what the radar reads;
// nothing has to be copied back.
struct Quote {
    SRealData& now;
    SRealData& before;
};

using Events = std::vector<std::pair<uint16_t, float>>;

// Calls DetectEvents directly, so neither the on/off switch nor the watched range plays a part.
// The whole list is compared, which means an extra event fails a case just as a missing one does.
TEST_F(RadarTest, RulesRaiseTheirEvents)
{
    struct Case {
        const char* name;
        // May be null, which leaves the default parameters. The script below is called without a
        // check and must be given.
        std::function<void(CRadarParam&)> setup;
        std::function<void(Quote)> script;
        // Events in the order they are raised; an empty list means that no rule may fire. The
        // value depends on the kind: a percentage for rises and falls, hands for big trades, a
        // price for limits, highs, lows and gaps.
        Events expected;
    } cases[] = {
        {"1.2% over the previous last is a rocket launch", nullptr,
         [](Quote q) { q.now.Set(LAST, 10.12f); }, {{RADAR_ROCKET_LAUNCH, 1.2f}}},
        {"1.2% under it is a high dive", nullptr,
         [](Quote q) { q.now.Set(LAST, 9.88f); }, {{RADAR_HIGH_DIVE, -1.2f}}},
        {"the first update of the day measures from the previous close", nullptr,
         [](Quote q) { q.before.Set(LAST, 0); q.now.Set(LAST, 10.12f); }, {{RADAR_ROCKET_LAUNCH, 1.2f}}},
        {"without any base price nothing is measured", nullptr,
         [](Quote q) { q.before.Set(LAST, 0); q.now.Set(PREVCLOSE, 0); q.now.Set(OPEN, 0); }, {}},
        {"rise speed mode: a fast rise", [](CRadarParam& p) { p.m_nRiseTest = 0; },
         [](Quote q) { q.now.Set(RISESPEED, 0.7f); q.now.Set(LAST, 10.01f); }, {{RADAR_ROCKET_LAUNCH, 0.7f}}},
        {"rise speed mode: a fast rise against a falling price is nothing", [](CRadarParam& p) { p.m_nRiseTest = 0; },
         [](Quote q) { q.now.Set(RISESPEED, 0.7f); q.now.Set(LAST, 9.99f); }, {}},
        {"rise speed mode: a fast fall", [](CRadarParam& p) { p.m_nRiseTest = 0; },
         [](Quote q) { q.now.Set(RISESPEED, -0.6f); q.now.Set(LAST, 9.99f); }, {{RADAR_HIGH_DIVE, -0.6f}}},
        {"ask 1 gone at 9.95% seals the limit up", nullptr,
         [](Quote q) {
             // Both snapshots move to 11.0. If the previous last stayed at 10, the 10% step would
             // look like a fast rise and disturb the single expected event.
             q.before.Set(LAST, 11.0f); q.now.Set(LAST, 11.0f);
             // The seal is a transition: ask 1 was 11.0 and is now 0. CHANGEPCT is set by hand
             // because Set changes one slot and nothing here recomputes the others.
             q.before.Set(ASK1, 11.0f); q.now.Set(ASK1, 0); q.now.Set(CHANGEPCT, 9.95f);
         },
         {{RADAR_SEAL_LIMIT_UP, 11.0f}}},
        {"bid 1 gone at -9.95% seals the limit down", nullptr,
         [](Quote q) {
             // The same price on both sides again, here to keep the high dive rule out of the
             // case.
             q.before.Set(LAST, 9.0f); q.now.Set(LAST, 9.0f);
             q.before.Set(BID1, 9.0f); q.now.Set(BID1, 0); q.now.Set(CHANGEPCT, -9.95f);
         },
         {{RADAR_SEAL_LIMIT_DOWN, 9.0f}}},
        {"an ask 1 again near the limit opens it", nullptr,
         [](Quote q) {
             q.before.Set(LAST, 10.95f); q.now.Set(LAST, 10.95f);
             // The reverse transition, from no ask 1 to one at 10.96, with the change at 9.5%,
             // below the 9.95% of the sealing case. The event carries the last price 10.95, not
             // the new ask.
             q.before.Set(ASK1, 0); q.now.Set(ASK1, 10.96f); q.now.Set(CHANGEPCT, 9.5f);
         },
         {{RADAR_LIMIT_UP_OPENS, 10.95f}}},
        {"a bid 1 again near the limit down opens it", nullptr,
         [](Quote q) {
             q.before.Set(LAST, 9.05f); q.now.Set(LAST, 9.05f);
             // Bid 1 returns from 0 to 9.04. The expected value is again the last price, 9.05, so
             // a mix-up of the two would show.
             q.before.Set(BID1, 0); q.now.Set(BID1, 9.04f); q.now.Set(CHANGEPCT, -9.5f);
         },
         {{RADAR_LIMIT_DOWN_OPENS, 9.05f}}},
        {"600 hands sold actively are a big sell", [](CRadarParam& p) { p.m_nBigTradeBy = 0; },
         [](Quote q) { q.now.Set(CURVOL, 600); q.now.Set(DIRECTION, 0); }, {{RADAR_BIG_SELL, 600}}},
        {"600 hands bought actively are a big buy", [](CRadarParam& p) { p.m_nBigTradeBy = 0; },
         [](Quote q) { q.now.Set(CURVOL, 600); }, {{RADAR_BIG_BUY, 600}}},
        {"a big trade measured by amount", [](CRadarParam& p) { p.m_nBigTradeBy = 1; },
         [](Quote q) { q.now.Set(CURVOL, 1000); }, {{RADAR_BIG_BUY, 1000}}}, // 100 x 1000 x 10 = 1,000,000
        {"an unknown measure never finds a big trade", [](CRadarParam& p) { p.m_nBigTradeBy = 7; },
         [](Quote q) { q.now.Set(CURVOL, 100000); }, {{RADAR_HUGE_TRADE, 10000}}},
        {"4000 hands at 10 are a huge trade", nullptr,
         [](Quote q) { q.now.Set(CURVOL, 4000); }, {{RADAR_HUGE_TRADE, 400}}},
        {"volume ratio 6 with 600 hands is a surge", nullptr,
         [](Quote q) { q.now.Set(CURVOL, 600); q.now.Set(VOLRATIO, 6); }, {{RADAR_VOLUME_SURGE, 6}}},
        {"big resting orders on both sides", nullptr,
         [](Quote q) { q.now.Set(CURVOL, 100); q.now.Set(BIDTOTAL, 1200); q.now.Set(ASKTOTAL, 1500); },
         {{RADAR_BIG_BID_ORDER, 1200}, {RADAR_BIG_ASK_ORDER, 1500}}},
        {"big resting orders need a trade above the minimum", nullptr,
         [](Quote q) { q.now.Set(CURVOL, 50); q.now.Set(BIDTOTAL, 1200); }, {}},
        {"above the previous high is a new high", nullptr,
         [](Quote q) { q.before.Set(LAST, 10.55f); q.now.Set(LAST, 10.6f); q.now.Set(VOLRATIO, 1.5f); },
         {{RADAR_NEW_DAY_HIGH, 10.6f}}},
        {"below the previous low is a new low", nullptr,
         [](Quote q) { q.before.Set(LAST, 9.45f); q.now.Set(LAST, 9.4f); q.now.Set(VOLRATIO, 1.5f); },
         {{RADAR_NEW_DAY_LOW, 9.4f}}},
        {"a 6% gap down that rises 5.3% is a low open, long rise", nullptr,
         [](Quote q) { q.now.Set(OPEN, 9.4f); q.before.Set(LAST, 9.9f); q.now.Set(LAST, 9.9f); },
         {{RADAR_LOW_OPEN_RISE, 9.9f}}},
        {"a 6% gap up that falls 5.2% is a high open, long fall", nullptr,
         [](Quote q) { q.now.Set(OPEN, 10.6f); q.before.Set(LAST, 10.05f); q.now.Set(LAST, 10.05f); },
         {{RADAR_HIGH_OPEN_FALL, 10.05f}}},
        {"no open yet is no gap", nullptr,
         [](Quote q) { q.now.Set(OPEN, 0); q.before.Set(LAST, 9.9f); q.now.Set(LAST, 9.9f); }, {}},
        {"a switched-off kind is not raised", [](CRadarParam& p) { p.m_nFlagMask &= ~1u; },
         [](Quote q) { q.now.Set(LAST, 10.12f); }, {}},
        {"several rules fire in rule order", [](CRadarParam& p) { p.m_nBigTradeBy = 0; },
         [](Quote q) { q.now.Set(LAST, 10.2f); q.now.Set(CURVOL, 4000); },
         {{RADAR_ROCKET_LAUNCH, 2.0f}, {RADAR_HUGE_TRADE, 408}, {RADAR_BIG_BUY, 4000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy for each case, so that a switch changed by one setup does not reach the next.
        CRadarParam p = param;
        if (c.setup)
            c.setup(p);
        // Has to come before the script, since all cases share this one stock and would otherwise
        // inherit the previous quote.
        Quiet(*stock);
        c.script({*stock->GetRealData(), stock->GetPrevSnapshot()});
        CRadarDataProcess radar(p, nullptr);
        radar.DetectEvents(*stock, kToday);
        // Must be an assertion that stops the test: the loop below indexes c.expected by the
        // radar's count and would read past its end if there were more events than expected.
        ASSERT_EQ(radar.GetCount(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < radar.GetCount(); ++i) {
            EXPECT_EQ(radar.GetItem(i)->m_wKind, c.expected[i].first);
            // Values come out of float arithmetic, hence the tolerance. A huge trade is given in
            // units of 10,000 yuan: 4000 hands x 100 shares x 10 is 4,000,000, so 400, and at a
            // last price of 10.2 it is 408. The rise in that last case is (10.2 - 10) / 10, so 2.0
            // percent.
            EXPECT_NEAR(radar.GetItem(i)->m_fValue, c.expected[i].second, 1e-3);
            EXPECT_EQ(radar.GetItem(i)->m_pSecurity, stock);
            EXPECT_EQ(radar.GetItem(i)->m_tTime, kToday);
        }
    }
}

TEST_F(RadarTest, AnIndexNeverRaisesEvents)
{
    // 5% over the previous last, far more than the 1.2% that raises a rocket launch for a share.
    // The empty list therefore comes from the security being an index, not from a quiet quote.
    index->GetRealData()->Set(LAST, 10.5f);
    CRadarDataProcess radar(param, nullptr);
    radar.DetectEvents(*index, kToday);
    EXPECT_EQ(radar.GetCount(), 0);
}

// Gives three securities the same firing quote and sends them through ProcessChanged as one batch,
// so the list shows who passed the filters.
TEST_F(RadarTest, TheWatchedRange)
{
    for (CSecurities* s : {stock, fund, st})
        s->GetRealData()->Set(LAST, 10.12f);
    const std::vector<CSecurities*> changed = {stock, fund, st};

    struct Case {
        const char* name;
        // The filter string is split at semicolons. In the case with two of them in a row the
        // empty word between must match no name; if it matched, the plain stock would be left out
        // too.
        std::function<void(CRadarParam&)> setup;
        // In the order of the batch, because the comparison below is of whole vectors, order
        // included.
        std::vector<CSecurities*> raised;
    } cases[] = {
        {"every kind", nullptr, {stock, fund, st}},
        {"kind mask 4 watches A shares only", [](CRadarParam& p) { p.m_nKinds = 4; }, {stock, st}},
        {"kind mask 16 watches funds only", [](CRadarParam& p) { p.m_nKinds = 16; }, {fund}},
        {"names with an excluded word are left out", [](CRadarParam& p) { p.m_strNameFilter = "ST"; }, {stock, fund}},
        {"several words", [](CRadarParam& p) { p.m_strNameFilter = "金泰;;ST"; }, {stock}},
        {"the watched block", [](CRadarParam& p) { p.m_bWatchBlock = 1; p.m_strBlock = "自选"; }, {fund}},
        {"a block that does not exist watches nothing", [](CRadarParam& p) { p.m_bWatchBlock = 1; p.m_strBlock = "无此板块"; }, {}},
    };
    // Declared before the block manager so that the folder is removed after the manager is
    // destroyed.
    TempDir dir;
    CSecBlockManager blocks(&list, dir.Path() + "/");
    CSecBlock* own = blocks.GetOrCreateBlock({0, "自选"}, 0);
    ASSERT_NE(own, nullptr);
    // The block holds the fund alone, so watching it must let through exactly one of the three
    // changed securities.
    own->AddSecurity(fund, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRadarParam p = param;
        if (c.setup)
            c.setup(p);
        CRadarDataProcess radar(p, &blocks);
        // ProcessChanged raises nothing while the radar is off, so the switch is set here instead
        // of relying on the default of m_bAutoStart.
        radar.SetRadarOn(true);
        radar.ProcessChanged(changed, kToday);
        std::vector<CSecurities*> raised;
        for (int i = 0; i < radar.GetCount(); ++i)
            raised.push_back(radar.GetItem(i)->m_pSecurity);
        EXPECT_EQ(raised, c.raised);
    }
}

TEST_F(RadarTest, NothingRunsWhileTheRadarIsOff)
{
    stock->GetRealData()->Set(LAST, 10.12f);
    // Cleared before the radar is constructed, and SetRadarOn is not called, so the radar starts
    // and stays off. The quote above would raise a rocket launch if it ran.
    param.m_bAutoStart = 0;
    CRadarDataProcess radar(param, nullptr);
    radar.ProcessChanged({stock}, kToday);
    EXPECT_EQ(radar.GetCount(), 0);
}

TEST_F(RadarTest, TheListKeepsTheDayAndAtMost151Events)
{
    CRadarDataProcess radar(param, nullptr);
    // AddEvent bypasses the rules. The running value 0 to 150 serves as a label that later tells
    // which events were kept.
    for (int i = 0; i < 151; ++i)
        radar.AddEvent(stock, RADAR_HUGE_TRADE, static_cast<float>(i), kToday);
    ASSERT_EQ(radar.GetCount(), 151);
    radar.AddEvent(stock, RADAR_HUGE_TRADE, 151.0f, kToday);
    EXPECT_EQ(radar.GetCount(), 151);
    // The 152nd event pushed out the oldest one, value 0. The rest moved down by one place, so
    // value 1 is now first and 151 last.
    EXPECT_EQ(radar.GetItem(0)->m_fValue, 1.0f);
    EXPECT_EQ(radar.GetItem(150)->m_fValue, 151.0f);

    CRadarDataProcess daily(param, nullptr);
    daily.AddEvent(stock, RADAR_HUGE_TRADE, 1.0f, kYesterday);
    daily.AddEvent(stock, RADAR_HUGE_TRADE, 2.0f, kYesterday + 60);
    // The first event of a new day empties the list before it is added: both of yesterday's events
    // go and this one is left.
    daily.AddEvent(stock, RADAR_BIG_BUY, 3.0f, kToday);
    ASSERT_EQ(daily.GetCount(), 1);
    EXPECT_EQ(daily.GetItem(0)->m_wKind, RADAR_BIG_BUY);

    // The same day of another month is another day too.
    CRadarDataProcess monthly(param, nullptr);
    // Both dates have the day number 15. A check of the day of the month alone would take them for
    // the same day and leave two events.
    monthly.AddEvent(stock, RADAR_HUGE_TRADE, 1.0f, static_cast<uint32_t>(FromChinaTime(2026, 11, 15, 10, 0)));
    monthly.AddEvent(stock, RADAR_HUGE_TRADE, 2.0f, kToday);
    EXPECT_EQ(monthly.GetCount(), 1);
}

TEST_F(RadarTest, TheArmedPaneShowsTheNextEventOnce)
{
    PaneLog pane;
    // The name filter is changed after this line and is expected to take effect, so the radar has
    // to read the caller's parameters and not a copy made at construction.
    CRadarDataProcess radar(param, nullptr);
    radar.SetRadarOn(true);
    radar.SetEventPane(&pane);

    // A filtered security chosen: nothing is armed.
    param.m_strNameFilter = "ST";
    radar.ProcessChanged({st}, kToday);
    EXPECT_FALSE(radar.IsPaneArmed());

    // Armed by a quiet batch; it stays armed until an event comes.
    radar.ProcessChanged({stock}, kToday);
    EXPECT_TRUE(radar.IsPaneArmed());
    EXPECT_TRUE(pane.shown.empty());
    // An empty batch neither arms the pane nor disarms it.
    radar.ProcessChanged({}, kToday);
    EXPECT_TRUE(radar.IsPaneArmed());

    stock->GetRealData()->Set(LAST, 10.12f);
    // With the price at 10.12 this makes two events in one batch, a rocket launch and a huge trade
    // of 404.8. Both enter the list, but the pane takes the first and is then disarmed.
    stock->GetRealData()->Set(CURVOL, 4000);
    radar.ProcessChanged({stock}, kToday);
    EXPECT_EQ(radar.GetCount(), 2);
    EXPECT_EQ(pane.shown, std::vector<std::string>{"↑浦发银行 火箭发射"});
    EXPECT_FALSE(radar.IsPaneArmed());
}

TEST_F(RadarTest, EventTexts)
{
    // All entries but four are zero, and those four differ from one another, so a kind that takes
    // its colour from the wrong entry fails the comparison.
    COLORREF scheme[42] = {};
    scheme[9] = RGB(255, 0, 0);
    scheme[11] = RGB(0, 255, 0);
    scheme[20] = RGB(1, 2, 3);
    scheme[21] = RGB(4, 5, 6);
    // One row for each sort of kind, and last RADAR_KIND_COUNT, which is no kind: it must give
    // empty texts and colour 0 rather than read beyond a table.
    struct Case {
        uint16_t kind;
        float value;
        const char* symbol;
        COLORREF colour;
        const char* text0;
        const char* text1;
    } cases[] = {
        {RADAR_ROCKET_LAUNCH, 1.2f, "↑", RGB(255, 0, 0), "浦发银行 火箭发射", "1.20%"},
        {RADAR_BIG_BUY, 600, "◆", RGB(1, 2, 3), "浦发银行 大笔主买", "600"},
        {RADAR_SEAL_LIMIT_UP, 11, "▲", RGB(255, 0, 0), "浦发银行 封涨停板", "11.00"},
        {RADAR_HIGH_DIVE, -1.2f, "↓", RGB(0, 255, 0), "浦发银行 高台跳水", "-1.20%"},
        {RADAR_BIG_SELL, 600, "◆", RGB(4, 5, 6), "浦发银行 大笔主卖", "600"},
        {RADAR_VOLUME_SURGE, 6, "◇", RGB(4, 5, 6), "浦发银行 大幅放量", "6.00"},
        {RADAR_NEW_DAY_HIGH, 10.6f, "▲", RGB(255, 0, 0), "浦发银行 创今日新高 ", "10.60"},
        {RADAR_HIGH_OPEN_FALL, 10.05f, "◆", RGB(0, 255, 0), "浦发银行 高开长阴", "10.05"},
        {RADAR_KIND_COUNT, 1, "", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CRadarItem item(stock, kToday, c.kind, c.value);
        EXPECT_EQ(item.GetKindText(), c.symbol);
        EXPECT_EQ(item.GetColor(scheme), c.colour);
        // Compared exactly, including the space that ends the text of the new high.
        EXPECT_EQ(item.FormatText(0), c.text0);
        // The second column follows the kind: a percentage with two decimals, a whole number of
        // hands, or a price or ratio with two decimals for a share.
        EXPECT_EQ(item.FormatText(1), c.text1);
    }
    // A fund shows three decimals.
    EXPECT_EQ(CRadarItem(fund, kToday, RADAR_NEW_DAY_LOW, 1.2f).FormatText(1), "1.200");
    // An item without a time formats to nothing, and so does one without a security, which must
    // not be dereferenced.
    EXPECT_EQ(CRadarItem(stock, 0, RADAR_BIG_BUY, 1).FormatText(0), "");
    EXPECT_EQ(CRadarItem(nullptr, kToday, RADAR_BIG_BUY, 1).FormatText(0), "");
}

} // namespace

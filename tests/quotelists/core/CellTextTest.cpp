// Quote cell texts, colour states and the volume by price.

#include "quotelists/CellColorState.h"
#include "quotelists/RealDataCtrlManager.h"
#include "securities/RealtimeUpdate.h"
#include "tests/quotelists/core/QuoteListFixture.h"

namespace {

class CellTextTest : public QuoteListFixture {
protected:
    // Gives the text alone and drops the title. Pass ok to tell an empty text from a successful
    // call apart from one that came with a refusal.
    std::string Text(CSecurities* s, uint32_t id, bool* ok = nullptr)
    {
        std::string title, text;
        const bool r = cells.GetCellText(s, id, title, text, nullptr);
        if (ok)
            *ok = r;
        return text;
    }
    CRealDataCtrlManager cells;
};

// Covers the number formats: field 18 is shown in units of ten thousand, so 123456789 becomes
// 12345.7 and rounds to 12346. Field 17 is rounded to a whole number, field 42 gets two decimals
// and a percent sign, and a zero in field 24 gives an empty text.
TEST_F(CellTextTest, TradedStockTexts)
{
    CSecurities* s = Add("SH600000", "浦发银行");
    StartDay(s);
    Quote(s, 10.0f, 10.5f, At(10, 0));
    SetField(s, 18, 123456789.0f);
    SetField(s, 42, 3.456f);
    SetField(s, 17, 1500.4f);
    SetField(s, 24, 0.0f);
    struct Case {
        uint32_t id;
        const char* text;
    };
    const Case cases[] = {
        {12, "10.00"}, {16, "10.50"}, {18, "12346"}, {42, "3.46%"}, {17, "1500"}, {24, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(s, c.id), c.text) << c.id;
    std::string title, text;
    cells.GetCellText(s, 18, title, text, nullptr);
    EXPECT_EQ(title, "总额");
}

// The same field 18 changes its title and its scale with the kind of security: 5000 stays 5000
// here, where a stock's amount would be divided by ten thousand.
TEST_F(CellTextTest, FuturesAmountIsOpenInterest)
{
    CSecurities* s = Add("SH600000", "浦发银行");
    StartDay(s);
    Quote(s, 10.0f, 10.5f, At(10, 0));
    SetField(s, 18, 5000.0f);
    SSecKindInfo futures;
    futures.kind = SECKIND_FUTURES;
    futures.decimals = 1;
    s->SetKindInfo(&futures);
    std::string title, text;
    float value = 0;
    EXPECT_TRUE(cells.GetCellText(s, 18, title, text, &value));
    EXPECT_EQ(title, "持仓");
    EXPECT_EQ(text, "5000");
    EXPECT_EQ(value, 5000.0f);
    // The info is a local handed over by address, so it is detached before it goes out of scope.
    s->SetKindInfo(nullptr);
}

// At 09:16 the bid and ask fields 19 and 24 already show and the previous close is there, while
// the last price is refused with false and an empty text.
TEST_F(CellTextTest, BeforeTheFirstTradeOnlyBidsAndAsksShow)
{
    CSecurities* s = Add("SH600000", "浦发银行");
    StartDay(s);
    s->GetRealData()->SetTime(At(9, 16)); // 14 minutes before the 09:30 open
    s->SetRealFieldAt(REAL_PREVCLOSE, 10.0f);
    SetField(s, 19, 9.98f);
    SetField(s, 24, 300.0f);
    bool ok = false;
    EXPECT_EQ(Text(s, 19, &ok), "9.98");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Text(s, 24, &ok), "300");
    EXPECT_EQ(Text(s, 12, &ok), "10.00");
    EXPECT_EQ(Text(s, 16, &ok), "");
    EXPECT_FALSE(ok);
    // A quote from before the 20 minutes shows nothing either.
    s->GetRealData()->SetTime(At(9, 9));
    // 09:09 is 21 minutes before the open, one minute too early.
    EXPECT_EQ(Text(s, 19, &ok), "");
    EXPECT_FALSE(ok);
}

// StartDay is left out on purpose. The last price then has an empty text but the call still
// returns true, unlike the refusal before the first trade; the previous close needs no trading
// date.
TEST_F(CellTextTest, NoTradingDateGivesEmptyTexts)
{
    CSecurities* s = Add("SH600000", "浦发银行");
    Quote(s, 10.0f, 10.5f, At(10, 0));
    bool ok = false;
    EXPECT_EQ(Text(s, 16, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Text(s, 12, &ok), "10.00");
}

TEST_F(CellTextTest, ColourStates)
{
    CSecurities* s = Add("SH600000", "浦发银行");
    StartDay(s);
    Quote(s, 10.0f, 11.0f, At(10, 0));
    // Fields 63 and 64 are the day's limits, 11.00 and 9.00. The last price of 11.00 sits on the
    // upper one and the bid of 9.00 on the lower one.
    SetField(s, 63, 11.0f);
    SetField(s, 64, 9.0f);
    // The previous snapshot: last 10.8, bid 9.5, change 0.
    SRealData& prev = s->GetPrevSnapshot();
    // Slots of the snapshot are field ids less 11, so id 16 is slot 5.
    prev.Set(16 - 11, 10.8f);
    SetField(s, 19, 9.0f);
    prev.Set(19 - 11, 9.5f);
    SetField(s, 41, 0.0f);
    prev.Set(41 - 11, 0.2f);
    SetField(s, 13, 10.5f);
    prev.Set(13 - 11, 10.5f);
    SetField(s, 17, 100.0f);
    struct Case {
        uint32_t id;
        uint32_t state;
    };
    const Case cases[] = {
        {16, CELLSTATE_LIMITUP},                      // at limit-up: no change mark
        {19, CELLSTATE_LIMITDOWN},                    // bid at limit-down (its rule has no change mark)
        {41, CELLSTATE_FLAT | CELLSTATE_CHANGED},     // no change is flat, not falling
        {13, CELLSTATE_UP},                           // open above the close, unchanged
        {17, CELLSTATE_VOLUME | CELLSTATE_CHANGED},   // volume colour, changed from 0
        {52, CELLSTATE_DOWN}, {64, CELLSTATE_DOWN},   // always down
        {53, CELLSTATE_UP},   {63, CELLSTATE_UP},     // always up
    };
    for (const Case& c : cases)
        EXPECT_EQ(cells.GetCellColorState(s, c.id), c.state) << c.id;
    // The last price back between the limits and equal to the close.
    s->SetRealFieldAt(REAL_LAST, 10.0f);
    // 10.0 equals the previous close, hence flat, and differs from the snapshot's 10.8, hence
    // changed.
    EXPECT_EQ(cells.GetCellColorState(s, 16), CELLSTATE_FLAT | CELLSTATE_CHANGED);
    // A signed field falls below zero only.
    SetField(s, 41, -0.1f);
    EXPECT_EQ(cells.GetCellColorState(s, 41), CELLSTATE_DOWN | CELLSTATE_CHANGED);
}

TEST_F(CellTextTest, VolumeByPrice)
{
    CSecurities* s = Add("SH600000", "浦发银行");
    StartDay(s);
    STickData ticks[3] = {};
    const float prices[] = {10.00f, 10.00f, 10.01f};
    const float volumes[] = {100, 250, 300};
    for (int i = 0; i < 3; ++i) {
        ticks[i].time = At(9, 31 + i);
        ticks[i].price = prices[i];
        ticks[i].volume = volumes[i];
        ticks[i].flags = i == 1 ? TICKFLAG_OUTER : 0;
    }
    for (STickData& t : ticks)
        s->TickPointers().push_back(&t);
    std::vector<SVolumeByPrice> entries;
    float largest = 0;
    ASSERT_TRUE(cells.CalcVolumeByPrice(s, entries, largest));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FLOAT_EQ(entries[0].price, 10.01f);
    EXPECT_FLOAT_EQ(entries[0].volume, 50);
    EXPECT_NEAR(entries[0].sharePercent, 16.67f, 0.01f);
    EXPECT_FLOAT_EQ(entries[1].volume, 250);
    // Only the second tick carries the outer flag, so its 150 counts and the first tick's 100 does
    // not.
    EXPECT_FLOAT_EQ(entries[1].outerVolume, 150);
    EXPECT_NEAR(entries[1].sharePercent, 83.33f, 0.01f);
    EXPECT_FLOAT_EQ(largest, 250);
    // The list holds addresses of local ticks, so it is emptied before they go out of scope.
    s->TickPointers().clear();
}

// With a total volume of zero the share would be 0/0, which is NaN; it must come out as 0.
TEST_F(CellTextTest, VolumeByPriceOfZeroVolumeTicksHasNoNaNShares)
{
    CSecurities* s = Add("SH600000", "浦发银行");
    StartDay(s);
    STickData tick = {};
    tick.time = At(9, 31);
    tick.price = 10.0f;
    s->TickPointers().push_back(&tick);
    std::vector<SVolumeByPrice> entries;
    // Starts at -1 so that the 0 expected below can only have been written by the call.
    float largest = -1;
    ASSERT_TRUE(cells.CalcVolumeByPrice(s, entries, largest));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].sharePercent, 0.0f);
    EXPECT_EQ(largest, 0.0f);
    s->TickPointers().clear();
}

} // namespace

#include "quotelists/QuoteFieldTextServices.h"

namespace {

TEST_F(CellTextTest, FieldTextsOfTheSecuritiesUseTheCatalogueAndCells)
{
    CSecurities* s = Add("SH600000", "浦发银行");
    StartDay(s);
    Quote(s, 10.0f, 10.5f, At(10, 0));
    CQuoteFieldTextServices services;
    // The formatting and lookup calls below take no services argument and rely on the object
    // installed here. It is a local, so it must be uninstalled before the test ends.
    SetFieldTextServices(&services);
    std::string text;
    uint32_t style = 0;
    float value = 0;
    EXPECT_TRUE(FormatFinanceFieldText(*s, text, 16, &style, &value, false));
    EXPECT_EQ(text, "10.50");
    // Only the rise flag is compared, which leaves room for other flags in the style.
    EXPECT_EQ(style & CELLSTATE_UP, CELLSTATE_UP);
    SFieldDefInfo info;
    EXPECT_TRUE(LookUpFieldDef(850, info));
    EXPECT_EQ(info.caption, "阶段统计");
    EXPECT_FALSE(LookUpFieldDef(11, info));
    SetFieldTextServices(nullptr);
}

} // namespace

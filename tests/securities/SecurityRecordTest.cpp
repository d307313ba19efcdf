// The security record: realtime fields by id, flags per data kind, share
// capital and finance with the formula functions FINANCE, FINANCE2, DYNAINFO.

#include "securities/FieldItemTables.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/support/TempDir.h"

namespace {

// Checks what one security record holds and how its fields are reached: realtime values by field
// id, flag bits per data kind, and capital and finance figures through the formula functions.
// Realtime values live in a memory store owned by the test market. A security binds to its entry
// there on first use, so tests call HasRealData before they write through RecordOf. Dates are kept
// as the raw four bytes of a time inside a float slot, which this helper reproduces.
float TimeBits(uint32_t t)
{
    float f;
    std::memcpy(&f, &t, 4);
    return f;
}

class SecurityRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Opened());
        stock = market.Add("SH600000", "浦发银行");
        index = market.Add("SH000001", "上证指数");
        bshare = market.Add("SH900901", "云赛B股");
        store = market.RealStoreOf("SH");
        ASSERT_NE(store, nullptr);
    }
    // Must stay declared before market, whose initializer reads the path; list in turn refers to a
    // member of market.
    TempDir dir;
    marketgen::CTestMarket market{{.dataFolder = dir.Path(), .open = true}};
    CSecuritiesList& list = market.list;
    marketgen::CMemoryRealDataStore* store = nullptr;
    CSecurities* stock = nullptr;
    CSecurities* index = nullptr;
    CSecurities* bshare = nullptr;
};

TEST_F(SecurityRecordTest, RealFieldsByIdAndTheIndexStatisticSlots)
{
    ASSERT_TRUE(stock->HasRealData()); // bound through the store on first use
    SRealData& r = store->RecordOf(*stock);
    r.SetTime(1275355800);
    r.Set(REAL_LAST, 12.5f);
    r.Set(10, 7.0f); // bid price 3 of a stock, "unchanged" count of an index
    // Starts at a value no call should leave behind, so a field that was handled but not written
    // would show.
    float v = -1;
    EXPECT_TRUE(stock->GetRealField(11, v));
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    EXPECT_EQ(bits, 1275355800u); // the time comes as its four bytes
    // These field ids lie 11 above the record slots: last is slot 5 and id 16, change percent is
    // slot 31 and id 42.
    EXPECT_TRUE(stock->GetRealField(16, v));
    EXPECT_FLOAT_EQ(v, 12.5f);
    EXPECT_TRUE(stock->GetRealField(66, v));
    // Id 67 is just past the last handled one. The call fails, yet it still sets the output to 0.
    EXPECT_FALSE(stock->GetRealField(67, v));
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(stock->GetRealField(353, v)); // only an index has the statistics

    ASSERT_TRUE(index->HasRealData());
    store->RecordOf(*index).Set(10, 321.0f);
    // The statistic ids start at 351 for slot 8, so id 353 reads slot 10. For the stock the same
    // slot holds a bid price, hence the refusal above.
    EXPECT_TRUE(index->GetRealField(353, v));
    EXPECT_FLOAT_EQ(v, 321.0f);
    EXPECT_EQ(FieldIdToRealIndex(351), 8);
    EXPECT_EQ(FieldIdToRealIndex(356), 13);
    // Outside 351 to 356 the mapping gives 0.
    EXPECT_EQ(FieldIdToRealIndex(357), 0);
}

TEST_F(SecurityRecordTest, WithoutARealtimeEntryEverythingIsZero)
{
    // Has to come before the first HasRealData, since that call does the binding.
    store->RefuseAttach(*bshare);
    EXPECT_FALSE(bshare->HasRealData());
    float v = -1;
    EXPECT_TRUE(bshare->GetRealField(16, v)); // a handled id, value 0
    EXPECT_EQ(v, 0.0f);
    bshare->SetRealFieldAt(REAL_LAST, 5.0f); // ignored
    EXPECT_EQ(bshare->GetRealFieldAt(REAL_LAST), 0.0f);
    EXPECT_EQ(bshare->GetLastUpdateTime(), 0u);
    EXPECT_FALSE(bshare->HasTradedToday());
    EXPECT_EQ(bshare->GetCurrentPrice(), 0.0f);
    EXPECT_FALSE(bshare->ResetRealData(true));
}

TEST_F(SecurityRecordTest, TradedTodayNeedsATimeAndAnOpen)
{
    ASSERT_TRUE(stock->HasRealData());
    SRealData& r = store->RecordOf(*stock);
    r.Set(REAL_PREVCLOSE, 10.0f);
    r.Set(REAL_LAST, 10.5f);
    r.SetTime(1275355800);
    EXPECT_FALSE(stock->HasTradedToday()); // a time but no open
    // Until the security has traded today the current price is the previous close, even though a
    // last price of 10.5 is present.
    EXPECT_FLOAT_EQ(stock->GetCurrentPrice(), 10.0f);
    r.Set(REAL_OPEN, 10.1f);
    EXPECT_TRUE(stock->HasTradedToday());
    EXPECT_FLOAT_EQ(stock->GetCurrentPrice(), 10.5f);
}

TEST_F(SecurityRecordTest, NewDayKeepsPreviousCloseAndAverageUnlessAllIsCleared)
{
    ASSERT_TRUE(stock->HasRealData());
    SRealData& r = store->RecordOf(*stock);
    marketgen::FillQuote(7, r, 1275355800, 10.0f);
    r.Set(REAL_5DAYAVGVOL, 5000.0f);
    stock->SetDataModified(4, true);
    // With false, previous close and five-day average volume survive, while the other values
    // checked and the time go to zero. Kind 4 ends up loaded and unmodified.
    EXPECT_TRUE(stock->ResetRealData(false));
    EXPECT_FLOAT_EQ(r.Get(REAL_PREVCLOSE), 10.0f);
    EXPECT_FLOAT_EQ(r.Get(REAL_5DAYAVGVOL), 5000.0f);
    EXPECT_EQ(r.Get(REAL_LAST), 0.0f);
    EXPECT_EQ(r.GetTime(), 0u);
    EXPECT_FALSE(stock->IsDataModified(4));
    EXPECT_TRUE(stock->IsDataLoaded(4));
    EXPECT_TRUE(stock->ResetRealData(true));
    EXPECT_EQ(r.Get(REAL_PREVCLOSE), 0.0f);

    CSecMarket* sh = list.FindMarket("SH");
    sh->SetTradingDate(1275355800);
    sh->MarkTradingStarted();
    EXPECT_TRUE(list.IsAnyMarketTrading());
    EXPECT_EQ(sh->ResetRealData(true), 1);
    // The two single-security resets above do not count here; only the market's reset reaches the
    // store as a whole.
    EXPECT_EQ(store->m_nResets, 1);
    // A reset of the market also drops its trading date and the started state, so the list no
    // longer reports trading.
    EXPECT_EQ(sh->GetTradingDate(), 0u);
    EXPECT_FALSE(list.IsAnyMarketTrading());
}

TEST_F(SecurityRecordTest, FlagsPerDataKind)
{
    CSecurities& s = *stock;
    // Adding a security leaves its code information marked as modified; this gives the test a flag
    // word of zero to start from.
    s.SetDataModified(6, false);
    EXPECT_EQ(s.GetFlags(), 0u);
    s.SetDataLoaded(7, true); // sets the shared information bit
    // Kind 7 sets the bit but does not answer for it: only kind 6 reports loaded afterwards.
    EXPECT_FALSE(s.IsDataLoaded(7));
    EXPECT_TRUE(s.IsDataLoaded(6));
    s.SetDataLoaded(8, false); // ex-rights, finance and capital only set it
    EXPECT_TRUE(s.IsDataLoaded(6));
    s.SetDataLoaded(6, false);
    EXPECT_FALSE(s.IsDataLoaded(6));

    const struct {
        uint16_t kind;
        uint32_t loaded, modified;
    } bits[] = {{1, 0x400, 0x20}, {2, 0x200, 0x10}, {3, 0x100, 0x08}, {4, 0x80, 0x04}};
    // Both bits move down one place per kind, from 0x400 and 0x20 for kind 1. Kind 3 therefore
    // gives 0x100 | 0x08 = 0x108.
    for (auto b : bits) {
        SCOPED_TRACE(b.kind);
        s.SetDataLoaded(b.kind, true);
        s.SetDataModified(b.kind, true);
        EXPECT_EQ(s.GetFlags(), b.loaded | b.modified);
        EXPECT_TRUE(s.IsDataLoaded(b.kind));
        EXPECT_TRUE(s.IsDataModified(b.kind));
        s.SetDataLoaded(b.kind, false);
        s.SetDataModified(b.kind, false);
        EXPECT_EQ(s.GetFlags(), 0u);
    }
    s.SetDataModified(9, true);
    EXPECT_TRUE(s.IsDataModified(7)); // kinds 6..9 share the bit
    // Kinds 5 and 11 have no bit of their own, so setting them leaves the word at the 0x02 from
    // kind 9.
    s.SetDataModified(5, true);
    s.SetDataLoaded(11, true);
    EXPECT_EQ(s.GetFlags(), 0x02u);
    EXPECT_FALSE(s.IsDataModified(5));
}

TEST_F(SecurityRecordTest, FinanceFunctions)
{
    const uint32_t june30 = marketgen::ChinaDay(2008, 6, 30);
    stock->Capital()[0] = TimeBits(june30);
    stock->Capital()[1] = 1000.0f; // total shares
    stock->Capital()[2] = 800.0f;  // float shares
    stock->Finance()[0] = TimeBits(marketgen::ChinaDay(2009, 12, 31));
    // Finance slot n has field id 451 + n: slot 2 is 453 and slot 33 is 484. Capital slots start
    // at 411 in the same way.
    stock->Finance()[2] = 0.55f;  // earnings per share, id 453
    stock->Finance()[33] = 9.0f;  // id 484

    EXPECT_FLOAT_EQ(stock->GetFinance(0), 20080630.0f);
    // Dates come back as the number yyyymmdd. At this size a float holds only even integers, so
    // 20091231 is rounded, and the literal is rounded in the same way.
    EXPECT_FLOAT_EQ(stock->GetFinance(1), 20091231.0f);
    EXPECT_EQ(stock->GetFinance(2), 0.0f); // no listing date
    EXPECT_FLOAT_EQ(stock->GetFinance(3), 0.55f);
    EXPECT_FLOAT_EQ(stock->GetFinance(34), 9.0f);
    EXPECT_FLOAT_EQ(stock->GetFinance(35), 1000.0f); // field 412
    // Items run from 0 to 50; the first one past the end gives 0.
    EXPECT_EQ(stock->GetFinance(51), 0.0f);
    // The second function numbers its items differently: item 0 is the capital date cut to year
    // and month, and earnings per share moves from item 3 to item 33.
    EXPECT_FLOAT_EQ(stock->GetFinance2(0), 200806.0f);
    EXPECT_FLOAT_EQ(stock->GetFinance2(1), 1000.0f);
    EXPECT_FLOAT_EQ(stock->GetFinance2(33), 0.55f);
    EXPECT_EQ(stock->GetFinance2(3), 0.0f);
    EXPECT_EQ(stock->GetFinance2(47), 0.0f);
    std::vector<float> all;
    EXPECT_TRUE(stock->GetFinance2List(all));
    ASSERT_EQ(all.size(), 57u);
    EXPECT_FLOAT_EQ(all[1], 1000.0f);
    EXPECT_FLOAT_EQ(stock->GetBaseInfoField(412), 1000.0f);
    EXPECT_FLOAT_EQ(stock->GetBaseInfoField(500), 1.0f);
    EXPECT_FLOAT_EQ(stock->GetTotalShares(), 1000.0f);
    // Float shares are scaled by 10000 and divided into lots of 100, so 800 becomes 80000.
    EXPECT_FLOAT_EQ(stock->GetFloatLots(), 800.0f * 10000 / 100);

    // Item 0 to 50 name every capital and finance field once.
    std::set<uint32_t> ids;
    for (int n = 0; n <= 50; ++n)
        ids.insert(FinanceItemToFieldId(n));
    // 51 distinct ids from 51 items means that no field is named twice.
    EXPECT_EQ(ids.size(), 51u);
    EXPECT_EQ(*ids.begin(), 411u);
    EXPECT_EQ(*ids.rbegin(), 484u);
}

TEST_F(SecurityRecordTest, DynaInfoScalesThePercentItems)
{
    ASSERT_TRUE(stock->HasRealData());
    SRealData& r = store->RecordOf(*stock);
    r.Set(31, 5.5f);  // change percent, id 42
    r.Set(5, 12.0f);  // last, id 16
    // A percent item is divided by 100, 5.5 becoming 0.055, while a price such as item 7 is passed
    // on unchanged.
    EXPECT_FLOAT_EQ(stock->GetDynaInfo(14), 0.055f);
    EXPECT_FLOAT_EQ(stock->GetDynaInfo(7), 12.0f);
    EXPECT_EQ(stock->GetDynaInfo(2), 0.0f);
    EXPECT_EQ(stock->GetDynaInfo(0), 0.0f);
    EXPECT_EQ(stock->GetDynaInfo(55), 0.0f);
    EXPECT_EQ(DynaInfoItemToFieldId(54), 64u);
}

TEST_F(SecurityRecordTest, KindDependentValues)
{
    bshare->Capital()[2] = 50.0f;  // float shares set as well
    bshare->Capital()[4] = 30.0f;  // B shares
    // For a B share the float comes from slot 4, even when slot 2 is filled too.
    EXPECT_FLOAT_EQ(bshare->GetFloatShares(), 30.0f);
    EXPECT_TRUE(index->IsIndex());
    EXPECT_FALSE(stock->IsIndex());
    EXPECT_FLOAT_EQ(stock->GetPriceUnit(), 0.01f);
    EXPECT_FLOAT_EQ(bshare->GetPriceUnit(), 0.001f);
    SSecKindInfo five;
    // Five decimals do not lead to a unit of 0.00001; the price unit falls back to 1.
    five.decimals = 5;
    CSecurities loose(nullptr, "X", "x");
    EXPECT_FALSE(loose.IsKind(0)); // no kind record
    loose.SetKindInfo(&five);
    EXPECT_FLOAT_EQ(loose.GetPriceUnit(), 1.0f);
    EXPECT_EQ(loose.GetBlockNames(), "");
    EXPECT_FALSE(loose.IsInBlock("上海A股"));
}

TEST_F(SecurityRecordTest, CopyKeepsIdentityAndDataButNotTheCaches)
{
    stock->Finance()[5] = 3.0f;
    stock->GetExRightsList().push_back({1200000000, 0.1f, 0, 0, 0});
    // Filled in the original, so that an empty cache in the copy shows it was left out and not
    // merely that there was none.
    stock->GetBarCache(1)->GetOrMake(0, [](const BarSnapshot&) {
        return std::make_shared<const std::vector<SHisData>>(1, SHisData{});
    });
    stock->SetMark(0x4);
    auto values = std::make_unique<float[]>(3);
    values[0] = 1;
    stock->SetExtSeries(2, std::move(values), 3, 0);
    CSecurities copy(*stock);
    EXPECT_EQ(copy.GetFullCode(), "SH600000");
    EXPECT_FLOAT_EQ(copy.Finance()[5], 3.0f);
    EXPECT_EQ(copy.GetExRightsList().size(), 1u);
    EXPECT_EQ(copy.GetMark(), 0x4u);
    EXPECT_TRUE(copy.GetBarCache(1)->IsEmpty());
    int32_t n = 0;
    const float* series = copy.GetExtSeries(2, &n);
    ASSERT_NE(series, nullptr);
    EXPECT_NE(series, stock->GetExtSeries(2)); // never shared
    EXPECT_EQ(n, 3);
    stock->FreeExtData();
    EXPECT_EQ(stock->GetExtSeries(2, &n), nullptr);
    // A missing series also sets the count to 0, so the old 3 cannot be taken for a valid length.
    EXPECT_EQ(n, 0);
    // Kind 4 has no bar cache, so callers must expect null.
    EXPECT_EQ(stock->GetBarCache(4), nullptr);
}

} // namespace

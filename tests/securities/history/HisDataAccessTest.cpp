// History access of a security: base caches whose stored and forward-adjusted
// forms are each made once and handed out as snapshots, the adjusted forms
// rebuilt when the ex-rights events change; lists that own their bars;
// today's bars appended; the range held locally; trimming; and the binding
// to the markets' history files.

#include "foundation/util/SettingMirror.h"
#include "marketdata/HisDataManager.h"
#include "platform/core/MessageBox.h"
#include "securities/ExRightsAdjust.h"
#include "securities/HisDataAccess.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "securities/history/HisDataList.h"
#include "securities/history/HisFileBarStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using marketgen::ChinaDay;

uint32_t June(int d)
{
    return ChinaDay(2010, 6, d) + 28800;
}

SHisData Day(int d, float close)
{
    return SHisData{June(d), close, close, close, close, 1000, close * 1000 * 100};
}

class HisDataAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        SetMirrorSetting(SET_ADJUST_DEFAULT, 1); // forward by difference
        sec = market.Add("SH600000", "浦发银行");
        ASSERT_NE(sec, nullptr);
        store.SetBars(DATAKIND_DAY, {Day(1, 10), Day(2, 10), Day(3, 10), Day(4, 10), Day(8, 10)});
        AddExRights(*sec, {ChinaDay(2010, 6, 3), 1, 0, 0, 0}, false);
    }
    void TearDown() override { ClearMirrorSettings(); }
    marketgen::CTestMarket market{{.installBarStore = true}};
    CSecuritiesList& list = market.list;
    marketgen::CMemoryBarStore& store = market.bars;
    CSecurities* sec = nullptr;
};

TEST_F(HisDataAccessTest, EachFormIsMadeOnceAndNeverChanged)
{
    const BarSnapshot forward = LoadBaseHisData(*sec, CYCLE_DAY, 2);
    ASSERT_NE(forward, nullptr);
    EXPECT_FLOAT_EQ((*forward)[0].close, 5);
    EXPECT_FLOAT_EQ((*forward)[2].close, 10);
    EXPECT_EQ(LoadBaseHisData(*sec, CYCLE_DAY, 2), forward);
    EXPECT_EQ(store.reads, 1);

    // Other flags get their own form; the forward one is not touched.
    const BarSnapshot plain = LoadBaseHisData(*sec, CYCLE_DAY, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(store.reads, 2);
    EXPECT_FLOAT_EQ((*plain)[0].close, 10);
    EXPECT_FLOAT_EQ((*forward)[0].close, 5);
    // Backward and alternating builds start from the stored form.
    EXPECT_EQ(LoadBaseHisData(*sec, CYCLE_DAY, 2 | 4), plain);
    EXPECT_EQ(LoadBaseHisData(*sec, CYCLE_DAY, 2 | 32), plain);
    EXPECT_EQ(LoadBaseHisData(*sec, CYCLE_DAY, 2), forward);

    // A new event drops the adjusted form: the next one is made from the
    // stored form in memory and adjusts for both events, while a reader
    // still holding the old form keeps it as it was.
    AddExRights(*sec, {ChinaDay(2010, 6, 2), 1, 0, 0, 0}, false);
    const BarSnapshot again = LoadBaseHisData(*sec, CYCLE_DAY, 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(store.reads, 2);
    EXPECT_FLOAT_EQ((*again)[0].close, 2.5f);
    EXPECT_FLOAT_EQ((*again)[1].close, 5);
    EXPECT_FLOAT_EQ((*forward)[0].close, 5);

    // Changed stored bars drop every form.
    store.SharedBars(DATAKIND_DAY)[0].close = 12;
    sec->SetDataLoaded(DATAKIND_DAY, false);
    EXPECT_TRUE(sec->GetBarCache(DATAKIND_DAY)->IsEmpty());
    EXPECT_FLOAT_EQ((*LoadBaseHisData(*sec, CYCLE_DAY, 0))[0].close, 12);
    EXPECT_TRUE(sec->IsDataLoaded(DATAKIND_DAY));

    store.fail = true;
    EXPECT_EQ(LoadBaseHisData(*sec, CYCLE_MIN5, 0), nullptr);
    EXPECT_EQ(LoadBaseHisData(*sec, CYCLE_MIN15, 2), nullptr);
}

TEST_F(HisDataAccessTest, ListsOwnTheirBars)
{
    SHisDataList list1;
    SHisDataRequest request;
    request.cycle = CYCLE_DAY;
    request.adjust = 1; // flags 0: the settings' flags
    ASSERT_TRUE(LoadHisData(*sec, list1, request, false));
    ASSERT_EQ(list1.GetCount(), 5);
    EXPECT_EQ(list1.GetAt(0), &list1.Bars()[0]);
    EXPECT_FLOAT_EQ(list1.GetBar(0)->close, 5);

    // The week list of the same request carries the same adjustment.
    std::vector<SHisData> weeks;
    request.cycle = CYCLE_WEEK;
    ASSERT_TRUE(BuildCycleData(*sec, CYCLE_WEEK, weeks, &request));
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_FLOAT_EQ(weeks[0].open, 5);
    EXPECT_FLOAT_EQ(weeks[0].close, 10);

    // Backward goes through a build; the first list and the cache stay.
    SHisDataList list2;
    request.cycle = CYCLE_DAY;
    request.adjustFlags = 2 | 4;
    ASSERT_TRUE(LoadHisData(*sec, list2, request, false));
    ASSERT_EQ(list2.GetCount(), 5);
    EXPECT_EQ(list2.m_dwAdjustFlags, 2u | 4u);
    EXPECT_FLOAT_EQ(list2.GetBar(0)->close, 10);
    EXPECT_FLOAT_EQ(list2.GetBar(4)->close, 20);
    EXPECT_FLOAT_EQ(list1.GetBar(0)->close, 5);
    EXPECT_FLOAT_EQ((*LoadBaseHisData(*sec, CYCLE_DAY, 0))[4].close, 10);
    const auto closes = sec->GetPrevCloses();
    ASSERT_NE(closes, nullptr);
    EXPECT_FLOAT_EQ((*closes)[0], 10);

    // A list that owns its bars.
    SHisDataList owned;
    request.adjustFlags = 0;
    ASSERT_TRUE(FillHisDataList(*sec, CYCLE_MONTH, owned, &request));
    EXPECT_EQ(owned.GetCount(), 1);
    EXPECT_EQ(owned.GetCycle(), CYCLE_MONTH);
    EXPECT_EQ(owned.m_dwAdjustFlags, 2u);

    // Nothing to build from: false with an empty list.
    SetHisBarStore(nullptr);
    SHisDataList none;
    request.cycle = CYCLE_MIN5;
    EXPECT_FALSE(LoadHisData(*sec, none, request, false));
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_FALSE(BuildCycleData(*sec, CYCLE_MULTI_SEC, weeks, nullptr));
    EXPECT_TRUE(weeks.empty());
}

TEST_F(HisDataAccessTest, TodaysDayBarIsAppended)
{
    SRealData rec{};
    rec.SetTime(marketgen::ChinaTimeOf(2010, 6, 9, 10, 15));
    rec.Set(REAL_OPEN, 10.5f);
    rec.Set(REAL_HIGH, 11);
    rec.Set(REAL_LOW, 10);
    rec.Set(REAL_LAST, 10.8f);
    rec.Set(REAL_VOLUME, 5000);
    sec->BindRealData(&rec);

    SHisDataList dayList;
    SHisDataRequest request;
    request.cycle = CYCLE_DAY;
    request.appendToday = 1;
    ASSERT_TRUE(LoadHisData(*sec, dayList, request, false));
    ASSERT_EQ(dayList.GetCount(), 6);
    EXPECT_EQ(dayList.GetBar(5)->time, June(9));
    EXPECT_FLOAT_EQ(dayList.GetBar(5)->close, 10.8f);
    EXPECT_FLOAT_EQ(dayList.GetBar(5)->volume, 5000);

    // A record of a day already stored adds nothing.
    rec.SetTime(marketgen::ChinaTimeOf(2010, 6, 8, 14, 0));
    ASSERT_TRUE(LoadHisData(*sec, dayList, request, false));
    EXPECT_EQ(dayList.GetCount(), 5);

    uint32_t first = 0, last = 0;
    ASSERT_TRUE(GetLocalDataRange(*sec, DATAKIND_REALTIME, first, last));
    EXPECT_EQ(first, rec.GetTime());
    sec->BindRealData(nullptr);
}

// The close before each ex-rights day is found over the cached bars and
// today's: an event of today takes the last cached close, one in the cache
// the close before its day there.
TEST_F(HisDataAccessTest, TheClosesBeforeExRightsDaysReachTodaysBar)
{
    store.SetBars(DATAKIND_DAY, {Day(1, 10), Day(2, 11), Day(3, 12), Day(4, 13), Day(8, 14)});
    AddExRights(*sec, {ChinaDay(2010, 6, 9), 1, 0, 0, 0}, false);
    SRealData rec{};
    rec.SetTime(marketgen::ChinaTimeOf(2010, 6, 9, 10, 15));
    rec.Set(REAL_OPEN, 15);
    rec.Set(REAL_HIGH, 15);
    rec.Set(REAL_LOW, 15);
    rec.Set(REAL_LAST, 15);
    rec.Set(REAL_VOLUME, 5000);
    sec->BindRealData(&rec);
    SHisDataRequest request;
    request.cycle = CYCLE_DAY;
    request.appendToday = 1;
    SSharedBarList shared;
    ASSERT_TRUE(ShareHisDataList(*sec, CYCLE_DAY, shared, &request));
    ASSERT_EQ(shared.GetCount(), 6) << "five cached bars and today's";
    const auto closes = sec->GetPrevCloses();
    ASSERT_NE(closes, nullptr);
    ASSERT_EQ(closes->size(), 2u);
    EXPECT_FLOAT_EQ((*closes)[0], 11) << "June 3rd: the close of June 2nd";
    EXPECT_FLOAT_EQ((*closes)[1], 14) << "today: the last cached close";
    sec->BindRealData(nullptr);
}

// A shared list holds the bars FillHisDataList builds for the same request,
// reading the base cache's snapshot in place for base cycles as stored or
// adjusted forward, with today's bar its own.
TEST_F(HisDataAccessTest, SharedListsHoldTheBarsOfABuild)
{
    SRealData rec{};
    rec.SetTime(marketgen::ChinaTimeOf(2010, 6, 9, 10, 15));
    rec.Set(REAL_OPEN, 10.5f);
    rec.Set(REAL_HIGH, 11);
    rec.Set(REAL_LOW, 10);
    rec.Set(REAL_LAST, 10.8f);
    rec.Set(REAL_VOLUME, 5000);
    sec->BindRealData(&rec);
    struct SCase {
        const char* name;
        uint16_t cycle;
        bool options;
        uint32_t adjustFlags;
        uint32_t appendToday;
        bool inPlace;
    };
    const SCase cases[] = {
        {"day, the settings' adjustment", CYCLE_DAY, false, 0, 0, true},
        {"day, forward, today", CYCLE_DAY, true, 2, 1, true},
        {"day as stored, without today", CYCLE_DAY, true, 0, 0, true},
        {"day, backward", CYCLE_DAY, true, 2 | 4, 1, false},
        {"week, forward", CYCLE_WEEK, true, 2, 1, false},
        {"5-minute", CYCLE_MIN5, true, 2, 1, true},
    };
    for (const SCase& c : cases) {
        SHisDataRequest request;
        request.cycle = c.cycle;
        request.adjust = c.adjustFlags != 0;
        request.adjustFlags = c.adjustFlags;
        request.appendToday = c.appendToday;
        const SHisDataRequest* options = c.options ? &request : nullptr;
        SHisDataList built;
        SSharedBarList shared;
        const bool builds = FillHisDataList(*sec, c.cycle, built, options);
        ASSERT_EQ(ShareHisDataList(*sec, c.cycle, shared, options), builds) << c.name;
        ASSERT_EQ(shared.GetCount(), built.GetCount()) << c.name;
        EXPECT_EQ(shared.GetCycle(), built.GetCycle()) << c.name;
        EXPECT_EQ(shared.m_wCycleParam, built.m_wCycleParam) << c.name;
        EXPECT_EQ(shared.m_dwAdjustFlags, built.m_dwAdjustFlags) << c.name;
        for (int i = 0; i < built.GetCount(); ++i)
            EXPECT_EQ(std::memcmp(shared.GetBar(i), built.GetBar(i), sizeof(SHisData)), 0) << c.name << " bar " << i;
        if (c.inPlace && shared.GetCount() > 0) {
            const BarSnapshot cache = LoadBaseHisData(*sec, c.cycle, RequestAdjustFlags(options));
            ASSERT_NE(cache, nullptr);
            EXPECT_EQ(shared.GetAt(0), cache->data()) << c.name << ": read in place";
        }
    }
    EXPECT_EQ(sec->GetPrevCloses() != nullptr, true);

    // The cache dropped (a reload, the memory wanted): the list still reads its bars.
    SSharedBarList kept;
    ASSERT_TRUE(ShareHisDataList(*sec, CYCLE_DAY, kept, nullptr));
    const SHisData last = *kept.GetBar(kept.GetCount() - 1);
    sec->GetBarCache(DATAKIND_DAY)->Clear();
    EXPECT_EQ(std::memcmp(kept.GetBar(kept.GetCount() - 1), &last, sizeof last), 0);
    EXPECT_FLOAT_EQ(kept.GetBar(kept.GetCount() - 1)->close, 10.8f) << "today's bar";
    sec->BindRealData(nullptr);
}

// The first load of a security builds the closes before its ex-rights
// days; the shared list builds the same ones.
TEST_F(HisDataAccessTest, SharedListBuildsThePrevClosesOfABuild)
{
    CSecurities* other = market.Add("SH600001", "测试");
    ASSERT_NE(other, nullptr);
    AddExRights(*other, {ChinaDay(2010, 6, 3), 1, 0, 0, 0}, false);
    SHisDataList built;
    ASSERT_TRUE(FillHisDataList(*sec, CYCLE_DAY, built, nullptr));
    SSharedBarList shared;
    ASSERT_TRUE(ShareHisDataList(*other, CYCLE_DAY, shared, nullptr));
    ASSERT_NE(sec->GetPrevCloses(), nullptr);
    ASSERT_NE(other->GetPrevCloses(), nullptr);
    EXPECT_EQ(*other->GetPrevCloses(), *sec->GetPrevCloses());
}

TEST_F(HisDataAccessTest, LocalRangesAndTrimming)
{
    sec->GetExRightsList() = {{ChinaDay(2001, 5, 1), 0, 0, 0, 0.1f}, {ChinaDay(2005, 5, 1), 0, 0, 0, 0.1f}};
    uint32_t first = 1, last = 1;
    ASSERT_TRUE(GetLocalDataRange(*sec, DATAKIND_EXRIGHTS, first, last));
    EXPECT_EQ(first, ChinaDay(2005, 5, 1)); // newest first for ex-rights
    EXPECT_EQ(last, ChinaDay(2001, 5, 1));
    EXPECT_FALSE(GetLocalDataRange(*sec, 0, first, last));
    EXPECT_FALSE(GetLocalDataRange(*sec, 26, first, last));
    EXPECT_TRUE(GetLocalDataRange(*sec, 12, first, last));
    EXPECT_EQ(first, 0u);
    LoadBaseHisData(*sec, CYCLE_DAY, 0);
    ASSERT_TRUE(GetLocalDataRange(*sec, DATAKIND_DAY, first, last));
    EXPECT_EQ(first, June(1));
    EXPECT_EQ(last, June(8));

    std::vector<SHisData> lastBars;
    ASSERT_TRUE(ReadHisBars(*sec, 2, lastBars));
    ASSERT_EQ(lastBars.size(), 2u);
    EXPECT_EQ(lastBars[0].time, June(4));

    ASSERT_TRUE(TrimHisData(*sec, CYCLE_DAY, June(2), June(3)));
    EXPECT_EQ(store.BarsOf(*sec, DATAKIND_DAY).size(), 3u);
    EXPECT_FALSE(sec->IsDataLoaded(DATAKIND_DAY));
    store.fail = true;
    EXPECT_FALSE(TrimHisData(*sec, CYCLE_DAY, June(4), June(4)));
    store.fail = false;
    ASSERT_TRUE(TrimHisDataByFlags(*sec, 2, 0, 0));
    EXPECT_TRUE(store.BarsOf(*sec, DATAKIND_DAY).empty());
    EXPECT_FALSE(TrimHisData(*sec, CYCLE_WEEK, 1, 2));
}

TEST_F(HisDataAccessTest, BarsOfOneDayWithoutAdjustment)
{
    std::vector<SHisData> out;
    GetBarsOfDay(*sec, CYCLE_DAY, June(2) + 3600, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].close, 10);
}

// Through the market's Day.Dat.
class CHisFileFactory : public IDataManagerFactory {
public:
    std::unique_ptr<CBaseDataManager> CreateDataManager(uint16_t kind, CSecMarket&) override
    {
        if (kind >= 1 && kind <= 3)
            return std::make_unique<CHisDataManager>();
        return nullptr;
    }
};

TEST(HisFileBarStoreTest, LoadsAndTrimsTheStoredBars)
{
    ScriptedMessageBoxes boxes;
    TempDir dir;
    CHisFileFactory factory;
    CSecuritiesList list;
    list.SetDataFolder(dir.Path());
    list.SetDataManagerFactory(&factory);
    marketgen::AddDefaultMarkets(list);
    CSecMarket* sh = list.FindMarket("SH");
    ASSERT_TRUE(sh->Init());
    CSecurities* sec = list.AddSecurity("SH600000", "浦发银行");
    auto* day = dynamic_cast<CHisDataManager*>(sh->GetDataManager(DATAKIND_DAY));
    ASSERT_NE(day, nullptr);
    std::vector<SHisData> bars = {Day(1, 10), Day(2, 11), Day(3, 12), Day(4, 13)};
    ASSERT_EQ(day->WriteRecords(*sec, bars.data(), 4, HISWRITE_REPLACE), 4);

    RegisterHisFileBarStore();
    SHisDataList out;
    SHisDataRequest request;
    request.cycle = CYCLE_WEEK;
    ASSERT_TRUE(LoadHisData(*sec, out, request, false));
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_FLOAT_EQ(out.GetBar(0)->close, 13);
    EXPECT_FLOAT_EQ(out.GetBar(0)->open, 10);

    ASSERT_TRUE(TrimHisData(*sec, CYCLE_DAY, June(3), June(9)));
    std::vector<SHisData> stored;
    day->ReadAllRecords("600000", stored);
    EXPECT_EQ(stored.size(), 2u);
    ASSERT_TRUE(TrimHisDataByFlags(*sec, 2, 0, 0));
    day->ReadAllRecords("600000", stored);
    EXPECT_TRUE(stored.empty());
    SetHisBarStore(nullptr);
}

} // namespace

#include "securities/BarCachePolicy.h"

namespace {

TEST_F(HisDataAccessTest, CachesUsedLeastRecentlyAreDroppedOverBudget)
{
    CSecurities* other = list.AddSecurity("SH600036", "招商银行");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(LoadBaseHisData(*other, CYCLE_DAY, 0), nullptr);
    ASSERT_NE(LoadBaseHisData(*sec, CYCLE_DAY, 0), nullptr); // used last
    const size_t one = sec->GetBarCache(DATAKIND_DAY)->Bytes();
    ASSERT_GT(one, 0u);

    // Within the budget, or every cache used too recently: nothing dropped.
    EXPECT_EQ(TrimBarCachesTo(list, 4 * one, 0).cachesDropped, 0);
    EXPECT_EQ(TrimBarCachesTo(list, one, 3600 * 1000).cachesDropped, 0);
    EXPECT_EQ(TrimBarCaches(list, 2, 0).cachesDropped, 0); // the maximum mode keeps all

    SBarCacheTrimResult r = TrimBarCachesTo(list, one, 0);
    EXPECT_EQ(r.cachesDropped, 1);
    EXPECT_EQ(r.bytesBefore, 2 * one);
    EXPECT_FALSE(other->IsDataLoaded(DATAKIND_DAY));
    EXPECT_TRUE(other->GetBarCache(DATAKIND_DAY)->IsEmpty());
    EXPECT_TRUE(sec->IsDataLoaded(DATAKIND_DAY));

    // A dropped cache is simply read again.
    const int loads = store.reads;
    const BarSnapshot reread = LoadBaseHisData(*other, CYCLE_DAY, 0);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(store.reads, loads + 1);
    EXPECT_EQ(reread->size(), 5u);
}

} // namespace

// Many readers of the same securities at once, as screening, statistics and
// whole-market formula runs read them: bar readers with different
// adjustments, tick readers and the realtime update (with ex-rights
// invalidations and cache trims) run together over the history and realtime
// files, and every copy a reader takes equals the serial read of the same
// request. The work is fixed; the ThreadSanitizer build runs it as well.

#include "foundation/util/SettingMirror.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/MarketDataFactory.h"
#include "platform/core/MessageBox.h"
#include "securities/BarCachePolicy.h"
#include "securities/ExRightsAdjust.h"
#include "securities/HisDataAccess.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "securities/history/HisDataList.h"
#include "securities/history/HisFileBarStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace {

const uint32_t kDay = marketgen::ChinaDay(2024, 3, 4);
constexpr int kSecurities = 6;
constexpr int kQuotes = 800;         // per security, one tick each
constexpr int kReadsPerThread = 840; // bar requests per bar reader
constexpr int kTickReads = 2400;     // tick-list reads per tick reader
constexpr uint32_t kFlags[] = {0, 2, 2 | 8, 2 | 16, 2 | 8 | 16, 2 | 4, 2 | 32};
constexpr int kFlagCount = static_cast<int>(std::size(kFlags));

bool SameBars(const std::vector<SHisData>& a, const std::vector<SHisData>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SHisData)) == 0);
}

float TickPrice(int security, int k)
{
    return 10.0f + float(security) + float(k % 13) * 0.01f;
}

float TickVolume(int k)
{
    return 1000.0f * float(k + 1);
}

SRealData Quote(int security, int k)
{
    SRealData q{};
    const float last = TickPrice(security, k);
    q.SetTime(kDay + 9 * 3600 + 30 * 60 + uint32_t(3 * k));
    q.Set(REAL_PREVCLOSE, 10.0f + float(security));
    q.Set(REAL_OPEN, 10.0f + float(security));
    q.Set(REAL_HIGH, 11.0f + float(security));
    q.Set(REAL_LOW, 9.0f + float(security));
    q.Set(REAL_LAST, last);
    q.Set(REAL_VOLUME, TickVolume(k));
    q.Set(REAL_AMOUNT, TickVolume(k) * last);
    q.Set(REAL_BIDPRICE1, last - 0.01f);
    q.Set(REAL_ASKPRICE1, last + 0.01f);
    q.Set(REAL_BIDVOL1, 100);
    q.Set(REAL_ASKVOL1, 300);
    return q;
}

// One request a bar reader makes, and what the serial read gave.
struct SExpected {
    std::vector<SHisData> base; // CopyBaseHisData
    std::vector<SHisData> days; // LoadHisData of the day cycle
    std::vector<SHisData> weeks; // BuildCycleData of the week cycle
};

SHisDataRequest RequestOf(uint16_t cycle, uint32_t flags)
{
    SHisDataRequest r;
    r.cycle = cycle;
    r.adjust = flags != 0;
    r.adjustFlags = flags;
    return r; // no today's bars: the realtime update changes them meanwhile
}

class SharedReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        m_list.SetDataFolder(m_dir.Path() + "/Data/");
        m_list.SetDataManagerFactory(&m_factory);
        marketgen::AddDefaultMarkets(m_list, kDay);
        m_market = m_list.GetMarketAt(0);
        m_market->SetClock([] { return int64_t(kDay + 10 * 3600); });
        ASSERT_TRUE(m_market->Init());
        auto* day = dynamic_cast<CHisDataManager*>(m_market->GetDataManager(DATAKIND_DAY));
        ASSERT_NE(day, nullptr);
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2022, 1, 3);
        options.tradingDays = 400;
        options.exRightsChance = 0.02;
        for (int i = 0; i < kSecurities; ++i) {
            CSecurities* s = m_market->CreateSecurity(std::to_string(600000 + i), "测试");
            ASSERT_NE(s, nullptr);
            marketgen::SDayHistory h = marketgen::MakeDayHistory(500 + uint64_t(i), options);
            ASSERT_FALSE(h.exRights.empty());
            ASSERT_EQ(day->WriteRecords(*s, h.bars.data(), int(h.bars.size()), HISWRITE_REPLACE),
                      int(h.bars.size()));
            s->GetExRightsList() = h.exRights;
            m_securities.push_back(s);
        }
        RegisterHisFileBarStore();
    }
    void TearDown() override
    {
        SetHisBarStore(nullptr);
        ClearMirrorSettings();
    }

    // Every request read once on this thread, then every cache dropped so
    // that the readers race to load them again.
    void ReadSerially()
    {
        m_expected.assign(kSecurities, std::vector<SExpected>(kFlagCount));
        for (int s = 0; s < kSecurities; ++s) {
            for (int f = 0; f < kFlagCount; ++f) {
                SExpected& e = m_expected[s][f];
                ASSERT_TRUE(CopyBaseHisData(*m_securities[s], CYCLE_DAY, e.base, kFlags[f]));
                SHisDataList list;
                ASSERT_TRUE(LoadHisData(*m_securities[s], list, RequestOf(CYCLE_DAY, kFlags[f]), false));
                e.days = list.Bars();
                const SHisDataRequest weeks = RequestOf(CYCLE_WEEK, kFlags[f]);
                ASSERT_TRUE(BuildCycleData(*m_securities[s], CYCLE_WEEK, e.weeks, &weeks));
                ASSERT_FALSE(e.base.empty());
            }
            // Forward and backward adjustments really differ from the stored bars.
            ASSERT_FALSE(SameBars(m_expected[s][0].base, m_expected[s][1].base));
            ASSERT_FALSE(SameBars(m_expected[s][0].days, m_expected[s][5].days));
        }
        TrimBarCachesTo(m_list, 0, 0);
        for (CSecurities* s : m_securities)
            ASSERT_TRUE(s->GetBarCache(DATAKIND_DAY)->IsEmpty());
    }

    // Read j of n waits until the update has gone as far through its quotes,
    // so that readers and the update interleave whatever the scheduler does.
    void KeepPaceWithTheUpdate(int j, int n)
    {
        while (m_quotesApplied.load() < j * kQuotes / n && !m_updateDone.load())
            std::this_thread::yield();
    }

    // The bar readers go through the securities together, each asking for
    // another adjustment of the same security at the same time.
    void ReadBars(int t)
    {
        std::vector<SHisData> base, weeks;
        SHisDataList days;
        for (int j = 0; j < kReadsPerThread; ++j) {
            KeepPaceWithTheUpdate(j, kReadsPerThread);
            const int s = (j / kFlagCount) % kSecurities;
            const int f = (t + j) % kFlagCount;
            const SExpected& e = m_expected[s][f];
            CSecurities& security = *m_securities[s];
            std::shared_lock lock(m_market->GetLock());
            const bool gotBase = CopyBaseHisData(security, CYCLE_DAY, base, kFlags[f]);
            const bool gotDays = LoadHisData(security, days, RequestOf(CYCLE_DAY, kFlags[f]), false);
            const SHisDataRequest weekRequest = RequestOf(CYCLE_WEEK, kFlags[f]);
            const bool gotWeeks = BuildCycleData(security, CYCLE_WEEK, weeks, &weekRequest);
            // A security takes its realtime entry with its first record of the
            // day, never by being read: bound once a quote batch is in.
            const bool bound = security.HasRealData() || m_quotesApplied == 0;
            lock.unlock();
            if (!gotBase || !SameBars(base, e.base))
                ++m_badBase;
            if (!gotDays || !SameBars(days.Bars(), e.days))
                ++m_badDays;
            if (!gotWeeks || !SameBars(weeks, e.weeks))
                ++m_badWeeks;
            if (!bound)
                ++m_badQuotes;
        }
    }

    // Every listed tick is the one the update stored at its place, and the
    // quote record agrees with the last of them. The tick readers read the
    // same security at the same time.
    void ReadTicks()
    {
        for (int j = 0; j < kTickReads; ++j) {
            KeepPaceWithTheUpdate(j, kTickReads);
            const int s = (j / 4) % kSecurities;
            CSecurities& security = *m_securities[s];
            std::shared_lock lock(m_market->GetLock());
            const std::vector<STickData*>& ticks = GetTickList(security);
            bool good = ticks.size() <= size_t(kQuotes);
            for (size_t k = 0; good && k < ticks.size(); ++k)
                good = ticks[k]->price == TickPrice(s, int(k)) && ticks[k]->volume == TickVolume(int(k));
            std::vector<SHisData> bars;
            good = good && BuildCycleData(security, CYCLE_TICK, bars, nullptr) && bars.size() == ticks.size();
            if (good && !ticks.empty())
                good = security.HasRealData() && security.GetRealData()->Get(REAL_VOLUME) == ticks.back()->volume;
            lock.unlock();
            if (!good)
                ++m_badTicks;
        }
    }

    // The GUI thread's part: quotes in batches under the lock held
    // exclusively, now and then new ex-rights (the same events) and a trim
    // of every cache.
    void Update()
    {
        for (int k = 0; k < kQuotes; ++k) {
            std::vector<std::pair<CSecurities*, SRealData>> batch;
            for (int s = 0; s < kSecurities; ++s)
                batch.emplace_back(m_securities[s], Quote(s, k));
            if (ApplyRealtimeQuotes(*m_market, batch) != kSecurities)
                ++m_badUpdates;
            ++m_quotesApplied;
            if (k % 10 == 5) {
                std::unique_lock lock(m_market->GetLock());
                for (CSecurities* s : m_securities)
                    ReplaceExRightsList(*s, std::vector<SExRightsData>(s->GetExRightsList()));
            }
            if (k % 10 == 0)
                TrimBarCachesTo(m_list, 0, 0);
        }
        m_updateDone = true;
    }

    TempDir m_dir;
    ScriptedMessageBoxes m_boxes;
    CMarketDataFactory m_factory;
    CSecuritiesList m_list;
    CSecMarket* m_market = nullptr;
    std::vector<CSecurities*> m_securities;
    std::vector<std::vector<SExpected>> m_expected;
    std::atomic<int> m_quotesApplied{0};
    std::atomic<bool> m_updateDone{false};
    std::atomic<int> m_badBase{0}, m_badDays{0}, m_badWeeks{0}, m_badQuotes{0}, m_badTicks{0}, m_badUpdates{0};
};

TEST_F(SharedReadersTest, EveryCopyEqualsTheSerialRead)
{
    SetMirrorSetting(SET_ADJUST_DEFAULT, 1);
    ReadSerially();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] { ReadBars(t); });
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([this] { ReadTicks(); });
    threads.emplace_back([this] { Update(); });
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(m_badBase, 0);
    EXPECT_EQ(m_badDays, 0);
    EXPECT_EQ(m_badWeeks, 0);
    EXPECT_EQ(m_badQuotes, 0);
    EXPECT_EQ(m_badTicks, 0);
    EXPECT_EQ(m_badUpdates, 0);
    // Afterwards every tick of the update is listed.
    for (int s = 0; s < kSecurities; ++s)
        EXPECT_EQ(GetTickList(*m_securities[s]).size(), size_t(kQuotes));
}

} // namespace

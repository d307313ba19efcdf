// The whole-market preload of day bars against the loads it stands in for:
// after it, every security's bars of a cycle and adjustment come out exactly
// as a load of that security alone gives them, from memory, on a market with
// long and short histories, a security without bars and a damaged entry.

#include "StoredBarsFixture.h"

#include "marketdata/HisFileLayout.h"
#include "securities/ExRightsAdjust.h"
#include "securities/history/HisDataList.h"

#include <cstring>
#include <fstream>

namespace {

// Each bar is one calendar day after the last. Prices repeat every 50 bars: with from 10, bar 49
// opens at 59 and bar 50 at 10 again. Volume and amount keep rising with i, so two bars with equal
// prices still differ and a shifted or swapped bar shows up in a comparison.
std::vector<SHisData> Days(int count, float from)
{
    std::vector<SHisData> bars(size_t(count), SHisData{});
    for (int i = 0; i < count; ++i) {
        bars[size_t(i)].time = marketgen::ChinaDay(2012, 1, 2) + 8 * 3600 + uint32_t(i) * 86400;
        bars[size_t(i)].open = bars[size_t(i)].high = bars[size_t(i)].low = from + float(i % 50);
        bars[size_t(i)].close = from + float(i % 50) + 0.5f;
        // Comes after the close is set at half a point above the open, so that the high ends above
        // it.
        bars[size_t(i)].high += 1;
        bars[size_t(i)].volume = float(1000 + i);
        bars[size_t(i)].amount = float(100000 + i);
    }
    return bars;
}

// A failed fill is recorded as a test failure but does not stop the test; the caller then compares
// whatever the list holds.
std::vector<SHisData> Load(CSecurities& security, uint16_t cycle, const SHisDataRequest* request)
{
    SHisDataList list;
    EXPECT_TRUE(FillHisDataList(security, cycle, list, request));
    return list.Bars();
}

bool Same(const std::vector<SHisData>& a, const std::vector<SHisData>& b)
{
    // The empty check comes first because data() of an empty vector may be null, which memcmp must
    // not be given even for zero bytes.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SHisData)) == 0);
}

} // namespace

class HisPreloadTest : public StoredBarsFixture {
protected:
    // The base fixture must be set up first, since the securities are created on its market. A
    // security's index in m_securities is the last digit of its code.
    void SetUp() override
    {
        StoredBarsFixture::SetUp();
        for (const char* code : {"600000", "600001", "600002", "600003", "600004"})
            m_securities.push_back(m_market->CreateSecurity(code, std::string("测试") + code));
        StoreDays(*m_securities[0], Days(3000, 10));
        StoreDays(*m_securities[1], Days(10, 20));
        // 600002 has no bars at all.
        StoreDays(*m_securities[3], Days(700, 30));
        StoreDays(*m_securities[4], Days(50, 40));
        // Both events fall inside the stored days, near bar 1155 of 3000 here and bar 151 of 700
        // below, so there are bars on either side and adjusting in either direction has some to
        // change.
        ASSERT_TRUE(AddExRights(*m_securities[0], {marketgen::ChinaDay(2015, 3, 2), 0.5f, 0, 0, 0.2f}, false));
        ASSERT_TRUE(AddExRights(*m_securities[3], {marketgen::ChinaDay(2012, 6, 1), 0, 0, 0, 1.0f}, false));
        // 600004's entry claims more bars than an entry holds.
        DamageDayEntry("600004");
    }
    CHisDataManager& Day() { return *dynamic_cast<CHisDataManager*>(m_market->GetDataManager(DATAKIND_DAY)); }
    void DropCaches() { DropDayCaches(m_securities); }

    std::vector<CSecurities*> m_securities;
};

TEST_F(HisPreloadTest, PreloadedBarsAreTheBarsEachLoadReadsAlone)
{
    SHisDataRequest forward;
    forward.adjust = 1;
    forward.adjustFlags = EXRIGHTS_ADJUST | EXRIGHTS_PROPORTIONAL;
    SHisDataRequest backward;
    backward.adjust = 1;
    backward.adjustFlags = EXRIGHTS_ADJUST | EXRIGHTS_BACKWARD;
    SHisDataRequest plain;
    struct Case {
        const char* what;
        uint16_t cycle;
        const SHisDataRequest* request;
    } cases[] = {
        {"day bars adjusted forward", CYCLE_DAY, &forward},
        {"week bars adjusted backward", CYCLE_WEEK, &backward},
        {"month bars as stored", CYCLE_MONTH, &plain},
        {"day bars by the settings", CYCLE_DAY, nullptr},
    };
    // The caches are dropped twice: first so that the reference loads start from the file, then so
    // that those loads leave nothing behind for the preload to lean on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropCaches();
        std::vector<std::vector<SHisData>> alone;
        for (CSecurities* s : m_securities)
            alone.push_back(Load(*s, c.cycle, c.request));
        // Without this, empty results on both sides would compare equal and pass. Month bars are
        // the tightest case, about 99 for 3000 days.
        ASSERT_GT(alone[0].size(), 50u);
        DropCaches();
        PreloadHisData(m_securities, c.cycle, c.request);
        // From memory now: the file is not there to read.
        Day().Close();
        for (size_t i = 0; i < m_securities.size(); ++i)
            EXPECT_TRUE(Same(Load(*m_securities[i], c.cycle, c.request), alone[i])) << m_securities[i]->GetCode();
        // The next case reads its reference bars from the file again.
        ASSERT_TRUE(Day().Open());
    }
}

TEST_F(HisPreloadTest, ACachedFormIsNeitherReadAgainNorReplaced)
{
    SHisDataRequest forward;
    forward.adjust = 1;
    forward.adjustFlags = EXRIGHTS_ADJUST;
    DropCaches();
    // Only the first security is cached here, so the preload meets one cached form among uncached
    // ones.
    const BarSnapshot before = LoadBaseHisData(*m_securities[0], CYCLE_DAY, EXRIGHTS_ADJUST);
    ASSERT_TRUE(before);
    PreloadHisData(m_securities, CYCLE_DAY, &forward);
    EXPECT_EQ(m_securities[0]->GetBarCache(DATAKIND_DAY)->Find(EXRIGHTS_ADJUST), before);
    // 600003 had nothing cached, so finding its form shows that the preload did its work; a
    // preload doing nothing would pass the check above.
    EXPECT_TRUE(m_securities[3]->GetBarCache(DATAKIND_DAY)->Find(EXRIGHTS_ADJUST));
}

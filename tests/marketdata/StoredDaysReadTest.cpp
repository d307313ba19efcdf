// The days of a range read from the history file where they lie against the
// whole history loaded, adjusted and cut: the same bars to the byte, for
// ranges before, across and after ex-rights events and block boundaries,
// every forward adjustment, a security without bars and a damaged entry;
// nothing is cached by the read, and bars out of time order are left to the
// whole load.

#include "StoredBarsFixture.h"

#include "marketdata/HisFileLayout.h"
#include "platform/core/ChinaTime.h"
#include "securities/ExRightsAdjust.h"
#include "securities/FieldText.h"
#include "securities/history/StoredDaysRead.h"
#include "tests/support/marketgen/TestMarket.h"

#include <cstring>
#include <fstream>

namespace {

uint32_t RangeDayTime(int i)
{
    return marketgen::ChinaDay(2012, 1, 2) + 8 * 3600 + uint32_t(i) * 86400;
}

std::vector<SHisData> RangeDays(int count, float from)
{
    std::vector<SHisData> bars(size_t(count), SHisData{});
    for (int i = 0; i < count; ++i) {
        SHisData& b = bars[size_t(i)];
        b.time = RangeDayTime(i);
        b.open = b.low = from + float(i % 50) * 0.37f;
        b.close = b.open + 0.25f;
        b.high = b.open + 1;
        b.volume = float(1000 + i);
        b.amount = b.volume * b.close * 100;
    }
    return bars;
}

bool SameRangeBars(const std::vector<SHisData>& a, const std::vector<SHisData>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SHisData)) == 0);
}

// The whole history's form of the flags, cut to the days.
std::vector<SHisData> WholeCut(CSecurities& security, uint32_t flags, int64_t first, int64_t last)
{
    const BarSnapshot whole = LoadBaseHisData(security, CYCLE_DAY, flags);
    EXPECT_TRUE(whole);
    if (!whole)
        return {};
    const SDayBarSpan part = DayBarsOfDays(*whole, first, last);
    return std::vector<SHisData>(whole->begin() + ptrdiff_t(part.first), whole->begin() + ptrdiff_t(part.end));
}

} // namespace

class StoredDaysReadTest : public StoredBarsFixture {
protected:
    void SetUp() override
    {
        StoredBarsFixture::SetUp();
        for (const char* code : {"600000", "600001", "600002", "600003"})
            m_securities.push_back(m_market->CreateSecurity(code, std::string("测试") + code));
        // Over two blocks of 1,280 bars, with events before every bar, inside
        // (one at a block's edge), on its last bar's day and after it.
        StoreDays(*m_securities[0], RangeDays(3000, 10));
        for (const SExRightsData& e : {SExRightsData{marketgen::ChinaDay(2011, 3, 1), 0.1f, 0, 0, 0.3f},
                                       SExRightsData{ChinaDayStart(400), 0.5f, 0, 0, 0.2f},
                                       SExRightsData{ChinaDayStart(1280), 0, 0.3f, 4.5f, 0.1f},
                                       SExRightsData{ChinaDayStart(2999), 0.2f, 0, 0, 0.05f},
                                       SExRightsData{ChinaDayStart(3100), 1.0f, 0, 0, 0}})
            ASSERT_TRUE(AddExRights(*m_securities[0], e, false));
        StoreDays(*m_securities[1], RangeDays(10, 20));
        ASSERT_TRUE(AddExRights(*m_securities[1], {ChinaDayStart(5), 0, 0, 0, 1.0f}, false));
        // 600002 has no bars at all; 600003's entry claims more bars than an entry holds.
        StoreDays(*m_securities[3], RangeDays(50, 40));
        DamageDayEntry("600003");
    }
    static uint32_t ChinaDayStart(int i) { return RangeDayTime(i) - 8 * 3600; }
    static int64_t Day(int i) { return ChinaDayNumber(RangeDayTime(i)); }
    void DropCaches() { DropDayCaches(m_securities); }

    std::vector<CSecurities*> m_securities;
};

TEST_F(StoredDaysReadTest, TheDaysReadInPlaceAreTheWholeHistoryAdjustedAndCut)
{
    const struct Range {
        const char* what;
        int64_t first, last;
    } ranges[] = {
        {"every bar and more", Day(-10), Day(4000)},
        {"across two events and a block's edge", Day(300), Day(1500)},
        {"one day, an event's", Day(1280), Day(1280)},
        {"the last year, to an event on the last bar", Day(2635), Day(2999)},
        {"from the first bar", Day(0), Day(7)},
        {"before every bar", Day(-30), Day(-20)},
        {"after every bar", Day(5000), Day(5010)},
    };
    const uint32_t flagsCases[] = {0,
                                   EXRIGHTS_ADJUST,
                                   EXRIGHTS_ADJUST | EXRIGHTS_PROPORTIONAL,
                                   EXRIGHTS_ADJUST | EXRIGHTS_VOLUME,
                                   EXRIGHTS_ADJUST | EXRIGHTS_PROPORTIONAL | EXRIGHTS_VOLUME};
    int compared = 0;
    for (const Range& r : ranges)
        for (uint32_t flags : flagsCases)
            for (CSecurities* s : m_securities) {
                SCOPED_TRACE(testing::Message() << r.what << ", flags " << flags << ", " << s->GetCode());
                DropCaches();
                const std::vector<SHisData> expected = WholeCut(*s, flags, r.first, r.last);
                DropCaches();
                std::vector<SHisData> read;
                ASSERT_TRUE(ReadDayBarsOfDays(*s, flags, true, r.first, r.last, read));
                EXPECT_TRUE(SameRangeBars(read, expected)) << read.size() << " bars against " << expected.size();
                EXPECT_FALSE(s->GetBarCache(DATAKIND_DAY)->Any()) << "the read cached bars";
                compared += !expected.empty();
            }
    // Every range of the two securities with bars had some.
    EXPECT_EQ(compared, 7 * 5 * 2);
}

TEST_F(StoredDaysReadTest, ACachedStoredFormIsReadInsteadOfTheFile)
{
    CSecurities& s = *m_securities[0];
    const std::vector<SHisData> expected = WholeCut(s, EXRIGHTS_ADJUST, Day(300), Day(1500));
    DropCaches();
    ASSERT_TRUE(LoadBaseHisData(s, CYCLE_DAY, 0));
    CHisDataManager& day = *dynamic_cast<CHisDataManager*>(m_market->GetDataManager(DATAKIND_DAY));
    day.Close();
    std::vector<SHisData> read;
    ASSERT_TRUE(ReadDayBarsOfDays(s, EXRIGHTS_ADJUST, true, Day(300), Day(1500), read));
    EXPECT_TRUE(SameRangeBars(read, expected));
    ASSERT_TRUE(day.Open());
}

TEST(StoredDaysRead, BarsOutOfOrderOrAnotherAdjustmentAreLeftToTheWholeLoad)
{
    marketgen::CTestMarket market{{.installBarStore = true}};
    CSecurities* s = market.Add("SH600000", "浦发银行");
    ASSERT_NE(s, nullptr);
    std::vector<SHisData> bars = RangeDays(40, 10);
    market.bars.SetBars(*s, DATAKIND_DAY, bars);
    std::vector<SHisData> read;
    const int64_t first = ChinaDayNumber(RangeDayTime(10)), last = ChinaDayNumber(RangeDayTime(20));
    ASSERT_TRUE(ReadDayBarsOfDays(*s, EXRIGHTS_ADJUST, true, first, last, read));
    EXPECT_EQ(read.size(), 12u);
    struct Case {
        const char* what;
        int swapA, swapB; // bars swapped in the store (-1: none)
        uint32_t flags;
    } cases[] = {
        {"two bars of the range swapped", 12, 13, EXRIGHTS_ADJUST},
        {"the last bar swapped into the range", 15, 39, EXRIGHTS_ADJUST},
        {"backward", -1, -1, EXRIGHTS_ADJUST | EXRIGHTS_BACKWARD},
        {"alternating", -1, -1, EXRIGHTS_ADJUST | EXRIGHTS_ALTERNATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SHisData> stored = bars;
        if (c.swapA >= 0)
            std::swap(stored[size_t(c.swapA)], stored[size_t(c.swapB)]);
        market.bars.SetBars(*s, DATAKIND_DAY, stored);
        EXPECT_FALSE(ReadDayBarsOfDays(*s, c.flags, true, first, last, read));
    }
}

// Two bars on one day (in time order) break the reckoning of at most one
// bar a day that the search starts from: it still finds the bounds the
// whole history's cut has.
TEST(StoredDaysRead, BarsSharingADayAreCutAsTheWholeIsCut)
{
    marketgen::CTestMarket market{{.installBarStore = true}};
    CSecurities* s = market.Add("SH600000", "浦发银行");
    ASSERT_NE(s, nullptr);
    std::vector<SHisData> bars = RangeDays(60, 10);
    // Days 30 to 59 each get a second bar, an hour later.
    for (int i = 59; i >= 30; --i) {
        SHisData twin = bars[size_t(i)];
        twin.time += 3600;
        twin.close += 0.5f;
        bars.insert(bars.begin() + i + 1, twin);
    }
    market.bars.SetBars(*s, DATAKIND_DAY, bars);
    ASSERT_TRUE(AddExRights(*s, {marketgen::ChinaDay(2012, 1, 2) + 45 * 86400, 0.2f, 0, 0, 0.1f}, false));
    const auto day = [](int i) { return ChinaDayNumber(RangeDayTime(i)); };
    for (const auto& [first, last] : {std::pair{day(40), day(59)}, std::pair{day(31), day(50)},
                                      std::pair{day(20), day(35)}, std::pair{day(59), day(59)}}) {
        SCOPED_TRACE(testing::Message() << "days " << first - day(0) << ".." << last - day(0));
        s->GetBarCache(DATAKIND_DAY)->Clear();
        const std::vector<SHisData> expected = WholeCut(*s, EXRIGHTS_ADJUST, first, last);
        s->GetBarCache(DATAKIND_DAY)->Clear();
        std::vector<SHisData> read;
        ASSERT_TRUE(ReadDayBarsOfDays(*s, EXRIGHTS_ADJUST, true, first, last, read));
        EXPECT_TRUE(SameRangeBars(read, expected)) << read.size() << " bars against " << expected.size();
    }
}

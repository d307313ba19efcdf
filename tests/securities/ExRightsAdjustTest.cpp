// Ex-rights adjustment: a table of the cases of each mode, with the expected
// prices worked out by hand from m = 1 + b + r, c = p * r - d and
// R = C * m / (C + c); the flags made from the settings; and the event list
// edits, which must reach the file and invalidate the adjusted caches.

#include "foundation/util/DataCycle.h"
#include "foundation/util/SettingMirror.h"
#include "securities/ExRightsAdjust.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using marketgen::ChinaDay;

// Day d of June 2010 (1 = Tuesday), stamped 08:00 as day bars are.
uint32_t June(int d)
{
    return ChinaDay(2010, 6, d) + 28800;
}

// High and low come from open and close alone, and the amount is the volume times the mean of the
// two times 100: a volume of 1000 at 10 gives 1,000,000. The expected amounts in the table are
// worked out the same way.
SHisData Flat(uint32_t t, float open, float close, float volume = 1000)
{
    SHisData b;
    b.time = t;
    b.open = open;
    b.close = close;
    b.high = std::max(open, close);
    b.low = std::min(open, close);
    b.volume = volume;
    b.amount = volume * (open + close) / 2 * 100;
    return b;
}

SExRightsData Event(uint32_t date, float bonus, float rights, float price, float dividend)
{
    return SExRightsData{date, bonus, rights, price, dividend};
}

// One row of the adjustment table. The vectors of closes, opens and expected values run in
// parallel by bar index, so each non-empty one needs as many elements as closes.
struct SAdjustCase {
    const char* name;
    // The bits are those checked in FlagsFromTheSettings: 2 switches adjustment on, 4 is backward,
    // 8 proportional, 16 restates volume and 32 alternates.
    uint32_t flags;
    std::vector<SExRightsData> events;
    std::vector<float> closes;   // input closes (open = close unless opens given)
    std::vector<float> opens;    // empty: as the closes
    std::vector<float> expected; // expected closes
    std::vector<float> expectedVolumes; // empty: unchecked
    std::vector<float> expectedAmounts; // empty: unchecked
};

// Bar i falls on June i + 1, so an event on June(3) takes effect from index 2 and the bars at 0
// and 1 are the ones before it.
std::vector<SHisData> MakeBars(const SAdjustCase& c)
{
    std::vector<SHisData> bars;
    for (size_t i = 0; i < c.closes.size(); ++i) {
        const float open = c.opens.empty() ? c.closes[i] : c.opens[i];
        bars.push_back(Flat(June(static_cast<int>(i) + 1), open, c.closes[i]));
    }
    return bars;
}

TEST(ExRightsAdjustTest, CasesAgreeWithWorkedFactors)
{
    // This is the reciprocal of R: (10 - 0.5) / 10 = 0.95. Forward rows multiply the earlier
    // closes by it, while the backward row divides the later ones, so 9.5 / 0.95 comes back to 10.
    const float kRatio = (10 - 0.5f) / 10; // R = C * m / (C + c) with C 10, m 1, c -0.5
    // Worked rows: for the rights issue m is 1.3 and c is 0.3 * 5 = 1.5, so 10 becomes 11.5 / 1.3,
    // about 8.846. With two bonuses the first bar goes 10, 5, 2.5. In the alternating row the
    // closes 10 5 5 4 4 2 first become 10 10 10 9 9 7 (later bars up 5), then 9 9 9 9 9 7 (earlier
    // bars down 1), then nine throughout (last bar up 2).
    const SAdjustCase cases[] = {
        {"bonus 10 for 10 forward halves earlier prices", 2, {Event(June(3), 1, 0, 0, 0)},
         {10, 10, 10, 10}, {}, {5, 5, 10, 10}, {1000, 1000, 1000, 1000}, {}},
        {"bonus with volume restated doubles volumes, amount follows", 2 | 16, {Event(June(3), 1, 0, 0, 0)},
         {10, 10, 10, 10}, {}, {5, 5, 10, 10}, {2000, 2000, 1000, 1000},
         {2000 * 5 * 100.0f, 2000 * 5 * 100.0f, 1000 * 10 * 100.0f, 1000 * 10 * 100.0f}},
        {"dividend by difference lowers by 0.5", 2, {Event(June(3), 0, 0, 0, 0.5f)},
         {8, 10, 10, 10}, {}, {7.5f, 9.5f, 10, 10}, {}, {}},
        {"dividend proportional scales by (C - 0.5) / C", 2 | 8, {Event(June(3), 0, 0, 0, 0.5f)},
         {8, 10, 10, 10}, {}, {8 * kRatio, 10 * kRatio, 10, 10}, {}, {}},
        {"rights issue 3 for 10 at 5 by difference", 2, {Event(June(3), 0, 0.3f, 5, 0)},
         {10, 10, 10}, {}, {(10 + 1.5f) / 1.3f, (10 + 1.5f) / 1.3f, 10}, {}, {}},
        {"event after the last bar changes nothing", 2, {Event(June(9), 1, 0, 0, 0)},
         {10, 10, 10}, {}, {10, 10, 10}, {}, {}},
        {"event after only the first bar restates it", 2, {Event(June(2), 1, 0, 0, 0)},
         {10, 10, 10}, {}, {5, 10, 10}, {}, {}},
        {"event on the first bar's day changes nothing", 2, {Event(June(1), 1, 0, 0, 0)},
         {10, 10, 10}, {}, {10, 10, 10}, {}, {}},
        {"two events restate the oldest bars twice", 2, {Event(June(2), 1, 0, 0, 0), Event(June(4), 1, 0, 0, 0)},
         {10, 10, 10, 10}, {}, {2.5f, 5, 5, 10}, {}, {}},
        {"backward keeps the first bars and raises the later", 2 | 4, {Event(June(3), 1, 0, 0, 0)},
         {10, 10, 10, 10}, {}, {10, 10, 20, 20}, {1000, 1000, 1000, 1000},
         {1000 * 10 * 100.0f, 1000 * 10 * 100.0f, 20 * 1000 * 100.0f, 20 * 1000 * 100.0f}},
        {"backward by difference of a dividend", 2 | 4, {Event(June(3), 0, 0, 0, 0.5f)},
         {10, 10, 9.5f}, {}, {10, 10, 10}, {}, {}},
        {"backward proportional", 2 | 4 | 8, {Event(June(3), 0, 0, 0, 0.5f)},
         {10, 10, 9.5f}, {}, {10, 10, 9.5f / kRatio}, {}, {}},
        // Gaps of 5, then 1 (after the first shift), then 2: up, down, up.
        {"alternating with three events", 2 | 32,
         {Event(June(2), 1, 0, 0, 0), Event(June(4), 0, 0, 0, 1), Event(June(6), 1, 0, 0, 0)},
         {10, 5, 5, 4, 4, 2}, {10, 5, 5, 4, 4, 2}, {9, 9, 9, 9, 9, 9}, {}, {}},
        {"flags 0 adjust nothing", 0, {Event(June(2), 1, 0, 0, 0)}, {10, 10}, {}, {10, 10}, {}, {}},
    };
    for (const SAdjustCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SHisData> bars = MakeBars(c);
        // The bars are changed in place, so each row gets its own freshly made vector and no case
        // sees the result of another.
        AdjustExRightsBars(c.events, 100, CYCLE_DAY, bars, c.flags);
        // This must stop the test on a mismatch, because the loop below indexes c.expected by the
        // bar count.
        ASSERT_EQ(bars.size(), c.expected.size());
        for (size_t i = 0; i < bars.size(); ++i) {
            EXPECT_NEAR(bars[i].close, c.expected[i], 1e-4) << "bar " << i;
            if (!c.expectedVolumes.empty())
                EXPECT_NEAR(bars[i].volume, c.expectedVolumes[i], 1e-2) << "bar " << i;
            // The tolerance is relative here: amounts reach 2,000,000, where neighbouring floats
            // lie more than 0.1 apart, so the fixed 1e-4 used for prices could not be kept.
            if (!c.expectedAmounts.empty())
                EXPECT_NEAR(bars[i].amount, c.expectedAmounts[i], c.expectedAmounts[i] * 1e-5) << "bar " << i;
        }
    }
}

// The event is stamped at midnight of June 2, and the two bars of June 1 lie before it. The
// reference close is that of 09:40 on June 1, and both of that day's bars halve from 10 to 5,
// while the bars from 09:35 on June 2 stay.
TEST(ExRightsAdjustTest, ForwardOnMinuteBarsUsesTheLastBarBeforeTheDay)
{
    std::vector<SHisData> bars;
    for (int d : {1, 2})
        for (int m : {35, 40})
            bars.push_back(Flat(marketgen::ChinaTimeOf(2010, 6, d, 9, m), 10, 10));
    AdjustExRightsBars({Event(ChinaDay(2010, 6, 2), 1, 0, 0, 0)}, 100, CYCLE_MIN5, bars, 2);
    EXPECT_FLOAT_EQ(bars[0].close, 5);
    EXPECT_FLOAT_EQ(bars[1].close, 5);
    EXPECT_FLOAT_EQ(bars[2].close, 10);
    EXPECT_FLOAT_EQ(bars[3].close, 10);
}

TEST(ExRightsAdjustTest, FlagsFromTheSettings)
{
    // The first row has every other setting on but the default off, and still expects 0: the
    // default setting gates all the other bits. The fourth row is 2 | 4 = 6.
    struct Row {
        float deflt, backward, volume, proportional, alternate;
        uint32_t flags;
    } rows[] = {
        {0, 1, 1, 1, 1, 0},  {1, 0, 0, 0, 0, 2},       {1, 0, 1, 1, 0, 2 | 16 | 8},
        {1, 1, 0, 0, 0, 6},  {1, 0, 0, 0, 1, 2 | 32},  {1, 1, 1, 1, 1, 2 | 4 | 8 | 16 | 32},
    };
    for (const Row& r : rows) {
        SetMirrorSetting(SET_ADJUST_DEFAULT, r.deflt);
        SetMirrorSetting(SET_ADJUST_BACKWARD, r.backward);
        SetMirrorSetting(SET_ADJUST_VOLUME, r.volume);
        SetMirrorSetting(SET_ADJUST_PROPORTIONAL, r.proportional);
        SetMirrorSetting(SET_ADJUST_ALTERNATE, r.alternate);
        EXPECT_EQ(GetExRightsAdjustFlags(), r.flags);
        // The comparison is by value, so the function has to return the bit itself, 32, for an
        // alternating row; a plain true would compare as 1 and fail. For the first row it must be
        // 0 although the alternate setting is 1.
        EXPECT_EQ(IsAlternateExRightsAdjust(), r.flags & 32);
    }
    // Settings outlive the loop, so they are cleared to keep the last row from reaching tests that
    // run later in the same process.
    ClearMirrorSettings();
}

class ExRightsListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sec = market.Add("SH600000", "浦发银行");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use sec
        // without a check of their own.
        ASSERT_NE(sec, nullptr);
        // The mark starts cleared, so finding it set later proves that the edit under test set it.
        sec->SetDataModified(DATAKIND_EXRIGHTS, false);
    }
    // Puts a form of one bar into the security's cache of a kind.
    void Cache(uint16_t kind, uint32_t key)
    {
        // The key is the adjustment flags: 0 stands for the stored bars and 2 for the
        // forward-adjusted form. The maker ignores its snapshot argument, since only the presence
        // of the entry matters here.
        sec->GetBarCache(kind)->GetOrMake(key, [](const BarSnapshot&) {
            return std::make_shared<const std::vector<SHisData>>(1, Flat(June(1), 10, 10));
        });
    }
    marketgen::CTestMarket market;
    CSecurities* sec = nullptr;
};

// Follows the list through an add, an insert before it, a refused duplicate, a replacement, a
// failed removal and a real one. An edit that takes effect must set the modified mark, and one
// that is refused must leave mark and list alone.
TEST_F(ExRightsListTest, EditsMarkModifiedAndInvalidateCaches)
{
    Cache(DATAKIND_DAY, 0);
    Cache(DATAKIND_DAY, 2);
    Cache(DATAKIND_MIN1, 2);
    // Something has to be published first, otherwise the later check that the previous closes are
    // not built could hold without the edit having withdrawn them.
    sec->PublishPrevCloses(std::make_shared<const std::vector<float>>());

    ASSERT_TRUE(AddExRights(*sec, Event(June(8), 1, 0, 0, 0), false));
    EXPECT_TRUE(sec->IsDataModified(DATAKIND_EXRIGHTS));
    // The adjusted forms go, the stored bars stay.
    EXPECT_EQ(sec->GetBarCache(DATAKIND_DAY)->Find(2), nullptr);
    EXPECT_EQ(sec->GetBarCache(DATAKIND_MIN1)->Find(2), nullptr);
    EXPECT_NE(sec->GetBarCache(DATAKIND_DAY)->Find(0), nullptr);
    EXPECT_FALSE(sec->ArePrevClosesBuilt());

    // June 2 is added after June 8 but must come to stand at index 0, so insertion goes by date
    // and not by order of arrival.
    ASSERT_TRUE(AddExRights(*sec, Event(June(2), 0, 0, 0, 0.1f), false));
    ASSERT_EQ(sec->GetExRightsList().size(), 2u);
    EXPECT_EQ(sec->GetExRightsList()[0].time, June(2)); // kept in date order

    // A second record on an existing day: refused without replace, kept list.
    sec->SetDataModified(DATAKIND_EXRIGHTS, false);
    // The stamp is an hour later than the stored one but on the same day, which shows that records
    // are matched by day. The stored bonus must stay 1, and the mark just cleared must stay clear.
    EXPECT_FALSE(AddExRights(*sec, Event(June(8) + 3600, 2, 0, 0, 0), false));
    EXPECT_FALSE(sec->IsDataModified(DATAKIND_EXRIGHTS));
    EXPECT_FLOAT_EQ(sec->GetExRightsList()[1].bonus, 1);
    EXPECT_TRUE(AddExRights(*sec, Event(June(8), 2, 0, 0, 0), true));
    EXPECT_FLOAT_EQ(sec->GetExRightsList()[1].bonus, 2);
    EXPECT_TRUE(sec->IsDataModified(DATAKIND_EXRIGHTS));

    sec->SetDataModified(DATAKIND_EXRIGHTS, false);
    // The first edit dropped this form, so it is put back before checking that a removal that
    // finds nothing leaves it cached.
    Cache(DATAKIND_DAY, 2);
    EXPECT_FALSE(RemoveExRights(*sec, June(9)));
    EXPECT_FALSE(sec->IsDataModified(DATAKIND_EXRIGHTS));
    EXPECT_NE(sec->GetBarCache(DATAKIND_DAY)->Find(2), nullptr);
    // Two hours past the stored stamp still means the same day, so the June 2 record goes and only
    // June 8 is left.
    EXPECT_TRUE(RemoveExRights(*sec, June(2) + 7200));
    EXPECT_EQ(sec->GetExRightsList().size(), 1u);
    EXPECT_TRUE(sec->IsDataModified(DATAKIND_EXRIGHTS));
    EXPECT_EQ(sec->GetBarCache(DATAKIND_DAY)->Find(2), nullptr);
}

// The list holds one close per event, in the order of the events: the close of the last bar before
// the event's day, or 0 when no bar reaches that day. The event of June 2 therefore gets 10, and
// that of June 9 gets 0.
TEST_F(ExRightsListTest, PreviousClosesAreRebuiltAfterAnEdit)
{
    std::vector<SHisData> days = {Flat(June(1), 10, 10), Flat(June(2), 11, 11), Flat(June(3), 12, 12)};
    AddExRights(*sec, Event(June(2), 1, 0, 0, 0), false);
    AddExRights(*sec, Event(June(9), 1, 0, 0, 0), false);
    BuildExRightsPrevCloses(*sec, days);
    const auto closes = sec->GetPrevCloses();
    ASSERT_NE(closes, nullptr);
    ASSERT_EQ(closes->size(), 2u);
    EXPECT_FLOAT_EQ((*closes)[0], 10);
    EXPECT_FLOAT_EQ((*closes)[1], 0); // every bar lies before the date

    // Built once: other day bars change nothing until the events change.
    BuildExRightsPrevCloses(*sec, {Flat(June(1), 20, 20), Flat(June(2), 21, 21)});
    // This compares the pointers, not the contents: the second call must keep the published list
    // itself although its bars would give 20.
    EXPECT_EQ(sec->GetPrevCloses(), closes);

    // The new event sorts between the two others, so its close, the 11 of June 2, is expected at
    // index 1 and the 0 of June 9 moves to index 2.
    AddExRights(*sec, Event(June(3), 0, 0, 0, 0.5f), false);
    BuildExRightsPrevCloses(*sec, days);
    const auto rebuilt = sec->GetPrevCloses();
    ASSERT_EQ(rebuilt->size(), 3u);
    EXPECT_FLOAT_EQ((*rebuilt)[1], 11);
    EXPECT_EQ(closes->size(), 2u); // a reader's snapshot stays as it was
}

} // namespace

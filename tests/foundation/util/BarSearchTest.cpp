#include "foundation/util/BarSearch.h"

#include "platform/core/ChinaTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

int64_t BarTime(int y, int mo, int d, int h = 0, int mi = 0) { return FromChinaTime(y, mo, d, h, mi); }

// Day bars of Monday 2024-05-13 to Friday 2024-05-24, labelled 15:00.
class DayBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int d : {13, 14, 15, 16, 17, 20, 21, 22, 23, 24}) {
            SHisData bar;
            bar.time = static_cast<uint32_t>(BarTime(2024, 5, d, 15));
            bar.close = static_cast<float>(d);
            bars.push_back(bar);
        }
        for (auto& b : bars)
            pointers.push_back(&b);
    }
    int Find(int64_t time, bool exact, bool before)
    {
        return FindRecordByTime(CYCLE_DAY, bars.data(), sizeof(SHisData), static_cast<int>(bars.size()), time, exact,
                                before);
    }
    std::vector<SHisData> bars;
    std::vector<SHisData*> pointers;
};

TEST_F(DayBars, BothEnds)
{
    const int last = static_cast<int>(bars.size()) - 1;
    // In the first and the last bar.
    EXPECT_EQ(Find(BarTime(2024, 5, 13, 9, 45), true, false), 0);
    EXPECT_EQ(Find(BarTime(2024, 5, 24, 23, 0), true, true), last);
    // Before the first bar.
    EXPECT_EQ(Find(BarTime(2024, 5, 10, 10), false, false), 0);
    EXPECT_EQ(Find(BarTime(2024, 5, 10, 10), false, true), -1);
    EXPECT_EQ(Find(BarTime(2024, 5, 10, 10), true, false), -1);
    // After the last bar.
    EXPECT_EQ(Find(BarTime(2024, 5, 27, 10), false, true), last);
    EXPECT_EQ(Find(BarTime(2024, 5, 27, 10), false, false), -1);
    EXPECT_EQ(Find(BarTime(2024, 5, 27, 10), true, true), -1);
}

TEST_F(DayBars, BetweenRecords)
{
    const int64_t saturday = BarTime(2024, 5, 18, 12);
    EXPECT_EQ(Find(saturday, false, true), 4);  // Friday 17th
    EXPECT_EQ(Find(saturday, false, false), 5); // Monday 20th
    EXPECT_EQ(Find(saturday, true, false), -1);
    EXPECT_EQ(Find(BarTime(2024, 5, 21, 8, 0), true, false), 6);
}

TEST_F(DayBars, AllSearchesAgree)
{
    // Every hour over the span and beyond, with every flag combination: the
    // binary searches and the linear walk give the same record.
    for (int64_t t = BarTime(2024, 5, 11); t < BarTime(2024, 5, 27); t += 3600) {
        for (int flags = 0; flags < 4; ++flags) {
            bool exact = flags & 1, before = flags & 2;
            int binary = Find(t, exact, before);
            EXPECT_EQ(FindRecordPtrByTime(CYCLE_DAY, &pointers, t, exact, before), binary) << t;
            EXPECT_EQ(FindBarByTime(CYCLE_DAY, bars, t, exact, before), binary) << t << " flags " << flags;
        }
    }
}

TEST(FindRecordByTime, EmptyAndNullLists)
{
    std::vector<SHisData> none;
    EXPECT_EQ(FindRecordByTime(CYCLE_DAY, none.data(), sizeof(SHisData), 0, BarTime(2024, 1, 2), false, false), -1);
    EXPECT_EQ(FindRecordPtrByTime<SHisData*>(CYCLE_DAY, nullptr, BarTime(2024, 1, 2), false, false), -1);
    EXPECT_EQ(FindBarByTime(CYCLE_DAY, none, BarTime(2024, 1, 2), false, true), -1);
}

TEST(FindRecordByTime, OtherRecordSizesAndMinuteBars)
{
    // A 12-byte record that begins with its u32 time, one per minute from 09:31.
    struct Tick {
        uint32_t time;
        float price;
        float volume;
    };
    std::vector<Tick> ticks;
    for (int m = 31; m < 60; ++m)
        ticks.push_back({static_cast<uint32_t>(BarTime(2024, 5, 17, 9, m)), 1.0f, 2.0f});
    int n = static_cast<int>(ticks.size());
    // 09:40:30 falls into the bar labelled 09:40.
    EXPECT_EQ(FindRecordByTime(CYCLE_MIN1, ticks.data(), sizeof(Tick), n, BarTime(2024, 5, 17, 9, 40) + 30, true, false), 9);
    EXPECT_EQ(FindRecordByTime(CYCLE_MIN1, ticks.data(), sizeof(Tick), n, BarTime(2024, 5, 17, 9, 59), false, true), n - 1);
    EXPECT_EQ(FindRecordByTime(CYCLE_MIN1, ticks.data(), 2, n, BarTime(2024, 5, 17, 9, 40), true, false), -1);
}

// Time-ordered lists with runs of equal times (several ticks in a second,
// several records in one bar of the period): the search from the end gives
// the very index of the binary search over the whole list, for every time
// around and between the records and every flag combination.
TEST(FindRecordByTimeFromEnd, PicksWhatTheWholeSearchPicks)
{
    std::mt19937 random(7);
    const int64_t start = BarTime(2024, 5, 17, 9, 30);
    for (DataCycle cycle : {CYCLE_TICK, CYCLE_MIN1, CYCLE_MIN5, CYCLE_DAY}) {
        for (int count : {1, 2, 3, 5, 17, 64, 200}) {
            std::vector<SHisData> bars(static_cast<size_t>(count));
            int64_t t = start;
            const int64_t gap = cycle == CYCLE_DAY ? 40000 : cycle == CYCLE_TICK ? 2 : 90;
            for (SHisData& bar : bars) {
                t += static_cast<int64_t>(random() % 3) * gap / 2; // a third of the steps repeat the time
                bar.time = static_cast<uint32_t>(t);
            }
            std::vector<SHisData*> pointers;
            for (SHisData& bar : bars)
                pointers.push_back(&bar);
            for (int64_t q = start - gap; q <= t + gap; q += cycle == CYCLE_DAY ? 3600 : 1) {
                for (int flags = 0; flags < 4; ++flags) {
                    const bool exact = flags & 1, before = flags & 2;
                    ASSERT_EQ(FindRecordPtrByTimeFromEnd(cycle, &pointers, q, exact, before),
                              FindRecordPtrByTime(cycle, &pointers, q, exact, before))
                        << "cycle " << cycle << " count " << count << " time " << q - start << " flags " << flags;
                }
            }
        }
    }
    EXPECT_EQ(FindRecordPtrByTimeFromEnd<SHisData*>(CYCLE_TICK, nullptr, start, false, true), -1);
    std::vector<SHisData*> none;
    EXPECT_EQ(FindRecordPtrByTimeFromEnd(CYCLE_TICK, &none, start, false, true), -1);
}

// A day of ticks 3 s apart, searched for a time five minutes back: the search
// reads a few records near the end, not the early ones a whole-list search
// begins with.
TEST(FindRecordByTimeFromEnd, ReadsOnlyNearTheEnd)
{
    const int count = 7680;
    std::vector<int64_t> times;
    for (int i = 0; i < count; ++i)
        times.push_back(BarTime(2024, 5, 17, 9, 30) + 3 * i);
    int lowest = count, reads = 0;
    auto timeAt = [&](int i) {
        lowest = std::min(lowest, i);
        ++reads;
        return times[static_cast<size_t>(i)];
    };
    const int64_t q = times.back() - 300;
    const int found = bar_search_detail::FindByTimeFromEnd(CYCLE_TICK, count, timeAt, q, false, true);
    EXPECT_EQ(found, count - 101);
    EXPECT_GE(lowest, count - 256);
    EXPECT_LE(reads, 40);
}

} // namespace

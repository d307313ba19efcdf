// Blocks of today's minutes and ticks merged into the ticks a security holds:
// what replaces, what is inserted, what is left out, and the ticks' order
// afterwards.

#include "DispatchFixture.h"

#include "securities/DataManagerBase.h"
#include "securities/RealtimeUpdate.h"

#include <mutex>

namespace dispatchtest {
namespace {

// Only the fields the merges are checked on. Volume is the day's running total, and the default
// price lets most cases list just time and volume.
struct STick {
    uint32_t time;
    float volume;
    float price = 10.0f;
};

// A test fills the store with Traded, sends one or more blocks through the dispatch, then reads
// the ticks back, so the whole path from delivery to store is covered.
class MinuteTickMergeTest : public DispatchTest {
protected:
    // The security traded today, its last quote at lastUpdate, holding ticks.
    CSecurities& Traded(uint32_t lastUpdate, const std::vector<STick>& ticks)
    {
        CSecurities& s = Security("SH600000");
        // This quote gives the security a realtime record of today, and its time is the last quote
        // that a minute block is measured against. The tick it records is not wanted and is
        // cleared below.
        DeliverQuotes({Report("SH", "600000", "浦发银行", lastUpdate, 10.0f, 1)});
        std::vector<STickData> stored;
        for (const STick& t : ticks) {
            STickData d{};
            d.time = t.time;
            d.volume = t.volume;
            d.price = t.price;
            stored.push_back(d);
        }
        // One lock covers both the clearing and the adding, and it is released on return, before a
        // test delivers its block.
        std::unique_lock lock(m_sh->GetLock());
        m_sh->GetRealDataStore()->ClearTicks(s);
        AddTicks(s, stored.data(), int(stored.size()), false);
        // Reset last, so that a count read later comes from the block alone and not from this
        // preparation.
        m_workspace.reloads = 0;
        return s;
    }
    void Minutes(const std::vector<SEntry>& entries)
    {
        // 1111 marks a block of minutes and 1121 a block of ticks; the two helpers differ in
        // nothing else.
        CDelivery d = TickBlock("SH", "600000", entries, 1111);
        Deliver(d);
    }
    void Ticks(const std::vector<SEntry>& entries)
    {
        CDelivery d = TickBlock("SH", "600000", entries, 1121);
        Deliver(d);
    }
    // Pairs in a vector let one comparison check the number of ticks, their order, times and exact
    // volumes.
    static std::vector<std::pair<uint32_t, float>> TimesAndVolumes(const CSecurities& s)
    {
        std::vector<std::pair<uint32_t, float>> out;
        for (const STickData& t : StoredTicks(s))
            out.push_back({t.time, t.volume});
        return out;
    }
    using Ticks_ = std::vector<std::pair<uint32_t, float>>;
};

TEST_F(MinuteTickMergeTest, AMinuteAboveTheStoredTicksOfItsMinuteReplacesThem)
{
    struct Case {
        float volume;
        Ticks_ expected;
    };
    // The last tick of 9:31 holds 180. A minute of 250 is 70 above it, so both ticks give way to
    // one at 9:31:00; 180.5 is only 0.5 above.
    const Case cases[] = {
        {250.0f, {{At(9, 31, 0), 250.0f}}},
        // Not more than 1.0 above the last tick of the minute: nothing changes.
        {180.5f, {{At(9, 31, 2), 100.0f}, {At(9, 31, 40), 180.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // Traded clears the ticks and the reload count again, so the second case does not start
        // from what the first one left.
        CSecurities& s = Traded(At(9, 35), {{At(9, 31, 2), 100}, {At(9, 31, 40), 180}});
        Minutes({{At(9, 31, 0), 10.1f, c.volume}});
        EXPECT_EQ(TimesAndVolumes(s), c.expected);
        EXPECT_EQ(m_workspace.reloads, c.volume > 200 ? 1 : 0);
    }
}

TEST_F(MinuteTickMergeTest, MinutesMissingFromTheTicksAreInsertedInTimeOrder)
{
    // The stored ticks leave 9:33 and 9:38 empty, and the last quote at 9:40:10 makes 9:40 the
    // minute that is still open. The entry of 800 is therefore left out although it is above the
    // stored 700.
    CSecurities& s = Traded(At(9, 40, 10), {{At(9, 31, 2), 100}, {At(9, 36, 0), 500}, {At(9, 40, 5), 700}});
    Minutes({
        {At(9, 33, 0), 10.1f, 300},
        {At(9, 34, 0), 10.1f, 0},   // no volume: left out
        {At(9, 38, 0), 10.2f, 600},
        {At(9, 40, 0), 10.2f, 800}, // the minute of the last quote belongs to the quotes
    });
    // Three stored ticks and two inserted minutes make five, the count expected in slot 50 below.
    const Ticks_ expected = {
        {At(9, 31, 2), 100}, {At(9, 33, 0), 300}, {At(9, 36, 0), 500}, {At(9, 38, 0), 600}, {At(9, 40, 5), 700}};
    EXPECT_EQ(TimesAndVolumes(s), expected);
    // The trades are counted from the ticks again.
    EXPECT_EQ(s.GetRealData()->Get(50), 5.0f);
    EXPECT_EQ(m_workspace.reloads, 1);
}

TEST_F(MinuteTickMergeTest, TheMergedTicksHaveRisingTimesAndRealTrades)
{
    // Two ticks of one second, a tick 0.1 above the one before it inside a
    // session and one at the morning's close.
    CSecurities& s = Traded(At(13, 20), {{At(9, 31, 0), 100},
                                         {At(9, 31, 0), 200},
                                         {At(9, 50, 0), 200.1f},
                                         {At(11, 29, 0), 300},
                                         {At(11, 30, 0), 300.1f}});
    // One inserted minute is enough to put the whole list right. The second tick of 9:31:00 moves
    // to 9:31:01 and the 200.1 at 9:50 goes, being only 0.1 above 200. The 300.1 at 11:30 stays
    // despite the same small step, because it is the close of the morning.
    Minutes({{At(13, 5, 0), 10.1f, 900}});
    const Ticks_ expected = {
        {At(9, 31, 0), 100}, {At(9, 31, 1), 200}, {At(11, 29, 0), 300}, {At(11, 30, 0), 300.1f}, {At(13, 5, 0), 900}};
    EXPECT_EQ(TimesAndVolumes(s), expected);
}

TEST_F(MinuteTickMergeTest, AMinuteBlockWithoutVolumeChangesNothing)
{
    CSecurities& s = Traded(At(9, 40), {{At(9, 31, 2), 100}, {At(9, 36, 0), 500}});
    // Both minutes fall in the gap between the stored ticks, where minutes with volume would be
    // inserted, so the zero volume alone keeps them out.
    Minutes({{At(9, 33, 0), 10.1f, 0}, {At(9, 34, 0), 10.1f, 0}});
    EXPECT_EQ(TimesAndVolumes(s), (Ticks_{{At(9, 31, 2), 100}, {At(9, 36, 0), 500}}));
    EXPECT_EQ(m_workspace.reloads, 0);
}

TEST_F(MinuteTickMergeTest, WithFewStoredTicksTheMinutesReplaceThem)
{
    struct Case {
        const char* what;
        std::vector<STick> stored;
        Ticks_ expected;
    };
    // The block ends at 9:32. A stored tick at 9:31:30 lies inside it and is replaced, while one
    // at 9:33:30 lies after it and is kept behind the minutes.
    const Case cases[] = {
        {"none", {}, {{At(9, 31, 0), 100}, {At(9, 32, 0), 200}}},
        {"one within the block", {{At(9, 31, 30), 150}}, {{At(9, 31, 0), 100}, {At(9, 32, 0), 200}}},
        {"one beyond the block", {{At(9, 33, 30), 250}}, {{At(9, 31, 0), 100}, {At(9, 32, 0), 200}, {At(9, 33, 30), 250}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSecurities& s = Traded(At(9, 34), c.stored);
        Minutes({{At(9, 31, 0), 10.1f, 100}, {At(9, 32, 0), 10.1f, 200}});
        EXPECT_EQ(TimesAndVolumes(s), c.expected);
    }
}

TEST_F(MinuteTickMergeTest, ATickBlockReplacesTheTicksItCovers)
{
    CSecurities& s = Traded(At(9, 40), {{At(9, 31, 0), 100}, {At(9, 35, 0), 400}});
    // The block ends at the same 400 as the stored list, so nothing stored goes beyond it, and
    // even the tick at 9:35 is dropped though its time is later than the block's last entry.
    Ticks({{At(9, 30, 5), 10.1f, 50, 505, 10.09f, 7}, {At(9, 33, 0), 10.2f, 400, 4040}});
    EXPECT_EQ(TimesAndVolumes(s), (Ticks_{{At(9, 30, 5), 50}, {At(9, 33, 0), 400}}));
    const std::vector<STickData> ticks = StoredTicks(s);
    // The further values of the first entry must reach the tick too: 505 as amount, 10.09 and 7 as
    // the first bid level.
    EXPECT_EQ(ticks[0].amount, 505);
    EXPECT_EQ(ticks[0].bidPrice[0], 10.09f);
    EXPECT_EQ(ticks[0].bidVolume[0], 7);
    EXPECT_EQ(m_workspace.reloads, 1);
}

TEST_F(MinuteTickMergeTest, StoredTicksBeyondATickBlockFollowItAtLaterTimes)
{
    CSecurities& s = Traded(At(10, 0), {{At(9, 31, 0), 1000},
                                        {At(9, 32, 0), 4000},
                                        {At(9, 33, 0), 5000},
                                        {At(9, 33, 1), 5300},
                                        {At(9, 33, 2), 5600}});
    // The block reaches 5000, so the stored 1000 and 4000 are covered and the ticks from 5000 on
    // are kept. Their times must rise after 9:33:01, so 9:33:00, 9:33:01 and 9:33:02 become
    // 9:33:02, 9:33:03 and 9:33:04.
    Ticks({{At(9, 31, 0), 10.0f, 2000}, {At(9, 33, 1), 10.0f, 5000}});
    const Ticks_ expected = {{At(9, 31, 0), 2000}, {At(9, 33, 1), 5000}, {At(9, 33, 2), 5000},
                             {At(9, 33, 3), 5300}, {At(9, 33, 4), 5600}};
    EXPECT_EQ(TimesAndVolumes(s), expected);
}

TEST_F(MinuteTickMergeTest, EntriesThatGoBackOrRepeatAreLeftOut)
{
    // With nothing stored, the result shows just which entries were accepted. Each is compared
    // with its direct neighbour in the block, accepted or not, so the 300 is measured against 90.
    CSecurities& s = Traded(At(9, 40), {});
    Ticks({
        {At(9, 31, 0), 10.0f, 100},
        {At(9, 30, 0), 10.0f, 150}, // earlier than the entry before it
        {At(9, 32, 0), 10.0f, 90},  // less volume than the one before
        {At(9, 33, 0), 10.0f, 90},  // same volume and price as the one before, which was left out
        {At(9, 34, 0), 10.1f, 300},
    });
    EXPECT_EQ(TimesAndVolumes(s), (Ticks_{{At(9, 31, 0), 100}, {At(9, 34, 0), 300}}));
}

TEST_F(MinuteTickMergeTest, BlocksOfAnotherDayOrSecurityAreNotTaken)
{
    // The blocks below carry a volume of 500, so any of them that was taken would show beside or
    // in place of this 100.
    CSecurities& s = Traded(At(9, 40), {{At(9, 31, 0), 100}});
    Security("SH600004", "白云机场"); // never traded today
    struct Case {
        const char* what;
        CDelivery delivery;
    };
    Case cases[] = {
        {"another day", TickBlock("SH", "600000", {{At(9, 31, 0) - 86400, 10.0f, 500}}, 1121)},
        {"an unknown code", TickBlock("SH", "600999", {{At(9, 31, 0), 10.0f, 500}}, 1121)},
        {"an unknown market", TickBlock("XX", "600000", {{At(9, 31, 0), 10.0f, 500}}, 1121)},
        {"not traded today", TickBlock("SH", "600004", {{At(9, 31, 0), 10.0f, 500}}, 1121)},
        {"only the head entry", TickBlock("SH", "600000", {}, 1121)},
    };
    CDelivery untagged = TickBlock("SH", "600000", {{At(9, 32, 0), 10.0f, 500}}, 1121);
    // Zeroes the first byte after the RCV_DATA head in a block that is otherwise acceptable, so
    // the block must be refused for that byte alone.
    untagged.Bytes()[sizeof(RCV_DATA)] = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deliver(c.delivery);
    }
    Deliver(untagged);
    // Checked once after all the blocks, which is enough because one wrongly taken would leave its
    // mark on the ticks or on the reload count.
    EXPECT_EQ(TimesAndVolumes(s), (Ticks_{{At(9, 31, 0), 100}}));
    EXPECT_EQ(m_workspace.reloads, 0);
}

} // namespace
} // namespace dispatchtest

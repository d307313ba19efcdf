// The write modes, the storage limits and the merge of new records into
// stored ones, one case per rule.

#include "HisDataFixture.h"

#include "marketdata/HisEntryIO.h"

#include <functional>

namespace {

// Test days are counted from 1 March 2021, weekends included, so day indexes can be added and
// compared directly.
uint32_t Day(int i)
{
    return marketgen::ChinaDay(2021, 3, 1) + 8 * 3600 + uint32_t(i) * 86400;
}

// 1-minute bars of a day stamped at the end of their minute, 09:31 on.
std::vector<SHisData> MinuteBars(int day, int count, float close)
{
    std::vector<SHisData> bars(static_cast<size_t>(count));
    // The base is 09:30 and bar i is stamped i + 1 minutes later. There is no midday break: 240
    // bars run from 09:31 to 13:30, all on the same day.
    const uint32_t open = marketgen::ChinaDay(2021, 3, 1) + uint32_t(day) * 86400 + 9 * 3600 + 30 * 60;
    for (int i = 0; i < count; ++i) {
        bars[i].time = open + uint32_t(i + 1) * 60;
        bars[i].close = close;
    }
    return bars;
}

// A negative close numbers the bars by their day, so Days(10, 5, -1) closes at 10 to 14. The cases
// use this for stored bars and a fixed close such as 500 for most new ones, and the close then
// tells where a bar read back came from.
std::vector<SHisData> Days(int from, int count, float close)
{
    std::vector<SHisData> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        bars[i].time = Day(from + i);
        bars[i].close = close < 0 ? float(from + i) : close;
    }
    return bars;
}

// Bars an hour apart (60,000 days would pass the 32-bit times), close = index.
std::vector<SHisData> Hours(int count)
{
    std::vector<SHisData> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        bars[i].time = Day(0) + uint32_t(i) * 3600;
        bars[i].close = float(i);
    }
    return bars;
}

// Nothing is sorted or merged, so the arguments must be given in time order.
std::vector<SHisData> Concat(std::vector<SHisData> a, const std::vector<SHisData>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A settingId of 0 leaves all settings cleared. The result is what the tested write returns, not
// the number of bars stored afterwards; check receives the bars read back.
struct WriteCase {
    const char* name;
    uint16_t kind;
    int settingId;
    int setting;
    std::vector<SHisData> stored;
    std::vector<SHisData> added;
    uint16_t mode;
    int result;
    std::function<void(const std::vector<SHisData>&)> check;
};

} // namespace

class HisWriteRulesTest : public HisDataFixture {};

TEST_F(HisWriteRulesTest, WriteModesAndLimits)
{
    const std::vector<WriteCase> cases = {
        {"update replaces today's minute bars and keeps yesterday's", 3, 0, 0,
         Concat(MinuteBars(0, 240, 1), MinuteBars(1, 100, 2)), MinuteBars(1, 150, 3), HISWRITE_UPDATE, 150,
         [](const std::vector<SHisData>& out) {
             // 240 bars of yesterday plus 150 new ones; none of today's 100 stored bars is left
             // over.
             ASSERT_EQ(out.size(), 390u);
             EXPECT_EQ(out[239].close, 1);
             EXPECT_EQ(out[240].close, 3);
             EXPECT_EQ(out[389].time, MinuteBars(1, 150, 0).back().time);
         }},
        {"update inside the stored range replaces that range only", 1, 0, 0, Days(0, 100, -1), Days(50, 10, 500),
         HISWRITE_UPDATE, 10,
         [](const std::vector<SHisData>& out) {
             // Ten bars replace ten, so the count stays. Bars 49 and 60 lie just outside the new
             // range and show that neither edge reaches too far.
             ASSERT_EQ(out.size(), 100u);
             EXPECT_EQ(out[49].close, 49);
             EXPECT_EQ(out[50].close, 500);
             EXPECT_EQ(out[59].close, 500);
             EXPECT_EQ(out[60].close, 60);
         }},
        {"supplement keeps the stored bar it meets and appends later ones", 1, 0, 0, Days(0, 10, -1),
         Days(9, 4, 700), HISWRITE_SUPPLEMENT, 3,
         [](const std::vector<SHisData>& out) {
             // Days 0 to 9 are stored and days 9 to 12 offered. Day 9 is already there, so three
             // are added, and the write returns 3 rather than 4.
             ASSERT_EQ(out.size(), 13u);
             EXPECT_EQ(out[9].close, 9);
             EXPECT_EQ(out[10].close, 700);
         }},
        {"supplement inside the stored range adds only missing days", 1, 0, 0,
         Concat(Days(0, 5, -1), Days(7, 5, -1)), Days(3, 6, 800), HISWRITE_SUPPLEMENT, 6,
         [](const std::vector<SHisData>& out) {
             // Days 3 to 8 are offered to a store lacking only 5 and 6, giving 10 + 2 bars. The
             // write still returns 6, the number offered, unlike the append case above.
             ASSERT_EQ(out.size(), 12u);
             EXPECT_EQ(out[3].close, 3);
             EXPECT_EQ(out[5].close, 800); // day 5 was missing
             EXPECT_EQ(out[6].close, 800);
             EXPECT_EQ(out[7].close, 7);
         }},
        {"replace with more than an entry holds keeps the newest 51,200", 1, 19, 0, {}, Hours(60000),
         HISWRITE_REPLACE, 51200,
         [](const std::vector<SHisData>& out) {
             // An entry holds 40 blocks of 1,280 bars. Of 60,000 bars the oldest 8,800 go, so the
             // first one kept closes at 8800.
             ASSERT_EQ(out.size(), 51200u);
             EXPECT_EQ(out.front().close, float(60000 - 51200));
         }},
        {"a full 250-day entry drops its oldest bar for a new day", 1, 19, 250, Days(0, 250, -1),
         Days(250, 1, -1), HISWRITE_UPDATE, 1,
         [](const std::vector<SHisData>& out) {
             // Days 0 to 249 fill the limit; day 250 pushes out day 0, and the entry then starts
             // at day 1.
             ASSERT_EQ(out.size(), 250u);
             EXPECT_EQ(out.front().close, 1);
             EXPECT_EQ(out.back().close, 250);
         }},
        {"replace from the first new day drops what follows it", 1, 0, 0, Days(0, 20, -1), Days(15, 2, 900),
         HISWRITE_REPLACE_FROM_DAY, -3,
         [](const std::vector<SHisData>& out) {
             // Days 15 to 19 give way to two new bars, so days 17 to 19 are gone. The expected -3
             // equals the change in the bar count, 17 - 20.
             ASSERT_EQ(out.size(), 17u);
             EXPECT_EQ(out[14].close, 14);
             EXPECT_EQ(out[15].close, 900);
         }},
        {"new bars all before the stored ones are put in front", 1, 0, 0, Days(10, 5, -1), Days(0, 3, 50),
         HISWRITE_UPDATE, 3,
         [](const std::vector<SHisData>& out) {
             // Three new bars, then the five stored ones; day 10 moves from index 0 to index 3.
             ASSERT_EQ(out.size(), 8u);
             EXPECT_EQ(out[0].close, 50);
             EXPECT_EQ(out[3].close, 10);
         }},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings outlive a case, so a limit such as the 250 days must be cleared before the next
        // case opens its manager.
        ClearMirrorSettings();
        if (c.settingId)
            SetMirrorSetting(c.settingId, c.setting);
        auto m = OpenManager(c.kind);
        CSecurities& s = Security("600000");
        std::vector<SHisData> stored = c.stored;
        // A case without stored bars skips this write, so its tested write is the first for the
        // code.
        if (!stored.empty())
            ASSERT_EQ(m->WriteRecords(s, stored.data(), int(stored.size()), HISWRITE_REPLACE), int(stored.size()));
        std::vector<SHisData> added = c.added;
        EXPECT_EQ(m->WriteRecords(s, added.data(), int(added.size()), c.mode), c.result);
        std::vector<SHisData> out;
        m->ReadAllRecords("600000", out);
        c.check(out);
        m->Close();
        // Removed after closing, so that the next case of the same kind does not find these bars.
        std::filesystem::remove(m->GetFilePath());
    }
}

// 30 days of 240 minutes give a 7,200-bar limit (above five blocks): an
// append past it recycles the oldest block by rotating the block table.
TEST_F(HisWriteRulesTest, LargeLimitRecyclesWholeBlocksFromTheFront)
{
    SetMirrorSetting(17, 30);
    // The limit is setting 17 in days times the market's minutes per day, so the numbers below
    // hold only for 240 minutes.
    ASSERT_EQ(m_market->GetTotalMinutes(), 240u);
    auto m = OpenManager(3);
    ASSERT_EQ(m->GetStorageLimit(), 7200);
    CSecurities& s = Security("600000");
    std::vector<SHisData> stored;
    for (int d = 0; d < 30; ++d)
        stored = Concat(stored, MinuteBars(d, 240, float(d)));
    ASSERT_EQ(m->WriteRecords(s, stored.data(), 7200, HISWRITE_REPLACE), 7200);
    // The block table is copied before the append, because the write below changes the stored one.
    SEntryTable before;
    before.Read(m->File(), m->GetHeader(), m->FindEntry("600000"));
    // 7,200 bars fill five blocks and 800 places of a sixth.
    ASSERT_EQ(m->GetHeader().blocksAllocated, 6u);

    auto today = MinuteBars(30, 240, 30);
    ASSERT_EQ(m->WriteRecords(s, today.data(), 240, HISWRITE_UPDATE), 240);
    std::vector<SHisData> out;
    // 7,440 bars would pass the limit, so one whole block of 1,280 goes rather than just 240 bars,
    // leaving 6,160.
    ASSERT_EQ(m->ReadAllRecords("600000", out), 7200 - 1280 + 240);
    EXPECT_EQ(out.front().time, stored[1280].time);
    EXPECT_EQ(out.back().time, today.back().time);
    SEntryTable after;
    after.Read(m->File(), m->GetHeader(), m->FindEntry("600000"));
    EXPECT_EQ(after.blocks[0], before.blocks[1]);
    // The block that held the last 800 bars is now fifth and takes the 240 new ones, 1,040 in all;
    // the sixth place is free for the recycled block.
    EXPECT_EQ(after.blocks[4], before.blocks[5]);
    EXPECT_EQ(after.blocks[5], before.blocks[0]); // the recycled block follows the data
    // The append found its room in the entry's own blocks, so the file's counter did not move.
    EXPECT_EQ(m->GetHeader().blocksAllocated, 6u);
}

TEST_F(HisWriteRulesTest, ExtendedRecordOfTodayChangesOnlyItsWrittenColumn)
{
    auto m = OpenManager(10);
    CSecurities& s = Security("600000");
    // Each value encodes its day and column, 100 * i + c, so a value in the wrong place is
    // recognisable: day 2, column 4 holds 204.
    std::vector<SExtDataRecord> stored(3);
    for (int i = 0; i < 3; ++i) {
        stored[i].time = Day(i);
        for (int c = 0; c < kExtItemCount; ++c)
            stored[i].value[c] = float(100 * i + c);
    }
    ASSERT_EQ(m->WriteRecords(s, stored.data(), 3, HISWRITE_REPLACE, 0, 1, CYCLE_DAY), 3);
    SExtDataRecord today;
    // The time equals that of the last stored record, so the two meet. Only column 4 is filled in;
    // the other columns of this record must not reach the stored one.
    today.time = Day(2);
    today.value[4] = -7;
    m->WriteRecords(s, &today, 1, HISWRITE_REPLACE_FROM_DAY, 4, 1, CYCLE_DAY);
    std::vector<SExtDataRecord> out;
    ASSERT_EQ(m->ReadExtRecords(s, out, false), 3);
    for (int c = 0; c < kExtItemCount; ++c)
        EXPECT_EQ(out[2].value[c], c == 4 ? -7.0f : float(200 + c)) << c;
    // The same column a day earlier keeps its 104, so the write did not spread to older records.
    EXPECT_EQ(out[1].value[4], 104.0f);
}

TEST_F(HisWriteRulesTest, FullExtendedCalculationClearsAndRewritesItsColumn)
{
    auto m = OpenManager(10);
    CSecurities& s = Security("600000");
    std::vector<SExtDataRecord> stored(4);
    for (int i = 0; i < 4; ++i) {
        stored[i].time = Day(i);
        stored[i].value[0] = 1;
        stored[i].value[1] = 2;
    }
    // Column 1 is named here, yet column 0 is stored too, as the check on it further down relies
    // on: a first write has no stored records to merge with.
    ASSERT_EQ(m->WriteRecords(s, stored.data(), 4, HISWRITE_REPLACE, 1, 1, CYCLE_DAY), 4);
    std::vector<SExtDataRecord> fresh(2);
    // Day 1 meets a stored record and day 5 is new, so days 0, 1, 2, 3 and 5 are stored afterwards
    // and index 4 is day 5.
    fresh[0].time = Day(1);
    fresh[1].time = Day(5);
    fresh[0].value[1] = fresh[1].value[1] = 9;
    EXPECT_EQ(m->WriteRecords(s, fresh.data(), 2, HISWRITE_REPLACE, 1, 1, CYCLE_DAY), 2);
    std::vector<SExtDataRecord> out;
    ASSERT_EQ(m->ReadExtRecords(s, out, false), 5);
    uint32_t bits;
    // The bits are compared instead of the float, so the check holds even for a pattern that does
    // not equal itself as a number.
    std::memcpy(&bits, &out[0].value[1], 4);
    EXPECT_EQ(bits, kEmptyExtValueBits); // day 0 got no new value
    EXPECT_EQ(out[1].value[1], 9.0f);
    EXPECT_EQ(out[1].value[0], 1.0f); // the other column survives
    EXPECT_EQ(out[4].time, Day(5));
}

TEST_F(HisWriteRulesTest, FirstRecordWithTimeZeroWritesNothingAndNamesTheSecurity)
{
    auto m = OpenManager(1);
    CSecurities& s = Security("600000");
    auto bars = Days(0, 3, -1);
    // Only the first time is bad; the two valid bars after it must not be written either.
    bars[0].time = 0;
    m_boxes.Clear();
    EXPECT_EQ(m->WriteRecords(s, bars.data(), 3, HISWRITE_UPDATE), 0);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "[" + s.GetName() + "]数据时间错误");
    // An entry number of 0 means the code is not indexed, so the refused write left no empty entry
    // behind.
    EXPECT_EQ(m->FindEntry("600000"), 0u);
}

TEST_F(HisWriteRulesTest, BatchOfWritesCommitsOnceAndReadsSeeHeldWrites)
{
    auto m = OpenManager(1);
    m->BeginBatch();
    for (const char* code : {"600000", "600004", "600006"}) {
        auto bars = Days(0, 50, -1);
        ASSERT_EQ(m->WriteRecords(Security(code), bars.data(), 50, HISWRITE_REPLACE), 50);
    }
    std::vector<SHisData> out;
    // Read while the batch is still open, so the bars must come from the held writes.
    EXPECT_EQ(m->ReadAllRecords("600004", out), 50);
    m->EndBatch();
    // A second manager, opened once the first is closed, has none of the first one's state, so
    // what it reads shows that the batch reached the file.
    auto again = std::make_unique<CHisDataManager>();
    m->Close();
    again->Init(1, m_market);
    ASSERT_TRUE(again->Open());
    EXPECT_EQ(again->ReadAllRecords("600006", out), 50);
    EXPECT_EQ(again->GetIndexedCount(), 3);
}

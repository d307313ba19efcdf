// Bar lists: search by time in both directions at the ends and in gaps,
// copies of index and time ranges, removal, and the archive round trip.

#include "marketdata/BarList.h"
#include "marketdata/CharObjArr.h"
#include "marketdata/DataKinds.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using marketgen::ChinaDay;
using marketgen::ChinaTimeOf;

// Checks bar lists, their archive form, the cycle-to-kind table and a raw record array against
// small hand-made series. Bar gives each record one price for all four price fields, so a single
// close is enough to tell which bar a search, copy or removal ended on. The day fixture feeds the
// search and copy tests, and the archive fixture sends a list through a file and back. Lists that
// own their bars keep a pointer table beside the bar vector, and several tests compare the two
// after the vector has changed. The plain and the shared list are tested for the opposite: reading
// records that lie elsewhere.
SHisData Bar(uint32_t t, float close)
{
    SHisData b;
    b.time = t;
    b.open = b.high = b.low = b.close = close;
    b.volume = 100;
    b.amount = close * 100;
    return b;
}

// Day bars on 1, 2, 3, 7 and 8 June 2010 (a gap from the 4th to the 6th), stamped 08:00.
class DayListTest : public ::testing::Test {
protected:
    // The close equals the day of the month and not the index: index 3 holds 7 June with close 7.
    // A close of 7 in a later check therefore means the first bar after the gap.
    void SetUp() override
    {
        list.SetCycle(CYCLE_DAY);
        for (int d : {1, 2, 3, 7, 8})
            list.Append(Bar(ChinaTimeOf(2010, 6, d, 8, 0), static_cast<float>(d)));
    }
    // The default hour is 15 while the bars are stamped 08:00, so an exact lookup succeeds only if
    // the time of day is ignored.
    static uint32_t Day(int d, int hour = 15) { return ChinaTimeOf(2010, 6, d, hour, 0); }
    SHisDataList list;
};

TEST_F(DayListTest, FindTimeAtTheEndsAndInGaps)
{
    // With exact false, direction 0 takes the first bar at or after the time and direction 1 the
    // last bar at or before it; -1 means there is none on that side. With exact true a missing day
    // gives -1 whichever direction is asked. For the 5th, direction 0 gives index 3 (the 7th) and
    // direction 1 gives index 2 (the 3rd).
    struct Case {
        uint32_t time;
        bool exact;
        int direction;
        int expected;
    } cases[] = {
        // Same bar at day granularity, whatever the time of day.
        {Day(1), false, 0, 0},       {Day(2, 23), true, 0, 1}, {Day(8), true, 1, 4},
        // Before the first bar.
        {Day(1) - 3 * 86400, false, 0, 0}, {Day(1) - 3 * 86400, false, 1, -1},
        {Day(1) - 3 * 86400, true, 0, -1},
        // After the last bar.
        {Day(10), false, 1, 4},      {Day(10), false, 0, -1},  {Day(10), true, 1, -1},
        // In the gap of the 4th to the 6th.
        {Day(5), false, 0, 3},       {Day(5), false, 1, 2},    {Day(5), true, 0, -1},
        {Day(4), false, 1, 2},       {Day(6), false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " exact " << c.exact << " dir " << c.direction);
        EXPECT_EQ(list.FindTime(c.time, c.exact, c.direction), c.expected);
    }
}

TEST(BarList, FindTimeOnAnEmptyListIsAlwaysMinusOne)
{
    SHisDataList empty;
    empty.SetCycle(CYCLE_DAY);
    for (bool exact : {false, true})
        for (int dir : {0, 1})
            EXPECT_EQ(empty.FindTime(ChinaDay(2010, 6, 1), exact, dir), -1);
}

TEST(BarList, MinuteListMatchesWithinTheMinute)
{
    SHisDataList list;
    list.SetCycle(CYCLE_MIN1);
    for (int m : {30, 31, 32, 34})
        list.Append(Bar(ChinaTimeOf(2010, 6, 1, 9, m), 1));
    EXPECT_EQ(list.FindTime(ChinaTimeOf(2010, 6, 1, 9, 31, 40), true, 0), 1);
    // The bars stand at 09:30, 09:31, 09:32 and 09:34, so 09:33:10 falls in a gap of one minute:
    // exact finds nothing, direction 0 goes on to index 3 and direction 1 back to index 2.
    EXPECT_EQ(list.FindTime(ChinaTimeOf(2010, 6, 1, 9, 33, 10), true, 0), -1);
    EXPECT_EQ(list.FindTime(ChinaTimeOf(2010, 6, 1, 9, 33, 10), false, 0), 3);
    EXPECT_EQ(list.FindTime(ChinaTimeOf(2010, 6, 1, 9, 33, 10), false, 1), 2);
}

TEST_F(DayListTest, CopyIndexRanges)
{
    list.m_dwAdjustFlags = 2 | 8;
    list.m_wCycleParam = 3;
    SHisDataList target;
    // The old bar shows that CopyTo replaces the target's content: appending would give five bars,
    // not four.
    target.Append(Bar(1000000, 9));
    list.CopyTo(target, 4, 1); // put in order: bars 1..4
    // ASSERT rather than EXPECT, because the lines below dereference bars by index and must not
    // run on a shorter list.
    ASSERT_EQ(target.GetCount(), 4);
    EXPECT_EQ(target.GetBar(0)->close, 2.0f);
    EXPECT_EQ(target.GetBar(3)->close, 8.0f);
    EXPECT_EQ(target.m_wCycle, CYCLE_DAY);
    EXPECT_EQ(target.m_wCycleParam, 3);
    EXPECT_EQ(target.m_dwAdjustFlags, 10u);
    // The copy owns its bars.
    list.GetBar(1)->close = 99;
    EXPECT_EQ(target.GetBar(0)->close, 2.0f);
    // Each pointer of the target must lead into the target's own vector. Pointers taken over from
    // the source would pass the value checks but read the wrong list.
    for (int i = 0; i < target.GetCount(); ++i)
        EXPECT_EQ(target.GetAt(i), &target.Bars()[i]);

    // An upper index at the count copies nothing but still clears the target
    // and takes the cycle words and flags.
    SHisDataList second;
    second.Append(Bar(1000000, 9));
    list.CopyTo(second, 0, list.GetCount());
    EXPECT_EQ(second.GetCount(), 0);
    EXPECT_EQ(second.m_wCycle, CYCLE_DAY);
    EXPECT_EQ(second.m_dwAdjustFlags, 10u);
    // The target is already empty here, so this shows only that a lower index of -1 copies
    // nothing.
    list.CopyTo(second, -1, 2);
    EXPECT_EQ(second.GetCount(), 0);
}

TEST_F(DayListTest, PlainListsShareRecords)
{
    SDataList view;
    // The qualified call picks the base version, which copies pointers and not bars. The view
    // therefore reads list's records and is usable only while those stay where they are.
    list.SDataList::CopyTo(view, 1, 2);
    ASSERT_EQ(view.GetCount(), 2);
    EXPECT_EQ(view.GetAt(0), list.GetAt(1));
    EXPECT_EQ(view.GetTimeAt(1), list.GetBar(2)->time);
    EXPECT_EQ(view.GetAt(2), nullptr);
    EXPECT_EQ(view.GetAt(-1), nullptr);
    view.RemoveAt(5); // out of range: nothing
    view.RemoveAt(0);
    // Removal drops the view's pointer only; what was its second entry, list's index 2, moves to
    // the front.
    EXPECT_EQ(view.GetAt(0), list.GetAt(2));
    view.Clear();
    EXPECT_EQ(view.GetCount(), 0);
    // Clear on the plain list drops the entries but keeps the cycle that came with the copy.
    EXPECT_EQ(view.m_wCycle, CYCLE_DAY);
}

TEST_F(DayListTest, CopyRangeByTime)
{
    SHisDataList target;
    // Both ends are inclusive by day. The start lands on index 1, and the end, lying in the gap,
    // falls back to index 2, which gives the 2nd and the 3rd.
    list.CopyRangeByTime(target, Day(2), Day(5)); // 2nd .. the bar before the gap's end
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetBar(0)->close, 2.0f);
    EXPECT_EQ(target.GetBar(1)->close, 3.0f);
    list.CopyRangeByTime(target, Day(5), Day(20)); // from the bar after the gap to the last
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetBar(0)->close, 7.0f);
    // A third bar makes the next two cases distinguishable: a zero time leaves the target alone at
    // 3, while a start after the last bar empties it.
    target.Append(Bar(Day(1), 1));
    list.CopyRangeByTime(target, 0, Day(20)); // a zero time: nothing at all
    EXPECT_EQ(target.GetCount(), 3);
    list.CopyRangeByTime(target, Day(20), Day(21)); // starts after the last bar
    EXPECT_EQ(target.GetCount(), 0);
}

TEST(BarList, RemoveKeepsPointersOnTheirBars)
{
    SHisDataList list;
    for (int i = 0; i < 3; ++i)
        list.Append(Bar(100000 + i * 86400, static_cast<float>(i)));
    list.RemoveAt(0);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetBar(0)->close, 1.0f);
    EXPECT_EQ(list.GetBar(1)->close, 2.0f);
    // Erasing the first bar moves the others down in the vector, so the pointers have to match the
    // new places; a table that only lost its first pointer would be one bar off.
    EXPECT_EQ(list.GetAt(0), &list.Bars()[0]);
    EXPECT_EQ(list.GetAt(1), &list.Bars()[1]);
    // Index 2 equals the count by now and is out of range, so nothing is removed.
    list.RemoveAt(2);
    EXPECT_EQ(list.GetCount(), 2);
    list.m_dwAdjustFlags = 2;
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.Bars().empty());
    EXPECT_EQ(list.m_dwAdjustFlags, 0u);
}

// A shared list reads the history where it lies, its own bars after it, and
// keeps the history alive after its first holder let it go.
TEST(BarList, SharedListReadsTheHistoryInPlace)
{
    auto history = std::make_shared<std::vector<SHisData>>();
    for (int i = 0; i < 3; ++i)
        history->push_back(Bar(100000 + i * 86400, static_cast<float>(i)));
    // The address is taken before the test gives up its own reference, so it can later prove that
    // the list reads the same memory.
    const SHisData* first = history->data();
    SSharedBarList list;
    list.SetCycle(8);
    list.Share(history, {Bar(100000 + 3 * 86400, 3.0f)});
    // A weak pointer watches the vector without keeping it alive. After the reset below, the list
    // holds the only owning reference.
    std::weak_ptr<const std::vector<SHisData>> watch = history;
    history.reset();
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetAt(0), first) << "no copy of the history";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.GetBar(i)->close, float(i));
    // Indexes run on from the history into the list's own bars: three history bars take 0 to 2, so
    // the own bar is found at 3.
    EXPECT_EQ(list.FindTime(100000 + 3 * 86400, true, 0), 3);
    EXPECT_FALSE(watch.expired());

    // A copy into a list that owns its bars takes the bars themselves.
    SHisDataList owned;
    // The range crosses the seam, taking bars 1 and 2 from the history and bar 3 from the list's
    // own.
    list.CopyTo(owned, 1, 3);
    ASSERT_EQ(owned.GetCount(), 3);
    EXPECT_EQ(owned.GetBar(0)->close, 1.0f);
    EXPECT_EQ(owned.GetBar(2)->close, 3.0f);
    EXPECT_EQ(owned.GetCycle(), 8);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(watch.expired()) << "the history goes with its last reader";
    // A null history is allowed and leaves just the list's own bars, which then start at index 0.
    list.Share(nullptr, {Bar(100000, 7.0f)});
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetBar(0)->close, 7.0f);
}

class ArchiveTest : public ::testing::Test {
protected:
    // The same Serialize writes here and reads in Load; the archive's mode picks the direction.
    // The archive is declared after the file in both helpers, so it is destroyed first, while the
    // file still exists. An exception from Serialize passes out of Load, which the damage test
    // relies on.
    void Store(SHisDataList& list)
    {
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        list.Serialize(ar);
        ar.Close();
    }
    void Load(SHisDataList& list)
    {
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeRead));
        CArchive ar(&f, CArchive::load);
        list.Serialize(ar);
    }
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string path = dir.File("bars.bin");
};

TEST_F(ArchiveTest, RoundTripKeepsEveryFieldByteForByte)
{
    marketgen::SDayHistoryOptions o;
    o.firstDay = ChinaDay(2009, 1, 5);
    o.tradingDays = 300;
    SHisDataList list;
    list.SetCycle(CYCLE_MULTI_DAY, 3);
    list.m_dwAdjustFlags = 2 | 16;
    list.Assign(marketgen::MakeDayHistory(42, o).bars);
    Store(list);

    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // The file is a 12-byte head, with the cycle in bytes 0 and 1 and the bar count in bytes 8 to
    // 11, then 28 bytes a bar. For 300 bars that is 12 + 300 * 28 = 8412 bytes. The memcmp below
    // also needs SHisData to have exactly this layout in memory, so a new or reordered field
    // breaks the format.
    ASSERT_EQ(bytes.size(), 12 + list.Bars().size() * 28);
    uint16_t cycle;
    uint32_t n;
    std::memcpy(&cycle, bytes.data(), 2);
    std::memcpy(&n, bytes.data() + 8, 4);
    EXPECT_EQ(cycle, CYCLE_MULTI_DAY);
    EXPECT_EQ(n, list.Bars().size());
    EXPECT_EQ(std::memcmp(bytes.data() + 12, list.Bars().data(), n * 28), 0);

    SHisDataList back;
    Load(back);
    EXPECT_EQ(back.m_wCycle, CYCLE_MULTI_DAY);
    EXPECT_EQ(back.m_wCycleParam, 3);
    EXPECT_EQ(back.m_dwAdjustFlags, 18u);
    ASSERT_EQ(back.GetCount(), list.GetCount());
    EXPECT_EQ(std::memcmp(back.Bars().data(), list.Bars().data(), n * 28), 0);
    for (int i = 0; i < back.GetCount(); ++i)
        ASSERT_EQ(back.GetAt(i), &back.Bars()[i]);
}

TEST_F(ArchiveTest, EmptyListKeepsItsCycleWords)
{
    SHisDataList list;
    list.SetCycle(CYCLE_WEEK, 0);
    Store(list);
    SHisDataList back;
    // The bar already present shows that loading an empty list replaces the content instead of
    // adding to it.
    back.Append(Bar(100000, 1));
    Load(back);
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_EQ(back.m_wCycle, CYCLE_WEEK);
}

TEST_F(ArchiveTest, DamagedCountIsRefusedWithoutAllocating)
{
    SHisDataList list;
    list.SetCycle(CYCLE_DAY);
    list.Append(Bar(100000, 1));
    Store(list);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // The file still holds one bar, while this count would call for about 60 GB of them; loading
    // must throw.
    uint32_t huge = 0x7FFFFFFF;
    std::memcpy(bytes.data() + 8, &huge, 4);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    SHisDataList back;
    EXPECT_THROW(Load(back), CArchiveException);

    bytes.resize(12 + 10); // one bar cut short
    // The count goes back to 1 so that only the length is wrong: 28 bytes are due and 10 are
    // there.
    uint32_t one = 1;
    std::memcpy(bytes.data() + 8, &one, 4);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    EXPECT_THROW(Load(back), CArchiveException);
}

TEST(DataKinds, CycleToDataKindTable)
{
    // For code 15 the parameter decides, 10 giving kind 2 and 7 giving kind 3. Code 5 takes its
    // answer from the second argument and gives 0 without one. HisKindToCycle leads back for kinds
    // 1 and 2 (8 and 4) and gives 0 for kind 4.
    SDataCycle m10{CYCLE_MULTI_MIN, 10}, m7{CYCLE_MULTI_MIN, 7}, m15{CYCLE_MIN15, 0};
    EXPECT_EQ(CycleToDataKind(15, &m10), 2);
    EXPECT_EQ(CycleToDataKind(15, &m7), 3);
    EXPECT_EQ(CycleToDataKind(5, nullptr), 0);
    EXPECT_EQ(CycleToDataKind(5, &m15), 2);
    EXPECT_EQ(CycleToDataKind(3, nullptr), 3);
    EXPECT_EQ(CycleToDataKind(4, nullptr), 2);
    EXPECT_EQ(CycleToDataKind(8, nullptr), 1);
    EXPECT_EQ(CycleToDataKind(1, &m15), 4);
    EXPECT_EQ(CycleToDataKind(14, &m15), 5);
    EXPECT_EQ(CycleToDataKind(16, &m15), 1);
    EXPECT_EQ(CycleToDataKind(17, &m15), 0);
    EXPECT_EQ(HisKindToCycle(1), 8);
    EXPECT_EQ(HisKindToCycle(2), 4);
    EXPECT_EQ(HisKindToCycle(4), 0);
    EXPECT_DOUBLE_EQ(GetHalfUnit(2), 0.005);
    EXPECT_DOUBLE_EQ(GetHalfUnit(5), 0.0);
}

// The array is told the record's size and not its type, so Search works on raw bytes; the time
// stands in the first four.
struct SExtRecord {
    uint32_t time;
    float value;
};

TEST(CharObjArr, SearchInsertRemove)
{
    CCharObjArr arr(sizeof(SExtRecord), 0);
    EXPECT_EQ(arr.GetCount(), 0);
    EXPECT_EQ(arr.Search(ChinaDay(2010, 6, 1), false, 0), -1);
    SExtRecord recs[] = {{ChinaTimeOf(2010, 6, 1, 8, 0), 1}, {ChinaTimeOf(2010, 6, 3, 8, 0), 3}};
    arr.InsertAt(0, recs, 2);
    SExtRecord mid{ChinaTimeOf(2010, 6, 2, 8, 0), 2};
    EXPECT_EQ(arr.InsertAt(1, &mid, 1), 1);
    ASSERT_EQ(arr.GetCount(), 3);
    // Copies the record out of the raw bytes instead of casting the pointer, so alignment does not
    // matter. It captures arr by reference and so sees later removals. The index must be valid,
    // since GetAt gives null past the end.
    auto valueAt = [&](int i) {
        SExtRecord r;
        std::memcpy(&r, arr.GetAt(i), sizeof r);
        return r.value;
    };
    EXPECT_EQ(valueAt(1), 2.0f);
    EXPECT_EQ(valueAt(2), 3.0f);
    EXPECT_EQ(arr.Search(ChinaTimeOf(2010, 6, 2, 14, 0), true, 0), 1);
    EXPECT_EQ(arr.Search(ChinaTimeOf(2010, 6, 5, 8, 0), false, 1), 2);
    EXPECT_EQ(arr.GetAt(3), nullptr);

    CCharObjArr copy;
    copy.CopyFrom(&arr);
    // A null source leaves the copy as it was, with its three records.
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetRecordSize(), sizeof(SExtRecord));

    // The arguments are a start index and a number of records: the first two go and the 3 June
    // record moves to index 0.
    arr.RemoveAt(0, 2);
    ASSERT_EQ(arr.GetCount(), 1);
    EXPECT_EQ(valueAt(0), 3.0f);
    arr.SetSize(0);
    EXPECT_EQ(arr.GetCount(), 0);
    arr.SetSize(4); // grows again with zeroed records
    EXPECT_EQ(arr.GetCount(), 4);
    EXPECT_EQ(valueAt(3), 0.0f);
    EXPECT_EQ(copy.GetCount(), 3); // the copy is independent
}

} // namespace

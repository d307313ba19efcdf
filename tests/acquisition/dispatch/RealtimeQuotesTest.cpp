// Realtime batches through the dispatch: which records are applied and how,
// a new trading day, new codes, malformed batches, and the order in which
// the later parts of the program hear of a batch.

#include "DispatchFixture.h"

#include "acquisition/DriverDataProcess.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "marketdata/RealDataManagerEx.h"
#include "platform/core/ChinaTime.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "tests/support/net/EventLoop.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dispatchtest {
namespace {

using RealtimeQuotesTest = DispatchTest;

// What a listener heard, in order.
struct SRecorder : IRealtimeBatchListener {
    // The log is held by reference so that several recorders can write into one list, which then
    // shows the order between them. It has to outlive the recorder.
    SRecorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    // A security is logged as name:code and a batch as the bare name, so the two kinds of call can
    // be told apart in one log.
    void OnSecurityUpdated(CSecurities& security) override { log.push_back(name + ":" + security.GetCode()); }
    void OnRealtimeBatch(const SRealtimeBatch& batch) override
    {
        log.push_back(name);
        // Kept as a copy so that a test can look at the batch after the call has returned; the
        // markets and securities inside are still pointers into the list.
        batches.push_back(batch);
        // Read during the call, because the value changes between stages: a status bar listener
        // can still see the old time where a quote list listener sees the new one.
        lastQuoteTime = GetLastQuoteTime();
        // The empty check has to come first, since front() on an empty vector is undefined. Only
        // the first market of the batch is looked at.
        tradingStarted = !batch.markets.empty() && batch.markets.front()->IsTradingStarted();
    }
    std::vector<std::string>& log;
    std::string name;
    std::vector<SRealtimeBatch> batches;
    uint32_t lastQuoteTime = 0;
    bool tradingStarted = false;
};

TEST_F(RealtimeQuotesTest, ARecordFillsTheRealtimeRecordAndRecordsATick)
{
    CSecurities& s = Security("SH600000");
    RCV_REPORT_STRUCTEx r = Report("SH", "600000", "浦发银行", At(9, 31, 5), 10.2f, 1200);
    // The values differ from each other and from the defaults, so a field copied into the wrong
    // slot shows up below.
    r.high = 10.5f;
    r.low = 9.9f;
    r.buyPrice[1] = 10.18f;
    r.buyVolume[2] = 33;
    r.sellPrice[2] = 10.25f;
    r.sellVolume[1] = 44;
    // Levels 4 and 5 are separate members of the record and not elements of the arrays, so they
    // need checking apart from the first three.
    r.buyPrice4 = 10.16f;
    r.buyVolume4 = 55;
    r.sellPrice4 = 10.26f;
    r.sellVolume4 = 66;
    r.buyPrice5 = 10.15f;
    r.buyVolume5 = 77;
    r.sellPrice5 = 10.27f;
    r.sellVolume5 = 88;
    DeliverQuotes({r});

    ASSERT_TRUE(s.HasRealData());
    const SRealData& q = *s.GetRealData();
    EXPECT_EQ(q.GetTime(), At(9, 31, 5));
    // Slots 8 to 12 are the bid prices of levels 1 to 5 and 13 to 17 their volumes; 18 to 22 are
    // the ask prices and 23 to 27 their volumes. Slots 36 and 37 repeat the best bid and ask. For
    // example, buyVolume[2] = 33 is level 3 and lands in slot 15.
    const std::pair<int, float> expected[] = {
        {REAL_PREVCLOSE, 10.0f}, {REAL_OPEN, 10.0f},         {REAL_HIGH, 10.5f},         {REAL_LOW, 9.9f},
        {REAL_LAST, 10.2f},      {REAL_VOLUME, 1200},        {REAL_AMOUNT, 1200 * 10.2f}, {8, 10.19f},
        {9, 10.18f},             {11, 10.16f},               {12, 10.15f},              {13, 100},
        {15, 33},                {16, 55},                   {17, 77},                  {18, 10.21f},
        {20, 10.25f},            {21, 10.26f},               {22, 10.27f},              {23, 200},
        {24, 44},                {26, 66},                   {27, 88},                  {36, 10.19f},
        {37, 10.21f},
    };
    for (const auto& [slot, value] : expected)
        EXPECT_EQ(q.Get(slot), value) << "slot " << slot;
    EXPECT_TRUE(s.IsDataModified(DATAKIND_REALTIME));
    const std::vector<STickData> ticks = StoredTicks(s);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].volume, 1200);
    EXPECT_EQ(GetLastQuoteTime(), At(9, 31, 5));
    EXPECT_TRUE(s.IsInLastUpdate());
    EXPECT_TRUE(m_sh->IsTradingStarted());
}

TEST_F(RealtimeQuotesTest, RecordsThatChangeNothingOrAreOutOfDateAreNotApplied)
{
    CSecurities& s = Security("SH600000");
    DeliverQuotes({Report("SH", "600000", "浦发银行", At(9, 40), 10.2f, 5000)});
    std::vector<std::string> log;
    SRecorder recorder(log, "lists");
    // Added only after the first quote, so the log can hold nothing but what the refused records
    // caused.
    m_dispatch.AddRealtimeListener(ERealtimeStage::quoteLists, &recorder);

    struct Case {
        const char* what;
        RCV_REPORT_STRUCTEx record;
    };
    // Later time and more volume than stored, so the missing open is the one reason left to refuse
    // it; the record without a previous close is built the same way.
    RCV_REPORT_STRUCTEx noOpen = Report("SH", "600000", "浦发银行", At(9, 41), 10.3f, 5100);
    noOpen.open = 0;
    RCV_REPORT_STRUCTEx noClose = Report("SH", "600000", "浦发银行", At(9, 41), 10.3f, 5100);
    noClose.lastClose = 0;
    // Each record would pass on its other values: 4000 comes with a later time but falls below
    // 5000, and yesterday's 9000 is more volume but of an earlier day.
    const Case cases[] = {
        {"the same quote again", Report("SH", "600000", "浦发银行", At(9, 40), 10.2f, 5000)},
        {"less volume than stored", Report("SH", "600000", "浦发银行", At(9, 41), 10.3f, 4000)},
        {"an older time without more volume", Report("SH", "600000", "浦发银行", At(9, 39), 10.3f, 5000)},
        {"yesterday's quote", Report("SH", "600000", "浦发银行", At(9, 41) - 86400, 10.3f, 9000)},
        {"no time", Report("SH", "600000", "浦发银行", 0, 10.3f, 9000)},
        {"volume without an open", noOpen},
        {"no previous close", noClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeliverQuotes({c.record});
        // As no case may change the record, every later case is still compared with the quote of
        // 9:40 and its 5000.
        EXPECT_EQ(s.GetRealData()->GetTime(), At(9, 40));
        EXPECT_EQ(s.GetRealData()->Get(REAL_VOLUME), 5000);
        EXPECT_EQ(StoredTicks(s).size(), 1u);
    }
    EXPECT_TRUE(log.empty()); // a batch that changed nothing tells nobody
}

TEST_F(RealtimeQuotesTest, AnOpenWithoutHighAndLowGivesThemTheOpen)
{
    CSecurities& s = Security("SH600000");
    // The open of 10.5 differs from the previous close of 10.0, so a high or low filled from the
    // close would be noticed.
    RCV_REPORT_STRUCTEx r = Report("SH", "600000", "浦发银行", At(9, 30, 3), 10.5f, 120, 10.0f);
    r.open = 10.5f;
    r.high = 0;
    r.low = 0;
    DeliverQuotes({r});
    EXPECT_EQ(s.GetRealData()->Get(REAL_HIGH), 10.5f);
    EXPECT_EQ(s.GetRealData()->Get(REAL_LOW), 10.5f);
}

TEST_F(RealtimeQuotesTest, TwoRecordsOfOneSecurityAreAppliedInOrderWithATickEach)
{
    CSecurities& s = Security("SH600000");
    std::vector<std::string> log;
    SRecorder bar(log, "bar");
    m_dispatch.AddRealtimeListener(ERealtimeStage::statusBar, &bar);
    // Both records travel in one packet, so the second has to be compared with what the first has
    // just stored and not with the state before the batch.
    DeliverQuotes({Report("SH", "600000", "浦发银行", At(9, 31), 10.1f, 1000),
                   Report("SH", "600000", "浦发银行", At(9, 32), 10.2f, 1500)});
    EXPECT_EQ(s.GetRealData()->Get(REAL_VOLUME), 1500);
    EXPECT_EQ(s.GetPrevSnapshot().Get(REAL_VOLUME), 1000); // the second compared with the first
    const std::vector<STickData> ticks = StoredTicks(s);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].volume, 1000);
    EXPECT_EQ(ticks[1].volume, 1500);
    // The security was changed twice but is listed once, and the log below likewise holds one call
    // for it and one for the batch.
    EXPECT_EQ(m_sh->GetLastUpdateList().size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"bar:600000", "bar"}));
}

// A batch's records found through their places in the batch before, and
// through the codes where the places changed: sixteen listed securities,
// their records in code order, then reversed and then with two swapped,
// every security takes its own record's price each time.
TEST_F(RealtimeQuotesTest, RecordsThatChangePlacesBetweenBatchesReachTheirOwnSecurities)
{
    std::vector<std::string> codes;
    for (int i = 0; i < 16; ++i) {
        codes.push_back(std::to_string(600100 + i));
        Security("SH" + codes.back());
    }
    // Time and volume grow with the round, 100, 200 and then 300, as a record that is not newer
    // would be refused. The price depends on the security alone, so a record given to the wrong
    // one shows at once.
    const auto deliver = [&](const std::vector<int>& order, int round) {
        std::vector<RCV_REPORT_STRUCTEx> batch;
        for (int k : order)
            batch.push_back(
                Report("SH", codes[size_t(k)], "测试", At(10, round), 10.0f + 0.01f * float(k), 100.0f * float(round + 1)));
        DeliverQuotes(batch);
    };
    std::vector<int> order(16);
    for (int k = 0; k < 16; ++k)
        order[size_t(k)] = k;
    // With sixteen places, reversing leaves no record where it was. Going back to code order moves
    // them all again, so a lookup by place alone would fail in the second and third rounds.
    std::vector<std::vector<int>> orders{order, std::vector<int>(order.rbegin(), order.rend()), order};
    // The swap keeps the third batch from being a plain repeat of the first.
    std::swap(orders[2][1], orders[2][12]);
    for (int round = 0; round < int(orders.size()); ++round) {
        SCOPED_TRACE(round);
        deliver(orders[size_t(round)], round);
        for (int k = 0; k < 16; ++k) {
            CSecurities* s = m_list.FindSecurity("SH" + codes[size_t(k)]);
            ASSERT_NE(s, nullptr) << k;
            EXPECT_FLOAT_EQ(s->GetRealFieldAt(REAL_LAST), 10.0f + 0.01f * float(k)) << k;
            EXPECT_EQ(s->GetRealFieldAt(REAL_VOLUME), 100.0f * float(round + 1)) << k;
        }
    }
}

TEST_F(RealtimeQuotesTest, FindChangedFieldNamesTheFirstFieldThatDiffersInItsOrder)
{
    CSecurities& s = Security("SH600000");
    const RCV_REPORT_STRUCTEx stored = Report("SH", "600000", "浦发银行", At(9, 40), 10.2f, 5000);
    DeliverQuotes({stored});
    // The changes are lambdas without captures, which convert to plain function pointers.
    struct Case {
        void (*change)(RCV_REPORT_STRUCTEx&);
        int field;
    };
    // Most cases change two fields, and the number returned shows which is looked at first: volume
    // (17) and amount (18) come before the price (16), and the price before the high. The result
    // is 0 when nothing differs and -1 when the volume has fallen.
    const Case cases[] = {
        {[](RCV_REPORT_STRUCTEx&) {}, 0},
        {[](RCV_REPORT_STRUCTEx& r) { r.volume += 1; r.newPrice += 1; }, 17},
        {[](RCV_REPORT_STRUCTEx& r) { r.amount += 1; r.newPrice += 1; }, 18},
        {[](RCV_REPORT_STRUCTEx& r) { r.newPrice += 1; r.high += 1; }, 16},
        {[](RCV_REPORT_STRUCTEx& r) { r.open += 1; r.buyVolume[0] += 1; }, 13},
        {[](RCV_REPORT_STRUCTEx& r) { r.sellVolume[0] += 1; r.buyVolume[1] += 1; }, 34},
        {[](RCV_REPORT_STRUCTEx& r) { r.sellVolume5 += 1; r.buyPrice[0] += 1; }, 38},
        {[](RCV_REPORT_STRUCTEx& r) { r.sellPrice5 += 1; }, 33},
        {[](RCV_REPORT_STRUCTEx& r) { r.volume -= 1; }, -1},
    };
    for (const Case& c : cases) {
        // A fresh copy of the stored quote each time, so a case carries only its own changes.
        RCV_REPORT_STRUCTEx r = stored;
        c.change(r);
        EXPECT_EQ(CDriverDataDispatch::FindChangedField(s, r), c.field);
    }
}

TEST_F(RealtimeQuotesTest, TheFirstQuoteOfANewDayClearsTheMarketBeforeAnyRecordIsApplied)
{
    CSecurities& a = Security("SH600000");
    CSecurities& b = Security("SH600004", "白云机场");
    // Both securities get a tick and a record of the old day, so there is something to clear even
    // for the one that the next batch does not mention.
    DeliverQuotes({Report("SH", "600000", "浦发银行", At(14, 59), 10.2f, 5000),
                   Report("SH", "600004", "白云机场", At(14, 59), 8.0f, 7000, 8.0f)});
    ASSERT_EQ(StoredTicks(a).size(), 1u);
    const uint32_t tomorrow = At(9, 30, 10) + 86400;
    // The batch opens the new day and then carries a record of the old one. That record has more
    // volume, 9000 against 100, yet must not overwrite the new day's values.
    DeliverQuotes({Report("SH", "600000", "浦发银行", tomorrow, 10.3f, 100, 10.2f),
                   Report("SH", "600000", "浦发银行", tomorrow - 86400, 10.3f, 9000)});
    EXPECT_EQ(ChinaDayNumber(m_sh->GetTradingDate()), ChinaDayNumber(tomorrow));
    EXPECT_EQ(a.GetRealData()->GetTime(), tomorrow);
    EXPECT_EQ(a.GetRealData()->Get(REAL_VOLUME), 100);
    // The tick of 5000 from the day before is gone; the single tick left is the new day's.
    ASSERT_EQ(StoredTicks(a).size(), 1u);
    EXPECT_EQ(StoredTicks(a)[0].volume, 100);
    // Not quoted yet today: cleared with the market, without a record of the day.
    EXPECT_TRUE(StoredTicks(b).empty());
    EXPECT_FALSE(b.HasRealData());
    // A quote of the day before is no longer taken.
    DeliverQuotes({Report("SH", "600004", "白云机场", At(14, 59, 30), 8.1f, 8000, 8.0f)});
    EXPECT_FALSE(b.HasRealData());
}

// The batch that changes the day swaps in the next day's file made in the
// day's last minutes; the old day's view stays mapped while the batch goes
// on (its listeners hear it with the view still there) and is closed only
// once the batch is done, off the dispatch's thread.
TEST_F(RealtimeQuotesTest, TheOldDaysFileIsClosedOnlyOnceTheBatchThatChangedTheDayIsDone)
{
    struct SHeard : IRealtimeBatchListener {
        void OnSecurityUpdated(CSecurities&) override {}
        // Asks the store during the call, the only time at which a batch still in progress can be
        // observed from here.
        void OnRealtimeBatch(const SRealtimeBatch&) override { heldWhileHeard = store->HoldsOldDay(); }
        CRealDataManagerEx* store = nullptr;
        bool heldWhileHeard = false;
    } heard;
    heard.store = dynamic_cast<CRealDataManagerEx*>(m_sh->GetRealDataStore());
    ASSERT_NE(heard.store, nullptr);
    m_dispatch.AddRealtimeListener(ERealtimeStage::workspace, &heard);
    CSecurities& a = Security("SH600000");
    // A quote at 14:55 is late enough for the next day's file to be made; WaitNextDay waits for it
    // and returns true once it is there.
    DeliverQuotes({Report("SH", "600000", "浦发银行", At(14, 55), 10.2f, 5000)});
    ASSERT_TRUE(heard.store->WaitNextDay());
    EXPECT_FALSE(heard.store->HoldsOldDay());
    // A second name keeps the old day's file, and its inode, once replaced.
    const std::string path = heard.store->GetFilePath(), kept = m_dir.Path() + "/old-day.dat";
    // As long as this link exists the old inode stays in use, so its number cannot be given to the
    // new file. The comparison of st_ino further down relies on that. A hard link works only
    // within one file system, hence the name in the same test directory.
    ASSERT_EQ(::link(path.c_str(), kept.c_str()), 0);
    struct stat old {};
    ASSERT_EQ(::stat(kept.c_str(), &old), 0);
    DeliverQuotes({Report("SH", "600000", "浦发银行", At(9, 30, 10) + 86400, 10.3f, 100, 10.2f)});
    EXPECT_TRUE(heard.heldWhileHeard);
    // The prepared file has been used for the change of day, so no next file is left to wait for.
    EXPECT_FALSE(heard.store->WaitNextDay());
    EXPECT_FALSE(heard.store->HoldsOldDay());
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino);
    // No descriptor of this process names the old file any more.
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        // stat follows the entry in /proc/self/fd to the open file itself, even when its path has
        // since been replaced. A stat that fails counts as no match, and st_dev is compared as
        // well because inode numbers are unique only within one device.
        struct stat held {};
        EXPECT_FALSE(::stat(e.path().c_str(), &held) == 0 && held.st_ino == old.st_ino && held.st_dev == old.st_dev)
            << e.path();
    }
    ASSERT_EQ(StoredTicks(a).size(), 1u);
    EXPECT_EQ(StoredTicks(a)[0].volume, 100);
    // The listener is a local of this test, so the dispatch must let go of its pointer before the
    // listener goes out of scope.
    m_dispatch.RemoveRealtimeListener(&heard);
}

TEST_F(RealtimeQuotesTest, ANewCodeBecomesASecurityInItsKindBlockAndItsQuoteIsApplied)
{
    CSecBlockManager blocks(&m_list, m_dir.Path() + "/Block/");
    // The hooks have to be in place before the batch, because the security is created while the
    // batch is handled and is put into its block then.
    m_list.SetBlockHooks(&blocks);
    blocks.Init();
    m_dispatch.SetBlockManager(&blocks);
    DeliverQuotes({Report("SH", "600519", "贵州茅台", At(10, 1), 1700.0f, 300, 1690.0f)});
    CSecurities* s = m_list.FindSecurity("SH600519");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetName(), "贵州茅台");
    EXPECT_EQ(s->GetRealData()->Get(REAL_LAST), 1700.0f);
    ASSERT_NE(s->GetKindInfo(), nullptr);
    // The block is looked up by the name of the security's own kind, so the test does not depend
    // on which kind the code is given.
    CSecBlock* kind = blocks.FindBlock(s->GetKindInfo()->name);
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->Contains(s));
    // The list belongs to the fixture and outlives the local block manager, so its pointer is
    // taken back here.
    m_list.SetBlockHooks(nullptr);
}

TEST_F(RealtimeQuotesTest, ARenamedSecurityTakesTheNameAndItsInitialsUnlessTheNameIsEmpty)
{
    CSecurities& s = Security("SH600000", "浦发银行");
    DeliverQuotes({Report("SH", "600000", "中国银行", At(10, 1), 10.1f, 300)});
    EXPECT_EQ(s.GetName(), "中国银行");
    EXPECT_EQ(s.GetPinyin(), "ZGYH");
    // A later time and more volume make this a quote that must be applied, so the test can tell an
    // ignored empty name from an ignored record.
    DeliverQuotes({Report("SH", "600000", "", At(10, 2), 10.2f, 400)});
    EXPECT_EQ(s.GetName(), "中国银行");
    EXPECT_EQ(s.GetRealData()->Get(REAL_LAST), 10.2f);
}

// A dispatch made once the master list is read knows the listed names in
// the records' bytes: a record carrying them changes no name, any other
// name renames the security, and so does the listed name once the security
// was renamed since the dispatch was made.
TEST_F(RealtimeQuotesTest, ADispatchMadeAfterTheListingRenamesAsOneMadeBefore)
{
    struct SCase {
        const char* renamedBefore; // the security's name set after the dispatch was made, or none
        const char* recordName;
        const char* name;
        const char* pinyin;
    };
    const SCase cases[] = {
        {nullptr, "浦发银行", "浦发银行", "PFYH"},
        {nullptr, "中国银行", "中国银行", "ZGYH"},
        {"中国银行", "浦发银行", "浦发银行", "PFYH"},
        {nullptr, "", "浦发银行", "PFYH"},
    };
    for (const SCase& c : cases) {
        CSecurities& s = Security("SH600000", "浦发银行");
        // An earlier case may have renamed this same security, so name and initials are set back.
        // This has to happen before the dispatch is made, as the dispatch takes the listed names
        // at that moment.
        s.SetName("浦发银行");
        s.SetPinyin("PFYH");
        CDriverDataDispatch dispatch(m_list);
        // Here the name changes behind the dispatch's back. A record with the listed name must
        // then still rename the security, or it would keep 中国银行 in the third case.
        if (c.renamedBefore) {
            s.SetName(c.renamedBefore);
            s.SetPinyin("ZGYH");
        }
        // The second batch has a later time and 301 instead of 300, so it is applied as well; the
        // name must come out the same when the security is met again.
        for (int k = 0; k < 2; ++k) {
            CDelivery d = QuoteBlock({Report("SH", "600000", c.recordName, At(10, 1 + k), 10.1f, 300.0f + float(k))});
            dispatch.OnDriverCallback(DRIVER_MSG_DATA, &d.block);
            EXPECT_EQ(s.GetName(), c.name) << c.recordName << " batch " << k;
            EXPECT_EQ(s.GetPinyin(), c.pinyin) << c.recordName << " batch " << k;
        }
    }
}

TEST_F(RealtimeQuotesTest, HostileCodesMakeNoSecurityAndNoFile)
{
    // Separators, dots, a blank, a percent sign, bytes beyond ASCII and no characters at all: not
    // one of these is made of letters and digits alone.
    const char* const codes[] = {"../../x", "..", "60 0000", "SH/600", "a\\b", "%2e%2e", "\x81\x40", ""};
    std::vector<RCV_REPORT_STRUCTEx> records;
    for (const char* code : codes)
        records.push_back(Report("SH", code, "坏", At(10, 1), 10.1f, 300));
    const size_t before = m_list.GetSecurityCount();
    DeliverQuotes(records);
    // An unchanged count covers every code at once, since a single one accepted would raise it.
    EXPECT_EQ(m_list.GetSecurityCount(), before);
    // The first code climbs two directories and ends in x, so these are places where a file could
    // appear if a code were used in a path unchecked.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "/x"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "/Data/x"));
}

TEST_F(RealtimeQuotesTest, MalformedBatchesApplyNothing)
{
    CSecurities& s = Security("SH600000");
    RCV_REPORT_STRUCTEx good = Report("SH", "600000", "浦发银行", At(10, 1), 10.1f, 300);
    RCV_REPORT_STRUCTEx other = good;
    other.size = 160;
    RCV_REPORT_STRUCTEx small = good;
    // Below the 158 bytes of a quote record, the same size the count is worked out from further
    // down.
    small.size = 150;
    {
        SCOPED_TRACE("a record of another size ends the batch");
        // The first record is valid on its own and comes first, yet it must not be applied either,
        // so sizes have to be checked before any record takes effect.
        DeliverQuotes({good, other});
    }
    {
        SCOPED_TRACE("records shorter than a quote");
        DeliverQuotes({small});
    }
    {
        SCOPED_TRACE("a count beyond what a delivery holds");
        CDelivery d = QuoteBlock({good});
        RCV_DATA head;
        // The head is copied out, changed and copied back, which needs no assumption about how the
        // bytes are aligned.
        std::memcpy(&head, d.Bytes(), sizeof head);
        // The division rounds down to the number of 158-byte records that fit, so one more is the
        // smallest count that cannot fit.
        head.count = kDriverDeliveryCapacity / 158 + 1;
        std::memcpy(d.Bytes(), &head, sizeof head);
        Deliver(d);
    }
    // A time of 0 after all three deliveries means that not even the valid record was taken from
    // them.
    EXPECT_EQ(s.GetLastUpdateTime(), 0u);
    // Records further apart than a quote are read at their own stride.
    RCV_REPORT_STRUCTEx wide = good;
    wide.size = 200;
    // Two records are needed here: the second is found only by stepping 200 bytes, whereas a step
    // of 158 would land inside the first.
    CDelivery d = QuoteBlock({wide, wide}, 200);
    Deliver(d);
    EXPECT_EQ(s.GetLastUpdateTime(), At(10, 1));
}

TEST_F(RealtimeQuotesTest, ListenersHearInTheirStagesWithTheChangedMarkets)
{
    CSecurities& a = Security("SH600000");
    Security("SH600004", "白云机场");
    CSecurities& z = Security("SZ000001", "平安银行");
    std::vector<std::string> log;
    SRecorder workspace(log, "workspace"), radar(log, "radar"), alerts(log, "alerts"), bar(log, "bar"),
        lists(log, "lists"), ranking(log, "ranking");
    // Registered in nearly the reverse of the order in which they are called, which shows that the
    // stage decides and not the time of registration.
    m_dispatch.AddRealtimeListener(ERealtimeStage::workspace, &workspace);
    m_dispatch.AddRealtimeListener(ERealtimeStage::radar, &radar);
    m_dispatch.AddRealtimeListener(ERealtimeStage::lightningAlerts, &alerts);
    m_dispatch.AddRealtimeListener(ERealtimeStage::statusBar, &bar);
    m_dispatch.AddRealtimeListener(ERealtimeStage::quoteLists, &lists);
    m_dispatch.AddRealtimeListener(ERealtimeStage::ranking, &ranking);
    // Removed before any batch arrives, so its name must be missing from the log altogether.
    m_dispatch.RemoveRealtimeListener(&ranking);
    // The Shenzhen record comes first in the packet, while the calls go through Shanghai first:
    // securities are announced by market and not in the order of their records.
    DeliverQuotes({Report("SZ", "000001", "平安银行", At(10, 2), 12.1f, 300, 12.0f),
                   Report("SH", "600000", "浦发银行", At(10, 1), 10.1f, 300)});

    // Each changed security, market by market, to every listener in stage
    // order; then the batch, stage by stage.
    const std::vector<std::string> expected = {
        "bar:600000", "lists:600000", "alerts:600000", "radar:600000", "workspace:600000",
        "bar:000001", "lists:000001", "alerts:000001", "radar:000001", "workspace:000001",
        "bar",        "lists",        "alerts",        "radar",        "workspace",
    };
    EXPECT_EQ(log, expected);

    ASSERT_EQ(workspace.batches.size(), 1u);
    const SRealtimeBatch& batch = workspace.batches[0];
    // The time of the first record; the last one has only 10:01, so the batch time is not simply
    // taken from the record at the end.
    EXPECT_EQ(batch.batchTime, At(10, 2));
    ASSERT_EQ(batch.markets.size(), 2u);
    EXPECT_EQ(batch.markets[0]->GetCode(), "SH");
    EXPECT_EQ(batch.markets[1]->GetCode(), "SZ");
    // Last in the order of the markets, though its record was the first of the packet.
    EXPECT_EQ(batch.lastSecurity, &z);
    EXPECT_TRUE(a.IsInLastUpdate());
    EXPECT_FALSE(m_list.FindSecurity("SH600004")->IsInLastUpdate());
    EXPECT_EQ(bar.lastQuoteTime, 0u); // set after the status bar, before the quote lists
    EXPECT_EQ(lists.lastQuoteTime, At(10, 2));
    // The flag is still down for the radar and up for the workspace, the next stage, so a
    // listener's stage decides whether it sees trading as started.
    EXPECT_FALSE(radar.tradingStarted);
    EXPECT_TRUE(workspace.tradingStarted);
    EXPECT_TRUE(batch.Changed(a));
    EXPECT_TRUE(batch.Changed(z));
    EXPECT_FALSE(batch.Changed(*m_list.FindSecurity("SH600004")));

    // A batch of Shenzhen alone: Shanghai's list of changed securities
    // stands until Shanghai's next batch, but this batch did not change them.
    DeliverQuotes({Report("SZ", "000001", "平安银行", At(10, 3), 12.2f, 400, 12.0f)});
    ASSERT_EQ(workspace.batches.size(), 2u);
    const SRealtimeBatch& second = workspace.batches[1];
    EXPECT_TRUE(a.IsInLastUpdate());
    // The security's own flag is still set from the batch before, so a listener that wants to know
    // what this batch changed has to ask the batch.
    EXPECT_FALSE(second.Changed(a));
    EXPECT_TRUE(second.Changed(z));
}

TEST_F(RealtimeQuotesTest, AnOutsideReceiverGivesEachLaterTradeALaterSecond)
{
    nettest::EnsureCoreApplication();
    CSettingsManager settings;
    // With this setting the process stands for an outside receiver, and the dispatch built on it
    // adjusts the times of trades.
    settings.SetInt(SET_DATA_SOURCE, 1);
    CDriverDataProcess process(&settings);
    CDriverDataDispatch dispatch(m_list, &process);
    CSecurities& s = Security("SH600000");
    // Sends through the local dispatch and not through the fixture's, which DeliverQuotes uses for
    // the comparison below.
    auto deliver = [&](const RCV_REPORT_STRUCTEx& r) {
        CDelivery d = QuoteBlock({r});
        dispatch.OnDriverCallback(DRIVER_MSG_DATA, &d.block);
    };
    deliver(Report("SH", "600000", "浦发银行", At(10, 0, 5), 10.1f, 1000));
    // Both records say 10:00:05, but the volume went from 1000 to 1200, so this is a further trade
    // and is stored one second later, at 10:00:06.
    deliver(Report("SH", "600000", "浦发银行", At(10, 0, 5), 10.2f, 1200));
    EXPECT_EQ(s.GetRealData()->GetTime(), At(10, 0, 6));
    // The program's own driver keeps the record's time.
    CSecurities& t = Security("SH600004", "白云机场");
    DeliverQuotes({Report("SH", "600004", "白云机场", At(10, 0, 5), 10.1f, 1000)});
    // The same two records in time and volume, yet the stored time stays at 10:00:05 even though
    // the second trade is applied.
    DeliverQuotes({Report("SH", "600004", "白云机场", At(10, 0, 5), 10.2f, 1200)});
    EXPECT_EQ(t.GetRealData()->GetTime(), At(10, 0, 5));
}

TEST_F(RealtimeQuotesTest, ATimeBetweenSessionsMovesToTheMorningClose)
{
    CSecurities& s = Security("SH600000");
    // 12:10 lies in the midday break, so the quote is kept but its time goes back to 11:30, the
    // last moment of the morning session.
    DeliverQuotes({Report("SH", "600000", "浦发银行", At(12, 10), 10.1f, 1000)});
    EXPECT_EQ(s.GetRealData()->GetTime(), At(11, 30));
}

} // namespace
} // namespace dispatchtest

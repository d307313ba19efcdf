// The custom indexes over members with realtime quotes: the quote, divisor
// and contributions against pandas for every weight mode, the advancing and
// declining counts and the first quote of the day; the store's codes, its
// update rules; the .bdx file read by Python's struct module, a changed code,
// a restart and a damaged file.

#include "acquisition/CustomIndex.h"
#include "acquisition/CustomIndexCalc.h"
#include "acquisition/CustomIndexList.h"
#include "platform/core/ChinaTime.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const uint32_t kDay = uint32_t(FromChinaTime(2026, 12, 15));
const uint32_t kQuoteTime = uint32_t(FromChinaTime(2026, 12, 15, 10, 30));
// The change against the previous close as a price difference: 10.5 - 10.0 gives the 0.5 of the
// first member.
constexpr int kSlotChange = 30;

struct MemberQuote {
    const char* code;
    const char* name;
    float prev, last, open, high, low, volume, change;
    float totalShares, floatShares; // in 10,000 shares
};

// The change is given on its own and need not match the prices. The third and fourth members carry
// exactly +0.00001 and -0.00001 to test the limit of the advancing and declining counts.
const MemberQuote kMembers[5] = {
    {"SH600000", "浦发银行", 10.0f, 10.5f, 10.1f, 10.6f, 9.9f, 5000, 0.5f, 2.9e5f, 2.8e5f},
    {"SH600036", "招商银行", 30.0f, 29.4f, 30.2f, 30.3f, 29.1f, 8000, -0.6f, 2.5e5f, 2.0e5f},
    {"SZ000001", "平安银行", 12.0f, 12.0f, 12.0f, 12.1f, 11.9f, 3000, 0.00001f, 1.9e5f, 1.9e5f},
    {"SZ000002", "万科A", 8.0f, 7.6f, 7.9f, 8.0f, 7.5f, 6000, -0.00001f, 1.1e5f, 0.9e5f},
    {"SH600519", "贵州茅台", 1500.0f, 1530.0f, 1505.0f, 1540.0f, 1499.0f, 900, 30.0f, 1.2e4f, 1.2e4f},
};

// Sets up a market with five quoted members, a store and a folder for index files, and installs
// the list and the store as the global ones. Time and message boxes are replaced, so no test waits
// or stops at a dialog.
class CustomIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSecuritiesList::SetGlobal(&market.list);
        CCustomIndexList::SetGlobal(&store);
        CCustomIndex::SetFolder(dir.Path() + "/blkindex/");
        std::filesystem::create_directories(dir.Path() + "/blkindex");
        // Reads the clock member at each call, so a test moves time on by changing it.
        store.now = [this] { return clock; };
        for (const MemberQuote& q : kMembers)
            members.push_back(Member(q));
        previousBoxes = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // Put back first, because the installed handler captures this fixture and must not outlive
        // it.
        SetMessageBoxHandler(previousBoxes);
        // The store is emptied while the global pointers are still set. They are cleared
        // afterwards, since both objects end with the fixture.
        store.DeleteAllIndexes();
        CCustomIndexList::SetGlobal(nullptr);
        CSecuritiesList::SetGlobal(nullptr);
        CCustomIndex::SetFolder("");
    }

    CSecurities* Member(const MemberQuote& q)
    {
        CSecurities* s = market.Add(q.code, q.name);
        // Not an ASSERT, because GoogleTest's fatal assertions work only in functions that return
        // void.
        EXPECT_NE(s, nullptr) << q.code;
        EXPECT_TRUE(s->GetMarket()->TakeRealRecord(*s));
        SRealData* r = s->GetRealData();
        r->SetTime(kQuoteTime);
        r->Set(REAL_PREVCLOSE, q.prev);
        r->Set(REAL_LAST, q.last);
        r->Set(REAL_OPEN, q.open);
        r->Set(REAL_HIGH, q.high);
        r->Set(REAL_LOW, q.low);
        r->Set(REAL_VOLUME, q.volume);
        // Volume is in hands of 100 shares: 5000 x 10.5 x 100 = 5,250,000 for the first member.
        r->Set(REAL_AMOUNT, q.volume * q.last * 100);
        r->Set(kSlotChange, q.change);
        s->Capital()[CAPITAL_TOTAL] = q.totalShares;
        s->Capital()[CAPITAL_FLOAT] = q.floatShares;
        return s;
    }

    // A self-defined index of the members, registered with the store.
    CCustomIndex* SelfIndex(uint32_t mode, float indexPrev = 1000)
    {
        auto index = std::make_unique<CCustomIndex>();
        EXPECT_TRUE(index->InitNew(CCustomIndex::kKindSelf));
        index->SetWeightMode(mode);
        float custom = 1;
        for (CSecurities* s : members) {
            CCustomIndexSecuItem* m = index->AddMember(s);
            m->m_fCustomWeight = custom;
            custom += 1.5f;
        }
        // Set again once the members and their custom weights are in place, so that the weights
        // are worked out from them.
        index->SetWeightMode(mode);
        // Ownership passes to the store here; release keeps the unique_ptr from deleting the index
        // as well.
        CCustomIndex* held = store.CreateSelfIndex(index.release());
        EXPECT_NE(held, nullptr);
        if (held) {
            EXPECT_TRUE(held->m_pIndexSecurity->GetMarket()->TakeRealRecord(*held->m_pIndexSecurity));
            // The previous close is the level that the day's index value starts from. The value 1
            // is special, as the test of the first quote shows.
            held->m_pIndexSecurity->GetRealData()->Set(REAL_PREVCLOSE, indexPrev);
        }
        return held;
    }

    // A changed volume is what lets an index calculate again, so tests use this to stand for a new
    // trade.
    void SetVolume(CSecurities* s, float volume) { s->GetRealData()->Set(REAL_VOLUME, volume); }

    // Has to stay the first member: market builds its data folder from this path when it is
    // initialised, and the folder is removed only after market and store are gone.
    TempDir dir;
    marketgen::CTestMarket market{{.tradingDate = kDay, .dataFolder = dir.Path() + "/data/", .open = true,
                                   .installBarStore = true}};
    CCustomIndexList store;
    std::vector<CSecurities*> members;
    std::vector<std::string> boxes;
    MessageBoxHandler previousBoxes;
    int64_t clock = kQuoteTime;
};

class CustomIndexQuoteModes : public CustomIndexTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CustomIndexQuoteModes, ValueDivisorAndContributionsAgreeWithPandas)
{
    const uint32_t mode = GetParam();
    CCustomIndex* index = SelfIndex(mode);
    ASSERT_NE(index, nullptr);
    ASSERT_TRUE(index->CalcRealtimeQuote());
    const SRealData* rec = index->m_pIndexSecurity->GetRealData();

    std::string input = "{\"mode\":" + std::to_string(mode) + ",\"indexPrev\":1000,\"members\":[";
    std::string output = "{\"divisor\":" + std::to_string(index->m_fDivisor) +
                         ",\"last\":" + std::to_string(rec->Get(REAL_LAST)) + ",\"contributions\":[";
    char row[160];
    for (size_t i = 0; i < index->m_members.size(); ++i) {
        // Pairs with kMembers[i] because SelfIndex adds the members in the table's order.
        const CCustomIndexSecuItem& m = index->m_members[i];
        std::snprintf(row, sizeof row, "%s[%.9g,%.9g,%.9g]", i ? "," : "", kMembers[i].prev, kMembers[i].last,
                      m.m_fWeight);
        input += row;
        std::snprintf(row, sizeof row, "%s%.9g", i ? "," : "", m.m_fContribution);
        output += row;
    }
    input += "]}";
    output += "]}";
    const std::string file = dir.File("quote.json");
    ASSERT_TRUE(WriteFileAtomically(file, input));
    // The weights are handed to the script as input, so this checks the value, the divisor and the
    // contributions that follow from them. The weights themselves are checked in the next test.
    const pycheck::Result check = pycheck::Run(
        std::string(MORAINE_SOURCE_DIR) + "/tests/acquisition/customindex/check_index_quote.py", file, output);
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

INSTANTIATE_TEST_SUITE_P(AllModes, CustomIndexQuoteModes, ::testing::Values(0u, 1u, 2u, 3u, 4u, 5u));

TEST_F(CustomIndexTest, WeightsFollowTheModeInOneUnit)
{
    CCustomIndex* index = SelfIndex(CIW_FLOAT_SHARES);
    ASSERT_NE(index, nullptr);
    // Float shares in lots, the unit the history uses as well.
    EXPECT_FLOAT_EQ(index->m_members[0].m_fWeight, members[0]->GetFloatLots());
    index->SetWeightMode(CIW_TOTAL_SHARES);
    // Total shares stay in units of 10,000, as in the table, while float shares were turned into
    // lots.
    EXPECT_FLOAT_EQ(index->m_members[1].m_fWeight, 2.5e5f);
    index->SetWeightMode(CIW_CUSTOM);
    EXPECT_FLOAT_EQ(index->m_members[1].m_fWeight, 2.5f);
    float shares = 0;
    for (const CCustomIndexSecuItem& m : index->m_members)
        shares += m.m_fShare;
    // Each member's share is a fraction of the whole, so together they make 1.
    EXPECT_NEAR(shares, 1.0f, 1e-6);

    // All members without shares in mode 0: every weight becomes 1.
    for (CSecurities* s : members)
        s->Capital()[CAPITAL_TOTAL] = 0;
    // Setting the mode again recalculates the weights after the capital has changed. Five weights
    // of 1 give a sum of 5, where zeros would leave nothing to divide by.
    index->SetWeightMode(CIW_TOTAL_SHARES);
    EXPECT_FLOAT_EQ(index->m_fWeightSum, 5.0f);
    EXPECT_FLOAT_EQ(index->m_members[4].m_fWeight, 1.0f);
}

TEST_F(CustomIndexTest, AdvancingDecliningAndTheFirstQuoteOfTheDay)
{
    // The index's own previous close is 1, which the first calculation replaces.
    CCustomIndex* index = SelfIndex(CIW_EQUAL, 1.0f);
    ASSERT_NE(index, nullptr);
    ASSERT_TRUE(index->CalcRealtimeQuote());
    const SRealData* rec = index->m_pIndexSecurity->GetRealData();
    // Changes of exactly +0.00001 and -0.00001 count neither way.
    EXPECT_FLOAT_EQ(rec->Get(8), 2.0f);
    EXPECT_FLOAT_EQ(rec->Get(9), 1.0f);
    // A previous close of exactly 1 becomes the opening sum.
    const float openSum = 10.1f + 30.2f + 12.0f + 7.9f + 1505.0f;
    // The opening prices add up to 1565.2, and divided by the divisor they give the new previous
    // close.
    EXPECT_NEAR(rec->Get(REAL_PREVCLOSE), openSum / index->m_fDivisor, 1e-2);
    EXPECT_FLOAT_EQ(rec->Get(REAL_VOLUME), 5000 + 8000 + 3000 + 6000 + 900);

    // Nothing traded since: the index's own volume stops the update.
    EXPECT_FALSE(index->CalcRealtimeQuote());
    // Raises the members' total from 22,900 to 23,000, so it differs again from the volume the
    // index holds and the calculation goes ahead.
    SetVolume(members[0], 5100);
    EXPECT_TRUE(index->CalcRealtimeQuote());
}

TEST_F(CustomIndexTest, CodesAreReusedAndNeverShared)
{
    std::vector<CCustomIndex*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(SelfIndex(CIW_EQUAL));
    EXPECT_EQ(made[2]->m_strCode, "$$AA03");
    EXPECT_EQ(store.DeleteIndex(made[2]), 1);
    EXPECT_EQ(market.list.FindSecurity("$$AA03"), nullptr) << "the index security goes with it";
    std::string code;
    // Finds the lowest free number, 03, although 04 and 05 are in use. Asking for a code does not
    // reserve it.
    ASSERT_TRUE(store.MakeNewCode(false, code));
    EXPECT_EQ(code, "$$AA03");
    // The index is already deleted, so the store has to settle this by comparing the pointer, not
    // by reading through it.
    EXPECT_EQ(store.DeleteIndex(made[2]), -1) << "no longer held";

    CSecBlock block("银行");
    for (CSecurities* s : members)
        block.AddSecurity(s, false);
    CCustomIndex* first = store.CreateBlockIndex(&block);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_strCode, "B$BI0001");
    EXPECT_EQ(first->m_members.size(), 5u);
    EXPECT_EQ(first->m_pIndexSecurity->GetFullCode(), "B$BI0001");
    EXPECT_TRUE(first->m_pIndexSecurity->IsIndex());
    EXPECT_EQ(store.CreateBlockIndex(&block), nullptr);
    ASSERT_TRUE(store.MakeNewCode(true, code));
    EXPECT_EQ(code, "B$BI0002") << "the refused index took no code";

    // Fills the two-digit range from 01 to 99. After that no code is left: MakeNewCode fails and
    // empties its output, and InitNew fails with it.
    while (store.SelfIndexes().size() < 99)
        ASSERT_NE(SelfIndex(CIW_EQUAL), nullptr);
    EXPECT_FALSE(store.MakeNewCode(false, code));
    EXPECT_TRUE(code.empty());
    CCustomIndex spare;
    EXPECT_FALSE(spare.InitNew(CCustomIndex::kKindSelf));
}

TEST_F(CustomIndexTest, TheTimersUpdateAtMostEveryFiveSecondsWhileAMarketTrades)
{
    CCustomIndex* a = SelfIndex(CIW_EQUAL);
    CCustomIndex* b = SelfIndex(CIW_AVERAGE);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(store.UpdateAllIndexQuotes(), 0) << "every market closed";
    EXPECT_FLOAT_EQ(a->m_pIndexSecurity->GetRealData()->Get(REAL_LAST), 0.0f);

    // One trading market is enough for both indexes to be updated, although two members belong to
    // the other one.
    market.list.FindMarket("SH")->MarkTradingStarted();
    EXPECT_EQ(store.UpdateAllIndexQuotes(), 2);
    // Without a new volume the indexes would have nothing to recalculate, and the zero below would
    // not prove the five-second limit.
    SetVolume(members[1], 8100);
    clock += 5;
    EXPECT_EQ(store.UpdateAllIndexQuotes(), 0) << "within 5 seconds";
    // Six seconds after the last update. Exactly five was still too early, so the interval must be
    // longer than five.
    clock += 1;
    b->m_bActive = 0;
    const float kept = b->m_pIndexSecurity->GetRealData()->Get(REAL_VOLUME);
    EXPECT_EQ(store.UpdateAllIndexQuotes(), 1);
    EXPECT_FLOAT_EQ(b->m_pIndexSecurity->GetRealData()->Get(REAL_VOLUME), kept) << "an inactive index keeps its quote";

    // A window told of one index deletes the other: the walk passes it by.
    b->m_bActive = 1;
    SetVolume(members[1], 8200);
    clock += 6;
    int told = 0;
    // The callback runs in the middle of the store's walk and deletes an index the walk has not
    // reached. The walk must check that an index is still held before touching it, so one update
    // and one call are expected.
    store.onIndexQuoteChanged = [&](CSecurities&) {
        ++told;
        store.DeleteIndex(b);
    };
    EXPECT_EQ(store.UpdateAllIndexQuotes(), 1);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(store.Holds(b));
}

TEST_F(CustomIndexTest, EveryQuoteBatchUpdatesTheIndexesOfItsMembers)
{
    CCustomIndex* a = SelfIndex(CIW_EQUAL);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(store.UpdateIndexQuotesOfBatch([](const CSecurities&) { return false; }), 0);
    // The predicate tells which securities the batch changed, and one member is enough. No market
    // was marked as trading here, so this path, unlike the timers, does not wait for that.
    EXPECT_EQ(store.UpdateIndexQuotesOfBatch([&](const CSecurities& s) { return &s == members[3]; }), 1);
    EXPECT_GT(a->m_pIndexSecurity->GetRealData()->Get(REAL_LAST), 0.0f);
}

TEST_F(CustomIndexTest, TheFileReadsBackWithPythonStruct)
{
    CCustomIndex* index = SelfIndex(CIW_CUSTOM);
    ASSERT_NE(index, nullptr);
    index->m_strName = "我的指数";
    index->m_dwOptions = 3;
    index->m_tBaseDate = uint32_t(FromChinaTime(2020, 1, 2));
    index->m_dwMinimumBars = 5;
    index->m_fBaseValue = 100;
    // Values other than the defaults, on one member only, so that a field written in the wrong
    // place or to the wrong member shows up.
    index->m_members[1].m_dwStored[1] = 7;
    index->m_members[1].m_nState = -1;
    ASSERT_TRUE(index->Save());
    const std::string path = dir.Path() + "/blkindex/$$AA01.bdx";

    std::string memberRows = "[";
    char row[256];
    for (size_t i = 0; i < index->m_members.size(); ++i) {
        const CCustomIndexSecuItem& m = index->m_members[i];
        // Floats are written with a fixed number of decimals.
        std::snprintf(row, sizeof row, "%s[\"%s\",%.3f,[%u,%u,%u,%u],%.3f,%.3f,%.5f,%.3f,%d]", i ? "," : "",
                      m.m_pSecurity->GetFullCode().c_str(), double(m.m_fBaseTerm), m.m_dwStored[0],
                      m.m_dwStored[1], m.m_dwStored[2], m.m_dwStored4, double(m.m_fWeight),
                      double(m.m_fCustomWeight), double(m.m_fShare), double(m.m_fContribution), m.m_nState);
        memberRows += row;
    }
    memberRows += "]";
    char head[512];
    std::snprintf(head, sizeof head,
                  "{\"base_words\":[1,1],\"header\":[1,1,527,1,5],\"kind\":1,\"code\":\"$$AA01\",\"name\":"
                  "\"我的指数\",\"options\":3,\"base_date\":%u,\"minimum_bars\":5,\"base_value\":100.0,"
                  "\"weight_sum\":%.3f,\"divisor\":%.3f,\"weight_mode\":3,\"equal_when_zero\":1,",
                  index->m_tBaseDate, double(index->m_fWeightSum), double(index->m_fDivisor));
    const std::string expected = std::string(head) + "\"members\":" + memberRows +
                                 ",\"block\":null,\"security\":\"$$AA01\",\"trailing\":0}";
    const pycheck::Result check = pycheck::Run(
        std::string(MORAINE_SOURCE_DIR) + "/tests/acquisition/customindex/check_bdx.py", path, expected);
    EXPECT_EQ(check.exitCode, 0) << check.output;

    CCustomIndex back;
    ASSERT_EQ(back.LoadFile(path), 1);
    EXPECT_EQ(back.m_strName, "我的指数");
    EXPECT_EQ(back.m_tBaseDate, index->m_tBaseDate);
    EXPECT_EQ(back.m_dwWeightMode, 3u);
    ASSERT_EQ(back.m_members.size(), 5u);
    EXPECT_EQ(back.m_members[1].m_pSecurity, index->m_members[1].m_pSecurity);
    EXPECT_EQ(back.m_members[1].m_dwStored[1], 7u);
    // Loading finds the securities by their codes in the global list, so both indexes point to the
    // same objects instead of new ones.
    EXPECT_EQ(back.m_pIndexSecurity, index->m_pIndexSecurity);
}

TEST_F(CustomIndexTest, IndexesOutliveARestartAndADamagedFileIsSetAside)
{
    CCustomIndex* self = SelfIndex(CIW_EQUAL);
    ASSERT_NE(self, nullptr);
    // A self-defined index reaches the disk only when saved. The block index below is not saved
    // here and is still loaded after the restart, so CreateBlockIndex writes its file itself.
    ASSERT_TRUE(self->Save());
    CSecBlock block("银行");
    for (CSecurities* s : members)
        block.AddSecurity(s, false);
    ASSERT_NE(store.CreateBlockIndex(&block), nullptr);
    const std::string folder = dir.Path() + "/blkindex/";
    // The length is given because the content holds zero bytes; built from the bare literal, the
    // string would end after the first byte.
    ASSERT_TRUE(WriteFileAtomically(folder + "$$AA07.bdx", std::string("\x01\x00\x01\x00garbage", 11)));
    ASSERT_TRUE(WriteFileAtomically(folder + "..bdx", "x")); // no index code: never read

    CCustomIndexList restarted;
    // Loading runs with the new list as the global one, as after a real start. The fixture's store
    // is put back straight afterwards.
    CCustomIndexList::SetGlobal(&restarted);
    EXPECT_EQ(restarted.LoadAll(), 2);
    CCustomIndexList::SetGlobal(&store);
    ASSERT_EQ(restarted.SelfIndexes().size(), 1u);
    EXPECT_EQ(restarted.SelfIndexes()[0]->m_members.size(), 5u);
    EXPECT_EQ(restarted.SelfIndexes()[0]->m_pIndexSecurity, self->m_pIndexSecurity);
    ASSERT_EQ(restarted.BlockIndexes().size(), 1u);
    EXPECT_EQ(restarted.BlockIndexes()[0]->m_strCode, "B$BI0001");
    EXPECT_EQ(boxes.size(), 1u) << "the damaged file is told once";
    // Renamed rather than deleted, so the content is kept and the next start does not meet the
    // damaged file again.
    EXPECT_TRUE(FileExists(folder + "$$AA07.bdx.bad"));
    EXPECT_FALSE(FileExists(folder + "$$AA07.bdx"));
    // Empties the list but leaves the files, which is why the third list below can load the same
    // two indexes.
    restarted.DeleteAllIndexes();

    // An index security whose file is gone is not listed after the next start.
    CCustomIndex* unsaved = SelfIndex(CIW_EQUAL);
    ASSERT_NE(unsaved, nullptr);
    // Copied now, because the index is gone after the next line. Unlike DeleteIndex,
    // DeleteAllIndexes leaves the index securities in the list.
    const std::string orphan = unsaved->m_strCode;
    store.DeleteAllIndexes(); // as at exit: the securities stay in the code table
    ASSERT_NE(market.list.FindSecurity(orphan), nullptr);
    CCustomIndexList third;
    CCustomIndexList::SetGlobal(&third);
    EXPECT_EQ(third.LoadAll(), 2);
    CCustomIndexList::SetGlobal(&store);
    // LoadAll also tidies the code table: it removed the index security for which no file was
    // found.
    EXPECT_EQ(market.list.FindSecurity(orphan), nullptr);
    EXPECT_NE(market.list.FindSecurity("$$AA01"), nullptr) << "a loaded index keeps its security";
    third.DeleteAllIndexes();
}

// The history on the worker: the members' bars read there, the index's day
// bars written on the GUI thread's collect; an index deleted while the
// worker ran is passed over.
TEST_F(CustomIndexTest, TheHistoryIsComputedOnAWorkerAndAppliedToTheIndexesStillHeld)
{
    for (size_t i = 0; i < members.size(); ++i) {
        std::vector<SHisData> bars;
        for (int d = 0; d < 30; ++d) {
            const float p = 10.0f + float(i) + float(d % 7) * 0.1f;
            bars.push_back({uint32_t(FromChinaTime(2026, 10, 1)) + uint32_t(d) * 86400, p, p, p, p, 100, 100 * p});
        }
        market.bars.SetBars(*members[i], 1, bars);
    }
    CCustomIndex* kept = SelfIndex(CIW_EQUAL);
    CCustomIndex* gone = SelfIndex(CIW_EQUAL);
    ASSERT_TRUE(kept && gone);
    CCustomIndexCalc calc(store);
    // The ordinary share in the list is passed over; one index among the securities is enough to
    // start.
    ASSERT_TRUE(calc.Start({kept->m_pIndexSecurity, gone->m_pIndexSecurity, members[0]}));
    // It makes no difference whether the worker has finished by now, because results reach the
    // indexes only in Collect, which looks at what the store still holds.
    EXPECT_EQ(store.DeleteIndex(gone), 1);
    calc.Wait();
    EXPECT_EQ(calc.Collect(), 1);
    const std::vector<SHisData>& bars = market.bars.BarsOf(*kept->m_pIndexSecurity, 1);
    // 30 days give 29 index bars.
    ASSERT_EQ(bars.size(), 29u) << "the first bar of each member gives its previous close";
    EXPECT_NEAR(bars.front().close, 1000.0f, 1e-2) << "the base date lies before the bars: the first is the base";
    EXPECT_EQ(calc.Collect(), 0) << "collected once";
    EXPECT_FALSE(calc.Start({members[0]})) << "no index among them";
}

TEST_F(CustomIndexTest, ACodeThatIsNoIndexCodeNamesNoFile)
{
    // The valid forms are $$AA with two digits and B$BI with four. These fail by path characters,
    // a wrong number of digits or other letters, and each must give an empty path.
    for (const char* code : {"../x", "$$AA1", "$$AA/1", "B$BI12345", "$$AB01", ""})
        EXPECT_EQ(CCustomIndex::FilePathOf(code), "") << code;
    CCustomIndex index;
    index.m_strCode = "../../etc";
    // Save goes by the same rule, so a code with path parts cannot write outside the index folder.
    EXPECT_FALSE(index.Save());
    EXPECT_EQ(CCustomIndex::FilePathOf("$$AA42"), dir.Path() + "/blkindex/$$AA42.bdx");
}

} // namespace

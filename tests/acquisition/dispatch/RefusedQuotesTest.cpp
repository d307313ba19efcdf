// What the realtime road refuses and what a refusal leaves: records that
// fail a check add no security and write nothing, a flood of new codes past
// what the market's files hold is refused as a whole and told once, a full
// report.dat is told once, earlier-day replays take no report.dat entries,
// and in every case the known securities go on taking their quotes.

#include "DispatchFixture.h"

#include "marketdata/HisFileLayout.h"
#include "marketdata/RealDataManagerEx.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>

namespace dispatchtest {
namespace {

class RefusedQuotesTest : public DispatchTest {
protected:
    CRealDataManagerEx& Store()
    {
        auto* store = dynamic_cast<CRealDataManagerEx*>(m_sh->GetRealDataStore());
        EXPECT_NE(store, nullptr);
        return *store;
    }
    int EntriesInUse() { return Store().GetHeader().entriesInUse; }
    // Codes of the A-share form no security has: 601000, 601001, ...
    static std::string NewCode(int i) { return std::to_string(601000 + i); }
};

TEST_F(RefusedQuotesTest, RefusedRecordsAddNoSecurityAndWriteNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        void (*spoil)(RCV_REPORT_STRUCTEx&, float, float);
    };
    const Case cases[] = {
        {"a quote of the day before", [](RCV_REPORT_STRUCTEx& r, float, float) { r.time -= 86400; }},
        {"no time", [](RCV_REPORT_STRUCTEx& r, float, float) { r.time = 0; }},
        {"no previous close", [](RCV_REPORT_STRUCTEx& r, float, float) { r.lastClose = 0; }},
        {"a negative previous close", [](RCV_REPORT_STRUCTEx& r, float, float) { r.lastClose = -1; }},
        {"a price that is not a number", [](RCV_REPORT_STRUCTEx& r, float nan, float) { r.newPrice = nan; }},
        {"an infinite ask", [](RCV_REPORT_STRUCTEx& r, float, float inf) { r.sellPrice5 = inf; }},
        {"a negative volume", [](RCV_REPORT_STRUCTEx& r, float, float) { r.volume = -100; }},
        {"a negative amount", [](RCV_REPORT_STRUCTEx& r, float, float) { r.amount = -1; }},
        {"volume without an open", [](RCV_REPORT_STRUCTEx& r, float, float) { r.open = 0; }},
        {"an unknown market", [](RCV_REPORT_STRUCTEx& r, float, float) { r.market = MarketWord("XX"); }},
    };
    std::vector<RCV_REPORT_STRUCTEx> batch;
    for (size_t i = 0; i < std::size(cases); ++i) {
        RCV_REPORT_STRUCTEx r = Report("SH", NewCode(int(i)), "批量测试", At(10, 1), 10.1f, 300);
        cases[i].spoil(r, nan, inf);
        batch.push_back(r);
        SCOPED_TRACE(cases[i].what);
        DeliverQuotes({r});
        EXPECT_EQ(m_list.GetSecurityCount(), 0u);
    }
    DeliverQuotes(batch); // all of them at once
    EXPECT_EQ(m_list.GetSecurityCount(), 0u);
    EXPECT_EQ(EntriesInUse(), 0);
    EXPECT_EQ(GetLastQuoteTime(), 0u);
    EXPECT_TRUE(m_boxes.Texts().empty());
    m_sh->SaveCodeInfo();
    EXPECT_FALSE(std::filesystem::exists(m_sh->GetDataFolder() + "Codeinfo.Dat"));
}

// Each of a record's 27 values, from the previous close to the fifth ask
// volume, in turn made an infinity or a NaN of either sign: every such
// record is refused. The same places holding the largest finite value, or
// the smallest subnormal one, take the record.
TEST_F(RefusedQuotesTest, ANonFiniteValueInAnyPlaceRefusesTheRecord)
{
    static_assert(offsetof(RCV_REPORT_STRUCTEx, lastClose) + 4 * 27 == sizeof(RCV_REPORT_STRUCTEx));
    // A record of a new code for each of the 27 places and each value, the
    // value in that place.
    const auto everyPlace = [](std::initializer_list<float> values) {
        std::vector<RCV_REPORT_STRUCTEx> batch;
        for (int place = 0; place < 27; ++place)
            for (float value : values) {
                RCV_REPORT_STRUCTEx r = Report("SH", NewCode(int(batch.size())), "批量测试", At(10, 1), 10.1f, 300);
                std::memcpy(reinterpret_cast<unsigned char*>(&r) + offsetof(RCV_REPORT_STRUCTEx, lastClose) + 4 * place,
                            &value, 4);
                batch.push_back(r);
            }
        return batch;
    };
    using limits = std::numeric_limits<float>;
    DeliverQuotes(everyPlace({limits::infinity(), -limits::infinity(), limits::quiet_NaN(), -limits::quiet_NaN(),
                              limits::signaling_NaN()}));
    EXPECT_EQ(m_list.GetSecurityCount(), 0u);
    EXPECT_EQ(EntriesInUse(), 0);

    const std::vector<RCV_REPORT_STRUCTEx> taken = everyPlace({limits::max(), limits::denorm_min()});
    DeliverQuotes(taken);
    EXPECT_EQ(m_list.GetSecurityCount(), taken.size());
}

TEST_F(RefusedQuotesTest, AFloodOfNewCodesPastTheMarketFilesIsRefusedOnceWhileKnownSecuritiesUpdate)
{
    CSecurities& known = Security("SH600000");
    DeliverQuotes({Report("SH", "600000", "浦发银行", At(10, 0), 10.0f, 1000)});
    const size_t listed = m_list.GetSecurityCount();
    std::string errorLines;

    // One code more than the market's files have room for, twice over.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<RCV_REPORT_STRUCTEx> flood;
        for (int i = 0; i < int(kMarketFileEntries); ++i)
            flood.push_back(Report("SH", NewCode(i), "批量测试", At(10, 1, round), 9.0f, 100));
        flood.push_back(Report("SH", "600000", "浦发银行", At(10, 1, round), 10.1f, 2000.0f + float(round)));
        testing::internal::CaptureStderr();
        DeliverQuotes(flood);
        errorLines += testing::internal::GetCapturedStderr();
        EXPECT_EQ(m_list.GetSecurityCount(), listed);
        EXPECT_EQ(known.GetRealData()->Get(REAL_VOLUME), 2000.0f + float(round));
        EXPECT_EQ(EntriesInUse(), 1);
    }
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(m_boxes.Texts()[0].find("SH"), std::string::npos);
    EXPECT_NE(m_boxes.Texts()[0].find("4096"), std::string::npos);
    // The same text, once, on standard error, to be read after the box is gone.
    EXPECT_EQ(errorLines, m_boxes.Texts()[0] + "\n");

    // The rest of a flood that the driver hands over as a batch of its own
    // is refused too, for the rest of the day; on the next day new codes
    // that fit are taken again, with their quotes.
    const std::vector<RCV_REPORT_STRUCTEx> listing = {Report("SH", NewCode(0), "新股", At(10, 2), 9.0f, 100),
                                                      Report("SH", NewCode(1), "新股", At(10, 2), 9.0f, 100)};
    DeliverQuotes(listing);
    EXPECT_EQ(m_list.GetSecurityCount(), listed);
    std::vector<RCV_REPORT_STRUCTEx> nextDay = listing;
    for (RCV_REPORT_STRUCTEx& r : nextDay)
        r.time += 86400;
    DeliverQuotes(nextDay);
    EXPECT_EQ(m_list.GetSecurityCount(), listed + 2);
    ASSERT_NE(m_list.FindSecurity("SH" + NewCode(1)), nullptr);
    EXPECT_EQ(m_list.FindSecurity("SH" + NewCode(1))->GetRealFieldAt(REAL_LAST), 9.0f);
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
}

// Codes the market would refuse (here of the blocked 70#### form), more of
// them than its files have room for, beside the usual securities of a fresh
// folder: they are set aside before the count, so the real new codes are
// taken with their quotes and the market is not closed to new codes.
TEST_F(RefusedQuotesTest, CodesTheMarketRefusesAreSetAsideBeforeTheCountOfNewCodes)
{
    const auto refused = [](int i) { return std::to_string(700000 + i); };
    ASSERT_EQ(m_sh->AdmittedKindOf(refused(0)), nullptr);
    const std::vector<std::pair<const char*, const char*>> real = {
        {"SH", "000001"}, {"SH", "600000"}, {"SH", "600036"}, {"SH", "510050"},
        {"SZ", "000001"}, {"SZ", "000002"}, {"SZ", "399001"}};
    std::vector<RCV_REPORT_STRUCTEx> batch;
    for (int i = 0; i < 4200; ++i)
        batch.push_back(Report("SH", refused(i), "批量测试", At(10, 1), 9.0f, 100));
    for (const auto& [market, code] : real)
        batch.push_back(Report(market, code, "证券", At(10, 1), 10.5f, 300));
    DeliverQuotes(batch);

    EXPECT_EQ(m_sh->GetSecurityCount(), 4);
    EXPECT_EQ(m_list.GetSecurityCount(), real.size());
    for (const auto& [market, code] : real) {
        SCOPED_TRACE(code);
        CSecurities* s = m_list.FindSecurity(std::string(market) + code);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetRealFieldAt(REAL_LAST), 10.5f);
    }
    EXPECT_EQ(EntriesInUse(), 4);
    EXPECT_TRUE(m_boxes.Texts().empty());

    // The market still takes new codes that day.
    DeliverQuotes({Report("SH", NewCode(0), "新股", At(10, 2), 9.0f, 100)});
    EXPECT_NE(m_list.FindSecurity("SH" + NewCode(0)), nullptr);

    // Nor does a refused code decide the batch's day: one stamped tomorrow
    // neither starts that day nor keeps today's quotes of the batch out.
    DeliverQuotes({Report("SH", refused(0), "批量测试", At(10, 3) + 86400, 9.0f, 100),
                   Report("SH", "600000", "证券", At(10, 3), 10.6f, 400)});
    EXPECT_LT(m_sh->GetTradingDate(), kDay + 86400);
    EXPECT_EQ(m_list.FindSecurity("SH600000")->GetRealFieldAt(REAL_LAST), 10.6f);
    EXPECT_EQ(m_list.FindSecurity("SH600036")->GetRealFieldAt(REAL_LAST), 10.5f);
}

TEST_F(RefusedQuotesTest, NewCodesThatFitTheMarketFilesAreTaken)
{
    std::vector<RCV_REPORT_STRUCTEx> listing;
    for (int i = 0; i < 100; ++i)
        listing.push_back(Report("SH", NewCode(i), "新股", At(10, 2), 9.0f, 100));
    DeliverQuotes(listing);
    EXPECT_EQ(m_list.GetSecurityCount(), 100u);
    EXPECT_EQ(EntriesInUse(), 100);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(RefusedQuotesTest, AFullRealtimeFileIsToldOnceAndTheSecuritiesWithEntriesGoOn)
{
    // More securities than report.dat has entries (a master list from an
    // older file may hold that many); their quotes trade nothing, so no tick
    // block is taken.
    const int count = int(kMarketFileEntries) + 3;
    std::vector<RCV_REPORT_STRUCTEx> batch;
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(m_sh->CreateSecurity(NewCode(i), "证券"), nullptr);
        RCV_REPORT_STRUCTEx r = Report("SH", NewCode(i), "证券", At(10, 0), 10.0f, 0);
        r.open = 0;
        batch.push_back(r);
    }
    DeliverQuotes(batch);
    EXPECT_EQ(EntriesInUse(), int(kMarketFileEntries));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(m_boxes.Texts()[0].find(Store().GetFilePath()), std::string::npos);
    CSecurities* last = m_list.FindSecurity("SH" + NewCode(count - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->HasRealData());

    for (RCV_REPORT_STRUCTEx& r : batch) {
        r.time = At(10, 1);
        r.newPrice = 10.5f;
    }
    DeliverQuotes(batch);
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_list.FindSecurity("SH" + NewCode(0))->GetRealFieldAt(REAL_LAST), 10.5f);
    EXPECT_EQ(GetLastQuoteTime(), At(10, 1));
}

TEST_F(RefusedQuotesTest, AReplayOfAnEarlierDayTakesNoRealtimeEntries)
{
    CSecurities& live = Security("SH600000");
    CSecurities& quiet = Security("SH600004", "白云机场");
    DeliverQuotes({Report("SH", "600000", "浦发银行", At(10, 0), 10.0f, 1000)});
    ASSERT_EQ(EntriesInUse(), 1);
    std::vector<RCV_REPORT_STRUCTEx> replay;
    for (int i = 0; i < 50; ++i)
        replay.push_back(Report("SH", NewCode(i), "批量测试", At(14, 0) - 86400, 9.0f, 100));
    replay.push_back(Report("SH", "600004", "白云机场", At(14, 0) - 86400, 8.0f, 700, 8.0f));
    replay.push_back(Report("SH", "600000", "浦发银行", At(14, 0) - 86400, 9.0f, 5000));
    DeliverQuotes(replay);
    EXPECT_EQ(EntriesInUse(), 1);
    EXPECT_EQ(m_list.GetSecurityCount(), 2u);
    EXPECT_FALSE(quiet.HasRealData());
    EXPECT_EQ(live.GetRealData()->Get(REAL_VOLUME), 1000);
    // Looking at a security takes no entry either.
    EXPECT_EQ(quiet.GetRealFieldAt(REAL_LAST), 0.0f);
    EXPECT_EQ(EntriesInUse(), 1);
}

TEST_F(RefusedQuotesTest, ASecurityDeletedBetweenBatchesIsNotReachedThroughItsPlace)
{
    Security("SH600000");
    Security("SH600004", "白云机场");
    const auto batch = [](float volume) {
        return std::vector<RCV_REPORT_STRUCTEx>{Report("SH", "600000", "浦发银行", At(10, 0), 10.0f, volume),
                                                Report("SH", "600004", "白云机场", At(10, 0), 8.0f, volume, 8.0f)};
    };
    DeliverQuotes(batch(1000));
    ASSERT_TRUE(m_list.DeleteSecurity(m_list.FindSecurity("SH600004")));
    DeliverQuotes(batch(2000)); // the code comes back as a new security
    CSecurities* again = m_list.FindSecurity("SH600004");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRealFieldAt(REAL_VOLUME), 2000);
    EXPECT_EQ(m_list.FindSecurity("SH600000")->GetRealFieldAt(REAL_VOLUME), 2000);
}

} // namespace
} // namespace dispatchtest

// A trading day of complete quote packets through the dispatch, every
// security trading at every batch, long enough for every security to fill
// its first tick block and take a second: each security lists exactly the
// trades its quotes brought, in their order, read from report.dat, and the
// day's file holds the same bytes as it did before the tick lists and the
// batch's room were made ready ahead (the digests were taken from that
// store). The next day's first packet starts a file of that day alone.

#include "platform/core/File.h"
#include "DispatchFixture.h"

#include "marketdata/HisFileLayout.h"
#include "marketdata/RealDataManagerEx.h"
#include "platform/core/ChinaTime.h"
#include "securities/DataManagerBase.h"

#include <fstream>
#include <iterator>

namespace dispatchtest {
namespace {

constexpr int kSecurities = 40;
constexpr int kBatches = 1300; // past the 1,280 ticks of a first block

// The quote of security i at step k of a day: the volume grows at every
// step, the price moves around the previous close.
RCV_REPORT_STRUCTEx StepQuote(const CSecurities& s, int i, int k, uint32_t dayStart)
{
    const float last = 10.0f + 0.01f * float((i + k) % 7) - 0.03f;
    const float volume = 100.0f * float(k + 1) + float(i);
    return Report(s.GetMarket()->GetCode().c_str(), s.GetCode(), s.GetName(), dayStart + uint32_t(3 * k), last,
                  volume);
}

// The tick the quote gives, worked out from the record: its trade, the
// first three levels of each side, and the direction the price took since
// the tick before (up until it falls, down until it rises).
STickData ExpectedTick(const RCV_REPORT_STRUCTEx& r, bool up)
{
    STickData t{};
    t.time = r.time;
    t.price = r.newPrice;
    t.volume = r.volume;
    t.amount = r.amount;
    for (int n = 0; n < 3; ++n) {
        t.bidPrice[n] = r.buyPrice[n];
        t.bidVolume[n] = r.buyVolume[n];
        t.askPrice[n] = r.sellPrice[n];
        t.askVolume[n] = r.sellVolume[n];
    }
    t.flags = TICKFLAG_FROM_QUOTE | (up ? TICKFLAG_OUTER : 0u);
    return t;
}

bool SameTick(const STickData& a, const STickData& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// FNV-1a over the file's header, index and the blocks it gave out.
uint64_t FileDigest(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    if (bytes.size() < kHisHeaderSize)
        return 0;
    SHisFileHeader h;
    h.Decode(reinterpret_cast<const unsigned char*>(bytes.data()));
    const size_t used = size_t(std::min<uint64_t>(bytes.size(), h.BlockOffset(h.blocksAllocated)));
    uint64_t digest = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < used; ++i) {
        digest ^= uint8_t(bytes[i]);
        digest *= 0x100000001b3ull;
    }
    return digest;
}

class QuoteDayFileTest : public DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        m_securities = marketgen::PopulateSecurities(m_list, 11, kSecurities);
        ASSERT_EQ(int(m_securities.size()), kSecurities);
        // As at the program's start: the realtime stores load once the master list is read.
        for (int i = 0; i < m_list.GetMarketCount(); ++i)
            if (IRealDataStore* store = m_list.GetMarketAt(i)->GetRealDataStore())
                store->LoadAll();
    }
    // Steps first..end of a day as complete packets; the records sent are kept per security.
    void DeliverDay(uint32_t dayStart, int first, int end)
    {
        for (int k = first; k < end; ++k) {
            std::vector<RCV_REPORT_STRUCTEx> batch;
            for (int i = 0; i < kSecurities; ++i)
                batch.push_back(StepQuote(*m_securities[i], i, k, dayStart));
            DeliverQuotes(batch);
            for (int i = 0; i < kSecurities; ++i)
                m_sent[i].push_back(batch[i]);
        }
    }
    // Every security lists a tick for every record sent, in order, and the
    // store's copy read from the file holds the same ticks.
    void ExpectTicksOfRecordsSent()
    {
        for (int i = 0; i < kSecurities; ++i) {
            CSecurities& s = *m_securities[i];
            const std::vector<STickData> listed = StoredTicks(s);
            ASSERT_EQ(listed.size(), m_sent[i].size()) << s.GetCode();
            bool up = true;
            for (size_t k = 0; k < listed.size(); ++k) {
                if (k > 0 && m_sent[i][k].newPrice > m_sent[i][k - 1].newPrice)
                    up = true;
                else if (k > 0 && m_sent[i][k].newPrice < m_sent[i][k - 1].newPrice)
                    up = false;
                ASSERT_TRUE(SameTick(listed[k], ExpectedTick(m_sent[i][k], up))) << s.GetCode() << " tick " << k;
            }
            auto* store = dynamic_cast<CRealDataManagerEx*>(s.GetMarket()->GetRealDataStore());
            ASSERT_NE(store, nullptr);
            std::vector<STickData> copied;
            store->CopyTicks(s, copied);
            ASSERT_EQ(copied.size(), listed.size()) << s.GetCode();
            for (size_t k = 0; k < copied.size(); ++k)
                ASSERT_TRUE(SameTick(copied[k], listed[k])) << s.GetCode() << " tick " << k;
        }
    }
    std::string ReportFile(const char* market)
    {
        auto* store = dynamic_cast<CRealDataManagerEx*>(m_list.FindMarket(market)->GetRealDataStore());
        return store ? store->GetFilePath() : std::string();
    }

    std::vector<CSecurities*> m_securities;
    std::vector<RCV_REPORT_STRUCTEx> m_sent[kSecurities];
};

TEST_F(QuoteDayFileTest, ADayOfPacketsListsEveryTradeInOrderAndWritesTheSameFile)
{
    DeliverDay(At(9, 30), 0, kBatches);
    ExpectTicksOfRecordsSent();
    EXPECT_EQ(FileDigest(ReportFile("SH")), 12563004442621031918ull);
    EXPECT_EQ(FileDigest(ReportFile("SZ")), 2074043596766438558ull);
}

TEST_F(QuoteDayFileTest, TheNextDaysFirstPacketStartsAFileOfThatDayAlone)
{
    DeliverDay(At(9, 30), 0, 30);
    for (auto& sent : m_sent)
        sent.clear();
    DeliverDay(At(9, 30) + 86400, 0, 30); // Tuesday
    ExpectTicksOfRecordsSent();
    for (CSecurities* s : m_securities)
        EXPECT_EQ(ChinaDayNumber(s->GetRealData()->GetTime()), ChinaDayNumber(At(9, 30) + 86400)) << s->GetCode();
    EXPECT_EQ(FileDigest(ReportFile("SH")), 11755155042041041673ull);
    EXPECT_EQ(FileDigest(ReportFile("SZ")), 16416524208754376434ull);
}

} // namespace
} // namespace dispatchtest

// Reading the day bars of many codes together: every code gets exactly what a
// read of it alone gives, whatever lies between its blocks and whatever is
// damaged around it, across the batches a large read is cut into, with held
// writes of an open batch, and when the receiver reads again inside.

#include "HisDataFixture.h"

#include "marketdata/HisFileLayout.h"

#include <cstring>
#include <algorithm>
#include <functional>
#include <map>

namespace {

unsigned char* U8(std::string& bytes, size_t at)
{
    return reinterpret_cast<unsigned char*>(bytes.data()) + at;
}

uint32_t Entry(uint32_t i) { return kHisHeaderSize + i * 94; }
uint64_t Block(uint32_t b) { return 385048 + uint64_t(b) * 1280 * 28; }

bool SameBars(const std::vector<SHisData>& a, const std::vector<SHisData>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SHisData)) == 0);
}

std::vector<std::vector<SHisData>> ReadMany(const CHisDataManager& m, const std::vector<std::string>& codes,
                                            int* total = nullptr)
{
    std::vector<std::vector<SHisData>> out(codes.size());
    std::vector<int> calls(codes.size(), 0);
    const int all = m.ReadAllRecordsOfMany(codes, [&](size_t i, const SHisData* bars, int n) {
        ++calls.at(i);
        out[i].assign(bars, bars + n);
    });
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(calls[i], 1) << codes[i];
    if (total)
        *total = all;
    return out;
}

// Every code read together against the same code read alone.
void ExpectAsReadAlone(const CHisDataManager& m, const std::vector<std::string>& codes)
{
    int total = 0;
    const auto many = ReadMany(m, codes, &total);
    int alone = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        std::vector<SHisData> one;
        alone += m.ReadAllRecords(codes[i], one);
        EXPECT_TRUE(SameBars(many[i], one)) << codes[i] << ": " << many[i].size() << " bars, alone " << one.size();
    }
    EXPECT_EQ(total, alone);
}

} // namespace

class HisManyReadTest : public HisDataFixture {
protected:
    std::string DayPath() const { return m_market->GetDataFolder() + "Day.Dat"; }

    // 600000: 2,600 bars in blocks 0, 1 and 4 (its third block came after
    // the blocks of two other codes); 600001: 10 bars (block 2); 600002: 700
    // bars (block 3); 600003: 2,000 bars (blocks 5, 6); 600004: 5 bars in
    // block 7, where the file ends. Every code's last block has an unused rest.
    void WriteMarket()
    {
        auto m = OpenManager(1);
        m_written["600000"] = DayBars(1300);
        m_written["600001"] = DayBars(10);
        m_written["600002"] = DayBars(700);
        m_written["600003"] = DayBars(2000);
        m_written["600004"] = DayBars(5);
        for (const char* code : {"600000", "600001", "600002"})
            ASSERT_EQ(m->WriteRecords(Security(code), m_written[code].data(), int(m_written[code].size()),
                                      HISWRITE_REPLACE),
                      int(m_written[code].size()));
        auto later = DayBars(1300, m_written["600000"].back().time + 86400);
        ASSERT_EQ(m->WriteRecords(Security("600000"), later.data(), 1300, HISWRITE_SUPPLEMENT), 1300);
        m_written["600000"].insert(m_written["600000"].end(), later.begin(), later.end());
        for (const char* code : {"600003", "600004"})
            ASSERT_EQ(m->WriteRecords(Security(code), m_written[code].data(), int(m_written[code].size()),
                                      HISWRITE_REPLACE),
                      int(m_written[code].size()));
        ASSERT_EQ(m->GetHeader().blocksAllocated, 8u);
    }

    // Codes in no file order, one not indexed and one asked twice.
    const std::vector<std::string> m_codes = {"600003", "600000", "600009", "600001", "600004", "600002", "600000"};
    std::map<std::string, std::vector<SHisData>> m_written;
};

TEST_F(HisManyReadTest, EachCodeGetsItsOwnBarsWhateverLiesBetweenItsBlocks)
{
    WriteMarket();
    auto m = OpenManager(1);
    const auto many = ReadMany(*m, m_codes);
    for (size_t i = 0; i < m_codes.size(); ++i) {
        SCOPED_TRACE(m_codes[i]);
        EXPECT_TRUE(SameBars(many[i], m_written[m_codes[i]])); // empty for the code not indexed
    }
    ExpectAsReadAlone(*m, m_codes);
}

// Damage in the middle of the file touches only the codes it belongs to, and
// those exactly as a read of them alone is touched.
TEST_F(HisManyReadTest, DamageAffectsOnlyItsOwnCodeAsAReadAloneDoes)
{
    WriteMarket();
    const std::string sound = ReadBytes(DayPath());
    const uint32_t e1 = Entry(1), e2 = Entry(2), e3 = Entry(3);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        // The codes that read other bars than were written for them (null:
        // not the written bars; else the code whose bars they read); every
        // other code reads its own.
        std::map<std::string, const char*> readsOther;
    } cases[] = {
        {"a count past what an entry holds", [&](std::string& b) { PutU32(U8(b, e2 + 10), 40 * 1280 + 1); },
         {{"600002", nullptr}}},
        {"a block number past the counter", [&](std::string& b) { PutU16(U8(b, e3 + 14 + 2), 200); },
         {{"600003", nullptr}}},
        {"a block used by two entries", [&](std::string& b) { PutU16(U8(b, e2 + 14), 2); },
         {{"600001", nullptr}, {"600002", nullptr}}},
        {"a count beyond the blocks the table names", [&](std::string& b) { PutU32(U8(b, e2 + 10), 1500); },
         {{"600002", nullptr}}},
        {"records out of order",
         [&](std::string& b) {
             // Bars 3 and 1500 of 600003 change times: the read sorts them back.
             PutU32(U8(b, Block(5) + 3 * 28), 0x7F000000);
             PutU32(U8(b, Block(6) + 220 * 28), 100000);
         },
         {{"600003", nullptr}}},
        {"the file cut inside the last block", [&](std::string& b) { b.resize(Block(7) + 3 * 28 + 10); },
         {{"600004", nullptr}}},
        {"the file cut inside a code's second block", [&](std::string& b) { b.resize(Block(6) + 100 * 28 + 5); },
         {{"600003", nullptr}, {"600004", nullptr}}},
        {"blocks named against the file's order",
         [&](std::string& b) {
             // 600001 and 600002 trade their blocks and counts.
             PutU16(U8(b, e1 + 14), 3);
             PutU16(U8(b, e2 + 14), 2);
             PutU32(U8(b, e1 + 10), 700);
             PutU32(U8(b, e2 + 10), 10);
         },
         {{"600001", "600002"}, {"600002", "600001"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = sound;
        c.damage(damaged);
        WriteBytes(DayPath(), damaged);
        CHisDataManager m;
        m.Init(1, m_market);
        ASSERT_TRUE(m.Open());
        ASSERT_EQ(m.GetHeader().blocksAllocated, 8u); // the file itself was kept
        ExpectAsReadAlone(m, m_codes);
        const auto many = ReadMany(m, m_codes);
        for (size_t i = 0; i < m_codes.size(); ++i) {
            const std::string& code = m_codes[i];
            auto other = c.readsOther.find(code);
            if (other == c.readsOther.end())
                EXPECT_TRUE(SameBars(many[i], m_written[code])) << code;
            else if (other->second)
                EXPECT_TRUE(SameBars(many[i], m_written[other->second])) << code;
            else
                EXPECT_FALSE(SameBars(many[i], m_written[code])) << code;
        }
    }
}

// A read larger than one batch's room, over codes whose second blocks all
// lie after every first block.
TEST_F(HisManyReadTest, ALargeReadIsCutIntoBatchesWithoutLosingABar)
{
    auto m = OpenManager(1);
    std::vector<std::string> codes;
    m->BeginBatch();
    for (int i = 0; i < 70; ++i) {
        codes.push_back(std::to_string(600100 + i));
        auto bars = DayBars(1000);
        ASSERT_EQ(m->WriteRecords(Security(codes.back()), bars.data(), 1000, HISWRITE_REPLACE), 1000);
    }
    for (const std::string& code : codes) {
        auto bars = DayBars(500 + int(code.back() - '0'), marketgen::ChinaDay(2023, 1, 1) + 8 * 3600);
        ASSERT_GT(m->WriteRecords(Security(code), bars.data(), int(bars.size()), HISWRITE_SUPPLEMENT), 0);
    }
    m->EndBatch();
    int total = 0;
    const auto many = ReadMany(*m, codes, &total);
    EXPECT_GT(total, 4 * 256 * 1024 / 28); // more than several batches hold
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(many[i].size(), size_t(1500 + (codes[i].back() - '0'))) << codes[i];
    ExpectAsReadAlone(*m, codes);
}

TEST_F(HisManyReadTest, HeldWritesOfAnOpenBatchAreRead)
{
    WriteMarket();
    auto m = OpenManager(1);
    m->BeginBatch();
    auto more = DayBars(1400, marketgen::ChinaDay(2024, 1, 1) + 8 * 3600);
    ASSERT_EQ(m->WriteRecords(Security("600004"), more.data(), 1400, HISWRITE_SUPPLEMENT), 1400);
    ASSERT_EQ(m->WriteRecords(Security("600005"), more.data(), 30, HISWRITE_REPLACE), 30);
    const std::vector<std::string> codes = {"600005", "600004", "600003"};
    const auto many = ReadMany(*m, codes);
    EXPECT_EQ(many[0].size(), 30u);
    EXPECT_EQ(many[1].size(), 1405u);
    ExpectAsReadAlone(*m, codes);
    m->EndBatch();
    ExpectAsReadAlone(*m, codes);
}

TEST_F(HisManyReadTest, AReceiverThatReadsManyAgainGetsBarsOfItsOwn)
{
    WriteMarket();
    auto m = OpenManager(1);
    std::vector<std::vector<SHisData>> outer(m_codes.size());
    bool nested = false;
    m->ReadAllRecordsOfMany(m_codes, [&](size_t i, const SHisData* bars, int n) {
        if (!nested) {
            nested = true;
            const auto inner = ReadMany(*m, {"600003", "600004"});
            EXPECT_TRUE(SameBars(inner[0], m_written["600003"]));
            EXPECT_TRUE(SameBars(inner[1], m_written["600004"]));
        }
        outer[i].assign(bars, bars + n);
    });
    for (size_t i = 0; i < m_codes.size(); ++i)
        EXPECT_TRUE(SameBars(outer[i], m_written[m_codes[i]])) << m_codes[i];
}

TEST_F(HisManyReadTest, AFileOfAnotherRecordSizeGivesEveryCodeNothing)
{
    auto m = OpenManager(10);
    const std::vector<std::string> codes = {"600000", "600001"};
    const auto many = ReadMany(*m, codes);
    EXPECT_TRUE(many[0].empty() && many[1].empty());
}

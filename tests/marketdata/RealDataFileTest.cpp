// report.dat: size and layout of a new file, tick blocks, the daily tick
// limit, quotes written through the security, and a reopened day; the
// realtime update of a security over it.

#include "SetAsideCopies.h"

#include "marketdata/MarketDataFactory.h"
#include "marketdata/RealDataManagerEx.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "securities/DefaultMarkets.h"
#include "securities/RealtimeUpdate.h"
#include "securities/BackgroundPass.h"
#include "securities/BaseBarCache.h"
#include "securities/HisDataAccess.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const uint32_t kDay = marketgen::ChinaDay(2024, 3, 4);

uint32_t At(int h, int m, int s = 0)
{
    return kDay + uint32_t(h * 3600 + m * 60 + s);
}

SRealData Quote(uint32_t time, float last, float volume, float prevClose = 10.0f)
{
    SRealData q{};
    q.SetTime(time);
    q.Set(REAL_PREVCLOSE, prevClose);
    q.Set(REAL_OPEN, prevClose);
    q.Set(REAL_HIGH, std::max(prevClose, last));
    q.Set(REAL_LOW, std::min(prevClose, last));
    q.Set(REAL_LAST, last);
    q.Set(REAL_VOLUME, volume);
    q.Set(REAL_AMOUNT, volume * last);
    q.Set(REAL_BIDPRICE1, last - 0.01f);
    q.Set(REAL_ASKPRICE1, last + 0.01f);
    q.Set(REAL_BIDVOL1, 100);
    q.Set(REAL_ASKVOL1, 300);
    return q;
}

} // namespace

class RealDataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        SetMirrorSetting(kRiseSpeedSettingId, 5);
        MakeList();
    }
    void TearDown() override { ClearMirrorSettings(); }

    void MakeList()
    {
        m_list = std::make_unique<CSecuritiesList>();
        m_list->SetDataFolder(m_dir.Path() + "/Data/");
        m_list->SetDataManagerFactory(&m_factory);
        marketgen::AddDefaultMarkets(*m_list, kDay);
        m_market = m_list->GetMarketAt(0);
        m_market->SetClock([] { return int64_t(At(10, 0)); });
        ASSERT_TRUE(m_market->Init());
        m_store = dynamic_cast<CRealDataManagerEx*>(m_market->GetRealDataStore());
        ASSERT_NE(m_store, nullptr);
    }
    CSecurities& Security(const std::string& code, const std::string& name = "浦发银行")
    {
        CSecurities* s = m_market->FindSecurity(code);
        return s ? *s : *m_market->CreateSecurity(code, name);
    }
    std::vector<STickData> Ticks(int n)
    {
        std::vector<STickData> t(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            t[i].time = At(9, 30) + uint32_t(i);
            t[i].price = 10.0f + float(i % 7) * 0.01f;
            t[i].volume = float(100 * (i + 1));
        }
        return t;
    }

    TempDir m_dir;
    CMarketDataFactory m_factory;
    std::unique_ptr<CSecuritiesList> m_list;
    CSecMarket* m_market = nullptr;
    CRealDataManagerEx* m_store = nullptr;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(RealDataFileTest, NewFileHasItsSizeAndEmptyEntries)
{
    EXPECT_EQ(m_store->GetFilePath(), m_market->GetDataFolder() + "report.dat");
    EXPECT_EQ(m_store->GetLength(), 106024024u);
    EXPECT_EQ(m_store->GetHeader().dataOffset, 1024024u);
    EXPECT_EQ(m_store->GetHeader().fileType, -4);
    EXPECT_EQ(m_store->GetHeader().entriesInUse, 0);
    const std::string path = m_store->GetFilePath();
    m_list.reset();
    EXPECT_EQ(std::filesystem::file_size(path), 106024024u);
    std::ifstream f(path, std::ios::binary);
    std::string head(24 + 2 * 250, '\0');
    f.read(head.data(), std::streamsize(head.size()));
    const auto* e = reinterpret_cast<const unsigned char*>(head.data()) + 24 + 250;
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(GetU16(e + 14 + 2 * s), 0xFFFF);
    for (int i = 26; i < 250; ++i)
        ASSERT_EQ(e[i], 0) << i;
}

TEST_F(RealDataFileTest, ShortFileIsMadeAnewAtOpen)
{
    const std::string path = m_store->GetFilePath();
    Security("600000");
    ASSERT_NE(m_store->GetEntry("600000"), 0u);
    m_list.reset();
    std::filesystem::resize_file(path, 50u * 1000 * 1000);
    MakeList();
    EXPECT_EQ(m_store->GetHeader().entriesInUse, 0);
    EXPECT_EQ(m_store->GetLength(), 106024024u);
}

TEST_F(RealDataFileTest, FileOfAnotherKindIsReportedAndMadeAnew)
{
    const std::string path = m_store->GetFilePath();
    m_list.reset();
    {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.write("\xFF\xFF", 2); // file type -1
    }
    MakeList();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], path + "[文件类型错误！]");
    EXPECT_EQ(m_store->GetHeader().fileType, -4);
}

// Block numbers the file never gave out, or gave to another security, would
// write outside the mapping or mix two securities' ticks: such a file is
// reported once, kept aside, and the day goes on in a new one.
TEST_F(RealDataFileTest, DamagedEntriesHaveTheFileSetAsideForANewOne)
{
    const std::string path = m_store->GetFilePath();
    const uint32_t a = 24, b = 24 + 250, c = 24 + 500;
    struct Case {
        const char* what;
        uint32_t at;    // byte offset of the damaged field
        uint32_t value; // a u16 block number, or a u32 count when wide
        bool wide;
    } cases[] = {
        {"block in the reserved range", a + 16, 0x4000, false},
        {"block past the allocated ones", c + 14, 2, false},
        {"block of another security", b + 14, 0, false},
        {"more ticks than a day holds", a + 10, 0x80000000, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // 600000 has block 0, 600004 block 1, 600036 an entry without ticks.
        auto ticks = Ticks(3);
        ASSERT_EQ(m_store->AppendTick(Security("600000"), ticks.data(), 3, false), 1);
        ASSERT_EQ(m_store->AppendTick(Security("600004"), ticks.data(), 3, false), 1);
        ASSERT_NE(m_store->GetEntry("600036"), 0u);
        ASSERT_EQ(m_store->GetHeader().blocksAllocated, 2u);
        m_list.reset();
        {
            unsigned char raw[4];
            PutU32(raw, k.value);
            std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
            f.seekp(k.at);
            f.write(reinterpret_cast<const char*>(raw), k.wide ? 4 : 2);
        }
        m_boxes.Clear();
        MakeList();
        ASSERT_EQ(m_boxes.Texts().size(), 1u);
        EXPECT_EQ(m_boxes.Texts()[0], "读取" + path + "文件失败");
        EXPECT_EQ(SetAsideCopies(path).size(), 1u);
        EXPECT_EQ(m_store->GetHeader().entriesInUse, 0);
        EXPECT_EQ(m_store->GetHeader().blocksAllocated, 0u);
        // Each security's ticks stay its own.
        for (const char* code : {"600000", "600004", "600036"}) {
            auto own = Ticks(2);
            own[0].price = own[1].price = float(std::stoi(code) % 1000);
            ASSERT_EQ(m_store->AppendTick(Security(code), own.data(), 2, false), 1);
        }
        for (const char* code : {"600000", "600004", "600036"}) {
            std::vector<STickData> back;
            ASSERT_EQ(m_store->CopyTicks(Security(code), back), 2);
            EXPECT_EQ(back[1].price, float(std::stoi(code) % 1000));
        }
        m_list.reset();
        RemoveSetAsideCopies(path);
        std::filesystem::remove(path);
        MakeList();
    }
}

// A slot past the entries in use may hold anything; a new code starts empty.
TEST_F(RealDataFileTest, NewCodeStartsWithAnEmptyEntryWhateverTheSlotHeld)
{
    const std::string path = m_store->GetFilePath();
    m_list.reset();
    {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(24 + 10);
        f.write("\x05\0\0\0\x00\x40", 6); // count 5, block 0x4000
        f.seekp(24 + 26);
        f.write("\x01\x02\x03\x04", 4);
    }
    MakeList();
    CSecurities& s = Security("600000");
    ASSERT_TRUE(s.TakeRealData());
    EXPECT_EQ(s.GetRealData()->GetBits(0), 0u);
    EXPECT_EQ(m_store->ReadTicks(s, true), 0);
    auto ticks = Ticks(2);
    ASSERT_EQ(m_store->AppendTick(s, ticks.data(), 2, false), 1);
    EXPECT_EQ(m_store->GetHeader().blocksAllocated, 1u);
    EXPECT_EQ(m_store->ReadTicks(s, true), 2);
}

TEST_F(RealDataFileTest, TicksFillBlocksAndTheDailyLimitHolds)
{
    CSecurities& s = Security("600000");
    auto ticks = Ticks(7681);
    ASSERT_EQ(AddTicks(s, ticks.data(), 1281, false), 1);
    auto& list = GetTickList(s);
    ASSERT_EQ(list.size(), 1281u);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(list[1280]) - reinterpret_cast<unsigned char*>(list[0]), 87040);
    EXPECT_EQ(m_store->GetHeader().blocksAllocated, 2u);
    EXPECT_EQ(list[1280]->volume, ticks[1280].volume);

    ASSERT_EQ(AddTicks(s, ticks.data() + 1281, 7680 - 1281, false), 1);
    EXPECT_EQ(GetTickList(s).size(), 7680u);
    m_boxes.Clear();
    EXPECT_EQ(AddTicks(s, ticks.data() + 7680, 1, false), 0); // the 7,681st
    EXPECT_EQ(GetTickList(s).size(), 7680u);
    EXPECT_EQ(m_boxes.Texts().size(), 1u);

    STickData* first = GetTickList(s)[0];
    m_store->ClearTicks(s);
    EXPECT_TRUE(s.TickPointers().empty());
    STickData one = ticks[5];
    ASSERT_EQ(AddTicks(s, &one, 1, false), 1);
    ASSERT_EQ(GetTickList(s).size(), 1u);
    EXPECT_EQ(GetTickList(s)[0], first); // the start of the first block again
    EXPECT_EQ(m_store->GetHeader().blocksAllocated, 6u);
}

// Taking tick blocks grows the file past its first room; the view does not
// move, so records and ticks handed out before stay valid.
TEST_F(RealDataFileTest, GrowthKeepsRecordsAndTicksInPlace)
{
    CSecurities& a = Security("600000");
    ASSERT_TRUE(a.TakeRealData());
    SRealData* record = a.GetRealData();
    auto ticks = Ticks(1280);
    ASSERT_EQ(AddTicks(a, ticks.data(), 10, false), 1);
    STickData* tick = GetTickList(a)[0];
    for (int i = 0; i < 1500; ++i) {
        CSecurities* s = m_market->CreateSecurity(std::to_string(600100 + i), "测试");
        if (s)
            ASSERT_EQ(AddTicks(*s, ticks.data(), 1, false), 1);
    }
    EXPECT_GT(m_store->GetLength(), 106024024u);
    EXPECT_EQ(a.GetRealData(), record);
    EXPECT_EQ(GetTickList(a)[0], tick);
    EXPECT_EQ(tick->volume, ticks[0].volume);
}

// The bytes of a tick block past its ticks, read from the file.
std::vector<unsigned char> BlockTail(const std::string& path, const SHisFileHeader& h, uint16_t block, int ticks)
{
    std::ifstream in(path, std::ios::binary);
    const uint64_t from = h.BlockOffset(block) + uint64_t(ticks) * h.recordSize;
    std::vector<unsigned char> bytes(size_t(h.BlockOffset(block) + h.BlockBytes() - from), 0xEE);
    in.seekg(std::streamoff(from));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// A new day sizes the file ahead for every security's first block, and
// blocks taken from that room hold nothing but their ticks. A file opened
// again may hold old bytes past its last block: a block taken there is
// cleared first.
TEST_F(RealDataFileTest, NewBlocksHoldOnlyTheirTicksWhateverTheRoomHeld)
{
    for (int i = 0; i < 40; ++i)
        Security(std::to_string(600000 + i));
    ASSERT_EQ(m_market->ResetRealData(false), 1);
    const SHisFileHeader& h = m_store->GetHeader();
    EXPECT_GE(m_store->GetLength(), h.BlockOffset(h.blocksAllocated + h.entriesInUse));
    auto ticks = Ticks(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(AddTicks(Security(std::to_string(600000 + i)), ticks.data(), 3, false), 1);
    const std::string path = m_store->GetFilePath();
    ASSERT_EQ(h.blocksAllocated, 3u);
    for (uint16_t b = 0; b < 3; ++b)
        EXPECT_EQ(BlockTail(path, h, b, 3), std::vector<unsigned char>(size_t(h.BlockBytes()) - 3 * 68, 0));
    const uint64_t oldRoom = h.BlockOffset(3);

    MakeList(); // the day's file opened again, with old bytes where the next block goes
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        const std::vector<char> junk(size_t(m_store->GetHeader().BlockBytes()), char(0xAB));
        f.seekp(std::streamoff(oldRoom));
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    ASSERT_EQ(m_store->LoadAll(), 1);
    ASSERT_EQ(AddTicks(Security("600010"), ticks.data(), 1, false), 1);
    ASSERT_EQ(m_store->GetHeader().blocksAllocated, 4u);
    EXPECT_EQ(BlockTail(path, m_store->GetHeader(), 3, 1),
              std::vector<unsigned char>(size_t(m_store->GetHeader().BlockBytes()) - 68, 0));
}

TEST_F(RealDataFileTest, QuotesRecordTicksOnlyWhenTheVolumeGrows)
{
    CSecurities& s = Security("600000");
    ASSERT_TRUE(ApplyRealtimeQuote(s, Quote(At(9, 31), 10.1f, 1000)));
    ASSERT_TRUE(ApplyRealtimeQuote(s, Quote(At(9, 31, 20), 10.1f, 1000)));
    EXPECT_EQ(GetTickList(s).size(), 1u);
    EXPECT_EQ(s.GetRealFieldAt(28), 1000.0f); // the same volume repeats the last trade volume
    ASSERT_TRUE(ApplyRealtimeQuote(s, Quote(At(9, 32), 10.2f, 1000.5f)));
    EXPECT_EQ(GetTickList(s).size(), 1u); // grew by 0.5 only
    ASSERT_TRUE(ApplyRealtimeQuote(s, Quote(At(9, 33), 10.2f, 1600)));
    ASSERT_EQ(GetTickList(s).size(), 2u);
    EXPECT_EQ(GetTickList(s)[1]->flags & TICKFLAG_FROM_QUOTE, uint32_t(TICKFLAG_FROM_QUOTE));
    EXPECT_FLOAT_EQ(s.GetRealFieldAt(28), 599.5f);
    EXPECT_NEAR(s.GetRealFieldAt(30), 0.2f, 1e-5);
    EXPECT_NEAR(s.GetRealFieldAt(31), 2.0f, 1e-4);
    EXPECT_EQ(s.GetRealFieldAt(50), 2.0f);
    EXPECT_FLOAT_EQ(s.GetRealFieldAt(39), -200.0f);
    EXPECT_FLOAT_EQ(s.GetRealFieldAt(38), -50.0f);
}

TEST_F(RealDataFileTest, LimitPricesFollowKindNameAndSpecialTreatment)
{
    struct Case {
        const char* code;
        const char* name;
        float up, down;
    } cases[] = {
        {"600001", "ST浦发", 10.495f, 9.505f},
        {"600002", "浦发银行", 10.995f, 9.005f},
        {"600003", "N浦发", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSecurities& s = Security(c.code, c.name);
        ASSERT_NE(s.GetKindInfo(), nullptr);
        ASSERT_EQ(s.GetKindInfo()->limitUp, 10.0f);
        ASSERT_TRUE(ApplyRealtimeQuote(s, Quote(At(9, 31), 10.1f, 1000)));
        EXPECT_FLOAT_EQ(s.GetRealFieldAt(52), c.up);
        EXPECT_FLOAT_EQ(s.GetRealFieldAt(53), c.down);
    }
}

TEST_F(RealDataFileTest, InnerAndOuterVolumeFollowThePriceDirection)
{
    CSecurities& s = Security("600000");
    const float prices[] = {10.0f, 9.9f, 9.9f, 10.1f};
    float volume = 0;
    for (int i = 0; i < 4; ++i) {
        volume += 100;
        ASSERT_TRUE(ApplyRealtimeQuote(s, Quote(At(9, 31 + i), prices[i], volume)));
    }
    auto& ticks = GetTickList(s);
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_TRUE(ticks[0]->flags & TICKFLAG_OUTER);  // the first tick counts as outer
    EXPECT_FALSE(ticks[2]->flags & TICKFLAG_OUTER); // unchanged price keeps the down direction
    EXPECT_EQ(s.GetRealFieldAt(42), 200.0f);
    EXPECT_EQ(s.GetRealFieldAt(41), 200.0f);
    EXPECT_EQ(s.GetRealFieldAt(47), 1.0f);
}

TEST_F(RealDataFileTest, IncrementalInnerOuterVolumeEqualsARebuild)
{
    CSecurities& s = Security("600000");
    auto ticks = marketgen::MakeTicks(7, {{930, 1130}, {1300, 1500}}, kDay, 10.0f, 400);
    for (const auto& t : ticks) {
        SRealData q = Quote(t.time, t.price, t.volume);
        ASSERT_TRUE(ApplyRealtimeQuote(s, q));
    }
    const float inner = s.GetRealFieldAt(41), outer = s.GetRealFieldAt(42);
    UpdateInnerOuterVolume(s);
    EXPECT_EQ(s.GetRealFieldAt(41), inner);
    EXPECT_EQ(s.GetRealFieldAt(42), outer);
    EXPECT_GT(inner + outer, 0.0f);
}

TEST_F(RealDataFileTest, RiseSpeedComparesWithTheTickBeforeTheWindow)
{
    CSecurities& s = Security("600000");
    ASSERT_TRUE(ApplyRealtimeQuote(s, Quote(At(10, 0, 10), 10.0f, 100)));
    ASSERT_TRUE(ApplyRealtimeQuote(s, Quote(At(10, 3, 0), 10.2f, 200)));
    ASSERT_TRUE(ApplyRealtimeQuote(s, Quote(At(10, 5, 20), 10.5f, 300)));
    EXPECT_EQ(s.m_fSpeedRefPrice, 10.0f);
    EXPECT_EQ(s.m_dwSpeedRefTime, At(10, 1));
    EXPECT_NEAR(s.GetRealFieldAt(33), 5.0f, 1e-4);
}

TEST_F(RealDataFileTest, FiveDayAverageSkipsTheBarOfTheDay)
{
    CSecurities& s = Security("600000");
    ASSERT_TRUE(s.TakeRealData());
    const uint32_t today = kDay + 8 * 3600;
    std::vector<SHisData> bars(6);
    for (int i = 0; i < 6; ++i) {
        bars[i].time = today - uint32_t(5 - i) * 86400;
        bars[i].volume = float(100 * (i + 1));
    }
    Update5DayAvgVolume(s, today, bars);
    EXPECT_EQ(s.GetRealFieldAt(44), 300.0f); // 100..500, not today's 600
    EXPECT_EQ(s.GetRealData()->GetBits(45), today);
    s.SetRealFieldAt(44, 7);
    Update5DayAvgVolume(s, today + 86400, {bars.back()});
    EXPECT_EQ(s.GetRealFieldAt(44), 600.0f);
    Update5DayAvgVolume(s, today, {bars.back()});
    EXPECT_EQ(s.GetRealFieldAt(44), 600.0f); // only today's bar: left alone
    EXPECT_EQ(s.GetRealData()->GetBits(45), today);
}

TEST_F(RealDataFileTest, ReopenedFileShowsTheSameDay)
{
    {
        CSecurities& a = Security("600000");
        CSecurities& b = Security("600004");
        ASSERT_TRUE(ApplyRealtimeQuote(a, Quote(At(9, 31), 10.1f, 1000)));
        ASSERT_TRUE(ApplyRealtimeQuote(b, Quote(At(14, 59), 8.0f, 500, 8.0f)));
        ASSERT_TRUE(ApplyRealtimeQuote(b, Quote(At(14, 59, 30), 8.1f, 900, 8.0f)));
    }
    MakeList(); // the old list and its mapping are gone
    CSecurities& a = Security("600000");
    CSecurities& b = Security("600004");
    ASSERT_EQ(m_store->LoadAll(), 1);
    EXPECT_EQ(m_market->GetTradingDate(), At(14, 59, 30));
    EXPECT_EQ(a.GetRealFieldAt(REAL_LAST), 10.1f);
    EXPECT_EQ(b.GetRealFieldAt(REAL_VOLUME), 900.0f);
    ASSERT_EQ(GetTickList(b).size(), 2u);
    EXPECT_EQ(GetTickList(b)[1]->price, 8.1f);
}

// Only a security with a record of the day has an entry: a listed security
// that was never quoted, or only looked at, has none, and a new day's file
// keeps entries only for the securities whose records carry values into it,
// in the market's code order.
TEST_F(RealDataFileTest, EntriesAreTakenByTheDaysRecordsOnly)
{
    CSecurities& b = Security("600004");
    CSecurities& a = Security("600000");
    CSecurities& quiet = Security("600002");
    EXPECT_FALSE(quiet.HasRealData());
    EXPECT_EQ(quiet.GetRealFieldAt(REAL_LAST), 0.0f);
    ASSERT_TRUE(ApplyRealtimeQuote(b, Quote(At(9, 31), 10.1f, 1000)));
    ASSERT_TRUE(ApplyRealtimeQuote(a, Quote(At(9, 31), 10.1f, 1000)));
    EXPECT_EQ(m_store->GetHeader().entriesInUse, 2);
    EXPECT_EQ(m_store->FindEntry("600002"), 0u);

    ASSERT_EQ(m_market->ResetRealData(false), 1);
    EXPECT_EQ(m_store->GetHeader().entriesInUse, 2);
    EXPECT_EQ(m_store->FindEntry("600000"), 24u);
    EXPECT_EQ(m_store->FindEntry("600004"), 24u + 250);
    EXPECT_EQ(a.GetRealFieldAt(REAL_LAST), 0.0f);
    EXPECT_EQ(a.GetRealFieldAt(REAL_PREVCLOSE), 10.0f);
    EXPECT_TRUE(GetTickList(a).empty());
    EXPECT_EQ(m_store->GetHeader().blocksAllocated, 0u);
    EXPECT_FALSE(quiet.HasRealData());

    ASSERT_EQ(m_market->ResetRealData(true), 1);
    EXPECT_EQ(m_store->GetHeader().entriesInUse, 0);
    EXPECT_FALSE(a.HasRealData());
    EXPECT_EQ(m_store->FindEntry("600000"), 0u);
}

// Codes come in runs of the index's order (a packet lists them class by
// class), against it, or again: each takes the next entry at its first
// coming, and every code finds its own entry afterwards, also once the
// index was emptied and filled again.
TEST_F(RealDataFileTest, CodesInAnyOrderTakeTheNextEntryAndFindItAgain)
{
    const std::vector<std::vector<std::string>> orders = {
        {"600000", "600001", "600005", "600009"},
        {"600009", "600005", "600001", "600000"},
        {"600000", "600004", "900901", "000001", "000002", "600002", "600003", "510050", "600001"},
        {"600003", "600000", "600003", "600001", "600000", "600002", "600004", "600002"},
        {"600000", "600000", "000001", "000001", "999999"},
    };
    for (size_t o = 0; o < orders.size(); ++o) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(testing::Message() << "order " << o << " round " << round);
            ASSERT_EQ(m_market->ResetRealData(true), 1);
            ASSERT_EQ(m_store->GetHeader().entriesInUse, 0);
            std::map<std::string, uint32_t> expected;
            for (const std::string& code : orders[o]) {
                const uint32_t next = 24u + 250u * uint32_t(expected.size());
                const uint32_t entry = expected.emplace(code, next).first->second;
                EXPECT_EQ(m_store->GetEntry(code), entry) << code;
            }
            EXPECT_EQ(m_store->GetHeader().entriesInUse, expected.size());
            for (const auto& [code, entry] : expected) {
                EXPECT_EQ(m_store->FindEntry(code), entry) << code;
                EXPECT_EQ(m_store->GetEntry(code), entry) << code;
            }
            EXPECT_EQ(m_store->FindEntry("600006"), 0u);
        }
    }
}

// A batch longer than the quotes a batch reads ahead, with places without a
// security: every security takes its record, its ticks and the modified
// mark, and takes the mark again after the day's reset cleared it.
TEST_F(RealDataFileTest, BatchesApplyEveryQuoteAndMarkTheSecuritiesAgainAfterTheReset)
{
    std::vector<std::pair<CSecurities*, SRealData>> batch;
    for (int i = 0; i < 40; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "6%05d", i * 3);
        batch.push_back({i % 7 == 3 ? nullptr : &Security(code), SRealData{}});
    }
    const int quoted = int(std::count_if(batch.begin(), batch.end(), [](const auto& q) { return q.first; }));
    const auto apply = [&](int step) {
        for (size_t i = 0; i < batch.size(); ++i)
            batch[i].second = Quote(At(9, 31, step), 10.0f + 0.01f * float(i), 100.0f * float(step));
        return ApplyRealtimeQuotes(*m_market, batch);
    };
    for (int step = 1; step <= 3; ++step)
        ASSERT_EQ(apply(step), quoted);
    for (size_t i = 0; i < batch.size(); ++i) {
        if (!batch[i].first)
            continue;
        const CSecurities& s = *batch[i].first;
        EXPECT_TRUE(s.IsDataModified(DATAKIND_REALTIME)) << i;
        ASSERT_EQ(GetTickList(s).size(), 3u) << i;
        EXPECT_EQ(GetTickList(s).back()->volume, 300.0f) << i;
        EXPECT_EQ(s.GetRealData()->Get(REAL_LAST), 10.0f + 0.01f * float(i)) << i;
    }
    ASSERT_EQ(m_market->ResetRealData(false), 1);
    for (const auto& [s, q] : batch)
        if (s)
            EXPECT_FALSE(s->IsDataModified(DATAKIND_REALTIME));
    ASSERT_EQ(apply(4), quoted);
    for (const auto& [s, q] : batch) {
        if (!s)
            continue;
        EXPECT_TRUE(s->IsDataModified(DATAKIND_REALTIME)) << s->GetCode();
        EXPECT_EQ(GetTickList(*s).size(), 1u) << s->GetCode();
    }
}

TEST_F(RealDataFileTest, NewDayKeepsThePreviousCloseAndFiveDayAverageInTheNewFile)
{
    const uint32_t base = kDay + 8 * 3600;
    {
        CSecurities& a = Security("600000");
        ASSERT_TRUE(ApplyRealtimeQuote(a, Quote(At(9, 31), 10.1f, 1000, 9.5f)));
        a.SetRealFieldAt(REAL_5DAYAVGVOL, 5000);
        a.GetRealData()->SetBits(REAL_5DAYAVGTIME, base);
        ASSERT_EQ(m_market->ResetRealData(false), 1);
        EXPECT_EQ(a.GetRealFieldAt(REAL_PREVCLOSE), 9.5f);
        EXPECT_EQ(a.GetRealFieldAt(REAL_5DAYAVGVOL), 5000.0f);
        EXPECT_EQ(a.GetRealData()->GetBits(REAL_5DAYAVGTIME), base);
        EXPECT_EQ(a.GetRealFieldAt(REAL_LAST), 0.0f);
        EXPECT_TRUE(GetTickList(a).empty());
    }
    MakeList(); // what the new day's file holds
    CSecurities& a = Security("600000");
    ASSERT_EQ(m_store->LoadAll(), 1);
    EXPECT_EQ(a.GetRealFieldAt(REAL_PREVCLOSE), 9.5f);
    EXPECT_EQ(a.GetRealFieldAt(REAL_5DAYAVGVOL), 5000.0f);
    EXPECT_EQ(m_market->Get5DayBaseTime(), base);
    ASSERT_EQ(m_market->ResetRealData(true), 1);
    EXPECT_EQ(a.GetRealFieldAt(REAL_PREVCLOSE), 0.0f);
    EXPECT_EQ(a.GetRealFieldAt(REAL_5DAYAVGVOL), 0.0f);
}

// At a new day the store detaches the day's records and the market leaves
// them as they were: every security reads a cleared record afterwards (or
// none), with its carried values alone, no tick and a cleared snapshot, and
// its first quote of the new day starts from that. The day changes with the
// quotes (nothing carried), with a reset that keeps the close, and with one
// after a reopen that attached no record yet.
TEST_F(RealDataFileTest, ANewDayReadsClearedRecordsWhateverTheDayLeftInThem)
{
    struct Case {
        const char* name;
        bool withQuotes; // else a reset that keeps the close
        bool reopen;
    };
    const Case cases[] = {
        {"the quotes' change of day", true, false},
        {"a reset that keeps the close", false, false},
        {"the same after a reopen", false, true},
    };
    const uint32_t base = kDay + 8 * 3600;
    constexpr int kTradeVolume = 28; // derived: the volume since the quote before
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_market->ResetRealData(true), 1);
        m_market->AdvanceTradingDate(At(9, 30));
        ASSERT_TRUE(ApplyRealtimeQuote(Security("600000"), Quote(At(9, 31), 10.1f, 1000, 9.5f)));
        ASSERT_TRUE(ApplyRealtimeQuote(Security("600000"), Quote(At(9, 32), 10.2f, 2000, 9.5f)));
        ASSERT_TRUE(ApplyRealtimeQuote(Security("600004"), Quote(At(9, 31), 10.1f, 1000)));
        Security("600000").SetRealFieldAt(REAL_5DAYAVGVOL, 5000);
        Security("600000").GetRealData()->SetBits(REAL_5DAYAVGTIME, base);
        ASSERT_EQ(GetTickList(Security("600000")).size(), 2u);
        if (c.reopen) {
            MakeList();
            // Listed again, their entries not attached yet.
            ASSERT_EQ(Security("600000").GetRealData(), nullptr);
            ASSERT_EQ(Security("600004").GetRealData(), nullptr);
        }
        if (c.withQuotes)
            m_market->AdvanceTradingDate(At(9, 30) + 86400);
        else
            ASSERT_EQ(m_market->ResetRealData(false), 1);

        const bool carried = !c.withQuotes;
        EXPECT_EQ(m_store->GetHeader().entriesInUse, carried ? 2u : 0u);
        EXPECT_EQ(m_store->GetHeader().blocksAllocated, 0u);
        for (const char* code : {"600000", "600004"}) {
            SCOPED_TRACE(code);
            CSecurities& s = Security(code);
            EXPECT_EQ(s.HasRealData(), carried);
            EXPECT_EQ(s.GetLastUpdateTime(), 0u);
            for (int slot : {int(REAL_LAST), int(REAL_VOLUME), int(REAL_AMOUNT), int(REAL_OPEN), kTradeVolume})
                EXPECT_EQ(s.GetRealFieldAt(slot), 0.0f) << slot;
            const SRealData& snapshot = s.GetPrevSnapshot();
            EXPECT_TRUE(std::all_of(std::begin(snapshot.bytes), std::end(snapshot.bytes), [](auto b) { return b == 0; }));
            EXPECT_TRUE(GetTickList(s).empty());
            std::vector<STickData> stored;
            EXPECT_EQ(m_store->CopyTicks(s, stored), 0);
            EXPECT_FALSE(s.IsDataModified(DATAKIND_REALTIME));
        }
        CSecurities& a = Security("600000");
        EXPECT_EQ(a.GetRealFieldAt(REAL_PREVCLOSE), carried ? 9.5f : 0.0f);
        EXPECT_EQ(a.GetRealFieldAt(REAL_5DAYAVGVOL), carried ? 5000.0f : 0.0f);
        EXPECT_EQ(Security("600004").GetRealFieldAt(REAL_PREVCLOSE), carried ? 10.0f : 0.0f);
        EXPECT_FALSE(Security("600002").HasRealData());

        // The new day's first quote trades all of its volume: the record it
        // follows holds none of the day before's.
        ASSERT_TRUE(ApplyRealtimeQuote(a, Quote(At(9, 31) + 86400, 11.0f, 300, 10.2f)));
        EXPECT_EQ(a.GetRealFieldAt(kTradeVolume), 300.0f);
        ASSERT_EQ(GetTickList(a).size(), 1u);
        EXPECT_EQ(GetTickList(a).back()->volume, 300.0f);
        EXPECT_EQ(a.GetPrevSnapshot().Get(REAL_VOLUME), 0.0f);
        EXPECT_EQ(a.GetPrevSnapshot().Get(REAL_PREVCLOSE), carried ? 9.5f : 0.0f);
    }
}

// Six day bars with volumes 100..600, the last one stamped lastDay 08:00.
static void GiveDayBars(CSecurities& s, uint32_t lastDay)
{
    auto bars = std::make_shared<std::vector<SHisData>>(6);
    for (int i = 0; i < 6; ++i) {
        (*bars)[i].time = lastDay + 8 * 3600 - uint32_t(5 - i) * 86400;
        (*bars)[i].volume = float(100 * (i + 1));
    }
    s.GetBarCache(DATAKIND_DAY)->GetOrMake(0, [&](const BarSnapshot&) { return BarSnapshot(bars); });
    s.SetDataLoaded(DATAKIND_DAY, true);
}

TEST_F(RealDataFileTest, FiveDayAveragesOfAMarketFillTheVolumeRatio)
{
    CSecurities& a = Security("600000");
    CSecurities& b = Security("600004");
    GiveDayBars(a, kDay); // today's bar is left out: 100..500
    b.SetDataLoaded(DATAKIND_DAY, true); // no bars
    ASSERT_TRUE(a.TakeRealData());
    ASSERT_TRUE(b.TakeRealData());
    b.SetRealFieldAt(REAL_5DAYAVGVOL, 7);
    EXPECT_EQ(m_market->Update5DayAvgVolumes(At(10, 0)), 2);
    const uint32_t base = kDay + 8 * 3600;
    EXPECT_EQ(m_market->Get5DayBaseTime(), base);
    EXPECT_EQ(a.GetRealFieldAt(REAL_5DAYAVGVOL), 300.0f);
    EXPECT_EQ(b.GetRealFieldAt(REAL_5DAYAVGVOL), 7.0f);
    for (CSecurities* s : {&a, &b})
        EXPECT_EQ(s->GetRealData()->GetBits(REAL_5DAYAVGTIME), base);

    ASSERT_TRUE(ApplyRealtimeQuote(a, Quote(At(10, 0), 10.1f, 2400)));
    const float minute = float(m_market->GetMinuteIndex(At(10, 0), false));
    ASSERT_GT(minute, 0.0f);
    EXPECT_FLOAT_EQ(a.GetRealFieldAt(40), 2400.0f / (300.0f / float(m_market->GetTotalMinutes()) * minute));

    int seen = 0;
    EXPECT_EQ(m_market->Update5DayAvgVolumes(0, [&](int position) { return ++seen, position < 1; }), 1);
    EXPECT_EQ(seen, 1);

    auto defs = BuildDefaultMarketDefinitions();
    defs[0]->m_strCode = "DL";
    CSecMarket* futures = m_list->AddMarket(*defs[0]);
    ASSERT_NE(futures, nullptr);
    futures->Set5DayBaseTime(5);
    EXPECT_EQ(futures->Update5DayAvgVolumes(At(10, 0)), 0);
    EXPECT_EQ(futures->Get5DayBaseTime(), 5u);
}

TEST_F(RealDataFileTest, QuotesOfANewDayStartItWithFreshAverages)
{
    SetMirrorSetting(14, 1);
    CSecurities& a = Security("600000");
    GiveDayBars(a, kDay);
    ASSERT_TRUE(ApplyRealtimeQuote(a, Quote(At(14, 0), 10.1f, 1000)));
    ASSERT_EQ(m_market->GetTradingDate(), kDay);
    m_market->AdvanceTradingDate(At(14, 1)); // the same day
    EXPECT_EQ(m_market->GetTradingDate(), At(14, 1));
    EXPECT_EQ(a.GetRealFieldAt(REAL_LAST), 10.1f);

    const uint32_t next = At(9, 30) + 86400;
    m_market->AdvanceTradingDate(next);
    EXPECT_EQ(m_market->GetTradingDate(), next);
    EXPECT_FALSE(a.HasRealData()); // no record of the new day yet
    EXPECT_EQ(m_market->Get5DayBaseTime(), kDay + 86400 + 8 * 3600);
    EXPECT_EQ(m_market->Wait5DayAvgVolumePass(), 1); // the pass runs on a worker
    // Its record of the day comes with the day's average: yesterday's bar counts, 200..600.
    ASSERT_TRUE(m_market->TakeRealRecord(a));
    EXPECT_EQ(a.GetRealFieldAt(REAL_LAST), 0.0f);
    EXPECT_EQ(a.GetRealFieldAt(REAL_5DAYAVGVOL), 400.0f);

    SetMirrorSetting(14, 0);
    m_market->AdvanceTradingDate(next + 86400);
    EXPECT_EQ(m_market->Wait5DayAvgVolumePass(), 1); // the pass of the day before, no new one
    ASSERT_TRUE(m_market->TakeRealRecord(a));
    EXPECT_EQ(a.GetRealFieldAt(REAL_5DAYAVGVOL), 0.0f); // cleared, not computed
    EXPECT_EQ(m_market->Get5DayBaseTime(), kDay + 86400 + 8 * 3600);
}

// A store of 2,500 day bars per security that counts what the pass reads,
// and can hold the pass at its first read until the test lets it go.
class CCountingDayStore : public IHisBarStore {
public:
    bool ReadAllRecords(CSecurities&, uint16_t, std::vector<SHisData>& out) override
    {
        ++wholeReads;
        out = bars;
        return true;
    }
    bool RewriteAll(CSecurities&, uint16_t, const std::vector<SHisData>&) override { return false; }
    bool ReadNewestRecords(CSecurities&, uint16_t, int n, std::vector<SHisData>& out) override
    {
        if (holdFirst.exchange(false)) {
            std::unique_lock lock(mutex);
            held = true;
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
        }
        newestRead = n;
        ++tailReads;
        out.assign(bars.end() - std::min<ptrdiff_t>(n, ptrdiff_t(bars.size())), bars.end());
        return true;
    }
    void WaitHeld()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return held; });
    }
    void Release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    std::vector<SHisData> bars;
    std::atomic<int> wholeReads{0}, tailReads{0}, newestRead{0};
    std::atomic<bool> holdFirst{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false;
};

// What the progress window was asked to show.
class CRecordingPassView : public IPassProgressView {
public:
    void Show(const std::shared_ptr<SPassProgress>& p, const std::string& t, const std::string& x) override
    {
        pass = p;
        title = t;
        text = x;
        ++shown;
    }
    std::shared_ptr<SPassProgress> pass;
    std::string title, text;
    int shown = 0;
};

class NewDayPassTest : public RealDataFileTest {
protected:
    void SetUp() override
    {
        RealDataFileTest::SetUp();
        m_days.bars.resize(2500);
        for (size_t i = 0; i < m_days.bars.size(); ++i) {
            m_days.bars[i].time = kDay + 8 * 3600 - uint32_t(2500 - i) * 86400;
            m_days.bars[i].volume = float(i % 100 == 99 ? 1000 : 100); // the last five: 100 100 100 100 1000
        }
        SetHisBarStore(&m_days);
        SetPassProgressView(&m_view);
    }
    void TearDown() override
    {
        m_days.Release();
        m_market->Wait5DayAvgVolumePass();
        SetPassProgressView(nullptr);
        SetHisBarStore(nullptr);
        RealDataFileTest::TearDown();
    }
    CCountingDayStore m_days;
    CRecordingPassView m_view;
};

TEST_F(NewDayPassTest, ReadsOnlyTheNewestSixBarsOfEachSecurityOnAWorkerWithAWindow)
{
    // Only securities with a record of the day are averaged by the pass.
    for (const char* code : {"600000", "600004", "600006"})
        ASSERT_TRUE(m_market->TakeRealRecord(Security(code)));
    ASSERT_TRUE(m_market->Start5DayAvgVolumePass(At(9, 0)));
    EXPECT_EQ(m_market->Wait5DayAvgVolumePass(), 3);
    EXPECT_EQ(m_days.wholeReads, 0);
    EXPECT_EQ(m_days.tailReads, 3);
    EXPECT_EQ(m_days.newestRead, 6);
    // Bars before today: 100 100 100 100 1000 (today's none).
    EXPECT_EQ(Security("600004").GetRealFieldAt(REAL_5DAYAVGVOL), 280.0f);
    EXPECT_EQ(m_view.shown, 1);
    EXPECT_EQ(m_view.title, "初始化数据");
    EXPECT_EQ(m_view.text, "[上海证券交易所] 正在初始化数据...");
    ASSERT_TRUE(m_view.pass);
    EXPECT_EQ(m_view.pass->range, 3);
    EXPECT_EQ(m_view.pass->position, 3);
    EXPECT_TRUE(m_view.pass->finished);
}

TEST_F(NewDayPassTest, TheCancelButtonStopsItAfterTheSecurityInHand)
{
    // Only securities with a record of the day are averaged by the pass.
    for (const char* code : {"600000", "600004", "600006"})
        ASSERT_TRUE(m_market->TakeRealRecord(Security(code)));
    m_days.holdFirst = true;
    ASSERT_TRUE(m_market->Start5DayAvgVolumePass(At(9, 0)));
    m_days.WaitHeld(); // the GUI thread is free meanwhile
    m_view.pass->cancelled = true;
    m_days.Release();
    EXPECT_EQ(m_market->Wait5DayAvgVolumePass(), 1);
    EXPECT_EQ(Security("600000").GetRealFieldAt(REAL_5DAYAVGVOL), 280.0f);
    EXPECT_EQ(Security("600006").GetRealFieldAt(REAL_5DAYAVGVOL), 0.0f);
}

TEST_F(NewDayPassTest, QuotesThatCameFirstGetTheirVolumeRatioWhenTheAverageLands)
{
    // The pass runs beside the quotes: the day's first quote may be applied
    // before the security's average is in.
    CSecurities& a = Security("600000");
    ASSERT_EQ(ApplyRealtimeQuotes(*m_market, {{&a, Quote(At(10, 0), 10.1f, 2800)}}), 1);
    EXPECT_EQ(a.GetRealFieldAt(40), 0.0f);
    ASSERT_TRUE(m_market->Start5DayAvgVolumePass(At(9, 0)));
    ASSERT_EQ(m_market->Wait5DayAvgVolumePass(), 1);
    const float minute = float(m_market->GetMinuteIndex(At(10, 0), false));
    ASSERT_GT(minute, 0.0f);
    EXPECT_FLOAT_EQ(a.GetRealFieldAt(40), 2800.0f / (280.0f / float(m_market->GetTotalMinutes()) * minute));
}

TEST_F(NewDayPassTest, AFuturesMarketHasNoPassAndNoWindow)
{
    auto defs = BuildDefaultMarketDefinitions();
    defs[0]->m_strCode = "DL";
    CSecMarket* futures = m_list->AddMarket(*defs[0]);
    ASSERT_NE(futures, nullptr);
    futures->SetClock([] { return int64_t(At(10, 0)); });
    SetMirrorSetting(14, 1);
    futures->AdvanceTradingDate(At(9, 0));
    EXPECT_FALSE(futures->Start5DayAvgVolumePass(At(9, 0)));
    EXPECT_EQ(futures->Wait5DayAvgVolumePass(), 0);
    EXPECT_EQ(m_view.shown, 0);
    EXPECT_EQ(m_days.tailReads, 0);
}

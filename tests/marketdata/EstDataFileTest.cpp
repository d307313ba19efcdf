// estdata.dat through the master list: a new file's bytes against a
// hand-made header and entry, the statistic entries written and read back
// (the last 51,200 records of a longer series kept), item numbers counted
// from the extended-data base, and files that are not ours or not whole
// set aside rather than truncated.

#include "platform/core/File.h"
#include "SetAsideCopies.h"

#include "marketdata/EstDataFile.h"
#include "marketdata/MarketDataFactory.h"
#include "platform/core/MessageBox.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

// The header and the first entry of a new file, byte by byte from the
// format's table: kind 532, version 0x0101, 40 slots, 1280 records a block,
// 500 entries, none used, 94-byte entries, 8-byte records, data at 47,024,
// 0 reserved; an entry of ten zero code bytes, a zero count, 40 x 0xFFFF.
std::string HandMadeHead()
{
    const unsigned char header[24] = {0x14, 0x02, 0x01, 0x01, 0x28, 0x00, 0x00, 0x05, 0xF4, 0x01, 0x00, 0x00,
                                      0x5E, 0x00, 0x08, 0x00, 0xB0, 0xB7, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    bytes.append(14, '\0');
    bytes.append(80, '\xFF');
    return bytes;
}

std::vector<SExtValue> Series(uint32_t n)
{
    std::vector<SExtValue> v(n);
    for (uint32_t i = 0; i < n; ++i)
        v[i] = {86400 * 10 + i * 86400, float(i) * 0.5f};
    return v;
}

class EstDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_list.SetDataFolder(m_dir.Path() + "/Data/");
        m_list.SetDataManagerFactory(&m_factory);
    }
    std::string Path() const { return m_dir.Path() + "/Data/estdata.dat"; }

    TempDir m_dir;
    CMarketDataFactory m_factory;
    CSecuritiesList m_list;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(EstDataTest, ANewFileIsTheHeaderAndFiveHundredEmptyEntries)
{
    ASSERT_TRUE(m_list.OpenEstData());
    const std::string bytes = ReadAll(Path());
    ASSERT_EQ(bytes.size(), 47024u);
    const std::string head = HandMadeHead();
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // Every entry is the same empty entry.
    const std::string entry = head.substr(24);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(bytes.substr(24 + 94 * size_t(i), 94), entry) << i;
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(EstDataTest, EntriesKeepTheirSeriesAndALongSeriesItsLast51200)
{
    ASSERT_TRUE(m_list.OpenEstData());
    const std::vector<SExtValue> longSeries = Series(60000);
    const std::vector<SExtValue> shortSeries = Series(3);
    // Item 19 is entry 0 (19 per-security items come first), item 20 entry 1.
    EXPECT_EQ(m_list.WriteEstData(longSeries.data(), 60000, 19, 0), 51200u);
    EXPECT_EQ(m_list.WriteEstData(shortSeries.data(), 3, 20, 0), 3u);
    EXPECT_EQ(m_list.WriteEstData(nullptr, 0, 19, 0), 51200u); // no records: the stored count
    // Mode 3 and items outside the 500 entries write nothing.
    EXPECT_EQ(m_list.WriteEstData(shortSeries.data(), 3, 21, CSecuritiesList::kEstWriteCheck), 0u);
    EXPECT_EQ(m_list.WriteEstData(shortSeries.data(), 3, 18, 0), 0u);
    EXPECT_EQ(m_list.WriteEstData(shortSeries.data(), 3, 19 + 500, 0), 0u);

    m_list.Clear();
    CSecuritiesList again;
    again.SetDataFolder(m_dir.Path() + "/Data/");
    again.SetDataManagerFactory(&m_factory);
    ASSERT_TRUE(again.OpenEstData());
    std::vector<SExtValue> back;
    ASSERT_EQ(again.ReadEstData(&back, 19), 51200u);
    ASSERT_EQ(back.size(), 51200u);
    EXPECT_EQ(back.front().time, longSeries[8800].time);
    EXPECT_EQ(back.back().value, longSeries.back().value);
    EXPECT_EQ(again.ReadEstData(&back, 20), 3u);
    EXPECT_EQ(back[2].value, 1.0f);
    EXPECT_EQ(again.ReadEstData(&back, 21), 0u);
    EXPECT_EQ(again.ReadEstData(nullptr, 19), 0u);
    // Entry 0's forty whole blocks, then the three records in entry 1's block.
    EXPECT_EQ(std::filesystem::file_size(Path()), 47024u + 40u * 1280u * 8u + 3u * 8u);

    // Records given with a count of 0 empty the entry.
    EXPECT_EQ(again.WriteEstData(shortSeries.data(), 0, 20, 0), 0u);
    EXPECT_EQ(again.WriteEstData(nullptr, 0, 20, 0), 0u);
    EXPECT_EQ(again.ReadEstData(&back, 20), 0u);
}

TEST_F(EstDataTest, ABaseNumberMovesTheItems)
{
    ASSERT_TRUE(m_list.OpenEstData());
    m_list.SetEstDataBaseNumber(25);
    const std::vector<SExtValue> s = Series(4);
    EXPECT_EQ(m_list.WriteEstData(s.data(), 4, 24, 0), 0u);
    EXPECT_EQ(m_list.WriteEstData(s.data(), 4, 25, 0), 4u);
    m_list.SetEstDataBaseNumber(19);
    EXPECT_EQ(m_list.WriteEstData(nullptr, 0, 19, 0), 4u);
}

TEST_F(EstDataTest, FilesThatAreNotOursOrNotWholeAreSetAside)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool reported;
    };
    std::string otherKind = HandMadeHead();
    otherKind[0] = char(0xFF); // -1 ... a day file's kind
    otherKind[1] = char(0xFF);
    std::string wrongLayout = HandMadeHead() + std::string(47024 - 118, '\0');
    wrongLayout[12] = 90; // 90-byte entries
    std::string cutShort = HandMadeHead();
    const Case cases[] = {
        {"another kind", otherKind + std::string(47024 - 118, '\0'), false},
        {"another layout", wrongLayout, true},
        {"cut inside its table", cutShort, true},
        {"shorter than a header", std::string("\x14\x02\x01", 3), false},
    };
    std::filesystem::create_directories(m_dir.Path() + "/Data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.Clear();
        m_list.Clear();
        RemoveSetAsideCopies(Path());
        WriteAll(Path(), c.bytes);
        ASSERT_TRUE(m_list.OpenEstData());
        EXPECT_EQ(ReadAll(Path()).size(), 47024u);
        const std::vector<std::string> aside = SetAsideCopies(Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), c.bytes);
        EXPECT_EQ(m_boxes.Shown().size(), c.reported ? 1u : 0u);
    }
}

TEST_F(EstDataTest, ADamagedEntryReadsNothingAndTakesNoWrites)
{
    ASSERT_TRUE(m_list.OpenEstData());
    const std::vector<SExtValue> s = Series(5);
    ASSERT_EQ(m_list.WriteEstData(s.data(), 5, 19, 0), 5u);
    m_list.Clear();
    // Entry 1 claims entry 0's block, entry 2 a count past its capacity.
    std::string bytes = ReadAll(Path());
    bytes[24 + 94 + 10] = 5;
    bytes[24 + 94 + 14] = 0;
    bytes[24 + 94 + 15] = 0;
    const uint32_t huge = 60000;
    std::memcpy(&bytes[24 + 2 * 94 + 10], &huge, 4);
    WriteAll(Path(), bytes);

    CSecuritiesList again;
    again.SetDataFolder(m_dir.Path() + "/Data/");
    again.SetDataManagerFactory(&m_factory);
    ASSERT_TRUE(again.OpenEstData());
    std::vector<SExtValue> back;
    EXPECT_EQ(again.ReadEstData(&back, 19), 0u); // shares its block: both are damaged
    EXPECT_EQ(again.ReadEstData(&back, 20), 0u);
    EXPECT_EQ(again.ReadEstData(&back, 21), 0u);
    EXPECT_EQ(again.WriteEstData(s.data(), 5, 21, 0), 0u);
    EXPECT_EQ(again.WriteEstData(s.data(), 5, 22, 0), 5u); // an entry that is whole
    EXPECT_EQ(ReadAll(Path()).substr(0, 24 + 3 * 94), bytes.substr(0, 24 + 3 * 94).replace(20, 1, 1, '\x02'));
}

TEST_F(EstDataTest, WithoutAFileEveryOperationGivesNothing)
{
    std::filesystem::create_directories(m_dir.Path() + "/Data/estdata.dat"); // a folder in its place
    EXPECT_FALSE(m_list.OpenEstData());
    const std::vector<SExtValue> s = Series(2);
    std::vector<SExtValue> back;
    EXPECT_EQ(m_list.WriteEstData(s.data(), 2, 19, 0), 0u);
    EXPECT_EQ(m_list.WriteEstData(nullptr, 0, 19, 0), 0u);
    EXPECT_EQ(m_list.ReadEstData(&back, 19), 0u);
    CSecuritiesList noFactory;
    EXPECT_FALSE(noFactory.OpenEstData());
    EXPECT_EQ(noFactory.ReadEstData(&back, 19), 0u);
}

} // namespace

// One security's info mine: the index the driver delivered, newest first,
// item texts read only inside the content file, and the content asked for
// when it is missing.
#include "acquisition/DataRequest.h"
#include "info/InfoMineObj.h"
#include "info/InfoRequests.h"
#include "platform/text/Gbk.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/info/InfoIndexBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Gives each test a temporary data folder with one SH security, SH600000, and reads that
// security's index (.lst) and content (.dat) through CInfoMineObj. Tests write the two files
// themselves, load the index, then ask for texts by entry. Requests for absent content go to a
// program-wide requester, which SetUp points at the requests vector. That function captures the
// fixture, so TearDown has to unset it before the fixture is destroyed.
class InfoMineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.SetDataFolder(dir.Path() + "/Data");
        marketgen::AddDefaultMarkets(list);
        sh = list.FindMarket("SH");
        ASSERT_TRUE(sh->Init());
        security = list.AddSecurity("SH600000", "浦发银行");
        SetInfoDataRequester([this](SDataRequest& r) { requests.push_back(r); });
    }
    void TearDown() override { SetInfoDataRequester(nullptr); }
    // The name is appended straight to the market's folder, which therefore has to end in a
    // separator. An existing file is replaced whole.
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(sh->GetInfoMineFolder() + name, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }

    TempDir dir;
    CSecuritiesList list;
    CSecMarket* sh = nullptr;
    CSecurities* security = nullptr;
    std::vector<SDataRequest> requests;
};

TEST_F(InfoMineTest, EntriesAreNewestFirstAndTextsComeFromTheirRange)
{
    const std::string content = Utf8ToGbk("年报摘要") + "quarterly" + "notice";
    // File order is 300, 100, 200, so the load has to sort. Each range follows the one before: the
    // four Chinese characters take 8 GBK bytes, "quarterly" 9 from offset 8, "notice" 6 from
    // offset 17.
    Write("600000.lst", IndexBytes({{0, 8, 300, "t", "a"}, {8, 9, 100, "t", "b"}, {17, 6, 200, "t", "c"}}));
    Write("600000.dat", content);
    CInfoMineObj mine;
    ASSERT_TRUE(mine.LoadForSecurity(security));
    ASSERT_EQ(mine.Entries().size(), 3u);
    EXPECT_EQ(mine.Entries()[0].Time(), 300u);
    EXPECT_EQ(mine.Entries()[1].Time(), 200u);
    EXPECT_EQ(mine.Entries()[2].Time(), 100u);
    EXPECT_EQ(mine.GetEntryText(&mine.Entries()[0]), "年报摘要");
    EXPECT_EQ(mine.GetEntryText(&mine.Entries()[1]), "notice");
    EXPECT_EQ(mine.GetEntryText(&mine.Entries()[2]), "quarterly");
    EXPECT_EQ(mine.GetEntryText(nullptr), "");
    EXPECT_TRUE(requests.empty());

    // The same security again keeps its entries without reading the file.
    std::filesystem::remove(sh->GetInfoMineFolder() + "600000.lst");
    EXPECT_TRUE(mine.LoadForSecurity(security));
    EXPECT_EQ(mine.Entries().size(), 3u);
    // Without entries it reads again, and finds nothing now.
    mine.Clear();
    EXPECT_FALSE(mine.LoadForSecurity(security));
    EXPECT_TRUE(mine.Entries().empty());
}

TEST_F(InfoMineTest, DamagedIndexesYieldNoEntries)
{
    CInfoMineObj mine;
    EXPECT_FALSE(mine.LoadForSecurity(security)); // no index at all
    const std::string one = IndexBytes({{0, 1, 1, "t", "a"}});
    // No bytes, 129 and 127: an index must hold at least one record and be a multiple of 128 bytes
    // long.
    for (const std::string& bytes : {std::string(), one + "x", one.substr(0, 127)}) {
        SCOPED_TRACE(bytes.size());
        Write("600000.lst", bytes);
        EXPECT_FALSE(mine.LoadForSecurity(security));
        EXPECT_TRUE(mine.Entries().empty());
    }
    EXPECT_FALSE(mine.LoadForSecurity(nullptr));
    EXPECT_FALSE(mine.LoadForSecurity(security, dir.Path() + "/no-such-folder"));
}

TEST_F(InfoMineTest, RangesOutsideTheContentGiveNoTextAndAMissingContentIsAskedFor)
{
    // Against the 5 bytes written below, 4 + 3 ends at 7, and 0xFFFFFFF0 + 0x20 no longer fits in
    // 32 bits. The index itself still loads, because ranges are checked only when a text is read.
    Write("600000.lst", IndexBytes({{4, 3, 2, "t", "past the end"}, {0xFFFFFFF0u, 0x20, 1, "t", "wraps"},
                                    {0, 0xFFFFFFFFu, 0, "t", "huge"}}));
    CInfoMineObj mine;
    ASSERT_TRUE(mine.LoadForSecurity(security));
    for (const SInfoIndexRecord& r : mine.Entries())
        EXPECT_EQ(mine.GetEntryText(&r), "") << r.Title();
    EXPECT_EQ(requests.size(), 3u); // no content file: each attempt asks once
    // With a content file present, a bad range is a fault of the record and not a missing
    // delivery, so nothing is asked.
    Write("600000.dat", "short");
    requests.clear();
    for (const SInfoIndexRecord& r : mine.Entries())
        EXPECT_EQ(mine.GetEntryText(&r), "") << r.Title();
    EXPECT_TRUE(requests.empty());

    // Once the file is gone the next read asks again. The request carries the full code with its
    // market, although the files in the market's folder are named 600000.
    std::filesystem::remove(sh->GetInfoMineFolder() + "600000.dat");
    mine.GetEntryText(&mine.Entries()[0]);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, uint32_t(DATAREQ_MINE_DATA));
    ASSERT_EQ(requests[0].entries.size(), 1u);
    EXPECT_EQ(requests[0].entries[0].code, "SH600000");
}

TEST_F(InfoMineTest, AFolderOfTheCallersUsesTheFullCode)
{
    const std::string folder = dir.Path() + "/own";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/SH600000.lst", std::ios::binary) << IndexBytes({{0, 2, 5, "t", "x"}});
    std::ofstream(folder + "/SH600000.dat", std::ios::binary) << "ok";
    CInfoMineObj mine;
    // The folder comes without a closing slash, and the content is read from beside the index.
    ASSERT_TRUE(mine.LoadForSecurity(security, folder));
    EXPECT_EQ(mine.IndexPath(), folder + "/SH600000.lst");
    EXPECT_EQ(mine.GetEntryText(&mine.Entries()[0]), "ok");
}

} // namespace

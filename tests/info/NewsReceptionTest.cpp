// News reaches its files through the data dispatch once the receivers are
// installed: the path a kind 15 or 16 delivery takes in the running program.
#include "acquisition/DriverDataDispatch.h"
#include "feedlink/interface/DriverInterface.h"
#include "info/NewsDataReceivers.h"
#include "info/NewsDoc.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

DriverDataBlock Block(uint32_t kind, const char* code, std::string& payload)
{
    DriverDataBlock block{};
    std::strncpy(block.code, code, sizeof block.code);
    block.kind = kind;
    block.byteLength = uint32_t(payload.size());
    block.data = payload.data();
    return block;
}

TEST(NewsReceptionTest, DispatchedNewsDeliveriesBecomeTheNewsFiles)
{
    TempDir dir;
    const std::string folder = dir.Path() + "/News/";
    CNewsDoc news(folder, 5);
    CNewsDataReceivers receivers(&news);
    CSecuritiesList list;
    CDriverDataDispatch dispatch(list);
    dispatch.SetReceivers(&receivers);

    std::string index(kInfoIndexRecordSize, '\0');
    index[8] = 4; // length 4 at offset 0
    std::memcpy(&index[33], "type", 4);
    std::memcpy(&index[50], "title", 5);
    std::string text = "body";
    DriverDataBlock list15 = Block(DRIVER_DATA_NEWSLIST, "20260105", index);
    DriverDataBlock item16 = Block(DRIVER_DATA_NEWS, "20260105", text);
    dispatch.OnDriverCallback(DRIVER_MSG_DATA, &list15);
    dispatch.OnDriverCallback(DRIVER_MSG_DATA, &item16);
    // A delivery whose code climbs out of the folder writes nothing.
    DriverDataBlock escape = Block(DRIVER_DATA_NEWS, "../x", text);
    dispatch.OnDriverCallback(DRIVER_MSG_DATA, &escape);

    ASSERT_EQ(news.Indexes().size(), 1u);
    const SNewsIndex& loaded = *news.Indexes()[0];
    EXPECT_EQ(news.GetItemText(&loaded, &loaded.groups[0]->records[0]), "body");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"News"});
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/x.dat"));
}

} // namespace

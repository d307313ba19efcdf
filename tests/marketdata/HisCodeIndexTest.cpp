// The in-memory code index of a history file against a plain map of the same
// codes: codes that differ only in their last byte, their length, a zero
// byte or bytes past the tenth, codes set again, and enough codes to make
// the table grow several times, with lookups of codes never set; and every
// code given back with its offset.

#include "marketdata/HisCodeIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

TEST(HisCodeIndex, FindsWhatAMapOfTheSameCodesFinds)
{
    using namespace std::string_literals;
    const std::string tricky[] = {
        "",           "6",           "60",           "600000",          "600001",
        "6000000",    "60000000",    "600000000",    "6000000000",      "60000000000",
        "6000000001", "60000000001", "600000\0"s,    "600000\0\0"s,     "\0"s,
        "0123456789", "012345678",   "0123456789A", "0123456789ABCDEF", "0123456789ABCDEFG",
    };
    CHisCodeIndex index;
    std::map<std::string, uint32_t> model;
    uint32_t next = 24;
    auto set = [&](const std::string& code) {
        index.Set(code, next);
        model[code] = next;
        next += 94;
    };
    for (const std::string& code : tricky)
        set(code);
    for (int i = 0; i < 5000; ++i)
        set(std::to_string(300000 + 7 * i));
    // Set again: the later offset wins, the count stays.
    for (int i = 0; i < 5000; i += 3)
        set(std::to_string(300000 + 7 * i));
    set("600000");
    set("0123456789ABCDEF");

    EXPECT_EQ(index.Size(), model.size());
    for (const auto& [code, entry] : model)
        ASSERT_EQ(index.Find(code), entry) << code;
    for (const std::string& never : {"300001"s, "600002"s, "6000000002"s, "0123456789B"s, "600000\0\0\0"s})
        EXPECT_EQ(index.Find(never), 0u) << never;
    auto entries = index.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, uint32_t>>(model.begin(), model.end())));

    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find("600000"), 0u);
    EXPECT_EQ(index.Find("0123456789ABCDEF"), 0u);
    EXPECT_TRUE(index.Entries().empty());
    index.Set("600000", 118);
    EXPECT_EQ(index.Find("600000"), 118u);
    EXPECT_EQ(index.Entries(), (std::vector<std::pair<std::string, uint32_t>>{{"600000", 118}}));
}

TEST(HisCodeIndex, AnEmptyIndexFindsNothing)
{
    CHisCodeIndex index;
    EXPECT_EQ(index.Find("600000"), 0u);
    EXPECT_EQ(index.Find(""), 0u);
    index.Reserve(4096);
    EXPECT_EQ(index.Find("600000"), 0u);
    EXPECT_EQ(index.Size(), 0u);
}

// FindOrAdd against the same map: a code held keeps its offset (the one
// offered is not taken), a new one takes the offset offered, short and long
// codes alike, through the table's growth.
TEST(HisCodeIndex, FindOrAddKeepsWhatIsHeldAndAddsWhatIsNot)
{
    using namespace std::string_literals;
    CHisCodeIndex index;
    std::map<std::string, uint32_t> model;
    uint32_t next = 24;
    auto findOrAdd = [&](const std::string& code) {
        const auto [it, added] = model.try_emplace(code, next);
        EXPECT_EQ(index.FindOrAdd(code, next), it->second) << code;
        next += 250;
    };
    const std::string tricky[] = {"600000", "600000\0"s, "6000000000", "0123456789A", "0123456789ABCDEF", ""};
    for (int round = 0; round < 2; ++round) {
        for (const std::string& code : tricky)
            findOrAdd(code);
        for (int i = 0; i < 3000; ++i)
            findOrAdd(std::to_string(300000 + 7 * i));
    }
    EXPECT_EQ(index.Size(), model.size());
    for (const auto& [code, entry] : model)
        ASSERT_EQ(index.Find(code), entry) << code;
    EXPECT_EQ(index.Find("300001"), 0u);
}

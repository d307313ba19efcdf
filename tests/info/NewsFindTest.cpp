// Finding a news title from the selection on, without wrapping around.
#include "info/NewsFind.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<SInfoIndexRecord> Titles(const std::vector<std::string>& titles)
{
    std::vector<SInfoIndexRecord> records;
    for (const std::string& t : titles) {
        SInfoIndexRecord r;
        std::memcpy(r.bytes.data() + SInfoIndexRecord::kTitleAt, t.data(), t.size());
        records.push_back(r);
    }
    return records;
}

TEST(NewsFindTest, SearchesFromBesideTheSelectionWithoutWrapping)
{
    // 公告 a, b, 公告 c, A
    const auto records = Titles({"\xB9\xAB\xB8\xE6 a", "b", "\xB9\xAB\xB8\xE6 c", "A"});
    struct SCase {
        int selected;
        const char* text;
        bool forward;
        int found;
    };
    const SCase cases[] = {
        {-1, "公告", true, 0},  {0, "公告", true, 2},   {2, "公告", true, -1}, // the last one found: no wrap
        {-1, "公告", false, 2}, {2, "公告", false, 0},  {0, "公告", false, -1},
        {3, "b", true, -1},     {-1, "a", true, 0},     {-1, "A", true, 3}, // case-sensitive
        {-1, "", true, -1},     {9, "b", true, 1},
        // The GBK bytes AB B8 end one character and start the next: no match.
        {-1, "\xAB\xB8", true, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.selected));
        EXPECT_EQ(FindNewsTitle(records, c.selected, c.text, c.forward), c.found);
    }
    EXPECT_EQ(FindNewsTitle({}, -1, "a", true), -1);
}

} // namespace

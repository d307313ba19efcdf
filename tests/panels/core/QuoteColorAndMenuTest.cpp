// The colour entry of each quote cell state, and the region menu a sheet
// container offers: which kinds, with which command ids, checks, separators
// and columns.

#include "panels/QuoteColor.h"
#include "panels/RegionMenuEntries.h"
#include "shell/scheme/SchemeColorTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(QuoteColor, EachStateGivesItsSchemeEntry)
{
    const struct {
        uint32_t state;
        int entry;
    } cases[] = {
        {0, 16},     // no state: data text
        {0x02, 9},   // up
        {0x10, 9},   // at the limit-up price
        {0x24, 11},  // down wins over up's absence
        {0x0A, 10},  // flat wins over up
        {0x80, 24},  // volume
        {0x82, 24},  // volume wins over up
        {0x100, 25}, // amount
        {0x40, 1},   // only "changed": chart text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteColorEntry(c.state), c.entry) << std::hex << c.state;
        EXPECT_EQ(GetQuoteColor(c.state), CurrentSchemeColors().SchemeColor(c.entry)) << std::hex << c.state;
    }
}

TEST(RegionMenu, OffersTheCatalogueLessTheMainAreaKinds)
{
    const std::vector<SRegionMenuEntry> entries = RegionMenuEntries({7, 8});
    ASSERT_EQ(entries.size(), 29u);
    // Positions 0, 1 and 4 of the catalogue (kinds 2, 3, 25) are left out.
    EXPECT_EQ(entries.front().id, 6953u);
    EXPECT_EQ(entries.front().kind, 26);
    EXPECT_EQ(entries.front().text, "当前5档报价");
    EXPECT_EQ(entries[1].id, 6954u);
    EXPECT_EQ(entries[2].id, 6956u);
    EXPECT_EQ(entries[2].text, "显示分笔成交列表");
    EXPECT_EQ(entries[27].id, 6981u);
    EXPECT_EQ(entries[27].text, "历史行情数据报价");
    // The vector K-line, without a catalogue row, comes last.
    EXPECT_EQ(entries.back().id, 6982u);
    EXPECT_EQ(entries.back().kind, 42);
    EXPECT_EQ(entries.back().text, "矢量K线");
    for (const SRegionMenuEntry& e : entries) {
        EXPECT_EQ(e.checked, e.kind == 7 || e.kind == 8) << e.text;
        EXPECT_EQ(e.separatorAfter, e.kind == 11 || e.kind == 17 || e.kind == 36) << e.text;
        EXPECT_EQ(RegionMenuKind(e.id), e.kind) << e.text;
    }
    // A second column starts at the 18th entry shown.
    std::vector<size_t> breaks;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].columnBreak)
            breaks.push_back(i);
    EXPECT_EQ(breaks, std::vector<size_t>{17});
}

TEST(RegionMenu, CommandsOutsideTheTogglesNameNoKind)
{
    for (unsigned id : {6950u, 6951u, 6952u, 6955u, 6983u, 23076u})
        EXPECT_EQ(RegionMenuKind(id), 0) << id;
}

TEST(MarketStatisticsLabel, LongClassNamesAreShortened)
{
    EXPECT_EQ(StatisticsClassLabel("中小企业"), "中小");
    EXPECT_EQ(StatisticsClassLabel("创业板"), "创业");
    EXPECT_EQ(StatisticsClassLabel("上海"), "上海");
}

} // namespace

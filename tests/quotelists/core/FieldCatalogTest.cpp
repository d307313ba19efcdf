// The quote field catalogue: its lookups by id and the generated ranges.

#include "quotelists/FieldCatalog.h"

#include <gtest/gtest.h>

// The cases sit on the edges of the id ranges: 600 and 629 are found but 630 is not, and 850 to
// 869 have their own caption between neighbours 849 and 870 that share another.
TEST(FieldCatalogTest, LookupsGiveTheTableAndGeneratedEntries)
{
    struct Case {
        uint32_t id;
        bool found;
        uint32_t group;
        uint32_t format;
        uint32_t rule;
        const char* caption;
    };
    const Case cases[] = {
        {11, false, 0, 0, 0, ""},
        {351, false, 0, 0, 0, ""},
        {900, false, 0, 0, 0, ""},
        {1, true, 0, 0, 0, "代码"},
        {3, true, 0, 0, 0, "代码"},
        {16, true, 0x10, 0, 0x1C, "最新"},
        {18, true, 0x10, 0x400, 0x48, "总额"},
        {42, true, 0x10, 0, 0xA, "涨幅"},
        {43, true, 0x10, 0, 0, "振幅"},
        {413, true, 0x40, 0x400, 0, "流通股(无限售股合计)"},
        {512, true, 0x2000, 0, 0x20, "动态PE"},
        {556, true, 0x1000, 0, 0, "状态名称"},
        {600, true, 0x100, 0, 0, "指标排序"},
        {629, true, 0x100, 0, 0, "指标排序"},
        {630, false, 0, 0, 0, ""},
        {709, true, 0x200, 0, 0, "用户数据"},
        {849, true, 0x400, 0, 0, "品种相关数据"},
        {850, true, 0x400, 0, 0, "阶段统计"},
        {869, true, 0x400, 0, 0, "阶段统计"},
        {870, true, 0x400, 0, 0, "品种相关数据"},
        {899, true, 0x400, 0, 0, "品种相关数据"},
    };
    for (const Case& c : cases) {
        const SFieldDefItem* def = FindFieldDef(c.id);
        // A lookup that wrongly fails ends the test here, so the null check below skips only the
        // ids expected to be missing.
        ASSERT_EQ(def != nullptr, c.found) << c.id;
        if (!def)
            continue;
        EXPECT_EQ(def->fieldId, c.id);
        EXPECT_EQ(def->group, c.group) << c.id;
        EXPECT_EQ(def->format, c.format) << c.id;
        EXPECT_EQ(def->colorRule, c.rule) << c.id;
        EXPECT_EQ(def->caption, c.caption) << c.id;
    }
}

TEST(FieldCatalogTest, HoldsEveryEntryInIdOrderUntilCleared)
{
    CFieldCatalog catalog;
    // Adding or removing a catalogue entry changes this total, and the menu and chooser counts may
    // change with it.
    EXPECT_EQ(catalog.GetCount(), 308u);
    uint32_t last = 0;
    for (const auto& [id, def] : catalog.Items()) {
        // Starting from 0, the strict comparison rules out id 0 as well as entries out of order.
        EXPECT_LT(last, id);
        EXPECT_EQ(def.fieldId, id);
        last = id;
    }
    catalog.ClearFieldCatalog();
    EXPECT_EQ(catalog.GetCount(), 0u);
    EXPECT_EQ(catalog.FindFieldDef(16), nullptr);
}

// The scheme and interface colour tables follow the current scheme.

#include "foundation/profile/SettingsManager.h"
#include "shell/scheme/SchemeColorTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(SchemeColorTablesTest, TheTablesFollowASchemeChange)
{
    CSettingsManager settings;
    settings.m_nSchemeCount = 12;
    // Each colour spells out its scheme and entry, so a wrong row or column shows: entry 41 of
    // scheme 4 is RGB(4, 41, 7).
    for (int s = 0; s < 12; ++s)
        for (int c = 0; c < kSchemeColorCount; ++c)
            settings.m_schemes[s][c] = RGB(s, c, 7);

    // One object serves all the cases, so each Rebuild has to replace what the case before it
    // left.
    CSchemeColorTables tables;
    // Entries 0 and 9 are enough to tell the interface tables apart: schemes 0 and 9 share one
    // pair of values, 1 and 3 another, 4 and 11 the third.
    struct Case {
        uint32_t scheme;
        COLORREF interface0; // tells the three built-in interface tables apart
        COLORREF interface9;
    } cases[] = {
        {0, RGB(135, 140, 153), RGB(190, 0, 0)},
        {1, RGB(128, 15, 12), RGB(190, 0, 0)},
        {3, RGB(128, 15, 12), RGB(190, 0, 0)},
        {4, RGB(233, 238, 247), RGB(127, 255, 255)},
        {9, RGB(135, 140, 153), RGB(190, 0, 0)},
        {11, RGB(233, 238, 247), RGB(127, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        // The tables are handed the settings only in the Rebuild call, so the new number has to be
        // set before it.
        settings.m_nCurrentScheme = c.scheme;
        EXPECT_TRUE(tables.Rebuild(settings));
        EXPECT_EQ(tables.SchemeColor(0), RGB(c.scheme, 0, 7));
        EXPECT_EQ(tables.SchemeColor(41), RGB(c.scheme, 41, 7));
        EXPECT_EQ(tables.InterfaceColor(0), c.interface0);
        EXPECT_EQ(tables.InterfaceColor(9), c.interface9);
        const COLORREF* builtin = BuiltinInterfaceColors(static_cast<int>(c.scheme));
        // Entries 0 and 9 are only samples; this compares the whole interface table.
        EXPECT_TRUE(std::equal(builtin, builtin + kInterfaceColorCount, tables.InterfaceColors()));
    }
    // The last entries of each table, as the tables give them.
    EXPECT_EQ(BuiltinInterfaceColors(2)[26], RGB(255, 254, 249));
    EXPECT_EQ(BuiltinInterfaceColors(0)[20], RGB(25, 25, 25));
    EXPECT_EQ(BuiltinInterfaceColors(5)[25], RGB(255, 255, 255));
}

TEST(SchemeColorTablesTest, AnInvalidSchemeNumberKeepsTheTables)
{
    CSettingsManager settings;
    // Valid numbers run from 0 to 2, so the 3 set later is the first one out of range.
    settings.m_nSchemeCount = 3;
    for (int c = 0; c < kSchemeColorCount; ++c)
        settings.m_schemes[1][c] = RGB(1, c, 1);
    settings.m_nCurrentScheme = 1;
    CSchemeColorTables tables;
    ASSERT_TRUE(tables.Rebuild(settings));
    settings.m_nCurrentScheme = 3; // equal to the count
    EXPECT_FALSE(tables.Rebuild(settings));
    // Still the colours of scheme 1: the failed Rebuild left both tables as they were.
    EXPECT_EQ(tables.SchemeColor(5), RGB(1, 5, 1));
    EXPECT_EQ(tables.InterfaceColor(0), RGB(128, 15, 12));
    // Before any valid scheme: the built-in current scheme.
    CSchemeColorTables fresh;
    EXPECT_EQ(fresh.SchemeColor(9), BuiltinSchemeColors(kBuiltinCurrentScheme)[9]);
    EXPECT_EQ(fresh.SchemeColor(42), 0u);
}

} // namespace

/*
 * Checks two helpers over SHisData bars: the highest high and lowest low of an index range, and
 * the lookup of a bar field by a formula function's id.
 */
#include "foundation/util/BarFieldIds.h"
#include "foundation/util/BarHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(GetHighLowRange, ClampsAndSwapsTheRange)
{
    std::vector<SHisData> bars(10);
    for (int i = 0; i < 10; ++i) {
        bars[i].high = 10.0f + i * (i % 2 ? 1 : -1); // odd bars high, even bars low
        bars[i].low = 5.0f - i;
    }
    std::vector<SHisData*> ptrs;
    for (auto& b : bars)
        ptrs.push_back(&b);
    float high = -1, low = -1;
    // The bounds come reversed and are read as 2 to 5. Bar 5 gives both results: 10 + 5 = 15 and 5
    // - 5 = 0.
    GetHighLowRange(&ptrs, high, low, 5, 2);
    EXPECT_FLOAT_EQ(high, 15.0f); // bar 5
    EXPECT_FLOAT_EQ(low, 0.0f);   // bar 5
    // 99 is cut to the last index, 9.
    GetHighLowRange(&ptrs, high, low, 8, 99);
    EXPECT_FLOAT_EQ(high, 19.0f); // bar 9
    EXPECT_FLOAT_EQ(low, -4.0f);
    // -3 is raised to 0, leaving bar 0 alone.
    GetHighLowRange(&ptrs, high, low, -3, 0);
    EXPECT_FLOAT_EQ(high, 10.0f);
    EXPECT_FLOAT_EQ(low, 5.0f);
    GetHighLowRange(nullptr, high, low, 0, 5);
    EXPECT_EQ(high, 0.0f);
    EXPECT_EQ(low, 0.0f);
    std::vector<SHisData*> empty;
    // Starting from 7 shows that an empty list overwrites the outputs with 0.
    high = low = 7;
    GetHighLowRange(&empty, high, low, 0, 5);
    EXPECT_EQ(high, 0.0f);
    EXPECT_EQ(low, 0.0f);
}

// The fields hold different values, so a mix-up shows. Several ids share a field, and ids without
// one give 0.
TEST(GetBarFieldByFunctionId, FieldByFormulaFunction)
{
    SHisData bar;
    bar.open = 1;
    bar.high = 2;
    bar.low = 3;
    bar.close = 4;
    bar.volume = 5;
    bar.amount = 6;
    const std::pair<uint32_t, double> cases[] = {
        {0x4010F, 1}, {0x40114, 1}, {0x4010D, 2}, {0x40115, 2}, {0x4010E, 3}, {0x40116, 3}, {0x4010C, 4},
        {0x40117, 4}, {0x40110, 5}, {0x40118, 5}, {0x4010B, 6}, {0x40119, 6}, {0x4011A, 6},
        {0x40111, 0}, {0x40113, 0}, {0x4011B, 0}, {0, 0},
    };
    for (const auto& [id, value] : cases)
        EXPECT_EQ(GetBarFieldByFunctionId(id, bar), value) << std::hex << id;
}

} // namespace

// The intraday quote recall's row tables and value texts.

#include "panels/RealRecallTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(RealRecallTexts, RowTables)
{
    EXPECT_EQ(kRecallBookRows[0].priceField, 33);
    EXPECT_EQ(kRecallBookRows[4].priceField, 29) << "ask 1 last of the asks";
    EXPECT_EQ(kRecallBookRows[5].priceField, 19) << "bid 1 first of the bids";
    EXPECT_EQ(kRecallBookRows[9].volumeField, 28);
    EXPECT_EQ(kRecallItemRows[7][1], 18);
}

TEST(RealRecallTexts, ValueTexts)
{
    SRecallValueFacts f;
    struct {
        int field;
        float value;
        const char* text;
    } cases[] = {
        {19, 0, ""}, {24, 0, ""},              // an empty bid level
        {18, 123456789.0f, "12345.68"},        // the amount in 10,000s
        {54, 1.5f, "1.50%"}, {42, 0, "0.00%"}, // percentages, 42 keeps its zero
        {16, 10.5f, "10.50"}, {46, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecallValueText(c.field, c.value, f), c.text) << c.field;
    f.hasRealData = false;
    EXPECT_EQ(RecallValueText(16, 10.5f, f), "-");
    f.hasQuoteTime = false;
    EXPECT_EQ(RecallValueText(16, 10.5f, f), "");
}

} // namespace

// The selection page's rules: signal entries, field entries, typed bounds
// and the refusals of a test's line choices.

#include "screening/ConditionPageRules.h"

#include <gtest/gtest.h>

namespace {

// Entry 0 is the choice of any signal, so line n of the formula stands at entry n + 1. A name that
// is no trade signal, such as MA5, keeps its own text and its place; dropping it would shift the
// entries after it onto the wrong lines.
TEST(ConditionPageRulesTest, TradeSignalEntriesStandForLinesOneLater)
{
    EXPECT_EQ(TradeSignalEntries({"ENTERLONG", "EXITLONG"}),
              (std::vector<std::string>{"任意交易信号", "多头买入", "多头卖出"}));
    EXPECT_EQ(TradeSignalEntries({"ENTERSHORT", "MA5", "EXITSHORT"}),
              (std::vector<std::string>{"任意交易信号", "空头买入", "MA5", "空头卖出"}));
    EXPECT_EQ(TradeSignalEntries({}), std::vector<std::string>{"任意交易信号"});
}

// Quote entries are one run, field = entry + 12, up to 66. Finance entries are two runs: 0 to 16
// give 411 to 427, and 17 to 50 give 451 to 484.
TEST(ConditionPageRulesTest, FieldEntries)
{
    struct Case {
        bool finance;
        int entry;
        int field;
    };
    const Case cases[] = {{false, 0, 12},  {false, 54, 66}, {false, 55, -1}, {false, -1, -1},
                          {true, 0, 411},  {true, 16, 427}, {true, 17, 451}, {true, 50, 484},
                          {true, 51, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ConditionFieldOfEntry(c.finance, c.entry), c.field) << c.finance << " " << c.entry;
    // And back: every listed field to its entry, the others to none.
    for (bool finance : {false, true})
        for (int entry = 0; ConditionFieldOfEntry(finance, entry) >= 0; ++entry)
            EXPECT_EQ(EntryOfConditionField(finance, ConditionFieldOfEntry(finance, entry)), entry);
    // Fields just outside the runs, both edges of the gap between the finance runs, and a quote
    // field asked for as a finance one.
    for (const auto& [finance, field] : {std::pair{false, 11}, {false, 67}, {true, 428}, {true, 450}, {true, 485}, {true, 12}})
        EXPECT_EQ(EntryOfConditionField(finance, field), -1) << finance << " " << field;
}

// Only a sign, digits and a decimal point after leading blanks are read, and text without a number
// gives 0. A plain strtof would not do: it would read 1e3 as 1000, 0x10 as 16 and inf as infinity.
TEST(ConditionPageRulesTest, TypedBounds)
{
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {{"12.7", 12.7f}, {"-3", -3.0f}, {"abc", 0.0f}, {"  +5.5元", 5.5f},
                          {"", 0.0f},      {"1e3", 1.0f}, {".5", 0.5f},  {"-", 0.0f},
                          {"inf", 0.0f},   {"0x10", 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ReadTypedBound(c.text), c.value) << c.text;
}

// A choice gives the tested line, the operator, and for each value a line index and a typed text;
// index -1 means that the text counts. With a line chosen, value 1 carries its index as a float.
TEST(ConditionPageRulesTest, LineChoicesOfATest)
{
    struct Case {
        SConditionTestChoice choice;
        bool accepted;
        uint32_t value1IsLine;
        float value1;
    };
    const Case cases[] = {
        {{0, COND_OP_GREATER, -1, "100", -1, "1000"}, true, 0, 100.0f},
        {{0, COND_OP_GREATER, 1, "", -1, ""}, true, 1, 1.0f},
        {{1, COND_OP_GREATER, 1, "", -1, ""}, false, 0, 0.0f},        // a line against itself
        {{0, COND_OP_BETWEEN, -1, "5", 0, ""}, false, 0, 0.0f},       // value 2 is the tested line
        {{0, COND_OP_KEEP_BELOW_THEN_UP, 1, "", -1, ""}, false, 0, 0.0f}, // a bar count as a line
        {{0, COND_OP_KEEP_ABOVE_THEN_DOWN, 1, "", -1, ""}, false, 0, 0.0f},
        {{0, COND_OP_KEEP_BELOW_THEN_UP, -1, "3", 1, ""}, true, 0, 3.0f}, // the line in value 2 is fine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("operator " + std::to_string(c.choice.op));
        CConditionParam test;
        // A value that no case produces, so that a refused choice can be seen to leave the test's
        // bound as it was.
        test.m_fValue1 = -99;
        EXPECT_EQ(ReadConditionTest(c.choice, test), c.accepted);
        EXPECT_EQ(test.m_bValue1IsLine, c.value1IsLine);
        EXPECT_FLOAT_EQ(test.m_fValue1, c.accepted ? c.value1 : -99.0f);
    }
}

} // namespace

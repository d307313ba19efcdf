// How a screening run folds the conditions of a group and the groups of a
// composite for one security: periods, the date range, windows, signals
// and conditions that cannot be computed.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "platform/core/ChinaTime.h"
#include "screening/ScreenRun.h"
#include "securities/Securities.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Stamps a bar at 15:00 China time on a day of 2024. The bars, the run's range and the expected
// hit times all go through it, so they can be compared for equality.
uint32_t Close(int month, int day)
{
    return uint32_t(FromChinaTime(2024, month, day, 15, 0, 0));
}

// Four weeks of day bars from Monday 2024-01-01 and their week bars: days
// close at 150 on w1 Tue, w2 Mon and Wed, w3 Thu and w4 Fri (else 50);
// weeks 1 and 3 close at 150.
class CWeeksSource : public IScreenBarSource {
public:
    CWeeksSource()
    {
        const int high[] = {1, 7, 9, 17, 25}; // day offsets at 150
        for (int w = 0; w < 4; ++w) {
            for (int d = 0; d < 5; ++d) {
                // Offsets 5 and 6 of each week get no bar, so Friday and the next Monday are
                // neighbours when bars are counted back, though three days apart.
                const int offset = w * 7 + d;
                SHisData b;
                b.time = Close(1, 1 + offset);
                b.close = b.open = b.high = b.low = 50;
                for (int h : high)
                    if (h == offset)
                        b.close = b.high = 150;
                days.push_back(b);
            }
            SHisData week;
            // A week bar carries the time of its Friday's day bar: 5, 12, 19 and 26 January.
            week.time = Close(1, 5 + w * 7);
            week.close = week.open = week.high = week.low = (w % 2 == 0) ? 150.0f : 50.0f;
            weeks.push_back(week);
        }
    }
    bool LoadBars(CSecurities&, uint16_t period, SHisDataList& out) override
    {
        // Only day bars (8) and week bars (9) exist here; a condition on another period gets a
        // failed load and no bars.
        if (period != 8 && period != 9)
            return false;
        out.SetCycle(period);
        out.Assign(period == 8 ? days : weeks);
        return true;
    }
    std::vector<SHisData> days, weeks;
};

std::unique_ptr<CFormulaTree> Formulas()
{
    // REFERS has to build like the others, as the check for 0 failures below covers it too; its
    // reference fails only when the formula is run.
    const char* text =
        "=== PRICE\nkind: indicator\nsource:\nP:CLOSE;\n"
        "=== ABOVE\nkind: screening\nsource:\nCLOSE>100;\n"
        "=== TWOLINES\nkind: tradesys\nsource:\nENTERLONG:CLOSE>100;\nEXITLONG:CLOSE<60;\n"
        "=== CONST\nkind: indicator\nsource:\nK:1;\n"
        "=== REFERS\nkind: indicator\nsource:\nR:\"PRICE.P\";\n";
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText(text, "test", &sources, &error)) << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0) << (failures.empty() ? "" : failures[0]);
    return tree;
}

// Nothing here deletes the condition: each caller hands the pointer to AddCondition. A caller may
// keep the pointer to change the condition between two tests.
CCondition* Make(const CFormulaTree& tree, const char* name, int kind, uint16_t period, uint16_t op, float v1 = 0)
{
    auto* c = new CCondition;
    c->SetFormula(tree.FindFormula(name, kind), period);
    c->m_test.m_wOperator = op;
    c->m_test.m_fValue1 = v1;
    return c;
}

// The bar source, the formulas and the security stand before the run, which is given pointers to
// them: members are destroyed in reverse order, so the run goes first.
struct SOneSecurity {
    CWeeksSource source;
    std::unique_ptr<CFormulaTree> tree = Formulas();
    CSecurities security{nullptr, "600000", "样本"};
    CPerformScreenFml run;

    SOneSecurity()
    {
        run.SetBarSource(&source);
        run.m_pSecurity = &security;
        // With 1 the run gathers every hit day between start and end; with 0 it looks at one bar,
        // or at a group's window of bars.
        run.m_bPeriodMode = 1;
        // Both ends of the range count: the 20 hits that one signal case expects include the bars
        // of 1 and 26 January.
        run.m_dwStartTime = Close(1, 1);
        run.m_dwEndTime = Close(1, 26);
    }
    int Test(const CComposeCondition& composite)
    {
        // The condition is set again before each run, so a change made to a group or condition
        // between two calls reaches the next one.
        run.SetCondition(&composite, tree.get());
        return run.TestSecurity();
    }
};

} // namespace

TEST(ScreeningSemantics, DayConditionKeepsTheDaysWhoseWeekHolds)
{
    SOneSecurity s;
    CComposeCondition composite;
    composite.AddCondition(Make(*s.tree, "PRICE", 0, 8, COND_OP_GREATER, 100), 0);
    // The days above 100 are 2, 8, 10, 18 and 26 January. Weeks 2 and 4 close at 50, which drops
    // the 8th, 10th and 26th.
    composite.AddCondition(Make(*s.tree, "PRICE", 0, 9, COND_OP_GREATER, 100), 0);
    EXPECT_EQ(s.Test(composite), 1);
    // w4 Fri closes high on the end date, but its week does not.
    EXPECT_EQ(s.run.HitTimes(), (std::vector<uint32_t>{Close(1, 2), Close(1, 18)}));
    EXPECT_EQ(s.run.m_bars.GetCount(), 0) << "a security's bars go after its test";
}

TEST(ScreeningSemantics, ARangeAfterTheLastBarLacksData)
{
    struct Case {
        uint32_t allOf;
        int hit;
    } cases[] = {{1, 0}, {0, 1}};
    for (const Case& c : cases) {
        SOneSecurity s;
        s.run.m_dwStartTime = Close(3, 1);
        s.run.m_dwEndTime = Close(3, 8);
        CComposeCondition composite;
        composite.AddCondition(Make(*s.tree, "CONST", 0, 8, COND_OP_GREATER, 0), 0);
        // Any bar, at 50 or 150, would pass a bound of 0, so this condition can fail only because
        // the range holds no bar. The constant needs none, which lets "one of" still hit.
        composite.AddCondition(Make(*s.tree, "PRICE", 0, 8, COND_OP_GREATER, 0), 0);
        composite.GetGroup(0)->m_bAllMustHold = c.allOf;
        EXPECT_EQ(s.Test(composite), c.hit) << (c.allOf ? "all of" : "one of");
    }
}

TEST(ScreeningSemantics, SignalsOfScreeningAndTradingFormulas)
{
    // For a signal test the line picks the signal: 0 takes any line, 1 the first, 2 the second.
    // Five days close at 150 and fifteen at 50, hence 5, 15 and 20 hits.
    struct Case {
        const char* name;
        int kind;
        uint16_t line;
        size_t hits;
    } cases[] = {
        {"ABOVE", 1, 0, 5},
        {"TWOLINES", 2, 0, 20}, // either line: every bar is above 100 or below 60
        {"TWOLINES", 2, 1, 5},
        {"TWOLINES", 2, 2, 15},
        {"TWOLINES", 2, 3, 0},  // past the system's two lines: nothing
    };
    for (const Case& c : cases) {
        SOneSecurity s;
        CComposeCondition composite;
        CCondition* condition = Make(*s.tree, c.name, c.kind, 8, COND_OP_SIGNAL);
        condition->m_test.m_wLineIndex = c.line;
        composite.AddCondition(condition, 0);
        EXPECT_EQ(s.Test(composite), c.hits > 0 ? 1 : 0) << c.name << " " << c.line;
        EXPECT_EQ(s.run.HitTimes().size(), c.hits) << c.name << " " << c.line;
    }
}

TEST(ScreeningSemantics, AWindowOfBarsBackCarriesAHit)
{
    SOneSecurity s;
    s.run.m_bPeriodMode = 0;
    s.run.m_dwEndTime = Close(1, 24); // two days before the last high close
    CComposeCondition composite;
    composite.AddCondition(Make(*s.tree, "PRICE", 0, 8, COND_OP_GREATER, 100), 0);
    // The latest-bar flag tests the newest bar whatever the end time.
    EXPECT_EQ(s.Test(composite), 1);
    // Without the flag the bar of the end date is tested: 24 January closes at 50.
    s.run.m_bLatestBar = 0;
    EXPECT_EQ(s.Test(composite), 0);
    composite.GetGroup(0)->m_dwNearBack = 0;
    composite.GetGroup(0)->m_dwFarBack = 5; // w3 Thu is 4 bars back
    EXPECT_EQ(s.Test(composite), 1);
    // Three bars back from the 24th is Friday the 19th, which closes at 50; the high close of the
    // 18th is just outside.
    composite.GetGroup(0)->m_dwFarBack = 3;
    EXPECT_EQ(s.Test(composite), 0);
}

TEST(ScreeningSemantics, ConditionsThatCannotBeComputedDoNotHold)
{
    SOneSecurity s;
    CComposeCondition composite;
    // The price holds by itself on five days, so the 0 below comes from the pattern alone.
    composite.AddCondition(Make(*s.tree, "PRICE", 0, 8, COND_OP_GREATER, 100), 0);
    CCondition* pattern = new CCondition;
    pattern->m_nKind = COND_KIND_PATTERN;
    pattern->m_strName = "头肩底";
    composite.AddCondition(pattern, 0);
    EXPECT_EQ(s.Test(composite), 0) << "a pattern that cannot be matched";
    composite.GetGroup(0)->m_bAllMustHold = 0;
    EXPECT_EQ(s.Test(composite), 1) << "one of: the price alone";

    // A reference the run cannot follow (no formula binding here) fails the
    // run, which leaves its code in the last error.
    CComposeCondition refers;
    refers.AddCondition(Make(*s.tree, "REFERS", 0, 8, COND_OP_GREATER, 0), 0);
    EXPECT_EQ(s.Test(refers), 0);
    EXPECT_NE(s.run.m_dwLastError, 0u);
}

TEST(ScreeningSemantics, AQuoteFieldGroupDoesNotEmptyTheTimesOfTheNext)
{
    SOneSecurity s;
    s.security.Capital()[CAPITAL_FLOAT] = 5000;
    CComposeCondition composite;
    CCondition* shares = new CCondition;
    shares->m_nKind = COND_KIND_FINANCE;
    // The field id is the first capital id plus the index, so the condition reads the 5000 set
    // above.
    shares->m_test.m_wLineIndex = uint16_t(kFirstCapitalFieldId + CAPITAL_FLOAT);
    shares->m_test.m_wOperator = COND_OP_GREATER;
    shares->m_test.m_fValue1 = 1000;
    composite.AddCondition(shares, 0);
    // Group 1, not 0: the shares condition yields no bar times, and the five expected below must
    // come from this group.
    composite.AddCondition(Make(*s.tree, "PRICE", 0, 8, COND_OP_GREATER, 100), 1);
    EXPECT_EQ(s.Test(composite), 1);
    EXPECT_EQ(s.run.HitTimes().size(), 5u);
    // The composite holds this same object, so the new bound counts in the next test. 5000 is not
    // above 9000, and one failed group fails the security though the price group still holds.
    shares->m_test.m_fValue1 = 9000;
    EXPECT_EQ(s.Test(composite), 0);
}

TEST(ScreeningSemantics, AConstantConditionStillNeedsTheNextToHold)
{
    struct Case {
        uint32_t periodMode;
        uint32_t end;
        int hit;
        size_t times;
    } cases[] = {
        {1, Close(1, 26), 1, 5}, // the range's hit days replace the constant's trace
        {0, Close(1, 26), 1, 1}, // the end day closes high
        {0, Close(1, 25), 0, 0}, // it does not
    };
    for (const Case& c : cases) {
        SOneSecurity s;
        s.run.m_bPeriodMode = c.periodMode;
        // With the flag on, mode 0 would test the newest bar, 26 January, for both end dates, and
        // the last case would hit.
        s.run.m_bLatestBar = 0;
        s.run.m_dwEndTime = c.end;
        CComposeCondition composite;
        // The constant 1 is above 0 at any time, so hits and times are decided by the price
        // condition after it.
        composite.AddCondition(Make(*s.tree, "CONST", 0, 8, COND_OP_GREATER, 0), 0);
        composite.AddCondition(Make(*s.tree, "PRICE", 0, 8, COND_OP_GREATER, 100), 0);
        EXPECT_EQ(s.Test(composite), c.hit) << c.periodMode << " " << c.end;
        EXPECT_EQ(s.run.HitTimes().size(), c.times) << c.periodMode << " " << c.end;
    }
}

TEST(ScreeningSemantics, NoGroupsNoHit)
{
    SOneSecurity s;
    CComposeCondition composite;
    // A composite with no groups counts as not held, so an empty condition does not select every
    // security.
    EXPECT_EQ(s.Test(composite), 0);
}

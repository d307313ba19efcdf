// Period mode's groups over one security's day bars against an independent
// pandas computation (data/period_groups_expected.txt from
// period_groups_expected.py): one, two and three groups of close tests, their
// conditions and the groups joined by AND and by OR, date windows on bars
// and on days without one, and the combine by day and by week.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "screening/ScreenRun.h"
#include "securities/Securities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Bounds on the close of a day bar; allOf joins them by AND, otherwise one that holds is enough.
// With allOf and the tests > 10 and < 12, a close of 11 passes and a close of 13 does not.
struct SPeriodGroup {
    bool allOf = true;
    std::vector<std::pair<std::string, float>> tests; // ">" or "<" and the bound
};

// One run's settings and the times it must hit. hits has to be ascending and free of repeats,
// because the test compares it with a sorted list of distinct times.
struct SPeriodGroupsCase {
    bool allGroups = true;
    uint32_t start = 0, end = 0;
    uint16_t period = 8;
    std::vector<SPeriodGroup> groups;
    std::vector<uint32_t> hits;
};

struct SPeriodGroupsExpected {
    std::vector<SHisData> bars;
    std::vector<SPeriodGroupsCase> cases;
};

// Reads blank-separated words, so line breaks carry no meaning and the order of the fields is the
// whole format. A missing file or a wrong heading word returns what was read so far, and the size
// checks in the test turn that into a failure.
SPeriodGroupsExpected ReadPeriodGroupsExpected()
{
    SPeriodGroupsExpected e;
    std::ifstream file(std::string(MORAINE_SOURCE_DIR) + "/tests/screening/data/period_groups_expected.txt");
    std::string word;
    size_t count = 0;
    // The count is bounded here because the loop below does not look at the stream state: a
    // damaged count would otherwise append that many bars.
    if (!(file >> word >> count) || word != "bars" || count > 100000)
        return e;
    for (size_t i = 0; i < count; ++i) {
        SHisData b;
        file >> b.time >> b.close;
        b.open = b.high = b.low = b.close;
        b.volume = 1000;
        e.bars.push_back(b);
    }
    if (!(file >> word >> count) || word != "cases" || count > 1000)
        return e;
    for (size_t k = 0; k < count && file; ++k) {
        SPeriodGroupsCase c;
        int allGroups = 0, groups = 0;
        file >> word >> allGroups >> c.start >> c.end >> c.period >> groups;
        c.allGroups = allGroups != 0;
        for (int g = 0; g < groups && g < 16; ++g) {
            SPeriodGroup group;
            int allOf = 0, tests = 0;
            file >> word >> allOf >> tests;
            group.allOf = allOf != 0;
            for (int t = 0; t < tests && t < 16; ++t) {
                std::pair<std::string, float> test;
                file >> test.first >> test.second;
                group.tests.push_back(test);
            }
            c.groups.push_back(group);
        }
        size_t hits = 0;
        file >> word >> hits;
        for (size_t h = 0; h < hits && h < 100000; ++h) {
            uint32_t t = 0;
            file >> t;
            c.hits.push_back(t);
        }
        e.cases.push_back(c);
    }
    return e;
}

class CPeriodGroupsBars : public IScreenBarSource {
public:
    explicit CPeriodGroupsBars(const std::vector<SHisData>& bars) : m_bars(bars) {}
    // Hands out the same bars for whichever security is asked. Periods other than 8 are refused,
    // so a case with another analysis period still has to be worked out from day bars.
    bool LoadBars(CSecurities&, uint16_t period, SHisDataList& out) override
    {
        if (period != 8)
            return false;
        out.SetCycle(period);
        out.Assign(m_bars);
        return true;
    }

private:
    std::vector<SHisData> m_bars;
};

} // namespace

TEST(PeriodGroups, CombinedHitsAgreeWithPandas)
{
    const SPeriodGroupsExpected e = ReadPeriodGroupsExpected();
    ASSERT_EQ(e.bars.size(), 220u) << "tests/screening/data/period_groups_expected.txt is missing or short";
    ASSERT_EQ(e.cases.size(), 24u);
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    ASSERT_TRUE(ParseSystemFormulaText("=== PRICE\nkind: indicator\nsource:\nP:CLOSE;\n", "test", &sources, &error))
        << error;
    // The tree, the bar source and the security live outside the loop because the conditions and
    // runs of the cases point to them.
    CFormulaTree tree;
    std::vector<std::string> failures;
    ASSERT_EQ(BuildSystemFormulas(sources, &tree, &failures), 0);
    CPeriodGroupsBars source(e.bars);
    CSecurities security(nullptr, "600000", "样本");
    for (size_t k = 0; k < e.cases.size(); ++k) {
        const SPeriodGroupsCase& c = e.cases[k];
        CComposeCondition composite;
        composite.m_bAllGroupsMustHold = c.allGroups ? 1 : 0;
        for (size_t g = 0; g < c.groups.size(); ++g) {
            for (const auto& [op, bound] : c.groups[g].tests) {
                // The composite takes over the bare pointer, so nothing is deleted here. The index
                // g puts the condition into its group, and the group's own flag is set once its
                // conditions are in.
                auto* condition = new CCondition;
                condition->SetFormula(tree.FindFormula("PRICE", 0), 8);
                condition->m_test.m_wOperator = op == ">" ? COND_OP_GREATER : COND_OP_LESS;
                condition->m_test.m_fValue1 = bound;
                composite.AddCondition(condition, int(g));
            }
            composite.GetGroup(int(g))->m_bAllMustHold = c.groups[g].allOf ? 1 : 0;
        }
        CPerformScreenFml run;
        run.SetBarSource(&source);
        run.m_pSecurity = &security;
        run.m_bPeriodMode = 1;
        run.m_dwStartTime = c.start;
        run.m_dwEndTime = c.end;
        run.m_wAnalysisPeriod = c.period;
        run.SetCondition(&composite, &tree);
        const int held = run.TestSecurity();
        // An OR inside a group may give one bar's time twice; the hits are
        // the distinct times.
        std::vector<uint32_t> got = run.HitTimes();
        std::sort(got.begin(), got.end());
        got.erase(std::unique(got.begin(), got.end()), got.end());
        EXPECT_EQ(got, c.hits) << "case " << k;
        // TestSecurity gives 1 when at least one time was hit and 0 for none, so its result must
        // agree with the list.
        EXPECT_EQ(held, c.hits.empty() ? 0 : 1) << "case " << k;
    }
}

// Securities tested together (their formulas run in the interpreter's
// lanes) give what each gives tested alone: hits, hit times and errors, over
// histories of different lengths, securities without bars, two periods,
// groups joined both ways, windows, period mode, conditions without bars
// and formulas that fail.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "platform/core/ChinaTime.h"
#include "screening/ScreenRun.h"
#include "securities/Securities.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kLaneSecurities = 19; // two full sets of lanes and a part
constexpr uint32_t kLaneFirstDay = 1704092400u; // 2024-01-01 15:00 China time

// Security s has 30 + 41 * s % 400 day bars (none for every seventh from
// the fourth on) of a walk of its own, and a week bar for each five days.
class CLengthsSource : public IScreenBarSource {
public:
    // The count depends on s alone: security 0 has 30 bars, security 1 has 71, security 9 has 399,
    // the longest, and securities 3, 10 and 17 have none. Neighbours thus run out of bars at
    // different points when they are tested together.
    CLengthsSource()
    {
        for (int s = 0; s < kLaneSecurities; ++s) {
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
            const int count = s % 7 == 3 ? 0 : 30 + (41 * s) % 400;
            // Indexing the maps creates an entry even for a security without bars. The key is the
            // object's address, which stays the same while the vector of unique_ptrs grows.
            std::vector<SHisData>& d = days[securities.back().get()];
            std::vector<SHisData>& w = weeks[securities.back().get()];
            // The seed comes from s, so the walks are the same in each run. The unsigned
            // arithmetic may wrap, which is well defined.
            uint32_t x = uint32_t(s) * 2654435761u + 1;
            float close = 50;
            for (int i = 0; i < count; ++i) {
                x = x * 1103515245u + 12345u;
                // The remainder is 0 to 8, so a step is -2 to +2 in halves: a remainder of 7 moves
                // the close from 50 to 51.5.
                close += float(int((x >> 16) % 9) - 4) * 0.5f;
                SHisData b;
                b.time = kLaneFirstDay + uint32_t(i) * 86400u;
                b.open = b.high = b.low = b.close = close;
                b.volume = 1000;
                d.push_back(b);
                // The fifth day's bar itself serves as the week bar, with that day's time. Days
                // left over at the end make none: 71 day bars give 14 week bars.
                if (i % 5 == 4)
                    w.push_back(b);
            }
        }
    }
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        // Only the day period 8 and the week period 9 are served. Any other period, like a
        // security without bars, gives false and leaves out untouched.
        if (period != 8 && period != 9)
            return false;
        const std::vector<SHisData>& bars = (period == 8 ? days : weeks)[&security];
        if (bars.empty())
            return false;
        out.SetCycle(period);
        out.Assign(bars);
        return true;
    }
    // Keeps the order of creation, so index k in the test is security s here. The pointers stay
    // owned by the source.
    std::vector<CSecurities*> All() const
    {
        std::vector<CSecurities*> v;
        for (const auto& s : securities)
            v.push_back(s.get());
        return v;
    }

    std::vector<std::unique_ptr<CSecurities>> securities;
    std::map<const CSecurities*, std::vector<SHisData>> days, weeks;
};

std::unique_ptr<CFormulaTree> LaneFormulas()
{
    // CONST reads no bar data. LOOPT's loop condition never becomes false, so only a limit on the
    // work can end it, which makes it the formula that fails.
    const char* text = "=== PRICE\nkind: indicator\nsource:\nP:CLOSE;\n"
                       "=== SPREAD\nkind: indicator\nsource:\nD:EMA(CLOSE,12)-EMA(CLOSE,26);E:EMA(D,9);\n"
                       "=== AVG\nkind: indicator\nsource:\nM:MA(CLOSE,5);\n"
                       "=== CONST\nkind: indicator\nsource:\nK:1;\n"
                       "=== LOOPT\nkind: indicator\nsource:\nX:=0; WHILE 1 DO X:=X+1; P:CLOSE+X;\n";
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText(text, "test", &sources, &error)) << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    // The result is the number of formulas that could not be built; the first failure is printed
    // if there is one.
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0) << (failures.empty() ? "" : failures[0]);
    return tree;
}

CCondition* MakeLane(const CFormulaTree& tree, const char* name, uint16_t period, uint16_t op, float v1,
                 bool lineValue = false)
{
    // Allocated raw because the caller passes it straight to AddCondition. With lineValue set, v1
    // is an index of a line of the same formula rather than a number.
    auto* c = new CCondition;
    c->SetFormula(tree.FindFormula(name, 0), period);
    c->m_test.m_wOperator = op;
    c->m_test.m_fValue1 = v1;
    c->m_test.m_bValue1IsLine = lineValue ? 1 : 0;
    return c;
}

struct SLaneCase {
    const char* name;
    uint32_t periodMode;
    // Counted in days from kLaneFirstDay; used only when periodMode is set.
    int startDay; // period mode's first day
    std::function<void(CComposeCondition&, const CFormulaTree&)> build;
};

struct SAloneOutcome {
    int hit = 0;
    uint32_t error = 0;
    std::vector<uint32_t> times;
};

} // namespace

TEST(LaneScreening, TogetherGivesWhatEachGivesAlone)
{
    const SLaneCase cases[] = {
        {"a cross of two lines in the last 20 bars", 0, 0,
         [](CComposeCondition& c, const CFormulaTree& t) {
             // The value 1 is a line index here, so D is tested for crossing above E, its own
             // 9-bar average.
             c.AddCondition(MakeLane(t, "SPREAD", 8, COND_OP_CROSS_UP, 1, true), 0);
             c.GetGroup(0)->m_dwFarBack = 20;
         }},
        {"all of a group, day and week", 0, 0,
         [](CComposeCondition& c, const CFormulaTree& t) {
             c.AddCondition(MakeLane(t, "PRICE", 8, COND_OP_GREATER, 50), 0);
             // Same group but the week period, so one security needs both of its bar lists for a
             // single answer.
             c.AddCondition(MakeLane(t, "AVG", 9, COND_OP_GREATER, 48), 0);
         }},
        {"either group, a window back", 0, 0,
         [](CComposeCondition& c, const CFormulaTree& t) {
             c.AddCondition(MakeLane(t, "PRICE", 8, COND_OP_GREATER, 56), 0);
             // Index 1 is one past the group just made, so this opens a second group. It must come
             // before GetGroup(1) is used below.
             c.AddCondition(MakeLane(t, "SPREAD", 8, COND_OP_GREATER, 0.5f), 1);
             c.m_bAllGroupsMustHold = 0;
             c.GetGroup(1)->m_dwFarBack = 4;
         }},
        {"period mode, groups that must all hold", 1, 40,
         [](CComposeCondition& c, const CFormulaTree& t) {
             c.AddCondition(MakeLane(t, "PRICE", 8, COND_OP_GREATER, 48), 0);
             c.AddCondition(MakeLane(t, "SPREAD", 8, COND_OP_LESS, 0), 1);
             c.AddCondition(MakeLane(t, "AVG", 9, COND_OP_GREATER, 45), 2);
         }},
        {"period mode, a constant, then one of a group", 1, 10,
         [](CComposeCondition& c, const CFormulaTree& t) {
             // K is 1 on any bar, so this condition holds without reading prices and leaves the
             // cross below to decide the group.
             c.AddCondition(MakeLane(t, "CONST", 8, COND_OP_GREATER, 0), 0);
             c.AddCondition(MakeLane(t, "SPREAD", 8, COND_OP_CROSS_DOWN, 1, true), 0);
             c.AddCondition(MakeLane(t, "PRICE", 9, COND_OP_GREATER, 40), 1);
             c.GetGroup(1)->m_bAllMustHold = 0;
             c.AddCondition(MakeLane(t, "AVG", 8, COND_OP_LESS, 45), 1);
         }},
        {"a formula that fails", 0, 0,
         [](CComposeCondition& c, const CFormulaTree& t) {
             c.AddCondition(MakeLane(t, "PRICE", 8, COND_OP_GREATER, 0), 0);
             // Placed after a condition that can be computed, so the failure comes up in a group
             // that has already been started.
             c.AddCondition(MakeLane(t, "LOOPT", 8, COND_OP_GREATER, 0), 0);
         }},
    };
    CLengthsSource source;
    const std::unique_ptr<CFormulaTree> tree = LaneFormulas();
    const std::vector<CSecurities*> all = source.All();
    FormulaRunLimits small;
    // Ends LOOPT's endless loop after a bounded amount of work; the same limits apply to the tests
    // alone and together.
    small.maxWork = 200000;
    for (const SLaneCase& c : cases) {
        CComposeCondition composite;
        c.build(composite, *tree);
        CPerformScreenFml run;
        run.SetBarSource(&source);
        run.SetRunLimits(small);
        run.m_bPeriodMode = c.periodMode;
        run.m_dwStartTime = kLaneFirstDay + uint32_t(c.startDay) * 86400u;
        // 500 days reach past the longest history of 399 bars, so in period mode only the start
        // day cuts anything off.
        run.m_dwEndTime = c.periodMode ? kLaneFirstDay + 500u * 86400u : 0;
        run.SetCondition(&composite, tree.get());

        std::vector<SAloneOutcome> alone;
        int hits = 0;
        for (CSecurities* s : all) {
            run.m_pSecurity = s;
            SAloneOutcome& a = alone.emplace_back();
            a.hit = run.TestSecurity();
            a.error = run.m_dwLastError;
            // Copied at once, because the same run object tests the next security and HitTimes()
            // then speaks of that one.
            a.times = run.HitTimes();
            hits += a.hit;
        }
        // A case that tells nothing apart would prove nothing.
        if (std::string(c.name) != "a formula that fails") {
            // Some securities must hit and some must not. The failing case is left out because its
            // point is the error, not the hits.
            EXPECT_GT(hits, 0) << c.name;
            EXPECT_LT(hits, kLaneSecurities) << c.name;
        }

        // One entry for each security, in the same order; TestSecurities gets only a bare pointer,
        // so the room must be there beforehand.
        std::vector<SScreenOutcome> outcomes(all.size());
        run.TestSecurities(all, outcomes.data());
        for (size_t k = 0; k < all.size(); ++k) {
            EXPECT_EQ(outcomes[k].hit, alone[k].hit) << c.name << ", security " << k;
            EXPECT_EQ(outcomes[k].error, alone[k].error) << c.name << ", security " << k;
        }
        // The hit times of each, tested as the last of those together.
        for (size_t k = 0; k < all.size(); ++k) {
            // HitTimes() speaks of the last security tested, so k is put at the end of a batch of
            // up to six: k = 3 tests 0 to 3, k = 10 tests 5 to 10. This also changes which
            // neighbours each security is tested with.
            const size_t from = k >= 5 ? k - 5 : 0;
            run.TestSecurities(std::span<CSecurities* const>(all.data() + from, k - from + 1), outcomes.data());
            EXPECT_EQ(run.HitTimes(), alone[k].times) << c.name << ", security " << k;
        }
    }
}

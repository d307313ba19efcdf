// The group combine of period mode against the pairwise scan it replaced:
// random hit lists in bar order, out of order and with repeats, over day,
// week, month, quarter and minute periods; AND and OR give the same lists,
// order and repeats included.

#include "foundation/util/PeriodMath.h"
#include "screening/HitTimeCombine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The pairwise scan, as the combine was written first.
void PairwiseAnd(std::vector<uint32_t>& hits, const std::vector<uint32_t>& list, DataCycle cycle)
{
    std::erase_if(hits, [&](uint32_t t) {
        return std::none_of(list.begin(), list.end(),
                            [&](uint32_t u) { return CompareTimeByPeriod(t, u, cycle, false) == 0; });
    });
}

void PairwiseOr(std::vector<uint32_t>& hits, const std::vector<uint32_t>& list, DataCycle cycle)
{
    for (uint32_t u : list)
        if (std::none_of(hits.begin(), hits.end(), [&](uint32_t t) { return CompareTimeByPeriod(t, u, cycle, false) == 0; }))
            hits.push_back(u);
}

struct SShape {
    const char* name;
    bool sorted;
    bool repeats;
};

// Times from 2024-01-02 on, a step apart on average, some on the same bar.
std::vector<uint32_t> RandomTimes(std::mt19937& rng, int count, uint32_t step, const SShape& shape)
{
    std::vector<uint32_t> times;
    uint32_t t = 1704178800u;
    for (int i = 0; i < count; ++i) {
        t += uint32_t(rng() % (2 * step + 1));
        times.push_back(t);
        if (shape.repeats && rng() % 4 == 0)
            times.push_back(t);
    }
    if (!shape.sorted) {
        // An OR inside a group: one condition's times after another's.
        std::vector<uint32_t> second = times;
        std::shuffle(second.begin(), second.end(), rng);
        second.resize(second.size() / 2);
        std::sort(second.begin(), second.end());
        times.insert(times.end(), second.begin(), second.end());
    }
    return times;
}

} // namespace

TEST(HitTimeCombine, SameListsAsThePairwiseScan)
{
    struct SCycle {
        DataCycle cycle;
        uint32_t step; // seconds between times on average
    };
    const SCycle cycles[] = {{CYCLE_DAY, 86400}, {CYCLE_WEEK, 2 * 86400}, {CYCLE_MONTH, 9 * 86400},
                             {CYCLE_QUARTER, 30 * 86400}, {CYCLE_MIN5, 200}, {CYCLE_MIN15, 400},
                             {CYCLE_MIN60, 1500}, {CYCLE_MIN1, 40}};
    const SShape shapes[] = {{"in bar order", true, false}, {"with repeats", true, true},
                             {"out of order", false, false}, {"out of order with repeats", false, true}};
    std::mt19937 rng(20261217);
    int compared = 0;
    for (const SCycle& c : cycles)
        for (const SShape& hitsShape : shapes)
            for (const SShape& listShape : shapes)
                for (int round = 0; round < 6; ++round) {
                    const int n = 1 + int(rng() % 120), m = int(rng() % 120);
                    const std::vector<uint32_t> hits = RandomTimes(rng, n, c.step, hitsShape);
                    const std::vector<uint32_t> list = RandomTimes(rng, m, c.step, listShape);
                    std::vector<uint32_t> expectAnd = hits, gotAnd = hits, expectOr = hits, gotOr = hits;
                    PairwiseAnd(expectAnd, list, c.cycle);
                    KeepTimesSharedWith(gotAnd, list, c.cycle);
                    PairwiseOr(expectOr, list, c.cycle);
                    AddTimesNotIn(gotOr, list, c.cycle);
                    EXPECT_EQ(gotAnd, expectAnd) << "AND, cycle " << c.cycle << ", " << hitsShape.name << " / "
                                                 << listShape.name << ", round " << round;
                    EXPECT_EQ(gotOr, expectOr) << "OR, cycle " << c.cycle << ", " << hitsShape.name << " / "
                                               << listShape.name << ", round " << round;
                    ++compared;
                }
    EXPECT_EQ(compared, 8 * 4 * 4 * 6);
}

TEST(HitTimeCombine, EmptyListsOnEitherSide)
{
    std::vector<uint32_t> hits = {1704178800u, 1704265200u};
    std::vector<uint32_t> kept = hits;
    KeepTimesSharedWith(kept, {}, CYCLE_DAY);
    EXPECT_TRUE(kept.empty());
    std::vector<uint32_t> added = hits;
    AddTimesNotIn(added, {}, CYCLE_DAY);
    EXPECT_EQ(added, hits);
    std::vector<uint32_t> none;
    AddTimesNotIn(none, {1704265200u, 1704265200u, 1704178800u}, CYCLE_DAY);
    EXPECT_EQ(none, (std::vector<uint32_t>{1704265200u, 1704178800u}));
}

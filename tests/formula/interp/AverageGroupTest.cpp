// Moving averages stepped together give the bits of each average alone:
// several averages of one formula in one pass (AverageGroups.h), and the
// vector lanes of several securities (FncAverageLanes.h, and the windowed
// statistics' FncStatLanes.h), over bars with
// NaN, infinities, +0 and -0, values below the smallest normal float, series
// shorter than a window and lengths that leave the vector blocks a
// remainder; alone, in lockstep of one to eight securities and on threads.

#include "CodeBuilder.h"
#include "RunBits.h"

#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/AverageGroups.h"
#include "formula/interp/FormulaLanes.h"
#include "formula/interp/FusedChains.h"
#include "formula/interp/MarketFormulaRun.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SCase {
    const char* source;
    int lines;
    int groups; // groups the code holds
};

const SCase kCases[] = {
    // Four windows of one field, a window of one bar and windows below the
    // four bars of a vector block.
    {"A:MA(CLOSE,5);B:MA(CLOSE,10);D:MA(CLOSE,20);E:MA(CLOSE,60);", 4, 1},
    {"A:MA(C,1);B:MA(C,2);D:MA(C,3);E:MA(O,4);", 4, 1},
    // A line read by the averages after it, as VOL's MAVOL lines.
    {"VV:VOL;A:MA(VV,5);B:MA(VV,10);", 3, 1},
    {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;", 3, 1},
    {"X:=C-O;A:EMA(X,3);B:EMA(X,12);D:EMA(H,1);E:EMA(L,250);", 4, 1},
    {"A:SMA(C,3,1);B:SMA(C,6,2);D:SMA(H,9,1);E:SMA(L,2,1);", 4, 1},
    // Calls the routines refuse (a window past the bars, no period, M not
    // below N) beside ones they compute.
    {"A:MA(C,5);B:MA(C,100);D:MA(C,0);", 3, 1},
    {"A:EMA(C,0);B:EMA(C,5);D:EMA(C,-3);", 3, 1},
    {"A:SMA(C,3,3);B:SMA(C,5,1);D:SMA(C,2,5);", 3, 1},
    // A variable stored between two averages of it: not one group.
    {"X:=C;A:MA(X,5);X:=O;B:MA(X,5);", 2, 0},
    // MA and EMA apart: two groups.
    {"A:MA(C,5);B:EMA(C,5);D:MA(H,5);E:EMA(H,5);", 4, 2},
    // A field read from the bars by its averages and read again after them:
    // the later reads find the values the averages read.
    {"A:EMA(C,5);B:EMA(C,10);D:C-A;", 3, 1},
    {"A:SMA(C,3,1);B:SMA(C,6,2);D:HHV(C,3)+L;", 3, 1},
    {"E:EMA(CLOSE,12);F:CLOSE*2;", 2, 0},
    // Averages read as the first call of a field (read from the bars by the
    // average), alone.
    {"M:MA(CLOSE,5);", 1, 0},
    {"E:EMA(CLOSE,12);", 1, 0},
    {"K:SMA(HIGH,3,1);", 1, 0},
    // The windowed statistics step as lanes in lockstep (FncStatLanes.h):
    // BOLL's STD twice (the second a repeated call) beside MA, each of the
    // family, a window of one bar and windows refused.
    {"BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20);", 3, 0},
    {"A:STDP(C,5);B:VAR(H,3);D:VARP(L,2);E:DEVSQ(C,4);F:DEVSQ(O,1);", 5, 0},
    {"A:STD(C,1);B:STD(C,400);D:STD(C,0);E:VAR(C,1);F:STD(VOL,7)+STD(VOL,7);", 5, 0},
};

// Bars of a random walk; with hostile, a value that breaks arithmetic on
// about every eleventh field.
std::unique_ptr<SHisDataList> WalkBars(int n, unsigned seed, bool hostile)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {nan, 0.0f, -0.0f, FLT_MIN / 4, -FLT_MIN / 4, FLT_MAX, -FLT_MAX, inf, -inf, -nan};
    unsigned state = seed * 2654435761u + 1;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    auto list = std::make_unique<SHisDataList>();
    list->SetCycle(8);
    std::vector<SHisData> bars;
    float close = 10.0f + float(seed % 7);
    for (int i = 0; i < n; ++i) {
        close *= 1.0f + (float(next() % 2001) - 1000.0f) / 25000.0f;
        SHisData b;
        b.time = static_cast<uint32_t>(FromChinaTime(2020, 1, 2, 15, 0, 0)) + uint32_t(i) * 86400u;
        b.close = close;
        b.open = close * 0.99f;
        b.high = close * 1.02f;
        b.low = close * 0.97f;
        b.volume = float(1000 + next() % 5000);
        b.amount = b.volume * close;
        float* fields[] = {&b.open, &b.high, &b.low, &b.close, &b.volume};
        if (hostile)
            for (float* f : fields)
                if (next() % 11 == 0)
                    *f = specials[next() % 10];
        bars.push_back(b);
    }
    list->Assign(std::move(bars));
    return list;
}

// Where two runs part: the line, the value's place and both bits.
std::string FirstDifference(const SRun& a, const SRun& b)
{
    if (a.error != b.error || a.lines.size() != b.lines.size())
        return "errors or line counts differ";
    for (size_t k = 0; k < a.lines.size(); ++k) {
        const auto& x = a.lines[k];
        const auto& y = b.lines[k];
        if (x.size() != y.size())
            return "line " + std::to_string(k) + " lengths " + std::to_string(x.size()) + " and " + std::to_string(y.size());
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i] != y[i]) {
                char text[120];
                std::snprintf(text, sizeof text, "line %zu value %zu of %zu: %08x and %08x", k, i, x.size(), x[i], y[i]);
                return text;
            }
    }
    return "none";
}

// Lengths around the vector blocks and the windows: 1-7 bars, then ones
// leaving every remainder of four.
const int kLengths[] = {1, 2, 3, 4, 5, 6, 7, 9, 58, 61, 62, 63, 64, 101, 130};

TEST(AverageGroup, GroupsGiveTheBitsOfEachAverageAlone)
{
    for (const SCase& c : kCases) {
        auto f = CompileFormula(c.source);
        for (int n : kLengths)
            for (bool hostile : {false, true}) {
                auto bars = WalkBars(n, unsigned(n), hostile);
                EXPECT_EQ(RunAlone(f.get(), bars.get(), c.lines, true), RunAlone(f.get(), bars.get(), c.lines, false))
                    << c.source << " on " << n << (hostile ? " hostile" : "") << " bars";
            }
    }
}

TEST(AverageGroup, LockstepOfOneToEightGivesTheBitsOfEachAlone)
{
    // Securities of different lengths, so that the lanes start and end
    // apart; each set of k in lockstep, vectors of four lanes and the rest.
    std::vector<std::unique_ptr<SHisDataList>> lists;
    for (int s = 0; s < 8; ++s)
        lists.push_back(WalkBars(s < 4 ? 130 : 60 + 9 * s, unsigned(100 + s), s % 3 == 2));
    for (const SCase& c : kCases) {
        auto f = CompileFormula(c.source);
        std::vector<SRun> want;
        for (auto& l : lists)
            want.push_back(RunAlone(f.get(), l.get(), c.lines, false));
        for (int k = 1; k <= 8; ++k)
            for (bool fuse : {true, false}) {
                std::vector<std::unique_ptr<CActionPerformer>> own;
                std::vector<CActionPerformer*> runs;
                for (int s = 0; s < k; ++s) {
                    own.push_back(std::make_unique<CActionPerformer>());
                    own.back()->FuseChains(fuse);
                    own.back()->KeepOwnOutputLines(true);
                    own.back()->SetDataList(lists[size_t(s)].get());
                    own.back()->SetFormula(f.get());
                    runs.push_back(own.back().get());
                }
                int errors[8] = {};
                CFormulaLanes::Run(runs.data(), k, errors);
                CFormulaLanes::Run(runs.data(), k, errors);
                for (int s = 0; s < k; ++s)
                    EXPECT_EQ(CollectRun(*runs[size_t(s)], errors[s], c.lines), want[size_t(s)])
                        << FirstDifference(CollectRun(*runs[size_t(s)], errors[s], c.lines), want[size_t(s)]) << " " << c.source << ", " << k << " in lockstep, security " << s << (fuse ? "" : " one by one");
            }
    }
}

TEST(AverageGroup, LockstepWithMissingBarsGivesWhatEachGivesAlone)
{
    // A group's calls of one price field read the bars together in lanes:
    // a missing bar (a null record) refuses every call of the securities
    // that lack it, wherever it falls (before the vectors, in them, in the
    // remainder after them), and no other security's.
    struct SHole {
        int bars;
        int missing; // the record left null, or -1
    };
    const SHole holes[] = {{130, -1}, {130, 1}, {130, 41}, {130, 128}, {97, -1}, {97, 60}, {64, 63}, {130, -1}};
    std::vector<std::unique_ptr<SHisDataList>> lists;
    for (size_t s = 0; s < std::size(holes); ++s) {
        lists.push_back(WalkBars(holes[s].bars, unsigned(300 + s), false));
        if (holes[s].missing >= 0)
            lists.back()->m_arrRecords[size_t(holes[s].missing)] = nullptr;
    }
    for (const SCase& c : kCases) {
        auto f = CompileFormula(c.source);
        std::vector<SRun> want;
        for (auto& l : lists)
            want.push_back(RunAlone(f.get(), l.get(), c.lines, false));
        for (bool fuse : {true, false}) {
            SLockstep lockstep(f.get(), lists);
            for (CActionPerformer* p : lockstep.runs)
                p->FuseChains(fuse);
            int errors[std::size(holes)] = {};
            CFormulaLanes::Run(lockstep.runs.data(), int(lockstep.runs.size()), errors);
            for (size_t s = 0; s < lists.size(); ++s) {
                const SRun got = CollectRun(*lockstep.runs[s], errors[s], c.lines);
                EXPECT_EQ(got, want[s]) << FirstDifference(got, want[s]) << " " << c.source << ", security " << s
                                        << (fuse ? "" : " one by one");
            }
        }
    }
}

TEST(AverageGroup, WholeMarketOnThreadsGivesTheBitsOfEachAlone)
{
    std::vector<std::unique_ptr<SHisDataList>> lists;
    std::vector<SMarketRunItem> items;
    for (int s = 0; s < 23; ++s) {
        lists.push_back(WalkBars(s % 5 == 4 ? 3 + s : 250, unsigned(500 + s), s % 4 == 1));
        items.push_back({nullptr, lists.back().get(), 8});
    }
    for (const SCase& c : kCases) {
        auto f = CompileFormula(c.source);
        for (int lanes : {4, 8}) {
            SMarketRunOptions options;
            options.threads = 3;
            options.lanes = lanes;
            std::vector<SRun> got(items.size());
            RunFormulaOverMarket(f.get(), items, options, [&](size_t s, const CActionPerformer& p, int error) {
                got[s] = CollectRun(p, error, c.lines);
            });
            for (size_t s = 0; s < items.size(); ++s)
                EXPECT_EQ(got[s], RunAlone(f.get(), items[s].bars, c.lines, false))
                    << c.source << ", " << lanes << " lanes, security " << s;
        }
    }
}

TEST(AverageGroup, GroupsAreFoundWhereTheInputsHold)
{
    for (const SCase& c : kCases) {
        auto f = CompileFormula(c.source);
        CActionPerformer p;
        p.SetFormula(f.get());
        CFusedChains chains;
        chains.Find(p.GetCode(), p.GetCodeCount());
        CAverageGroups groups;
        groups.Find(p.GetCode(), p.GetCodeCount(), chains.Covered(p.GetCodeCount()));
        int leads = 0;
        for (uint32_t i = 0; i < p.GetCodeCount(); ++i)
            leads += groups.LedBy(i) ? 1 : 0;
        EXPECT_EQ(leads, c.groups) << c.source;
    }
}

TEST(AverageGroup, ParametersAsPeriods)
{
    // MA's own form: periods from parameters, set per run.
    auto f = std::make_unique<CFormulaObject>();
    f->m_strName = "TEST";
    f->m_nParamCount = 4;
    const char* names[] = {"M1", "M2", "M3", "M4"};
    const float defaults[] = {5, 10, 20, 60};
    for (int i = 0; i < 4; ++i) {
        f->m_strParamNames[i] = names[i];
        f->m_params[i] = {defaults[i], 1, 250, 1};
    }
    f->m_strSource = "MA1:MA(CLOSE,M1);MA2:MA(CLOSE,M2);MA3:MA(CLOSE,M3);MA4:MA(CLOSE,M4);";
    CActionAnalyzer analyzer;
    analyzer.SetFormula(f.get());
    ASSERT_EQ(analyzer.Compile(), 0);
    auto bars = WalkBars(300, 7, false);
    const float periods[][4] = {{5, 10, 20, 60}, {3, 3, 250, 1}, {7, 0, 400, 2}};
    for (const auto& values : periods) {
        SRun runs[2];
        for (bool fuse : {true, false}) {
            CActionPerformer p;
            p.FuseChains(fuse);
            p.SetDataList(bars.get());
            p.SetFormula(f.get());
            p.SetParamValues(4, values);
            runs[fuse ? 1 : 0] = CollectRun(p, p.Run(), 4);
        }
        EXPECT_EQ(runs[1], runs[0]) << values[0] << "," << values[1] << "," << values[2] << "," << values[3];
    }
}

} // namespace

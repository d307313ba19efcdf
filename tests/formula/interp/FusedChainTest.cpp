// Element-wise chains run as one pass give the bits the instructions give one
// by one: on bars full of NaN, infinities, +0 and -0, divisors below the
// smallest normal float, REF reaching the series start and past the data,
// numbers mixed with series, loops jumping into the code, alone and in
// lockstep on several threads.

#include "CodeBuilder.h"
#include "RunBits.h"

#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaLanes.h"
#include "formula/interp/FusedChains.h"
#include "formula/interp/MarketFormulaRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SFusedCase {
    const char* source;
    int lines;
};

const SFusedCase kFusedCases[] = {
    {"LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;", 1},
    {"RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;", 3},
    {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;", 3},
    {"BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20);", 3},
    // Division by zero, by -0 and by divisors below FLT_MIN; 0 * infinity.
    {"A:C/(O-C);B:(C-O)/C*0;D:H/(L-L);E:(C*0)/(O*0);", 4},
    // MAX and MIN of series with NaN, in both argument orders and against a number.
    {"A:MIN(C,O)-MAX(H,L);B:MAX(C-O,0)+MIN(O-C,0);D:MAX(O,C-O)*MIN(0,C);E:ABS(C-O)/ABS(O-C);", 4},
    // REF at the series start, of a chain, of REF, and past the data.
    {"A:REF(C,1)-REF(O,3);B:REF(C-O,2)*REF(H/L,1);D:REF(REF(C,1)+1,2);E:REF(C,0)+REF(C,59)*0;", 4},
    {"A:REF(C,60)+C;B:REF(C+1,400)*2;D:REF(C,-1)-C;", 3},
    // Comparisons and logic, in double precision against the epsilon.
    {"A:(C>O)+(C>=O)*2+(C<O)*4+(C<=O)*8+(C=O)*16+(C<>O)*32;B:(C>O AND O>0) OR (H<L);", 2},
    // Numbers in variables and on either side; functions of a number first.
    {"N:=5;A:N*C+N;B:2*3+C;D:C-(1+2);E:MAX(C,N)-MIN(N,C);F:ABS(N)+C;", 5},
    // Only numbers: a chain is found from the 1 of 4-1 on, the 4 a cell
    // below it, and given up when it runs, its result a number.
    {"A:1+2*3;B:(4-1)/0;", 2},
    // A loop jumps back to its test, inside the code a chain might span.
    {"S:=C*0;I:=0;WHILE I<3 DO BEGIN S:=S+C*2-I; I:=I+1; END;OUT:S-O;", 1},
};

// Bars whose fields run through the values that break arithmetic.
std::unique_ptr<SHisDataList> HostileBars(int n)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {10.0f, nan, 0.0f, -0.0f, FLT_MIN / 4, -FLT_MIN / 4, FLT_MAX, -FLT_MAX, inf, -inf,
                            1.0f, 1.0f, 2.5f, -3.0f, 1e-30f, 7.0f, 7.00001f, 1e30f};
    const int k = int(sizeof values / sizeof values[0]);
    auto list = std::make_unique<SHisDataList>();
    list->SetCycle(8);
    std::vector<SHisData> bars;
    for (int i = 0; i < n; ++i) {
        SHisData b;
        b.time = static_cast<uint32_t>(FromChinaTime(2020, 1, 2 + i, 15, 0, 0));
        b.close = values[i % k];
        b.open = values[(i * 5 + 3) % k];
        b.high = values[(i * 7 + 1) % k];
        b.low = values[(i * 11 + 2) % k];
        b.volume = values[(i * 13 + 4) % k];
        b.amount = 1.0f;
        bars.push_back(b);
    }
    list->Assign(std::move(bars));
    return list;
}

TEST(FusedChain, ChainsGiveTheBitsOfTheInstructionsOneByOne)
{
    auto hostile = HostileBars(60);
    auto rising = MakeDayBars(60);
    for (const SFusedCase& c : kFusedCases) {
        auto f = CompileFormula(c.source);
        for (SDataList* bars : {static_cast<SDataList*>(hostile.get()), static_cast<SDataList*>(rising.get())}) {
            const SRun fused = RunAlone(f.get(), bars, c.lines, true);
            const SRun plain = RunAlone(f.get(), bars, c.lines, false);
            EXPECT_EQ(fused.error, 0) << c.source;
            EXPECT_EQ(fused, plain) << c.source;
        }
    }
}

TEST(FusedChain, TheFormulasAboveHoldChains)
{
    // The cases are run through chains, so the comparison above compares
    // something.
    for (const SFusedCase& c : kFusedCases) {
        auto f = CompileFormula(c.source);
        CActionPerformer p;
        p.SetFormula(f.get());
        CFusedChains chains;
        chains.Find(p.GetCode(), p.GetCodeCount());
        EXPECT_GT(chains.Count(), 0u) << c.source;
    }
}

TEST(FusedChain, ShortBarsAndNoBars)
{
    // One and two bars: REF and the windows find no data to read back.
    for (int n : {1, 2}) {
        auto bars = HostileBars(n);
        for (const SFusedCase& c : kFusedCases) {
            auto f = CompileFormula(c.source);
            EXPECT_EQ(RunAlone(f.get(), bars.get(), c.lines, true), RunAlone(f.get(), bars.get(), c.lines, false))
                << c.source << " on " << n << " bars";
        }
    }
    auto empty = std::make_unique<SHisDataList>();
    empty->SetCycle(8);
    auto f = CompileFormula(kFusedCases[0].source);
    EXPECT_EQ(RunAlone(f.get(), empty.get(), 1, true), RunAlone(f.get(), empty.get(), 1, false));
}

TEST(FusedChain, LockstepOnThreadsGivesTheBitsOfLockstepOneByOne)
{
    // The whole-market run (lockstep, several threads, chains on) beside
    // lockstep runs on one thread whose instructions run one by one.
    std::vector<std::unique_ptr<SHisDataList>> lists;
    std::vector<SMarketRunItem> items;
    for (int s = 0; s < 12; ++s) {
        lists.push_back(HostileBars(40 + 7 * s));
        items.push_back({nullptr, lists.back().get(), 8});
    }
    for (const SFusedCase& c : {kFusedCases[0], kFusedCases[1], kFusedCases[2], kFusedCases[6]}) {
        auto f = CompileFormula(c.source);
        SMarketRunOptions options;
        options.threads = 3;
        options.lanes = 4;
        std::vector<SRun> got(items.size());
        RunFormulaOverMarket(f.get(), items, options, [&](size_t s, const CActionPerformer& p, int error) {
            got[s].error = error;
            for (int k = 0; k < c.lines && error == 0; ++k)
                got[s].lines.push_back(LineBits(p, k));
        });
        std::vector<std::unique_ptr<CActionPerformer>> plain;
        std::vector<CActionPerformer*> runs;
        for (const SMarketRunItem& item : items) {
            plain.push_back(std::make_unique<CActionPerformer>());
            plain.back()->FuseChains(false);
            plain.back()->KeepOwnOutputLines(true);
            plain.back()->SetDataList(item.bars);
            plain.back()->SetFormula(f.get());
            runs.push_back(plain.back().get());
        }
        std::vector<int> errors(items.size());
        for (size_t s = 0; s < items.size(); s += 4)
            CFormulaLanes::Run(runs.data() + s, int(std::min<size_t>(4, items.size() - s)), errors.data() + s);
        for (size_t s = 0; s < items.size(); ++s) {
            SRun want;
            want.error = errors[s];
            for (int k = 0; k < c.lines && want.error == 0; ++k)
                want.lines.push_back(LineBits(*runs[s], k));
            EXPECT_EQ(got[s], want) << c.source << " security " << s;
        }
    }
}

TEST(FusedChain, StepBudgetEndsAtTheSameCount)
{
    // A budget spent inside a chain: the chain runs its instructions one by
    // one, so the run stops where it would have, with the same error.
    auto bars = MakeDayBars(50);
    auto f = CompileFormula(kFusedCases[0].source);
    for (uint64_t steps = 1; steps < 30; ++steps) {
        int errors[2] = {};
        uint64_t counted[2] = {};
        for (int fuse = 0; fuse < 2; ++fuse) {
            CActionPerformer p;
            p.FuseChains(fuse == 1);
            FormulaRunLimits limits;
            limits.maxSteps = steps;
            p.SetRunLimits(limits);
            p.SetDataList(bars.get());
            p.SetFormula(f.get());
            errors[fuse] = p.Run();
            counted[fuse] = p.GetStepCount();
        }
        EXPECT_EQ(errors[0], errors[1]) << steps;
        EXPECT_EQ(counted[0], counted[1]) << steps;
    }
}

} // namespace

namespace {

TEST(FusedChain, LinesTakingTheirSeriesLeaveNothingForLaterRuns)
{
    // Output lines take their symbols' series at the end of a run; the
    // storage left in the symbols must not show in later runs over other
    // bars, longer or shorter.
    auto a = HostileBars(60);
    auto b = MakeDayBars(30);
    auto c = HostileBars(45);
    for (const SFusedCase& k : kFusedCases) {
        auto f = CompileFormula(k.source);
        CActionPerformer kept;
        kept.SetFormula(f.get());
        for (SDataList* bars : {static_cast<SDataList*>(a.get()), static_cast<SDataList*>(b.get()),
                                static_cast<SDataList*>(c.get()), static_cast<SDataList*>(a.get())}) {
            kept.SetDataList(bars);
            SRun got;
            got.error = kept.Run();
            for (int line = 0; line < k.lines && got.error == 0; ++line)
                got.lines.push_back(LineBits(kept, line));
            CActionPerformer fresh;
            fresh.FuseChains(false);
            fresh.SetDataList(bars);
            fresh.SetFormula(f.get());
            SRun want;
            want.error = fresh.Run();
            for (int line = 0; line < k.lines && want.error == 0; ++line)
                want.lines.push_back(LineBits(fresh, line));
            EXPECT_EQ(got, want) << k.source << " over " << bars->m_arrRecords.size() << " bars";
        }
    }
}

} // namespace

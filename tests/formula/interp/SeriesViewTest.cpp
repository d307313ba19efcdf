// A price field, a variable or a statistic's kept values pushed as a view
// (read in place by the average, statistic or fused chain after it) gives
// the bits of a run that copies every series: where the chain reading it
// runs, where it declines (REF past the data) and its instructions run one
// by one, and where the field or variable is read again after the view.

#include "RunBits.h"

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaLanes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct SSeriesCase {
    const char* source;
    int lines;
};

const SSeriesCase kSeriesCases[] = {
    // A line read by the chains after a statistic of a field, BOLL's shape.
    {"M:MA(C,20);U:M+2*STD(C,20);D:M-2*STD(C,20);", 3},
    // The chain reading the view declines on bars fewer than REF's 200
    // (OR of a series without values gives the other as it is).
    {"A:V+REF(STD(C,5),200);B:V OR REF(STD(C,5),200);D:V;", 3},
    // The field read again before the chain that would read a view of it:
    // that read takes the field's series, which the chain then writes.
    {"A:REF(C+STD(C,20),1);", 1},
    // A variable viewed by averages, then taken by its last read.
    {"X:=C*2;A:MA(X,3);B:SMA(X,5,1)+X;", 2},
    {"K:EMA(C,3);D:SMA(K,3,1);E:K*0+HHV(K,4);F:LLV(K,4)-K;", 4},
    // A statistic's values kept for its repeated call, read by the chain
    // after it where they are kept; the chain declining on bars fewer
    // than REF's 300.
    {"A:STD(C,5)*2+1;B:STD(C,5)*3;D:HHV(H,4)*2 OR REF(L,300);E:HHV(H,4)-1;", 4},
    // Kept values read as an operator's right operand; OR of a left operand
    // without values (REF past the data) gives the right one as it is.
    {"A:C-LLV(L,9);B:LLV(L,9)*2;D:REF(C,300) OR HHV(H,5);E:HHV(H,5)+1;", 4},
    // Views inside the wait of another view, over several statistics.
    {"M:MA(H,5);A:M+STD(L,5)*VAR(O,5)-STDP(C,3);B:M/DEVSQ(V,4);", 2},
};

std::unique_ptr<SHisDataList> SeriesBars(int n, unsigned seed)
{
    std::vector<float> closes;
    float close = 15.0f + float(seed % 5);
    unsigned state = seed + 11;
    for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        close *= 0.97f + 0.06f * float(state >> 16) / 65536.0f;
        closes.push_back(close);
    }
    return MakeDayBars(n, closes);
}

TEST(SeriesViews, ViewsGiveTheBitsOfCopies)
{
    for (const SSeriesCase& c : kSeriesCases) {
        auto f = CompileFormula(c.source);
        for (int n : {2, 30, 199, 205, 400}) {
            auto bars = SeriesBars(n, unsigned(n));
            EXPECT_EQ(RunAlone(f.get(), bars.get(), c.lines, true), RunAlone(f.get(), bars.get(), c.lines, false))
                << c.source << " on " << n << " bars";
        }
    }
}

TEST(SeriesViews, ViewsInLockstepGiveTheBitsOfCopies)
{
    std::vector<std::unique_ptr<SHisDataList>> lists;
    for (int s = 0; s < 8; ++s)
        lists.push_back(SeriesBars(s % 2 ? 300 : 150 + 11 * s, unsigned(70 + s)));
    for (const SSeriesCase& c : kSeriesCases) {
        auto f = CompileFormula(c.source);
        SLockstep lockstep(f.get(), lists);
        std::vector<CActionPerformer*>& runs = lockstep.runs;
        int errors[8] = {};
        CFormulaLanes::Run(runs.data(), 8, errors);
        for (size_t s = 0; s < runs.size(); ++s)
            EXPECT_EQ(CollectRun(*runs[s], errors[s], c.lines), RunAlone(f.get(), lists[s].get(), c.lines, false))
                << c.source << ", security " << s;
    }
}

} // namespace

// A windowed function called again in one run is answered from the earlier
// call only when its argument holds the same values: every line of a
// formula whose calls look alike (same function, same window, a price field
// or a variable read right before) has the bits of its call in a formula of
// its own, alone, in lockstep with other securities and run after a run on
// other bars.

#include "RunBits.h"

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaLanes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct SRepeatedCase {
    const char* source;             // a line per call
    std::vector<const char*> alone; // each line's call in a formula of its own
};

const SRepeatedCase kRepeatedCases[] = {
    // The same field twice, then other fields and windows of the same function.
    {"A:STD(C,5);B:STD(O,5);D:STD(C,5);E:STD(C,6);F:STD(H,5);",
     {"A:STD(C,5);", "B:STD(O,5);", "D:STD(C,5);", "E:STD(C,6);", "F:STD(H,5);"}},
    {"A:LLV(L,9);B:HHV(L,9);D:LLV(H,9);E:LLV(L,9);G:LLV(L,3);",
     {"A:LLV(L,9);", "B:HHV(L,9);", "D:LLV(H,9);", "E:LLV(L,9);", "G:LLV(L,3);"}},
    // A field and values computed from it that differ from it, or equal it.
    {"A:STD(C,5);B:STD(C*1.5,5);D:STD(-C,5);E:STD(C+0,5);F:STD(C,5);",
     {"A:STD(C,5);", "B:STD(C*1.5,5);", "D:STD(-C,5);", "E:STD(C+0,5);", "F:STD(C,5);"}},
    // A variable holding a field, then another field, between alike calls.
    {"X:=C;A:STDP(X,4);B:STDP(C,4);X:=O;D:STDP(X,4);E:STDP(C,4);",
     {"A:STDP(C,4);", "B:STDP(C,4);", "D:STDP(O,4);", "E:STDP(C,4);"}},
    // Three alike calls: the last takes what the first kept; the calls read
    // the field again after it.
    {"A:AVEDEV(C,7);B:AVEDEV(C,7)+C;D:AVEDEV(C,7);E:AVEDEV(C,7)-AVEDEV(O,7);",
     {"A:AVEDEV(C,7);", "B:AVEDEV(C,7)+C;", "D:AVEDEV(C,7);", "E:AVEDEV(C,7)-AVEDEV(O,7);"}},
    // A field read as the argument of the average after it, then reused.
    {"A:MA(C,5);B:STD(C,5);D:MA(C,5)-C;E:EMA(H,4);F:SMA(H,4,1);",
     {"A:MA(C,5);", "B:STD(C,5);", "D:MA(C,5)-C;", "E:EMA(H,4);", "F:SMA(H,4,1);"}},
    // Lines read by the averages and statistics after them, then changed.
    {"K:MA(C,3);D:SMA(K,3,1);E:STD(K,3);K2:K*2;F:EMA(K2,3);",
     {"K:MA(C,3);", "D:SMA(MA(C,3),3,1);", "E:STD(MA(C,3),3);", "K2:MA(C,3)*2;", "F:EMA(MA(C,3)*2,3);"}},
    // In code with jumps the calls are compared by their values.
    {"A:STD(C,5);N:=1;IF N>0 THEN B:=STD(O,5) ELSE B:=STD(C,5);D:B;E:STD(C,5);",
     {"A:STD(C,5);", "D:STD(O,5);", "E:STD(C,5);"}},
};

// Bars whose fields move apart: a walk for the closes, the other fields
// apart from it by their own steps.
std::unique_ptr<SHisDataList> Bars(int n, unsigned seed)
{
    unsigned state = seed * 2654435761u + 7;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8 & 0xFFFF) / 65536.0f;
    };
    auto list = std::make_unique<SHisDataList>();
    list->SetCycle(8);
    std::vector<SHisData> bars;
    float close = 20.0f + float(seed % 11);
    for (int i = 0; i < n; ++i) {
        close *= 0.96f + 0.08f * next();
        SHisData b;
        b.time = static_cast<uint32_t>(FromChinaTime(2020, 1, 2, 15, 0, 0)) + uint32_t(i) * 86400u;
        b.close = close;
        b.open = close * (0.95f + 0.1f * next());
        b.high = close * (1.0f + 0.05f * next());
        b.low = close * (1.0f - 0.05f * next());
        b.volume = 1000.0f + 9000.0f * next();
        b.amount = b.volume * close;
        bars.push_back(b);
    }
    list->Assign(std::move(bars));
    return list;
}

// What each line's call gives in a formula of its own.
SRun Expected(const SRepeatedCase& c, SDataList* bars)
{
    SRun want;
    for (const char* alone : c.alone) {
        auto f = CompileFormula(alone);
        const SRun one = RunAlone(f.get(), bars, 1, false);
        want.error = want.error != 0 ? want.error : one.error;
        if (!one.lines.empty())
            want.lines.push_back(one.lines[0]);
    }
    return want;
}

int Lines(const SRepeatedCase& c)
{
    return int(c.alone.size());
}

TEST(RepeatedCalls, EachLineHasTheBitsOfItsCallAlone)
{
    for (const SRepeatedCase& c : kRepeatedCases) {
        auto f = CompileFormula(c.source);
        for (int n : {3, 8, 61, 300}) {
            auto bars = Bars(n, unsigned(n));
            for (bool fuse : {true, false})
                EXPECT_EQ(RunAlone(f.get(), bars.get(), Lines(c), fuse), Expected(c, bars.get()))
                    << c.source << " on " << n << " bars" << (fuse ? "" : ", one by one");
        }
    }
}

TEST(RepeatedCalls, ARunAfterOneOnOtherBarsKeepsNothingOfIt)
{
    auto first = Bars(120, 1);
    auto second = Bars(120, 2);
    for (const SRepeatedCase& c : kRepeatedCases) {
        auto f = CompileFormula(c.source);
        CActionPerformer p;
        p.SetFormula(f.get());
        p.SetDataList(first.get());
        p.Run();
        p.SetDataList(second.get());
        const int error = p.Run();
        EXPECT_EQ(CollectRun(p, error, Lines(c)), Expected(c, second.get())) << c.source;
    }
}

TEST(RepeatedCalls, SecuritiesInLockstepKeepTheirOwnCalls)
{
    // Eight securities of different lengths, run twice in lockstep, so that
    // each lane's second run follows another run of its own.
    std::vector<std::unique_ptr<SHisDataList>> lists;
    for (int s = 0; s < 8; ++s)
        lists.push_back(Bars(s < 4 ? 150 : 40 + 13 * s, unsigned(30 + s)));
    for (const SRepeatedCase& c : kRepeatedCases) {
        auto f = CompileFormula(c.source);
        SLockstep lockstep(f.get(), lists);
        std::vector<CActionPerformer*>& runs = lockstep.runs;
        int errors[8] = {};
        CFormulaLanes::Run(runs.data(), 8, errors);
        // The lanes swap securities, as a whole-market run hands them out.
        for (size_t s = 0; s < runs.size(); ++s)
            runs[s]->SetDataList(lists[(s + 3) % lists.size()].get());
        CFormulaLanes::Run(runs.data(), 8, errors);
        for (size_t s = 0; s < runs.size(); ++s)
            EXPECT_EQ(CollectRun(*runs[s], errors[s], Lines(c)), Expected(c, lists[(s + 3) % lists.size()].get()))
                << c.source << ", security " << s;
    }
}

} // namespace

// A run ends with an error, never hangs or exhausts the process, when a
// formula loops without end, holds too much memory or is asked to stop.

#include "CodeBuilder.h"

#include "formula/interp/ActionPerformer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

FormulaRunLimits Limits(uint64_t steps, int64_t memory = 0, int64_t milliseconds = 0)
{
    FormulaRunLimits l;
    l.maxWork = 0; // the guard of each case alone
    l.maxSteps = steps;
    l.maxMemoryBytes = memory;
    l.maxMilliseconds = milliseconds;
    return l;
}

struct GuardCase {
    const char* source;
    FormulaRunLimits limits;
    int error;
};

class RunGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(RunGuard, EndsTheRunWithItsError)
{
    const GuardCase& c = GetParam();
    auto bars = MakeDayBars(50);
    auto f = CompileFormula(c.source);
    CActionPerformer p;
    p.SetRunLimits(c.limits);
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    EXPECT_EQ(p.Run(), c.error) << c.source;
    EXPECT_FALSE(CActionPerformer::GetRunErrorText(c.error).empty());
}

// 40 doublings of a text would need a terabyte.
const char* const kDoubling = "VARIABLE:TXT:='AB'; FOR I:=1 TO 40 DO TXT:=TXT+TXT; OUT:STRLEN(TXT);";
// Ten arrays of 65,535 texts of 1,024 characters: 680 MB.
const char* const kTextArrays =
    "VARIABLE:PIECE:='0123456789ABCDEF'; FOR I:=1 TO 6 DO PIECE:=PIECE+PIECE;"
    "VARIABLE:A0[65535]:=PIECE,A1[65535]:=PIECE,A2[65535]:=PIECE,A3[65535]:=PIECE,A4[65535]:=PIECE,"
    "A5[65535]:=PIECE,A6[65535]:=PIECE,A7[65535]:=PIECE,A8[65535]:=PIECE,A9[65535]:=PIECE; OUT:STRLEN(A9[1]);";

INSTANTIATE_TEST_SUITE_P(
    Formulas, RunGuard,
    ::testing::Values(GuardCase{"X:=0; WHILE 1 DO X:=X+1; OUT:X;", Limits(100000), FML_RUN_TOO_LONG},
                      GuardCase{"X:=0; WHILE X>=0 DO X:=X*2; OUT:X;", Limits(100000), FML_RUN_TOO_LONG},
                      GuardCase{"FOR I:=1 TO 16777300 DO X:=I; OUT:X;", Limits(100000), FML_RUN_TOO_LONG},
                      // The clock ends a loop that no step budget bounds.
                      GuardCase{"X:=0; WHILE 1 DO X:=X+1; OUT:X;", Limits(0, 0, 1), FML_RUN_TOO_LONG},
                      GuardCase{kDoubling, Limits(0, 16 << 20), FML_RUN_OUT_OF_MEMORY},
                      GuardCase{kTextArrays, Limits(0, 64 << 20), FML_RUN_OUT_OF_MEMORY}));

// The GUI thread's budget is one of work: a loop over series is charged by
// the bars it touches, so it ends after as much work on 10,000 bars as a
// scalar loop does, not after as many instructions.
TEST(RunGuardWork, EndlessLoopsEndWithinTheGuiBudgetOnLongHistories)
{
    const char* const shapes[] = {
        "X:=0; WHILE 1 DO X:=X+1; OUT:X;",
        "X:=0; Y:=C; WHILE 1 DO BEGIN X:=X+1; Y:=MA(C,5); END; OUT:Y;",
        "Y:=C; WHILE 1 DO Y:=Y+C-C; OUT:Y;",
        "S:=0; FOR I:=1 TO 1000000000 DO S:=S+I; OUT:S;",
    };
    auto bars = MakeDayBars(10000);
    const FormulaRunLimits gui = FormulaRunLimits::ForGuiThread();
    ASSERT_EQ(gui.maxWork, kGuiThreadRunWork);
    ASSERT_EQ(gui.maxSteps, 0u);
    std::vector<uint64_t> steps;
    for (const char* source : shapes) {
        SCOPED_TRACE(source);
        auto f = CompileFormula(source);
        CActionPerformer p;
        p.SetRunLimits(gui);
        p.SetDataList(bars.get());
        p.SetFormula(f.get());
        EXPECT_EQ(p.Run(), FML_RUN_TOO_LONG);
        EXPECT_EQ(CActionPerformer::GetRunErrorText(FML_RUN_TOO_LONG), "公式运行时间过长");
        // Ended at the budget, past it by at most one instruction on every bar.
        EXPECT_GT(p.GetWorkCharged(), gui.maxWork);
        EXPECT_LE(p.GetWorkCharged(), gui.maxWork + 16 * (kFormulaInstructionWork + 10000));
        steps.push_back(p.GetStepCount());
    }
    // Series instructions cost their bars: the two series loops ran far
    // fewer instructions than the scalar ones.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_LT(steps[1] * 20, steps[0]);
    EXPECT_LT(steps[2] * 20, steps[3]);
}

TEST(RunGuardWork, AWorkerGetsMoreThanTheGuiThreadAndANestedRunSharesIt)
{
    EXPECT_GT(FormulaRunLimits::ForWorker().maxWork, FormulaRunLimits::ForGuiThread().maxWork);
    auto bars = MakeDayBars(100);
    auto f = CompileFormula("X:=0; WHILE 1 DO X:=X+1; OUT:X;");
    FormulaRunLimits small;
    small.maxWork = 100000;
    CActionPerformer outer;
    outer.SetRunLimits(small);
    outer.SetDataList(bars.get());
    outer.SetFormula(f.get());
    CActionPerformer inner;
    inner.SetRunLimits(FormulaRunLimits::ForWorker());
    inner.RunInsideOf(&outer);
    inner.SetDataList(bars.get());
    inner.SetFormula(f.get());
    ASSERT_EQ(outer.Run(), FML_RUN_TOO_LONG);
    // The outer run's spent budget leaves the nested one almost nothing.
    EXPECT_EQ(inner.Run(), FML_RUN_TOO_LONG);
    EXPECT_LE(inner.GetWorkCharged(), 4 * kFormulaInstructionWork);
}

TEST(RunGuardLimits, FormulasWithinTheLimitsRun)
{
    auto bars = MakeDayBars(50);
    auto f = CompileFormula("VARIABLE:TXT:='AB'; FOR I:=1 TO 10 DO TXT:=TXT+TXT; X:=0; FOR I:=1 TO 1000 DO X:=X+1;"
                            "OUT:STRLEN(TXT)+X;");
    CActionPerformer p;
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    ASSERT_EQ(p.Run(), 0);
    EXPECT_FLOAT_EQ((*p.GetOutputLine(0)->Values())[49], 2048.0f + 1000.0f);
    EXPECT_GT(p.GetStepCount(), 1000u);
    EXPECT_GT(p.GetMemoryCharged(), 2048);
}

TEST(RunGuardLimits, ALoopCounterThatCannotMoveEndsItsLoop)
{
    // From 2^24 on, adding 1 to a float changes nothing.
    struct {
        const char* source;
        float last;
    } cases[] = {
        {"X:=0; FOR I:=16777200 TO 16777300 DO X:=I; OUT:X;", 16777216.0f},
        {"X:=0; FOR I:=-16777200 DOWNTO -16777300 DO X:=I; OUT:X;", -16777216.0f},
    };
    auto bars = MakeDayBars(5);
    for (const auto& c : cases) {
        auto f = CompileFormula(c.source);
        CActionPerformer p;
        p.SetRunLimits(Limits(1000000));
        p.SetDataList(bars.get());
        p.SetFormula(f.get());
        ASSERT_EQ(p.Run(), 0) << c.source;
        EXPECT_FLOAT_EQ((*p.GetOutputLine(0)->Values())[4], c.last) << c.source;
    }
}

TEST(RunGuardCancel, AnotherThreadStopsAnEndlessRun)
{
    auto bars = MakeDayBars(10);
    auto f = CompileFormula("X:=0; WHILE 1 DO X:=X+1; OUT:X;");
    CActionPerformer p;
    p.SetRunLimits(Limits(0));
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    int error = -1;
    std::thread worker([&] { error = p.Run(); });
    p.RequestCancel();
    worker.join();
    EXPECT_EQ(error, FML_RUN_CANCELLED);
    // The request stands until the batch ends.
    EXPECT_EQ(p.Run(), FML_RUN_CANCELLED);
    p.ResetBatchState();
    auto g = CompileFormula("OUT:C;");
    p.SetFormula(g.get());
    EXPECT_EQ(p.Run(), 0);
}

TEST(RunGuardCancel, AWorkersStopFlagStopsTheRunInProgress)
{
    auto bars = MakeDayBars(10000);
    auto f = CompileFormula("X:=0; Y:=C; WHILE 1 DO BEGIN X:=X+1; Y:=MA(C,5); END; OUT:Y;");
    std::atomic<bool> stop{false};
    CActionPerformer p;
    p.SetRunLimits(Limits(0));
    p.CancelWhen(&stop);
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    int error = -1;
    std::thread worker([&] { error = p.Run(); });
    stop.store(true);
    worker.join();
    EXPECT_EQ(error, FML_RUN_CANCELLED);
    EXPECT_EQ(CActionPerformer::GetRunErrorText(FML_RUN_CANCELLED), "公式运行被中止");
    stop.store(false);
    auto g = CompileFormula("OUT:C;");
    p.SetFormula(g.get());
    EXPECT_EQ(p.Run(), 0);
}

// Output 0 is stored only when parameter P is 1; output 1 always.
std::unique_ptr<CFormulaObject> BranchFormula()
{
    CodeBuilder b;
    const int param = b.Param("P", 1.0f);
    const int first = b.Output("A");
    const int second = b.Output("B");
    b.LoadParam(param);
    const uint32_t jump = b.Here();
    b.JumpIfFalse(0).Fn(FNC_CLOSE).StoreOut(first);
    b.PatchJump(jump, b.Here());
    b.Fn(FNC_OPEN).StoreOut(second);
    return b.Build();
}

TEST(RunOutputs, EveryLineHasTheBarCountOfTheLastRun)
{
    auto formula = BranchFormula();
    auto thirty = MakeDayBars(30);
    auto twenty = MakeDayBars(20);
    auto forty = MakeDayBars(40);
    CActionPerformer p;
    p.SetDataList(thirty.get());
    p.SetFormula(formula.get());
    ASSERT_EQ(p.Run(), 0);
    ASSERT_EQ(p.GetOutputLine(0)->Values()->GetCount(), 30);

    // Line A is not stored on the shorter list: it has no values there.
    const float skip = 0.0f;
    p.SetDataList(twenty.get());
    p.SetParamValues(1, &skip);
    ASSERT_EQ(p.Run(), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p.GetOutputLine(i)->Values()->GetCount(), 20) << i;
    }
    EXPECT_EQ(p.GetOutputLine(0)->Values()->GetFirstValid(), -1);
    EXPECT_EQ(p.GetOutputLine(1)->Values()->GetFirstValid(), 0);

    // A failed run leaves no line of another length behind either.
    p.SetDataList(forty.get());
    p.SetParamValues(1, &skip);
    p.SetRunLimits(Limits(1));
    ASSERT_EQ(p.Run(), FML_RUN_TOO_LONG);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p.GetOutputLine(i)->Values()->GetCount(), 40) << i;
        EXPECT_EQ(p.GetOutputLine(i)->Values()->GetFirstValid(), -1) << i;
    }
}

} // namespace

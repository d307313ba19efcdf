// The execution loop on hand-built code: operators over numbers, series and
// texts, symbols and arrays, control flow, the stack limit, EXIT and the
// collection of output lines.

#include "CodeBuilder.h"

#include "formula/core/SymbolWord.h"
#include "formula/interp/ActionPerformer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Assembles small programs instruction by instruction, runs them through one CActionPerformer and
// checks either the output lines or the returned error code. Each program pushes operands first
// and then the operator or store that consumes them. Run() builds the program into the fixture,
// hands bars and formula to the performer as raw pointers and executes; Line() then reads the
// values of the formula set last. Because the fixture keeps that formula, its lines can be
// inspected after Run() returns, and a test can call the performer again directly for a second run
// of the same formula.
class PerformerExecution : public ::testing::Test {
protected:
    void SetUp() override { bars = MakeDayBars(10); }

    // Binds and runs; returns the error code.
    int Run(const CodeBuilder& b, SDataList* list = nullptr, bool attach = true)
    {
        // Assigning here frees the formula of the previous Run(), so a reference taken from Line()
        // must not be used after the next Run().
        formula = b.Build();
        // A null list stands for the fixture's bars; attach = false leaves the performer with the
        // list it was given before.
        if (attach)
            performer.SetDataList(list ? list : bars.get());
        performer.SetFormula(formula.get());
        return performer.Run();
    }
    const CDataObjArr& Line(int i) { return *performer.GetOutputLine(i)->Values(); }

    std::unique_ptr<SHisDataList> bars;
    std::unique_ptr<CFormulaObject> formula;
    // Declared last so that it is destroyed first, while the formula and bars it was given
    // pointers to still exist.
    CActionPerformer performer;
};

TEST_F(PerformerExecution, NumberOperatorsFollowTheLanguageRules)
{
    // EQ is exact, whereas GT and LT want a margin: 1.00004 against 1 is neither equal nor
    // greater, but 1 against 1.0001 is less. GE and LE hold inside that margin.
    struct Case {
        float a, b;
        uint32_t op;
        float expected;
    } cases[] = {
        {1, 0, FML_OP_DIV, 0},           // division by zero yields 0
        {6, 3, FML_OP_DIV, 2},
        {0.5f, 1, FML_OP_AND, 0},        // truth is the truncated integer
        {-0.9f, 1, FML_OP_OR, 1},        // -0.9 is false, 1 is true
        {-0.9f, 0.5f, FML_OP_OR, 0},
        {2, -1, FML_OP_AND, 1},
        {1.00004f, 1, FML_OP_EQ, 0},
        {1.00004f, 1, FML_OP_GE, 1},
        {1.00004f, 1, FML_OP_GT, 0},
        {1, 1.00004f, FML_OP_LE, 1},
        {1, 1.00004f, FML_OP_LT, 0},
        {1, 1.0001f, FML_OP_LT, 1},
        {3, 3, FML_OP_NE, 0},
        {3, 4, FML_OP_SUB, -1},
        {3, 4, FML_OP_MUL, 12},
        {3, 4, FML_OP_ADD, 7},
    };
    for (const Case& c : cases) {
        CodeBuilder b;
        int out = b.Output("X");
        b.Num(c.a).Num(c.b).Op(c.op).StoreOut(out);
        ASSERT_EQ(Run(b), 0);
        const CDataObjArr& v = Line(0);
        // A number stored to an output must become a line valid from the first bar; checking bar 9
        // as well shows it reaches the last one.
        ASSERT_EQ(v.GetFirstValid(), 0) << std::hex << c.op;
        EXPECT_FLOAT_EQ(v[9], c.expected) << c.a << " op " << std::hex << c.op << " " << c.b;
    }
}

TEST_F(PerformerExecution, SeriesDividedBySeriesIsZeroWhereTheDivisorIsZero)
{
    // Replaced before Run(), which attaches whatever bars holds at that moment. Each high is the
    // close plus 1, so bar 0 gives 3 / 2 = 1.5 and bar 2 gives 5 / 4 = 1.25.
    bars = MakeDayBars(4, {2, 0, 4, 0});
    CodeBuilder b;
    int out = b.Output("X");
    b.Fn(FNC_HIGH).Fn(FNC_CLOSE).Op(FML_OP_DIV).StoreOut(out);
    ASSERT_EQ(Run(b), 0);
    const CDataObjArr& v = Line(0);
    EXPECT_FLOAT_EQ(v[0], 1.5f);
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 1.25f);
    EXPECT_FLOAT_EQ(v[3], 0.0f);
}

TEST_F(PerformerExecution, SeriesOperandsAlignOnTheLaterFirstValidIndex)
{
    CodeBuilder b;
    int out = b.Output("X");
    // C > REF(C,1), then 1 - that, then that * 2.
    b.Fn(FNC_CLOSE).Fn(FNC_CLOSE).Num(1).Fn(FNC_REF).Op(FML_OP_GT).StoreOut(out);
    ASSERT_EQ(Run(b), 0);
    // REF(C,1) has nothing to refer to on bar 0, so the comparison starts at bar 1, where 11 > 10
    // gives 1.
    EXPECT_EQ(Line(0).GetFirstValid(), 1);
    EXPECT_FLOAT_EQ(Line(0)[1], 1.0f);

    // A number on the left of a series: 20 - REF(C,3). The closes run 10, 11, ... 19, so bar 3
    // subtracts the close of bar 0 and bar 9 that of bar 6, which also pins the operand order.
    CodeBuilder c;
    out = c.Output("Y");
    c.Num(20).Fn(FNC_CLOSE).Num(3).Fn(FNC_REF).Op(FML_OP_SUB).StoreOut(out);
    ASSERT_EQ(Run(c), 0);
    EXPECT_EQ(Line(0).GetFirstValid(), 3);
    EXPECT_FLOAT_EQ(Line(0)[3], 20.0f - 10.0f);
    EXPECT_FLOAT_EQ(Line(0)[9], 20.0f - 16.0f);
}

TEST_F(PerformerExecution, ASeriesWithoutValuesGivesWayOnlyToOr)
{
    // REF(C,100) has no values on 10 bars.
    CodeBuilder orNumber;
    int out = orNumber.Output("X");
    orNumber.Fn(FNC_CLOSE).Num(100).Fn(FNC_REF).Num(1).Op(FML_OP_OR).StoreOut(out);
    ASSERT_EQ(Run(orNumber), 0);
    EXPECT_EQ(Line(0).GetFirstValid(), 0);
    EXPECT_FLOAT_EQ(Line(0)[5], 1.0f);

    CodeBuilder andNumber;
    out = andNumber.Output("X");
    andNumber.Fn(FNC_CLOSE).Num(100).Fn(FNC_REF).Num(1).Op(FML_OP_AND).StoreOut(out);
    ASSERT_EQ(Run(andNumber), 0);
    // A first valid index of -1 means that the line has no values at all.
    EXPECT_EQ(Line(0).GetFirstValid(), -1);

    CodeBuilder orSeries;
    out = orSeries.Output("X");
    orSeries.Fn(FNC_CLOSE).Num(100).Fn(FNC_REF).Fn(FNC_CLOSE).Op(FML_OP_OR).StoreOut(out);
    ASSERT_EQ(Run(orSeries), 0);
    EXPECT_EQ(Line(0).GetFirstValid(), 0);
    EXPECT_FLOAT_EQ(Line(0)[2], 12.0f); // the other series as it is

    // Here the empty series is the right operand; ADD still yields an empty line although the left
    // one has all its values.
    CodeBuilder addSeries;
    out = addSeries.Output("X");
    addSeries.Fn(FNC_CLOSE).Fn(FNC_CLOSE).Num(100).Fn(FNC_REF).Op(FML_OP_ADD).StoreOut(out);
    ASSERT_EQ(Run(addSeries), 0);
    EXPECT_EQ(Line(0).GetFirstValid(), -1);
}

TEST_F(PerformerExecution, TextOperators)
{
    // The comparison with the expected text is made inside the formula, so the output line
    // receives 1 for a match. SUB takes out both occurrences of B, and MUL leaves the left text as
    // it was.
    struct Case {
        const char* a;
        const char* b;
        uint32_t op;
        const char* compareWith; // the result is compared with this text
    } cases[] = {
        {"AB", "C", FML_OP_ADD, "ABC"},
        {"ABAB", "B", FML_OP_SUB, "AA"},
        {"AB", "C", FML_OP_MUL, "AB"},
    };
    for (const Case& c : cases) {
        CodeBuilder b;
        int out = b.Output("X");
        int sa = b.String(c.a), sb = b.String(c.b), sc = b.String(c.compareWith);
        b.Str(sa).Str(sb).Op(c.op).Str(sc).Op(FML_OP_EQ).StoreOut(out);
        ASSERT_EQ(Run(b), 0);
        EXPECT_FLOAT_EQ(Line(0)[0], 1.0f) << c.a << " " << c.b;
    }
    CodeBuilder less;
    int out = less.Output("X");
    int a = less.String("A"), bb = less.String("B");
    less.Str(a).Str(bb).Op(FML_OP_LT).StoreOut(out);
    ASSERT_EQ(Run(less), 0);
    EXPECT_FLOAT_EQ(Line(0)[0], 1.0f);
}

TEST_F(PerformerExecution, OutputInAnUntakenBranch)
{
    // IF 0 THEN X := 1; Y := 2 (Y stored after X): X has no values.
    CodeBuilder b;
    int x = b.Output("X");
    int y = b.Output("Y");
    b.Num(0);
    // The jump's position is noted before it is emitted with a placeholder target, because the end
    // of the skipped store is known only once that store has been added.
    uint32_t jump = b.Here();
    b.JumpIfFalse(0).Num(1).StoreOut(x);
    b.PatchJump(jump, b.Here());
    b.Num(2).StoreOut(y);
    ASSERT_EQ(Run(b), 0);
    EXPECT_EQ(Line(0).GetFirstValid(), -1);
    EXPECT_FLOAT_EQ(Line(1)[0], 2.0f);

    // Y stored first, X last and skipped: X's line keeps its old content.
    CodeBuilder c;
    x = c.Output("X");
    y = c.Output("Y");
    c.Num(5).StoreOut(x).Num(2).StoreOut(y);
    ASSERT_EQ(Run(c), 0);
    CodeBuilder d;
    int y2 = d.Output("Y");
    int x2 = d.Output("X");
    d.Num(3).StoreOut(y2).Num(0);
    jump = d.Here();
    d.JumpIfFalse(0).Num(1).StoreOut(x2);
    d.PatchJump(jump, d.Here());
    // Run() would leave no room to fill the line between SetFormula and the execution, so its
    // steps are done by hand. The bars attached by the run of c remain in place.
    formula = d.Build();
    performer.SetFormula(formula.get());
    // Ten values match the ten bars, and 7 is a value this code never stores, so finding it
    // afterwards shows the line was left alone.
    formula->Outputs()[1]->Values()->SetSize(10, 0);
    formula->Outputs()[1]->Values()->Fill(7, 0);
    ASSERT_EQ(performer.Run(), 0);
    EXPECT_FLOAT_EQ(Line(0)[0], 3.0f);
    EXPECT_EQ(Line(1).GetFirstValid(), 0);
    EXPECT_FLOAT_EQ(Line(1)[0], 7.0f);
}

TEST_F(PerformerExecution, ArrayIndexesOutsideTheArrayFail)
{
    // Indexes count from 1, so an array of 3 accepts 1 to 3. The cases are just below, just above,
    // negative, and a float far too large for an integer index.
    for (float index : {0.0f, 4.0f, -3.0f, 1e30f}) {
        CodeBuilder b;
        int out = b.Output("X");
        int arr = b.Variable();
        b.Num(3).DeclareArray(arr).Num(0).FillArray(arr);
        // The index is pushed before the value. The store fails with 35, so the final store to X
        // is not reached.
        b.Num(index).Num(9).StoreElement(arr).Num(1).StoreOut(out);
        EXPECT_EQ(Run(b), 35) << index;
    }
    CodeBuilder ok;
    int out = ok.Output("X");
    int arr = ok.Variable();
    ok.Num(3).DeclareArray(arr).Num(0).FillArray(arr);
    ok.Num(3).Num(9).StoreElement(arr).Num(3).LoadElement(arr).StoreOut(out);
    ASSERT_EQ(Run(ok), 0);
    EXPECT_FLOAT_EQ(Line(0)[0], 9.0f);

    CodeBuilder read;
    out = read.Output("X");
    arr = read.Variable();
    read.Num(3).DeclareArray(arr, true).Num(4).LoadElement(arr).StoreOut(out);
    EXPECT_EQ(Run(read), 35);

    // The size is checked at the declaration itself: 70000 elements fail with the same code before
    // any element is used.
    CodeBuilder size;
    arr = size.Variable();
    size.Num(70000).DeclareArray(arr);
    EXPECT_EQ(Run(size), 35);
}

TEST_F(PerformerExecution, SeriesElementsAreChecked)
{
    // X[3] := 5 makes X a series valid from bar 2; X[2] then fails, X[11] too.
    CodeBuilder b;
    int out = b.Output("X");
    const FormulaInstruction outElement = FormulaInstruction::WithIndex(FML_CODE_STORE, uint16_t(out), 0, 1);
    // Element n is bar n - 1. The second store, X[5] := 6, lies inside the range that X[3] opened
    // and so changes bar 4.
    b.Num(3).Num(5).Add(outElement).Num(5).Num(6).Add(outElement);
    ASSERT_EQ(Run(b), 0);
    EXPECT_EQ(Line(0).GetFirstValid(), 2);
    EXPECT_FLOAT_EQ(Line(0)[4], 6.0f);

    // After X[3] the valid elements are 3 to 10: 2 lies before the first value, 11 past the ten
    // bars and 0 before the first element.
    for (float bad : {2.0f, 11.0f, 0.0f}) {
        CodeBuilder c;
        out = c.Output("X");
        c.Num(3).Num(5).StoreElement(out).Num(bad).Num(6).StoreElement(out);
        EXPECT_EQ(Run(c), 35) << bad;
    }
    CodeBuilder read;
    out = read.Output("X");
    int v = read.Variable();
    read.Fn(FNC_CLOSE).StoreVar(v).Num(11).LoadElement(v).StoreOut(out);
    EXPECT_EQ(Run(read), 35);
}

TEST_F(PerformerExecution, StackHoldsAtMost1023Values)
{
    CodeBuilder fits;
    int out = fits.Output("X");
    for (int i = 0; i < 1023; ++i)
        fits.Num(1);
    // Each ADD replaces two values by one, so 1022 of them reduce 1023 ones to a single sum of
    // 1023.
    for (int i = 0; i < 1022; ++i)
        fits.Op(FML_OP_ADD);
    fits.StoreOut(out);
    ASSERT_EQ(Run(fits), 0);
    EXPECT_FLOAT_EQ(Line(0)[0], 1023.0f);

    // The 1024th push fails with 36 and adds nothing, which is why the depth stays at 1023.
    CodeBuilder full;
    out = full.Output("X");
    for (int i = 0; i < 1024; ++i)
        full.Num(1);
    full.StoreOut(out);
    EXPECT_EQ(Run(full), 36);
    EXPECT_EQ(performer.GetStackDepth(), 1023);
}

TEST_F(PerformerExecution, ExitEndsTheRunAndCollectsOutputs)
{
    CodeBuilder b;
    int x = b.Output("X");
    int y = b.Output("Y");
    // The store to Y follows EXIT and is not reached; the run still counts as successful and X's
    // line is delivered.
    b.Num(4).StoreOut(x).Exit().Num(5).StoreOut(y);
    ASSERT_EQ(Run(b), 0);
    EXPECT_FLOAT_EQ(Line(0)[0], 4.0f);
}

TEST_F(PerformerExecution, WhileLoopOnNumbers)
{
    // I := 0; S := 0; WHILE I < 5 DO BEGIN S := S + I; I := I + 1 END; OUT: S
    CodeBuilder b;
    int out = b.Output("OUT");
    int i = b.Variable();
    int s = b.Variable();
    b.Num(0).StoreVar(i).Num(0).StoreVar(s);
    // The loop returns to the loading of I, not to the test alone, since the comparison consumes
    // its operands on each pass.
    uint32_t top = b.Here();
    b.LoadVar(i).Num(5).Op(FML_OP_LT);
    uint32_t exit = b.Here();
    b.JumpIfFalse(0);
    b.LoadVar(s).LoadVar(i).Op(FML_OP_ADD).StoreVar(s);
    b.Add(FormulaInstruction::WithIndex(FML_OP_INC_VAR, uint16_t(i)));
    b.Jump(top);
    b.PatchJump(exit, b.Here());
    b.LoadVar(s).StoreOut(out);
    ASSERT_EQ(Run(b), 0);
    EXPECT_FLOAT_EQ(Line(0)[0], 10.0f);
}

TEST_F(PerformerExecution, TooFewValuesAndUnknownFunctionsAreError1)
{
    CodeBuilder op;
    op.Num(1).Op(FML_OP_ADD);
    EXPECT_EQ(Run(op), 1);

    CodeBuilder fn;
    fn.Fn(0x4FFFF);
    EXPECT_EQ(Run(fn), 1);

    // MA takes a series and a window; with only one value on the stack the call is refused.
    CodeBuilder args;
    args.Num(5).Fn(FNC_MA);
    EXPECT_EQ(Run(args), 1);
}

TEST_F(PerformerExecution, QuoteDataWithoutBarsIsError75)
{
    CodeBuilder b;
    int out = b.Output("X");
    b.Fn(FNC_CLOSE).StoreOut(out);
    // A list that exists but holds no bars must give the same error as no list at all, which the
    // second run checks.
    auto empty = std::make_unique<SHisDataList>();
    empty->SetCycle(8);
    EXPECT_EQ(Run(b, empty.get()), 75);
    performer.SetDataList(nullptr);
    EXPECT_EQ(performer.Run(), 75);
}

TEST_F(PerformerExecution, MovingAverageEndToEndOnHandBuiltCode)
{
    // MA5:MA(C,N) with N = 5.
    CodeBuilder b;
    int n = b.Param("N", 5);
    int out = b.Output("MA5");
    b.Fn(FNC_CLOSE).LoadParam(n).Fn(FNC_MA).StoreOut(out);
    ASSERT_EQ(Run(b), 0);
    // The first full window ends at bar 4: (10 + ... + 14) / 5 = 12, and the last one, 15 to 19,
    // gives 17.
    EXPECT_EQ(Line(0).GetFirstValid(), 4);
    EXPECT_FLOAT_EQ(Line(0)[4], 12.0f);
    EXPECT_FLOAT_EQ(Line(0)[9], 17.0f);

    const float three = 3;
    // Overrides the default of 5 without rebuilding the formula: with N = 3 values begin at bar 2,
    // where (10 + 11 + 12) / 3 = 11.
    performer.SetParamValues(1, &three);
    ASSERT_EQ(performer.Run(), 0);
    EXPECT_EQ(Line(0).GetFirstValid(), 2);
    EXPECT_FLOAT_EQ(Line(0)[2], 11.0f);
}

TEST_F(PerformerExecution, VariablesKeepTheirValuesBetweenRuns)
{
    // X := X + 1 reads the previous run's value (first run: the marker).
    CodeBuilder b;
    int out = b.Output("OUT");
    int v = b.Variable();
    b.LoadVar(v).Num(1).Op(FML_OP_ADD).StoreVar(v).LoadVar(v).StoreOut(out);
    ASSERT_EQ(Run(b), 0);
    // Calls the performer directly, since Run(b) would build a new formula. The variable goes from
    // marker to marker + 1 in the first run and to marker + 2 in this one.
    ASSERT_EQ(performer.Run(), 0);
    EXPECT_FLOAT_EQ(Line(0)[0], 2.0f + NoValueMarker());
}

} // namespace

// Formulas compiled from text and run on generated bars.

#include "CodeBuilder.h"

#include "formula/interp/ActionPerformer.h"

#include <gtest/gtest.h>

namespace {

// Compiles short formula texts, runs each on generated day bars and checks single values of the
// output lines against fixed numbers. Bars and formula are bound to a performer first, and Run
// must return 0 before a line is read. GetOutputLine numbers the outputs in the order of the text,
// and GetFirstValid tells at which bar a line's values begin.
TEST(CompiledFormula, MovingAverageOfTheClose)
{
    auto bars = MakeDayBars(100);
    auto f = CompileFormula("MA5:MA(C,5);");
    ASSERT_EQ(f->Outputs().size(), 1u);
    CActionPerformer p;
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    ASSERT_EQ(p.Run(), 0);
    const CDataObjArr& v = *p.GetOutputLine(0)->Values();
    EXPECT_EQ(v.GetFirstValid(), 4);
    EXPECT_FLOAT_EQ(v[4], 12.0f); // mean of 10..14
    // Bars 95 to 99 close at 105 to 109, whose mean is 107.
    EXPECT_FLOAT_EQ(v[99], 107.0f);
    p.ClearCode();
    EXPECT_EQ(p.Run(), 1);
}

TEST(CompiledFormula, VariablesAndSeveralOutputs)
{
    auto bars = MakeDayBars(30);
    auto f = CompileFormula("X:=C-REF(C,1);\nUP:COUNT(X>0,5);\nD:1/0;");
    CActionPerformer p;
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    ASSERT_EQ(p.Run(), 0);
    ASSERT_NE(p.GetOutputLine(1), nullptr);
    const CDataObjArr& up = *p.GetOutputLine(0)->Values();
    EXPECT_EQ(up.GetFirstValid(), 5);
    EXPECT_FLOAT_EQ(up[29], 5.0f);
    EXPECT_FLOAT_EQ((*p.GetOutputLine(1)->Values())[0], 0.0f);
}

TEST(CompiledFormula, EveryFunctionFamilyIsReachedFromARun)
{
    // One formula touching the library families (arithmetic, statistics) and the
    // interpreter's own families (argument-count dispatch, strings).
    auto bars = MakeDayBars(30);
    auto f = CompileFormula("MX:MAX(C,20);\nPW:POW(2,-2);\nSD:STD(C,5);\nSL:STRLEN('ab');");
    CActionPerformer p;
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    ASSERT_EQ(p.Run(), 0);
    ASSERT_NE(p.GetOutputLine(3), nullptr);
    EXPECT_FLOAT_EQ((*p.GetOutputLine(0)->Values())[0], 20.0f); // closes run 10, 11, ...
    EXPECT_FLOAT_EQ((*p.GetOutputLine(0)->Values())[29], 39.0f);
    EXPECT_FLOAT_EQ((*p.GetOutputLine(1)->Values())[29], 0.25f);
    const CDataObjArr& sd = *p.GetOutputLine(2)->Values();
    EXPECT_EQ(sd.GetFirstValid(), 4);
    EXPECT_NEAR(sd[29], 1.5811388f, 1e-4); // sample deviation of five consecutive integers
    EXPECT_FLOAT_EQ((*p.GetOutputLine(3)->Values())[29], 2.0f);
}

} // namespace

// Formula references across periods ("#WEEK" and "##WEEK"), their failures,
// and bar fields of another security.

#include "Funcs5Fixture.h"

#include "formula/FormulaTree.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/interp/FormulaReferences.h"

#include <map>
#include <thread>

namespace {

using funcs5::MakeFormula;

// Weekly bars built from a security's day bars: each week's bar carries the
// time of its last day, its first open and its last close.
std::vector<SHisData> WeeksOf(const std::vector<SHisData>& days)
{
    std::vector<SHisData> weeks;
    int64_t week = -1;
    for (const SHisData& d : days) {
        const int64_t w = (int64_t(d.time) / 86400 + 3) / 7; // weeks starting on Monday
        if (w != week) {
            weeks.push_back(d);
            week = w;
        } else {
            SHisData& b = weeks.back();
            b.time = d.time;
            b.close = d.close;
            b.high = std::max(b.high, d.high);
            b.low = std::min(b.low, d.low);
            b.volume += d.volume;
        }
    }
    return weeks;
}

class References : public funcs5::BoundPerformer {
protected:
    void SetUp() override
    {
        funcs5::BoundPerformer::SetUp();
        tree.AddFormula(MakeFormula("WK", {{"X", 0x40117}, {"", 0x40114}}).release(), 0, false, false);
        tree.AddFormula(MakeFormula("SELFNAMED", {{"A", 0x40114}, {"SELFNAMED", 0x40117}}).release(), 0, false,
                        false);
        binding.tree = &tree;
        binding.SetBars(security, 8, bars.Bars());
        binding.SetBars(security, 9, WeeksOf(bars.Bars()));
    }

    int Reference(const std::string& name, const std::string& output, uint16_t period, bool shift,
                  const std::string& code = std::string())
    {
        result.SetSize(performer.GetBarCount(), -1);
        return RunReferencedFormula(performer, code, name, 0, output, period, 0, shift, result);
    }

    CFormulaTree tree;
    CDataObjArr result;
};

TEST_F(References, WeeklyLineOnDailyBarsWithAndWithoutTheLink)
{
    // 20 weekdays from Monday 2020-01-06: four whole weeks with closes 10..29;
    // the week closes are 14, 19, 24, 29.
    ASSERT_EQ(Reference("WK", "X", 9, false), 0);
    ASSERT_EQ(result.GetFirstValid(), 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(result[i], 14.0f + 5.0f * float(i / 5)) << "day " << i;

    // "##": every day carries the week before its own; the first week has none.
    ASSERT_EQ(Reference("WK", "X", 9, true), 0);
    ASSERT_EQ(result.GetFirstValid(), 5);
    for (int i = 5; i < 20; ++i)
        EXPECT_FLOAT_EQ(result[i], 14.0f + 5.0f * float(i / 5 - 1)) << "day " << i;
}

TEST_F(References, SamePeriodUsesTheBoundBarsAndShiftsByOneBar)
{
    ASSERT_EQ(Reference("WK", "X", 0, true), 0);
    EXPECT_EQ(binding.loads, 0);
    ASSERT_EQ(result.GetFirstValid(), 1);
    EXPECT_FLOAT_EQ(result[1], 10.0f);
    EXPECT_FLOAT_EQ(result[19], 28.0f);
}

TEST_F(References, OutputNamesAndFailures)
{
    // An empty output name takes the unnamed line, or the one named like the formula.
    ASSERT_EQ(Reference("WK", "", 0, false), 0);
    EXPECT_FLOAT_EQ(result[0], bars.Bars()[0].open);
    ASSERT_EQ(Reference("SELFNAMED", "", 0, false), 0);
    EXPECT_FLOAT_EQ(result[0], bars.Bars()[0].close);
    ASSERT_EQ(Reference("WK", "NONE", 0, false), 0);
    EXPECT_EQ(result.GetFirstValid(), -1);

    EXPECT_EQ(Reference("SELF", "X", 0, false), 70);
    EXPECT_EQ(Reference("MISSING", "X", 0, false), 54);
    EXPECT_EQ(Reference("WK", "X", 0, false, "60"), 40);
    EXPECT_EQ(Reference("WK", "X", 0, false, "SZ000001"), 40);
    EXPECT_EQ(Reference("WK", "X", 8, false, "600000"), 0);  // found with a market prefix
    EXPECT_EQ(result.GetFirstValid(), 0);
}

TEST_F(References, ReferenceInstructionPopsParametersAndPushesOneSeries)
{
    formula->m_arrReferences.push_back({"WK", "X"});
    formula->m_arrReferences.push_back({"600000", "CLOSE"});
    performer.SetFormula(formula.get());
    performer.PushNumber(1.0f); // a parameter value the reference takes
    const FormulaInstruction weekly = FormulaInstruction::WithBytes(FML_CODE_REFERENCE, 0, 9, 1, 0);
    ASSERT_TRUE(Call(FML_CODE_REFERENCE, {}, &weekly));
    EXPECT_EQ(performer.GetStackDepth(), 1);
    ASSERT_TRUE(Top().IsSeries());
    EXPECT_FLOAT_EQ((*Top().series)[19], 29.0f);

    const FormulaInstruction field = FormulaInstruction::WithBytes(FML_CODE_REFERENCE, 1, 3, 0, FML_REF_SECURITY_DATA);
    ASSERT_TRUE(Call(FML_CODE_REFERENCE, {}, &field));
    EXPECT_EQ(performer.GetStackDepth(), 2);
    EXPECT_EQ(Top().series->GetFirstValid(), 0);
    EXPECT_FLOAT_EQ((*Top().series)[7], 17.0f);
}

TEST_F(References, PeriodWordsMapToTheMultiPeriods)
{
    EXPECT_EQ(ReferencePeriodToCycle(FML_PERIOD_MULTIDAY), CYCLE_MULTI_DAY);
    EXPECT_EQ(ReferencePeriodToCycle(FML_PERIOD_MULTIMIN), CYCLE_MULTI_MIN);
    EXPECT_EQ(ReferencePeriodToCycle(FML_PERIOD_MULTISEC), CYCLE_MULTI_SEC);
    EXPECT_EQ(ReferencePeriodToCycle(FML_PERIOD_WEEK), CYCLE_WEEK);
    EXPECT_EQ(ReferencePeriodToCycle(0), 0);
    EXPECT_EQ(ReferencePeriodToCycle(200), 0);
}

// A formula whose one output is the line OUT of formula LOOP, which never
// ends: the reference runs inside the budget and the cancel flag of the run
// that asked for it.
TEST_F(References, ANestedRunSpendsTheBudgetOfItsCaller)
{
    auto loop = std::make_unique<CFormulaObject>();
    loop->m_strName = "LOOP";
    loop->m_strSource = "X:=0; WHILE 1 DO X:=X+1; OUT:X;";
    CActionAnalyzer analyzer;
    analyzer.SetFormula(loop.get());
    ASSERT_EQ(analyzer.Compile(), 0);
    tree.AddFormula(loop.release(), 0, false, false);
    auto outer = std::make_unique<CFormulaObject>();
    outer->m_strName = "OUTER";
    outer->m_arrSymbolMap.push_back(0);
    outer->AddOutput("Y");
    outer->m_arrReferences.push_back({"LOOP", "OUT"});
    const FormulaInstruction code[] = {FormulaInstruction::Make(FML_CODE_REFERENCE),
                                       FormulaInstruction::WithIndex(FML_CODE_STORE, 0, 0, 0)};
    outer->EncryptOperand(code, 2);
    performer.SetFormula(outer.get());

    FormulaRunLimits limits;
    limits.maxSteps = 10000;
    performer.SetRunLimits(limits);
    EXPECT_EQ(performer.Run(), FML_RUN_TOO_LONG);
    EXPECT_LE(performer.GetStepCount(), 10001u);

    limits.maxSteps = 0;
    performer.SetRunLimits(limits);
    int error = -1;
    std::thread worker([&] { error = performer.Run(); });
    performer.RequestCancel();
    worker.join();
    EXPECT_EQ(error, FML_RUN_CANCELLED);
}

} // namespace

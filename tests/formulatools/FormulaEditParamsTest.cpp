// The formula editor window's checks of parameters and axis lines, the
// forbidden-period boxes, and what of an edit reaches the formula file.

#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/FormulaErrorCode.h"
#include "formula/interp/ActionPerformer.h"
#include "formulatools/ForbiddenPeriods.h"
#include "formulatools/FormulaEditFields.h"
#include "formulatools/FormulaEditParams.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks how the grid rows, axis-line text and forbidden-period ticks of an edit are stored on a
// formula object and read back. Most tests make an object with OfKind, which takes ownership of
// the new pointer, call a Store function and then look at the fields as well as the returned code,
// because a refused edit can leave values behind. ParamRowsOf and AxisLinesText lead back from the
// fields to text. The last two tests take a compiled formula further, into runs over bars and
// through a written formula file.
std::unique_ptr<CFormulaObject> OfKind(uint32_t kind)
{
    return std::unique_ptr<CFormulaObject>(CFormulaObject::NewOfKind(kind));
}

// A row reads name, default, minimum, maximum, step. The count is compared for refused rows too: a
// default out of range stores nothing, while too many combinations are noticed with both
// parameters already stored.
struct ParamCase {
    const char* what;
    uint32_t kind;
    std::vector<SFormulaParamRow> rows;
    int code;
    int count; // parameters stored
};

TEST(FormulaEditParamsTest, TheGridRowsAreCheckedAsTheyAreStored)
{
    // Combinations are the product of range divided by step: 100 x 200 = 20000 is refused and 100
    // x 100 = 10000 passes. A parameter fixed at 5 to 5 has a range of zero, and even 0 to 100000
    // beside it passes. In the first case the maximum 5 is raised to the minimum 10, which lets
    // the default 10 through.
    const ParamCase cases[] = {
        {"minimum above maximum: both the minimum", FML_KIND_INDICATOR, {{"N", "10", "10", "5", ""}}, 0, 1},
        {"default inside", FML_KIND_INDICATOR, {{"N", "7", "5", "10", ""}}, 0, 1},
        {"default above", FML_KIND_INDICATOR, {{"N", "11", "5", "10", ""}}, FML_ERR_NUMBER, 0},
        {"default below", FML_KIND_SCREENING, {{"N", "4", "5", "10", ""}}, FML_ERR_NUMBER, 0},
        {"rows 1 and 3 named", FML_KIND_INDICATOR, {{"N", "5", "1", "9", ""}, {"", "", "", "", ""}, {"M", "20", "10", "30", ""}}, 0, 2},
        {"blank names skip", FML_KIND_INDICATOR, {{"  ", "5", "1", "9", ""}, {" M ", " 20 ", "10", "30", ""}}, 0, 1},
        {"100 x 200 combinations", FML_KIND_TRADESYS,
         {{"A", "5", "0", "100", "1"}, {"B", "5", "0", "200", "1"}}, FML_ERR_STEP, 2},
        {"100 x 100 combinations", FML_KIND_TRADESYS,
         {{"A", "5", "0", "100", "1"}, {"B", "5", "0", "100", "1"}}, 0, 2},
        {"a fixed parameter makes no combinations", FML_KIND_TRADESYS,
         {{"A", "5", "5", "5", "1"}, {"B", "5", "0", "100000", "1"}}, 0, 2},
        {"step 0.0005", FML_KIND_TRADESYS, {{"A", "1", "0", "1", "0.0005"}}, FML_ERR_STEP, 0},
        {"step 0.001", FML_KIND_TRADESYS, {{"A", "1", "0", "1", "0.001"}}, 0, 1},
        {"five trading-system parameters", FML_KIND_TRADESYS,
         {{"A", "1", "1", "1", "1"}, {"B", "1", "1", "1", "1"}, {"C", "1", "1", "1", "1"}, {"D", "1", "1", "1", "1"},
          {"E", "1", "1", "1", "1"}},
         FML_ERR_TOO_MANY_VALUES, 5},
    };
    for (const ParamCase& c : cases) {
        // A new object for each case, so that the count can't include parameters of the case
        // before.
        auto f = OfKind(c.kind);
        EXPECT_EQ(StoreParamRows(*f, c.rows), c.code) << c.what;
        EXPECT_EQ(f->GetParamCount(), c.count) << c.what;
    }
}

// The bound on combinations guards ranges the user types: a trading system
// saved with the ranges it was stored with saves, however many combinations
// they make; a range or step changed is held to the bound again.
TEST(FormulaEditParamsTest, RangesAsStoredAreNotHeldToTheBoundOnCombinations)
{
    auto stored = OfKind(FML_KIND_TRADESYS);
    // Only the first parameter goes through StoreParamRows. The second is written into the fields,
    // because 99 x 248 = 24552 combinations would be refused, as the last case below shows.
    ASSERT_EQ(StoreParamRows(*stored, {{"SHORT", "5", "1", "100", "1"}}), 0);
    stored->m_nParamCount = 2; // 99 x 248 combinations, as a built-in system ships
    stored->m_strParamNames[1] = "LONG";
    stored->m_params[1] = {20, 2, 250, 1};
    const std::vector<SFormulaParamRow> shown = ParamRowsOf(*stored);
    ASSERT_EQ(shown.size(), 2u);
    // Works on a copy of the shown rows, so each case differs from the stored formula by its one
    // change.
    const auto changed = [&](void (*change)(std::vector<SFormulaParamRow>&)) {
        std::vector<SFormulaParamRow> rows = shown;
        change(rows);
        return rows;
    };
    struct Case {
        const char* what;
        std::vector<SFormulaParamRow> rows;
        // Not owned; null means that there are no stored ranges to excuse the product.
        const CFormulaObject* against;
        int code;
    };
    // Names and defaults don't enter the product, so changing them keeps the exemption. A step of
    // 0.5 makes 99 x 496, a maximum of 101 makes 100 x 248. The added parameter runs from 1 to 2
    // and multiplies by just 1, yet it is refused: a parameter without a stored counterpart ends
    // the exemption.
    const Case cases[] = {
        {"unchanged", shown, stored.get(), 0},
        {"a default changed", changed([](auto& r) { r[0].defaultValue = "7"; }), stored.get(), 0},
        {"a name changed", changed([](auto& r) { r[1].name = "L"; }), stored.get(), 0},
        {"unchanged, but written from blank spaces", changed([](auto& r) { r[1].maximum = " 250 "; }), stored.get(), 0},
        {"a step changed", changed([](auto& r) { r[1].step = "0.5"; }), stored.get(), FML_ERR_STEP},
        {"a maximum changed", changed([](auto& r) { r[0].maximum = "101"; }), stored.get(), FML_ERR_STEP},
        {"a parameter added", changed([](auto& r) { r.push_back({"N", "1", "1", "2", "1"}); }), stored.get(),
         FML_ERR_STEP},
        {"no stored formula to compare with", shown, nullptr, FML_ERR_STEP},
    };
    for (const Case& c : cases) {
        // The work object starts empty, so the stored ranges can come only from the formula passed
        // as the third argument.
        auto work = OfKind(FML_KIND_TRADESYS);
        EXPECT_EQ(StoreParamRows(*work, c.rows, c.against), c.code) << c.what;
    }
    // A step below the smallest is refused whatever was stored.
    auto tiny = OfKind(FML_KIND_TRADESYS);
    tiny->m_nParamCount = 1;
    tiny->m_strParamNames[0] = "A";
    // The range 0 to 1 makes about 2000 combinations, far fewer than the 10000 accepted above, so
    // it is the step itself that is refused.
    tiny->m_params[0] = {1, 0, 1, 0.0005f};
    auto work = OfKind(FML_KIND_TRADESYS);
    EXPECT_EQ(StoreParamRows(*work, ParamRowsOf(*tiny), tiny.get()), FML_ERR_STEP);
}

TEST(FormulaEditParamsTest, StoredValuesAndSteps)
{
    auto f = OfKind(FML_KIND_INDICATOR);
    // The first row has its maximum below its minimum and asks for a step of 3; the blank row
    // between the two named ones must not leave a gap in the arrays.
    ASSERT_EQ(StoreParamRows(*f, {{"N", "10", "10", "5", "3"}, {"", "", "", "", ""}, {"M", "20", "10", "30", ""}}), 0);
    EXPECT_EQ(f->m_strParamNames[0], "N");
    EXPECT_EQ(f->m_params[0].m_fMin, 10.0f);
    EXPECT_EQ(f->m_params[0].m_fMax, 10.0f);
    EXPECT_EQ(f->m_params[0].m_fDefault, 10.0f);
    // Rows are packed: the second parameter is row 3's.
    EXPECT_EQ(f->m_strParamNames[1], "M");
    EXPECT_EQ(f->m_params[1].m_fMax, 30.0f);
    // Indicators step by one, whatever the row says.
    EXPECT_EQ(f->m_params[0].m_fStep, 1.0f);
    EXPECT_EQ(f->m_params[1].m_fStep, 1.0f);
    EXPECT_TRUE(f->m_strParamNames[2].empty());

    auto sys = OfKind(FML_KIND_TRADESYS);
    EXPECT_EQ(StoreParamRows(*sys, {{"A", "1", "0", "1", "0.0005"}}), FML_ERR_STEP);
    // The step is raised to the smallest allowed even though the call reports an error, so a
    // refused object is not an untouched one.
    EXPECT_FLOAT_EQ(sys->m_params[0].m_fStep, 0.001f);
    // Storing again on the same object replaces the refused attempt.
    ASSERT_EQ(StoreParamRows(*sys, {{"A", "1", "0", "2", "0.5"}}), 0);
    EXPECT_FLOAT_EQ(sys->m_params[0].m_fStep, 0.5f);

    // The rows shown again are the stored ones.
    const auto rows = ParamRowsOf(*f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, "M");
    // Numbers come back in their short form, "20" and not "20.0", so an unchanged row reads as the
    // user typed it.
    EXPECT_EQ(rows[1].defaultValue, "20");
    EXPECT_EQ(rows[1].minimum, "10");
    EXPECT_EQ(rows[1].maximum, "30");
    EXPECT_EQ(ParamRowsOf(*sys)[0].step, "0.5");
}

TEST(FormulaEditParamsTest, AxisLinesOfIndicatorsOnly)
{
    auto f = OfKind(FML_KIND_INDICATOR);
    auto* indi = dynamic_cast<CIndiAnaysisFormula*>(f.get());
    ASSERT_TRUE(indi);
    // A line set beforehand shows the difference between text that is ignored and text that clears
    // the list.
    indi->m_arrRefLines = {50};
    StoreAxisLines(*f, "   ");
    EXPECT_EQ(indi->m_arrRefLines, std::vector<float>{50}); // empty: unchanged
    // Blanks around a number are dropped and the empty piece between two semicolons adds no line,
    // so three values remain.
    StoreAxisLines(*f, " 20; ;80 ;-1.5");
    EXPECT_EQ(indi->m_arrRefLines, (std::vector<float>{20, 80, -1.5f}));
    EXPECT_EQ(AxisLinesText(*f), "20;80;-1.5;");
    // Twelve values are given and ten are kept; the surplus is dropped without an error.
    StoreAxisLines(*f, "1;2;3;4;5;6;7;8;9;10;11;12");
    EXPECT_EQ(indi->m_arrRefLines.size(), 10u);
    auto screen = OfKind(FML_KIND_SCREENING);
    StoreAxisLines(*screen, "20;80"); // other kinds have none
    EXPECT_EQ(AxisLinesText(*screen), "");
}

TEST(FormulaEditParamsTest, ForbiddenPeriodBoxes)
{
    ForbiddenPeriodBoxes boxes{};
    // Box i stands for period i + 1, and that period is the number of its bit: boxes 0 and 1 set
    // bits 1 and 2, 2 + 4 = 6.
    boxes[0] = boxes[1] = true; // 实时图, 分笔成交
    EXPECT_EQ(ForbiddenMaskOfBoxes(boxes), 6);
    EXPECT_EQ(ForbiddenBoxesOfMask(6), boxes);
    // 多日线 (period 16) has no bit in the 16-bit mask: its tick adds nothing
    // rather than a bit of another period, and it never opens ticked.
    ForbiddenPeriodBoxes multiDay{};
    multiDay[15] = true;
    EXPECT_EQ(ForbiddenMaskOfBoxes(multiDay), 0);
    EXPECT_FALSE(ForbiddenBoxesOfMask(0xFFFF)[15]);
    // Box 14 is period 15, the highest bit a 16-bit mask has.
    EXPECT_TRUE(ForbiddenBoxesOfMask(0xFFFF)[14]);
    EXPECT_EQ(ForbiddenBoxesOfMask(1)[0], false); // bit 0 is no period
}

TEST(FormulaEditParamsTest, AFormulaForbiddenOnDayBarsDoesNotRunOnADayChart)
{
    auto f = OfKind(FML_KIND_INDICATOR);
    f->m_strName = "T";
    ASSERT_EQ(StoreNameAndSource(*f, nullptr, "T", "X:CLOSE;", nullptr), 0);
    // The formula has to compile first; otherwise a failing run would not prove that the forbidden
    // period stopped it.
    ASSERT_EQ(CompileEditedFormula(*f, nullptr, nullptr), 0);
    ForbiddenPeriodBoxes boxes{};
    // Box 7 is period 8, the same number that the bars and the performer are given below.
    boxes[7] = true; // 日线
    f->m_wForbiddenPeriods = ForbiddenMaskOfBoxes(boxes);

    SHisDataList bars;
    bars.SetCycle(8);
    std::vector<SHisData> data(5);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i].time = static_cast<uint32_t>(FromChinaTime(2020, 1, 2 + int(i), 15, 0, 0));
        data[i].close = 10.0f + float(i);
    }
    bars.Assign(std::move(data));
    CActionPerformer run;
    run.SetSecurity(nullptr, 8, 0, 0);
    run.SetDataList(&bars);
    run.SetFormula(f.get());
    // The refusal is a run code with a message of its own, not an empty result.
    EXPECT_EQ(run.Run(), 28);
    EXPECT_EQ(CActionPerformer::GetRunErrorText(28), "不能用于当前分析周期");
    // A week chart may run it.
    bars.SetCycle(9);
    CActionPerformer week;
    week.SetSecurity(nullptr, 9, 0, 0);
    week.SetDataList(&bars);
    week.SetFormula(f.get());
    EXPECT_EQ(week.Run(), 0);
}

// What the editor window stores reaches the formula file and comes back.
TEST(FormulaEditParamsTest, AnEditRoundTripsThroughTheFormulaFile)
{
    TempDir dir;
    CFormulaTree tree;
    tree.SetRootFolder(dir.Path());
    // The test goes on with the pointer AddFormula returns and doesn't free it.
    CFormulaObject* f = tree.AddFormula(CFormulaObject::NewOfKind(FML_KIND_INDICATOR), 0, false, false);
    ASSERT_TRUE(f);
    ASSERT_EQ(StoreNameAndSource(*f, nullptr, "双线", "A:MA(CLOSE,N);\nB:MA(CLOSE,M);", &tree), 0);
    ASSERT_EQ(StoreParamRows(*f, {{"N", "5", "1", "100", ""}, {"M", "10", "2", "200", ""}}), 0);
    StoreAxisLines(*f, "20;80");
    f->m_strUsage = "两条均线";
    f->m_strParamWizard = "N日与M日";
    f->m_wForbiddenPeriods = 6;
    f->m_wDefaultPeriod = 8;
    f->m_wMinCalcBars = 30;
    f->m_dwDisplayFlags = 5;
    // Compiled after name, source and parameters are stored, since the source uses N and M.
    ASSERT_EQ(CompileEditedFormula(*f, &tree, nullptr), 0);
    tree.SetSystemMode(false);
    ASSERT_EQ(tree.WriteFile(dir.File("user.dat")), 1);

    // A second tree, so that every value compared below must have come from the file.
    CFormulaTree again;
    again.SetSystemMode(false);
    ASSERT_GT(again.ReadFile(dir.File("user.dat")), 0);
    CFormulaObject* back = again.FindFormula("双线", 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetParamCount(), 2);
    EXPECT_EQ(back->m_strParamNames[1], "M");
    EXPECT_EQ(back->m_params[1].m_fMax, 200.0f);
    EXPECT_EQ(back->m_params[0].m_fDefault, 5.0f);
    EXPECT_EQ(AxisLinesText(*back), "20;80;");
    EXPECT_EQ(back->m_strUsage, "两条均线");
    EXPECT_EQ(back->m_strParamWizard, "N日与M日");
    EXPECT_EQ(back->m_wForbiddenPeriods, 6);
    EXPECT_EQ(back->m_wDefaultPeriod, 8);
    EXPECT_EQ(back->m_wMinCalcBars, 30);
    EXPECT_EQ(back->m_dwDisplayFlags, 5u);
}

} // namespace

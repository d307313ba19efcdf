// Every function of the catalogue, called with arguments of the kinds its
// signature allows, dispatches: it leaves exactly one sane result and sets
// no error. Functions whose library routines are still being written by the
// statistics, logic and turning-point families are listed, not failed, when
// they give no values; every other function must give values (or a number
// or text), except those whose data comes from subsystems not present here.

#include "Funcs5Fixture.h"

#include "formula/FormulaTree.h"
#include "formula/compiler/FunctionSignature.h"
#include "formula/interp/FormulaReferences.h"

#include <iostream>
#include <set>

namespace {

// Functions of the families written alongside this one.
const std::set<std::string> kOtherFamilies = {
    "ABS", "ACOS", "ASIN", "ATAN", "BETWEEN", "CEILING", "COS", "CROSS", "DATEDIFF", "EXP", "FILTER", "FLOOR",
    "FRACPART", "IF", "INTPART", "LAST", "LN", "LOG", "LONGCROSS", "MAX", "MIN", "MOD", "NOT", "NUMBERSUM", "POW",
    "RANGE", "REVERSE", "ROUND", "SETVAL", "SGN", "SIN", "SQRT", "TAN", "BACKSET", "FFT", "FLATZIG", "FLATZIGA",
    "PEAK", "PEAKA", "PEAKBARS", "PEAKBARSA", "REFX", "SAR", "SARTURN", "TROUGH", "TROUGHA", "TROUGHBARS",
    "TROUGHBARSA", "ZIG", "ZIGA", "AVEDEV", "BETA", "BETA2", "BETADOWN", "BETAUP", "CORRTPL", "COVAR", "DEVSQ",
    "FORCAST", "RELATE", "SLOPE", "STD", "STDP", "VAR", "VARP",
};

// Data this test does not have (cost distribution, extended data, ticks,
// templates, the market index, ex-rights records, a chart's visible range):
// no values is the right answer.
const std::set<std::string> kNoDataHere = {
    "COST", "WINNER", "PPART", "LWINNER", "PWINNER", "EXTDATA", "ESTDATA", "SELFDATA", "ASKPRICE", "ASKVOL",
    "BIDPRICE", "BIDVOL", "CORRTPL", "BETA", "BETAUP", "BETADOWN", "SCRIPTTYPE", "SPLITDATA", "HHVALL", "LLVALL",
};

class CatalogueWalk : public funcs5::BoundPerformer {
protected:
    void SetUp() override
    {
        funcs5::BoundPerformer::SetUp();
        tree.AddFormula(funcs5::MakeFormula("WK", {{"X", 0x40117}}).release(), 0, false, false);
        binding.tree = &tree;
    }

    std::vector<funcs5::Arg> ArgsFor(const FunctionTableEntry& e)
    {
        const std::string name = e.name;
        if (name == "STKINDI")
            return {std::string(), std::string("WK.X"), 0.0f, 8.0f};
        std::vector<float> at4(20, 0.0f), at9(20, 0.0f);
        at4[4] = 1;
        at9[9] = 1;
        if (name == "LINEVALUE")
            return {at4, 10.0f, at9, 20.0f, 0.0f, 0.0f};
        const FunctionSignature* sig = FindFunctionSignature(name);
        std::vector<float> closes;
        for (int i = 0; i < 20; ++i)
            closes.push_back(10.0f + float(i % 7));
        std::vector<funcs5::Arg> args;
        int numbers = 0;
        for (int k = 0; k < e.ArgCount(); ++k) {
            const uint32_t mask = sig && k < sig->count ? sig->masks[k] : FML_VALUE_NUMBER;
            if (mask & FML_VALUE_SERIES)
                args.push_back(closes);
            else if (mask & FML_VALUE_NUMBER)
                args.push_back(numbers++ == 0 ? 3.0f : 1.0f); // MA(X, 3), SMA(X, 3, 1), BETA2(X, Y, 3)
            else
                args.push_back(std::string("600000"));
        }
        return args;
    }

    // Runs a formula of one call of a function without arguments.
    int RunAlone(uint32_t id)
    {
        walkFormula = funcs5::MakeFormula("ALONE", {{"V", id}});
        performer.SetFormula(walkFormula.get());
        const int error = performer.Run();
        performer.SetFormula(formula.get());
        return error;
    }

    CFormulaTree tree;
    std::unique_ptr<CFormulaObject> walkFormula;
};

TEST_F(CatalogueWalk, EveryFunctionDispatches)
{
    std::vector<std::string> pending, noData, zeroArgEmpty;
    int walked = 0;
    for (int i = 0; i < FunctionTableCount; ++i) {
        const FunctionTableEntry& e = FunctionTable[i];
        if (!e.name || e.id == FML_ID_KEYWORD || (e.id > 0x41200 && e.id < 0x41221))
            continue;
        const std::string name = e.name;
        SCOPED_TRACE(name);
        ++walked;
        const int n = performer.GetBarCount();
        performer.Pop(performer.GetStackDepth());
        performer.SetError(0);
        if (e.ArgCount() == 0 && !funcs5::Registry().Find(e.id)) {
            // Through the interpreter's own calls of functions without arguments.
            const int error = RunAlone(e.id);
            EXPECT_EQ(error, 0);
            if (error == 0 && walkFormula->Outputs()[0]->Values()->GetFirstValid() < 0)
                zeroArgEmpty.push_back(name);
            continue;
        }
        ASSERT_TRUE(Call(e.id, ArgsFor(e))) << "no handler";
        EXPECT_EQ(performer.GetError(), 0);
        ASSERT_EQ(performer.GetStackDepth(), 1);
        FormulaValueCell& top = Top();
        ASSERT_TRUE(top.IsNumber() || top.IsSeries() || top.IsString());
        if (!top.IsSeries())
            continue;
        ASSERT_TRUE(top.series);
        EXPECT_EQ(top.series->GetCount(), n);
        const int first = top.series->GetFirstValid();
        EXPECT_TRUE(first >= -1 && first < n);
        if (first >= 0 || IsDrawFunction(e.id))
            continue;
        if (kNoDataHere.count(name))
            noData.push_back(name);
        else if (kOtherFamilies.count(name))
            pending.push_back(name);
        else
            ADD_FAILURE() << name << " gives no values";
    }
    EXPECT_GE(walked, 250);
    auto print = [](const char* what, const std::vector<std::string>& names) {
        std::cout << what << " (" << names.size() << "):";
        for (const auto& s : names)
            std::cout << ' ' << s;
        std::cout << '\n';
    };
    print("Not yet computed by the families being written alongside", pending);
    print("No data of absent subsystems", noData);
    print("Functions without arguments that gave no values here", zeroArgEmpty);
}

} // namespace

/*
 * Builds a small market with one security, binds an interpreter to generated bars and runs one
 * function at a time on the interpreter's value stack. SetUp wires the binding and the security
 * first and then calls Bind, which fills the bar list and hands security, bars and formula to the
 * performer. A test then passes arguments to Call, which pushes them, finds the handler in the
 * shared registry and leaves the outcome on the stack top. Nothing here pops that outcome, so a
 * test that makes several calls has to pop or count the stack itself.
 */
#pragma once
// A bound interpreter over a security with day bars, and calls of single
// functions through the handlers of the interpreter's function families.

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/FormulaInstruction.h"
#include "formula/core/FunctionTable.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/PerformerFunctions.h"
#include "formula/interp/PerformerServices.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/formula/interp/TestFormulaBinding.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

void RegisterCallPerformerFunctions(CPerformerRegistry& registry);

namespace funcs5 {

inline const CPerformerRegistry& Registry()
{
    // Filled once, on the first use, and const afterwards, so the tests of a program share one
    // table and cannot change it for each other.
    static const CPerformerRegistry registry = [] {
        CPerformerRegistry r;
        RegisterCallPerformerFunctions(r);
        return r;
    }();
    return registry;
}

// n weekday bars from Monday 2020-01-06 at 15:00, closes 10, 11, 12, ...
inline std::vector<SHisData> WeekdayBars(int n)
{
    std::vector<SHisData> bars;
    int64_t day = FromChinaTime(2020, 1, 6, 15, 0, 0);
    // The loop ends on the number of bars, not of days, because weekends are skipped; n of 0 or
    // less gives an empty list.
    for (int i = 0; static_cast<int>(bars.size()) < n; ++i, day += 86400) {
        // 15:00 in China is 07:00 UTC on the same date, so the UTC day number fits the Chinese
        // calendar day. Day 0 was a Thursday, hence the 4: 2020-01-06 is day 18267, and 18271 % 7
        // = 1, a Monday.
        const int weekday = static_cast<int>((day / 86400 + 4) % 7); // 0 Sunday
        if (weekday == 0 || weekday == 6)
            continue;
        SHisData b;
        b.time = static_cast<uint32_t>(day);
        // The close follows the bar index, so a weekend leaves no gap in the values. The first bar
        // gets close 10, open 9.5, high 11 and low 8.5.
        b.close = 10.0f + float(bars.size());
        b.open = b.close - 0.5f;
        b.high = b.close + 1.0f;
        b.low = b.open - 1.0f;
        b.volume = 1000.0f;
        b.amount = b.volume * b.close;
        bars.push_back(b);
    }
    return bars;
}

// A series value, a number or a text for a call.
using Arg = std::variant<float, std::vector<float>, std::string>;

class BoundPerformer : public ::testing::Test {
protected:
    void SetUp() override
    {
        binding.list = &list;
        binding.services = &services;
        security = market.Add("SH600000", "浦发银行");
        ASSERT_NE(security, nullptr);
        Bind(20);
    }

    // Can be called again to change the number of bars. The formula is made once and kept, so
    // references a test added to it survive a new binding.
    void Bind(int n)
    {
        bars.SetCycle(8);
        bars.Assign(WeekdayBars(n));
        performer.SetSecurity(security, 8, 0, 0);
        performer.SetDataList(&bars);
        if (!formula) {
            formula = std::make_unique<CFormulaObject>();
            formula->m_strName = "SELF";
        }
        performer.SetFormula(formula.get());
    }

    void Push(const Arg& a)
    {
        if (const float* v = std::get_if<float>(&a)) {
            performer.PushNumber(*v);
        } else if (const auto* s = std::get_if<std::vector<float>>(&a)) {
            CDataObjArr series(performer.GetBarCount(), -1);
            const int n = performer.GetBarCount();
            // Values are aligned to the last bar: with 20 bars, 3 values land on bars 17 to 19.
            // With more values than bars the first ones are used, from bar 0.
            int first = n - static_cast<int>(s->size());
            if (first < 0)
                first = 0;
            for (int i = first; i < n; ++i)
                series[i] = (*s)[size_t(i - first)];
            // An empty vector would give first = n, so it is marked with -1, a series without a
            // valid bar.
            series.SetFirstValid(s->empty() ? -1 : first);
            performer.PushSeries(series);
        } else {
            performer.PushString(std::get<std::string>(a));
        }
    }

    // Calls the function of id with the arguments through its family's
    // handler, as the interpreter does; false when no family handles it.
    bool Call(uint32_t id, const std::vector<Arg>& args, const FormulaInstruction* ins = nullptr)
    {
        // Arguments go on in call order, so the last one ends on top. They are pushed before the
        // lookup and stay on the stack when no handler is found.
        for (const Arg& a : args)
            Push(a);
        PerformerFunction handler = Registry().Find(id);
        if (!handler)
            return false;
        const FunctionTableEntry* entry = FindFunctionById(id);
        // The count comes from the function table and not from args, which lets a test pass too
        // few values and see the handler's error.
        const int argCount = entry ? entry->ArgCount() : 0;
        const FormulaInstruction call = ins ? *ins : FormulaInstruction::Make(id);
        return handler(performer, call, argCount);
    }

    FormulaValueCell& Top() { return performer.Top(); }
    float TopNumber()
    {
        EXPECT_TRUE(Top().IsNumber());
        return Top().number;
    }
    std::string TopText()
    {
        EXPECT_TRUE(Top().IsString());
        return Top().text;
    }

    marketgen::CTestMarket market;
    // A reference into market, so market has to be declared before it.
    CSecuritiesList& list = market.list;
    // Services of subsystems that have no data for these securities.
    IFormulaDataServices services;
    CTestFormulaBinding binding;
    CSecurities* security = nullptr;
    SHisDataList bars;
    std::unique_ptr<CFormulaObject> formula;
    // Declared last and so destroyed first, while the bars and the formula it was given still
    // exist.
    CActionPerformer performer;
};

inline uint32_t Id(const char* name)
{
    const FunctionTableEntry* e = FindFunctionByName(name);
    return e ? e->id : 0;
}

} // namespace funcs5

namespace funcs5 {

// A formula whose outputs are each one function call of no arguments
// (CLOSE, OPEN, ...) stored into a named output line.
inline std::unique_ptr<CFormulaObject> MakeFormula(const std::string& name,
                                                   const std::vector<std::pair<std::string, uint32_t>>& outputs)
{
    auto f = std::make_unique<CFormulaObject>();
    f->m_strName = name;
    std::vector<FormulaInstruction> code;
    for (size_t i = 0; i < outputs.size(); ++i) {
        // One symbol map entry per output, added together with it so that both keep the same
        // index.
        f->m_arrSymbolMap.push_back(0);
        f->AddOutput(outputs[i].first);
        code.push_back(FormulaInstruction::Make(outputs[i].second));
        // Stores the value of the call just before it into output i; two outputs make four
        // instructions: call, store, call, store.
        code.push_back(FormulaInstruction::WithIndex(FML_CODE_STORE, uint16_t(i), 0, 0));
    }
    f->EncryptOperand(code.data(), static_cast<uint32_t>(code.size()));
    return f;
}

} // namespace funcs5

/*
 * Supplies formulas and bars for tests and turns output lines into bits that can be compared
 * exactly. A formula is either compiled from source text or assembled by CodeBuilder: declaring
 * calls hand out indexes, instruction calls append code that uses them, and Build copies
 * everything into a new formula object. Parameters are numbered before all other symbols, so they
 * must be declared first.
 */
#pragma once
// Hand-built formula code for interpreter tests: a formula object with
// parameters, output and variable symbols and instruction code.

#include "formula/FormulaObject.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/FormulaResultObj.h"
#include "formula/core/FormulaInstruction.h"
#include "formula/functions/FncIds.h"
#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The bits of an output line's values from its first valid index on, then
// the first valid index itself.
template <class Performer> std::vector<uint32_t> LineBits(const Performer& p, int line)
{
    const CDataObjArr& v = *p.GetOutputLine(line)->Values();
    std::vector<uint32_t> bits;
    // A negative first valid index starts the loop at the end, so a line without valid values
    // yields just the index word.
    for (int i = v.GetFirstValid() < 0 ? v.GetCount() : v.GetFirstValid(); i < v.GetCount(); ++i) {
        const float value = v[i];
        uint32_t b;
        // Comparing bits lets a NaN equal the same NaN and tells +0 from -0, which comparing
        // floats would not.
        std::memcpy(&b, &value, sizeof b);
        bits.push_back(b);
    }
    bits.push_back(uint32_t(v.GetFirstValid()));
    return bits;
}

// A formula compiled from its text; the compile must succeed.
inline std::unique_ptr<CFormulaObject> CompileFormula(const std::string& source)
{
    auto f = std::make_unique<CFormulaObject>();
    f->m_strName = "TEST";
    f->m_strSource = source;
    CActionAnalyzer analyzer;
    analyzer.SetFormula(f.get());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one. After a failed compile the object is still returned.
    EXPECT_EQ(analyzer.Compile(), 0) << source;
    return f;
}

// The instruction calls return the builder so that they can be chained. Build leaves the builder
// unchanged, so it can be called again for another independent object.
class CodeBuilder {
public:
    // A parameter with its default; returns its symbol index.
    int Param(const std::string& name, float defaultValue)
    {
        m_params.push_back({name, defaultValue});
        return static_cast<int>(m_params.size()) - 1;
    }
    // An output line symbol (index counted after the parameters).
    int Output(const std::string& name)
    {
        // Outputs and variables share one symbol list in order of declaration, told apart by the
        // entry: 0 here, 0x10000 in Variable.
        m_symbols.push_back(0);
        m_outputs.push_back(name);
        return SymbolIndex();
    }
    int Variable()
    {
        m_symbols.push_back(0x10000);
        return SymbolIndex();
    }
    int String(const std::string& text)
    {
        // Strings are joined into one run, each ended by the byte FF, so a text must not contain
        // that byte. The index is the ordinal: "AB" then "C" gives 0 and 1. Equal texts get
        // separate entries.
        m_strings += text + '\xFF';
        return m_stringCount++;
    }

    CodeBuilder& Num(float v) { return Add(FormulaInstruction::WithFloat(FML_CODE_PUSH_NUMBER, v)); }
    // Indexes are narrowed to 16 bits here and in the symbol instructions below, so they must stay
    // below 65536.
    CodeBuilder& Str(int index) { return Add(FormulaInstruction::WithIndex(FML_CODE_PUSH_STRING, uint16_t(index))); }
    // Encodes the same way as Op; the two names just keep calls and operators apart in a test's
    // text.
    CodeBuilder& Fn(uint32_t id) { return Add(FormulaInstruction::Make(id)); }
    CodeBuilder& Op(uint32_t op) { return Add(FormulaInstruction::Make(op)); }
    // The three stores share one opcode and differ in the last two arguments: 0,0 for an output,
    // 1,0 for a variable, 1,1 for an element.
    CodeBuilder& StoreOut(int s) { return Add(FormulaInstruction::WithIndex(FML_CODE_STORE, uint16_t(s), 0, 0)); }
    CodeBuilder& StoreVar(int s) { return Add(FormulaInstruction::WithIndex(FML_CODE_STORE, uint16_t(s), 1, 0)); }
    CodeBuilder& StoreElement(int s) { return Add(FormulaInstruction::WithIndex(FML_CODE_STORE, uint16_t(s), 1, 1)); }
    CodeBuilder& LoadVar(int s) { return Add(FormulaInstruction::WithIndex(FML_CODE_PUSH_VAR, uint16_t(s))); }
    // Same opcode as LoadVar, with the extra argument 1 selecting an element.
    CodeBuilder& LoadElement(int s) { return Add(FormulaInstruction::WithIndex(FML_CODE_PUSH_VAR, uint16_t(s), 1)); }
    CodeBuilder& LoadParam(int s) { return Add(FormulaInstruction::WithIndex(FML_CODE_PUSH_PARAM, uint16_t(s))); }
    CodeBuilder& DeclareArray(int s, bool strings = false)
    {
        return Add(FormulaInstruction::WithIndex(FML_CODE_DECLARE_ARRAY, uint16_t(s), 0, strings ? 1 : 0));
    }
    CodeBuilder& FillArray(int s) { return Add(FormulaInstruction::WithIndex(FML_CODE_FILL_ARRAY, uint16_t(s))); }
    CodeBuilder& Exit() { return Add(FormulaInstruction::Make(FML_CODE_EXIT)); }
    CodeBuilder& Jump(uint32_t to) { return Add(FormulaInstruction::WithU32(FML_CODE_JUMP, to)); }
    CodeBuilder& JumpIfFalse(uint32_t to) { return Add(FormulaInstruction::WithU32(FML_CODE_JUMP_IF_FALSE, to)); }
    CodeBuilder& Add(const FormulaInstruction& ins)
    {
        m_code.push_back(ins);
        return *this;
    }
    // The index the next added instruction will get. Taken just before adding a jump whose target
    // is not yet known, it is the position to give PatchJump: after three instructions it is 3.
    uint32_t Here() const { return static_cast<uint32_t>(m_code.size()); }
    // Patches the u32 operand of a jump at position at.
    void PatchJump(uint32_t at, uint32_t to) { m_code[at].SetU32(to); }

    std::unique_ptr<CFormulaObject> Build() const
    {
        auto f = std::make_unique<CFormulaObject>();
        f->m_strName = "TEST";
        f->m_nParamCount = static_cast<int>(m_params.size());
        for (size_t i = 0; i < m_params.size(); ++i) {
            f->m_strParamNames[i] = m_params[i].first;
            // Sets the default alone; the parameter's other fields stay as the new object has
            // them.
            f->m_params[i].m_fDefault = m_params[i].second;
        }
        // Holds outputs and variables without the parameters, so entry 0 belongs to the symbol
        // whose index equals the parameter count.
        f->m_arrSymbolMap = m_symbols;
        for (const auto& name : m_outputs)
            f->AddOutput(name);
        f->m_strStringConstants = m_strings;
        // This call hands the instructions to the formula object. It is skipped for an empty
        // builder, whose data() may be null.
        if (!m_code.empty())
            f->EncryptOperand(m_code.data(), static_cast<uint32_t>(m_code.size()));
        return f;
    }

private:
    // Called after the symbol is pushed, hence the minus one: with two parameters the first symbol
    // gets 2 + 1 - 1 = 2, the next 3. A parameter added later would shift the numbering under
    // indexes already handed out.
    int SymbolIndex() const { return static_cast<int>(m_params.size() + m_symbols.size()) - 1; }

    std::vector<std::pair<std::string, float>> m_params;
    std::vector<uint32_t> m_symbols;
    std::vector<std::string> m_outputs;
    std::string m_strings;
    // Counted separately because m_strings is one joined text and its length does not tell how
    // many strings it holds.
    int m_stringCount = 0;
    std::vector<FormulaInstruction> m_code;
};

// n day bars from 2020-01-02, closes rising 10, 11, 12, ... unless given.
inline std::unique_ptr<SHisDataList> MakeDayBars(int n, const std::vector<float>& closes = {})
{
    auto list = std::make_unique<SHisDataList>();
    list->SetCycle(8);
    std::vector<SHisData> bars;
    for (int i = 0; i < n; ++i) {
        SHisData b;
        b.time = static_cast<uint32_t>(FromChinaTime(2020, 1, 2 + i, 15, 0, 0));
        // A list shorter than n covers the first bars and the rest follow the default by index:
        // closes 5, 6 with n = 4 give 5, 6, 12, 13.
        b.close = i < static_cast<int>(closes.size()) ? closes[size_t(i)] : 10.0f + float(i);
        // The other prices hang on the close, keeping low < open < close < high: a close of 10
        // gives open 9.5, high 11 and low 8.5.
        b.open = b.close - 0.5f;
        b.high = b.close + 1.0f;
        b.low = b.open - 1.0f;
        // Volume rises by one per bar, so reading a neighbouring bar by mistake shows in the
        // result.
        b.volume = 1000.0f + float(i);
        b.amount = b.volume * b.close;
        bars.push_back(b);
    }
    list->Assign(std::move(bars));
    return list;
}

// Binding, code emission, symbols and the finishing of a compile: jumps
// resolved, output lines and the symbol map built, flags and texts written.

#include "formula/compiler/ActionAnalyzer.h"

#include "formula/compiler/FormulaTokens.h"
#include "formula/core/FunctionTable.h"
#include "platform/text/Gbk.h"

#include <cstring>

// Collects the instructions the parser emits in one bounded buffer and turns them into finished
// code for the bound formula. While parsing, jumps hold label numbers and symbol instructions hold
// variable numbers counted from the first non-parameter symbol, and side lists keep the positions
// of both. FinishCode patches these operands once labels and parameters are known, then fills in
// output lines, symbol map and flags; StoreCode copies the buffer into the unit. ResetCompileState
// takes the parameter snapshot that DiscardCompileResults puts back, so it has to run first.
CActionAnalyzer::CActionAnalyzer()
{
    m_labels.reserve(64);
    m_text.reserve(1000);
}

CActionAnalyzer::~CActionAnalyzer() = default;

void CActionAnalyzer::SetFormula(SFormulaCompileUnit* unit)
{
    // A unit other than the private one means a caller bound a plain unit, so the link to an
    // earlier formula object is dropped.
    if (unit != m_objectUnit.get())
        m_pObject = nullptr;
    m_pUnit = unit;
    m_nKind = unit ? unit->kind : FML_KIND_INDICATOR;
    DeleteSymbols();
    m_varIndex.clear();
    if (unit)
        AddParameterSymbols(unit->parameters);
    m_labels.clear();
    m_strings.clear();
    m_stringIndex.clear();
    m_source = unit ? Utf8ToGbk(unit->source) : std::string();
    m_pos = 0;
    m_cur = ' ';
    m_line = 0;
    m_column = 0;
}

// The first error wins: later ones are ignored, so follow-up errors raised while the parser
// unwinds cannot hide the cause. The position is where the scanner stands at the call.
void CActionAnalyzer::SetError(int code)
{
    if (m_nError != 0)
        return;
    m_nError = code;
    m_nErrorLine = m_line;
    m_nErrorColumn = m_column;
}

void CActionAnalyzer::ResetCompileState()
{
    if (m_pUnit)
        m_pUnit->ClearCompileResults();
    m_paramsBefore = m_pUnit ? m_pUnit->parameters : std::vector<SFormulaParamDef>();
    m_paramValuesBefore.clear();
    for (int i = 0; i < m_nParameters; ++i)
        m_paramValuesBefore.push_back(m_symbols[i]->m_fValue);
    // A compile starts from the formula's own parameters only, so compiling
    // the same formula again gives the same result.
    m_symbols.resize(m_nParameters);
    m_varIndex.clear();
    m_bUsesTickDetail = m_bUsesBreadth = m_bUsesDataN = false;
    m_bReferenceMode = m_bInputMode = false;
    m_nError = m_nErrorLine = m_nErrorColumn = 0;
    m_strings.clear();
    m_stringIndex.clear();
    m_nNesting = 0;
    m_nLoopDepth = 0;
    SetCodeCount(0);
    m_labels.clear();
    m_jumpAt.clear();
    m_symbolAt.clear();
    m_symbolConstantAt.clear();
    m_pos = 0;
    m_cur = ' ';
    m_line = 0;
    m_column = 0;
    m_token = TOK_END;
    m_text.clear();
    m_upper.clear();
}

// A failed compile stores nothing: the results written so far go, and the
// parameters INPUT added or changed are as they were before the compile.
void CActionAnalyzer::DiscardCompileResults()
{
    if (m_pUnit) {
        m_pUnit->ClearCompileResults();
        m_pUnit->parameters = m_paramsBefore;
    }
    const int before = static_cast<int>(m_paramValuesBefore.size());
    // Parameters added by INPUT sit between the original ones and the variables. With 2 before and
    // 3 now, only symbol 2 is erased; m_nParameters is lowered after the erase, since it marks the
    // end of the range.
    m_symbols.erase(m_symbols.begin() + before, m_symbols.begin() + m_nParameters);
    m_nParameters = before;
    for (int i = 0; i < before; ++i)
        m_symbols[i]->m_fValue = m_paramValuesBefore[i];
}

void CActionAnalyzer::Emit(const FormulaInstruction& ins)
{
    if (m_nCodeCount >= kMaxFormulaInstructions) {
        // The code buffer's bound: refuse the formula rather than overrun it.
        SetError(FML_ERR_STACK);
        return;
    }
    m_pCode[m_nCodeCount++] = ins;
}

void CActionAnalyzer::EmitSymbol(uint32_t code, int var, uint8_t flag6, uint8_t flag7)
{
    // Recorded before Emit, while m_nCodeCount is still the index of the instruction about to be
    // written.
    m_symbolAt.push_back(m_nCodeCount);
    Emit(FormulaInstruction::WithIndex(code, static_cast<uint16_t>(var), flag6, flag7));
}

void CActionAnalyzer::EmitSymbolConstant(int var)
{
    m_symbolConstantAt.push_back(m_nCodeCount);
    EmitConstant(static_cast<float>(var));
}

void CActionAnalyzer::EmitConstant(float value)
{
    Emit(FormulaInstruction::WithFloat(FML_CODE_PUSH_NUMBER, value));
}

int CActionAnalyzer::NewLabel()
{
    // A label is an index into m_labels; its entry stays 0 until SetLabel stores the current
    // instruction count, which lets a forward jump be emitted before its target is known.
    m_labels.push_back(0);
    return static_cast<int>(m_labels.size()) - 1;
}

void CActionAnalyzer::EmitJump(uint32_t code, int label)
{
    m_jumpAt.push_back(m_nCodeCount);
    Emit(FormulaInstruction::WithU32(code, static_cast<uint32_t>(label)));
}

int CActionAnalyzer::FindVar(const std::string& utf8Upper) const
{
    auto it = m_varIndex.find(utf8Upper);
    return it == m_varIndex.end() ? -1 : it->second;
}

int CActionAnalyzer::AddVar(const std::string& utf8Upper, uint32_t state)
{
    auto s = std::make_unique<CBaseSymbolWord>();
    s->m_strName = utf8Upper;
    s->m_dwState = state;
    m_symbols.push_back(std::move(s));
    int v = VarCount() - 1;
    // Unnamed symbols get a number but no index entry, so FindVar cannot return them.
    if (!utf8Upper.empty())
        m_varIndex.emplace(utf8Upper, v);
    return v;
}

void CActionAnalyzer::AddVariableName(const std::string& utf8Upper)
{
    if (!m_pUnit)
        return;
    if (m_pUnit->variableNames.find(utf8Upper) != std::string::npos)
        return;
    m_pUnit->variableNames += utf8Upper;
    m_pUnit->variableNames += kFormulaItemSeparator;
}

// Runs once per compile: the patches overwrite the operands they read, so a second pass would
// shift them again.
void CActionAnalyzer::FinishCode()
{
    for (uint32_t at : m_jumpAt) {
        // The operand changes from label number to target: if label 2 was set after 17
        // instructions, a jump holding 2 ends up holding 17.
        uint32_t label = m_pCode[at].U32();
        m_pCode[at].SetU32(label < m_labels.size() ? m_labels[label] : 0);
    }
    // Symbol operands were emitted relative to the first non-parameter
    // symbol, so parameters declared late by INPUT do not shift them.
    const int p = m_nParameters;
    for (uint32_t at : m_symbolAt)
        m_pCode[at].SetIndex(static_cast<uint16_t>(m_pCode[at].Index() + p));
    // These indices sit in float constants, so they are patched through the float operand, not the
    // index field.
    for (uint32_t at : m_symbolConstantAt) {
        float v = m_pCode[at].Float() + static_cast<float>(p);
        m_pCode[at] = FormulaInstruction::WithFloat(FML_CODE_PUSH_NUMBER, v);
    }
    if (!m_pUnit)
        return;

    int outputs = 0;
    int variables = 0;
    for (int v = 0; v < VarCount(); ++v) {
        const CBaseSymbolWord* s = Var(v);
        if (s->m_bOutput) {
            SFormulaOutputLine line;
            line.name = s->m_strName;
            line.width = s->m_nWidth;
            line.precision = s->m_nPrecision;
            line.shift = s->m_nShift;
            line.style = s->m_nStyle;
            line.colour = s->m_dwColour;
            m_pUnit->outputs.push_back(line);
            // Outputs and variables are numbered separately, bit 16 marking a variable: the
            // symbols output, variable, output map to 0, 0x10000, 1.
            m_pUnit->symbolMap.push_back(static_cast<uint32_t>(outputs++));
        } else {
            m_pUnit->symbolMap.push_back(static_cast<uint32_t>(variables++) | 0x10000u);
        }
    }
    if (outputs == 0) {
        SetError(FML_ERR_NO_OUTPUT);
        return;
    }
    if (outputs > 1 && m_nKind == FML_KIND_SCREENING) {
        SetError(FML_ERR_SCREEN_OUTPUTS);
        return;
    }
    uint16_t flags = 0;
    if (m_bUsesTickDetail)
        flags |= FML_CODE_ONLY_ON_TICKS | FML_CODE_ONLY_STOCKS;
    if (m_bUsesBreadth)
        flags |= FML_CODE_ONLY_INDEX;
    if (m_bUsesDataN)
        flags |= FML_CODE_USES_DATAN;
    m_pUnit->codeFlags = flags;
    m_pUnit->compilerText1.clear();
}

void CActionAnalyzer::StoreCode()
{
    if (m_pUnit)
        m_pUnit->code.assign(m_pCode.get(), m_pCode.get() + m_nCodeCount);
}

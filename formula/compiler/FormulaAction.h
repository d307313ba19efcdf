#pragma once
// The base of the formula compiler and the interpreter: the code buffer and
// instruction count, the first error with its position, the bound formula's
// kind and the symbol records (parameters first).

#include "formula/compiler/FormulaCompileUnit.h"
#include "formula/compiler/FormulaErrorCode.h"
#include "formula/core/FormulaInstruction.h"
#include "formula/core/SymbolWord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CFormulaAction {
public:
    CFormulaAction();
    virtual ~CFormulaAction();
    CFormulaAction(const CFormulaAction&) = delete;
    CFormulaAction& operator=(const CFormulaAction&) = delete;

    // The action: compile or run. The base does nothing.
    virtual int Action() { return -1; }

    // The message of an error code 0..75 (string 62000 + code); empty for
    // any other code and for codes without a text.
    static std::string GetErrorText(int code);

    int GetErrorCode() const { return m_nError; }
    int GetErrorLine() const { return m_nErrorLine; }
    int GetErrorColumn() const { return m_nErrorColumn; }

    const FormulaInstruction* GetCode() const { return m_pCode.get(); }
    uint32_t GetCodeCount() const { return m_nCodeCount; }
    // Count 0 and the whole buffer zeroed (only the instructions written
    // since the last clear are, the rest still being zero).
    void ClearCode();

    // Symbols. Modes of FindSymbol: 2 among the parameters, 1 among the
    // others (the first `limit` of them when limit >= 1), 0 all.
    int AddSymbol(std::string_view name, uint32_t state);
    int FindSymbol(std::string_view name, int mode, int limit = 0) const;
    // Symbol i; creates empty symbols up to i when the list is shorter.
    CBaseSymbolWord* GetSymbol(int i);
    int GetSymbolCount() const { return static_cast<int>(m_symbols.size()); }
    int GetParameterCount() const { return m_nParameters; }
    void DeleteSymbols();
    // One parameter symbol per parameter of the definitions (state 2,
    // number, value = the default).
    void AddParameterSymbols(const std::vector<SFormulaParamDef>& parameters);

protected:
    // A new instruction count for the buffer, keeping the mark of how far
    // it was written.
    void SetCodeCount(uint32_t count);

    std::unique_ptr<FormulaInstruction[]> m_pCode;
    uint32_t m_nCodeCount = 0;
    // Instructions before this (or before the count, whichever is further)
    // may be non-zero.
    uint32_t m_nCodeWritten = 0;
    int m_nError = 0;
    int m_nErrorLine = 0;
    int m_nErrorColumn = 0;
    uint32_t m_nKind = FML_KIND_INDICATOR;
    std::vector<std::unique_ptr<CBaseSymbolWord>> m_symbols;
    int m_nParameters = 0;
};

/*
 * Holds the state that compiling and running share: the instruction buffer and the symbol list.
 * Two rules tie the methods together. Parameters fill the first m_nParameters places of the list,
 * which lets searches split it by index, and the written mark must cover each instruction that may
 * be non-zero, because clearing goes no further.
 */
#include "formula/compiler/FormulaAction.h"

#include "platform/text/StringUtil.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <cstring>

CFormulaAction::CFormulaAction() : m_pCode(new FormulaInstruction[kMaxFormulaInstructions]) {}

CFormulaAction::~CFormulaAction() = default;

std::string CFormulaAction::GetErrorText(int code)
{
    if (code < 0 || code >= kFormulaErrorCodeCount)
        return {};
    return LoadResString(kFormulaErrorStringBase + static_cast<unsigned>(code));
}

void CFormulaAction::ClearCode()
{
    // The buffer is 1 MB; a run clears it after every formula, so only what
    // was written is cleared.
    const uint32_t written = std::min(std::max(m_nCodeWritten, m_nCodeCount), kMaxFormulaInstructions);
    // The limit applied to written keeps the memset inside the allocation even if a count has run
    // past it.
    std::memset(static_cast<void*>(m_pCode.get()), 0, size_t(written) * sizeof(FormulaInstruction));
    m_nCodeCount = 0;
    m_nCodeWritten = 0;
}

void CFormulaAction::SetCodeCount(uint32_t count)
{
    // Lowering the count must not lower the mark: going from 100 to 10 keeps 100, so the next
    // clear still reaches the old instructions.
    m_nCodeWritten = std::max({m_nCodeWritten, m_nCodeCount, count});
    m_nCodeCount = count;
}

int CFormulaAction::AddSymbol(std::string_view name, uint32_t state)
{
    auto s = std::make_unique<CBaseSymbolWord>();
    s->m_strName = std::string(name);
    s->m_dwState = state;
    m_symbols.push_back(std::move(s));
    // A parameter is counted only when it directly follows the existing ones; with 2 parameters,
    // the new symbol must be the third in the list.
    if (state == SYMBOL_PARAMETER && m_nParameters == static_cast<int>(m_symbols.size()) - 1)
        ++m_nParameters;
    return static_cast<int>(m_symbols.size()) - 1;
}

// Returns the first exact, case-sensitive match as an index into the whole list, or -1. With 3
// parameters, 10 symbols, mode 1 and limit 4, it searches indexes 3 to 6.
int CFormulaAction::FindSymbol(std::string_view name, int mode, int limit) const
{
    int begin = 0;
    int end = static_cast<int>(m_symbols.size());
    if (mode == 2) {
        end = m_nParameters;
    } else if (mode == 1) {
        begin = m_nParameters;
        if (limit >= 1 && begin + limit < end)
            end = begin + limit;
    }
    for (int i = begin; i < end; ++i)
        if (m_symbols[i]->m_strName == name)
            return i;
    return -1;
}

CBaseSymbolWord* CFormulaAction::GetSymbol(int i)
{
    if (i < 0)
        return nullptr;
    while (static_cast<int>(m_symbols.size()) <= i)
        m_symbols.push_back(std::make_unique<CBaseSymbolWord>());
    // Records are allocated one by one, so this pointer survives growth of the list, until the
    // symbols are deleted.
    return m_symbols[i].get();
}

void CFormulaAction::DeleteSymbols()
{
    m_symbols.clear();
    // Must be reset together with the list, or a mode 2 search would index past its end.
    m_nParameters = 0;
}

void CFormulaAction::AddParameterSymbols(const std::vector<SFormulaParamDef>& parameters)
{
    for (const SFormulaParamDef& p : parameters) {
        auto s = std::make_unique<CBaseSymbolWord>();
        s->m_strName = ToUpperAscii(p.name);
        s->m_dwState = SYMBOL_PARAMETER;
        s->m_dwValueKind = FML_VALUE_NUMBER;
        s->m_fValue = p.defaultValue;
        // Inserting behind the last parameter keeps parameters in front; the index of each later
        // symbol rises by one.
        m_symbols.insert(m_symbols.begin() + m_nParameters, std::move(s));
        ++m_nParameters;
    }
}

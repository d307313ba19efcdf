#pragma once

#include "formula/FormulaResultObj.h"
#include "formula/core/FormulaLanguage.h"

// True when a run's output line holds values for at least n bars.
inline bool IsValueLine(const CFormulaResultObj* line, int n)
{
    return line && line->m_wKind == FML_LINE_VALUES && line->m_pValues && line->m_pValues->GetCount() >= n;
}

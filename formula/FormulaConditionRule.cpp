/*
 * Holds one program-wide rule factory in an atomic pointer; creation loads it once, so the pointer
 * tested is the one called.
 */
#include "formula/FormulaConditionRule.h"

#include <atomic>

namespace {
std::atomic<FormulaConditionRuleFactory> g_factory{nullptr};
}

void SetFormulaConditionRuleFactory(FormulaConditionRuleFactory factory)
{
    g_factory.store(factory);
}

IFormulaConditionRule* CreateFormulaConditionRule()
{
    FormulaConditionRuleFactory f = g_factory.load();
    return f ? f() : nullptr;
}

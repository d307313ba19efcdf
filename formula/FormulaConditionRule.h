#pragma once
// The buy and sell rules of an indicator are screening conditions, which the
// screening subsystem defines. The formula objects only store and copy them,
// through this interface; the screening subsystem registers the factory of
// its condition class at start-up.

class CArchive;

class IFormulaConditionRule {
public:
    virtual ~IFormulaConditionRule() = default;
    // Writes or reads the rule's own archive record.
    virtual void Serialize(CArchive& ar) = 0;
    // A deep copy of the rule.
    virtual IFormulaConditionRule* Clone() const = 0;
};

using FormulaConditionRuleFactory = IFormulaConditionRule* (*)();

// Registers the factory (null unregisters).
void SetFormulaConditionRuleFactory(FormulaConditionRuleFactory factory);
// A new empty rule, or null when no factory is registered.
IFormulaConditionRule* CreateFormulaConditionRule();

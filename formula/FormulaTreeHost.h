#pragma once
// What the formula tree needs from the application around it: the shared
// document (load results), the general options (the often-used lists), the
// template manager and chart views (after the lists changed) and the active
// chart. The application registers its host at start-up; without one the
// tree keeps the lists itself and nothing else is told.

#include <string>

class CFormulaObject;

class IFormulaTreeHost {
public:
    virtual ~IFormulaTreeHost() = default;
    // Results of reading sysfml.dat and userfml.dat (1 read, 0 not opened).
    virtual void RecordFormulaFileResults(int systemResult, int userResult) = 0;
    // The often-used list of a key of section "oftenfml" ("day", "real",
    // "screenday", "screenreal").
    virtual std::string GetOftenFormulaList(const std::string& key) = 0;
    // Stores a list and marks the general options modified.
    virtual void SetOftenFormulaList(const std::string& key, const std::string& names) = 0;
    // The lists changed: rebuild the template manager's lists and reload the
    // indicator templates of the open charts.
    virtual void OnOftenFormulaListsChanged() = 0;
    // Sets the formula as the indicator of the active chart's current pane;
    // 0 when no chart window is active.
    virtual int ShowFormulaInActiveChart(CFormulaObject* formula) = 0;
};

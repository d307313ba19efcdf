#pragma once
// The formula tree's host in the running program: the often-used formula
// lists live in generalparam.ini's "oftenfml" (so a list the user changes is
// there at the next start), a changed list rebuilds the template manager's
// common indicators and tells the open charts, and a formula chosen by name
// (the keyboard wizard) goes into the active chart's current pane.

#include "formula/FormulaTreeHost.h"

#include <functional>

class COftenFormulaHost : public IFormulaTreeHost {
public:
    // chartsChanged: tells the open charts the lists changed (may be empty).
    explicit COftenFormulaHost(std::function<void()> chartsChanged = {}) : m_chartsChanged(std::move(chartsChanged)) {}

    void RecordFormulaFileResults(int, int) override {}
    std::string GetOftenFormulaList(const std::string& key) override;
    void SetOftenFormulaList(const std::string& key, const std::string& names) override;
    void OnOftenFormulaListsChanged() override;
    int ShowFormulaInActiveChart(CFormulaObject* formula) override;

private:
    std::function<void()> m_chartsChanged;
};

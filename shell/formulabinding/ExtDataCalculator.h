#pragma once
// The extended and self-defined data's formula runs (IExtDataCalculator of
// marketdata/ExtDataCalculator.h): the linked formula is found in the
// program's formula tree by name and class, copied for the run, and run over
// the securities on every core (RunFormulaOverMarket), each security on its
// own bars, loaded on the workers a chunk at a time. The calling (GUI) thread
// waits in the progress callback, which pumps its window and may stop the
// run; the workers hold only the copy of the formula and the run's list.

#include "marketdata/ExtDataCalculator.h"

class CFormulaTree;

class CExtDataCalculator : public IExtDataCalculator {
public:
    explicit CExtDataCalculator(CFormulaTree* tree) : m_pTree(tree) {}

    int FormulaParamCount(const std::string& name, uint32_t formulaClass) override;
    bool Run(const SExtCalcJob& job, std::vector<std::vector<SExtValue>>& out,
             const std::function<bool(size_t)>& progress) override;

    // Worker threads of a run (0: every core); benchmarks compare 1 and all.
    int m_nThreads = 0;

private:
    CFormulaTree* m_pTree;
};

#pragma once
// Screening marks for a chart: a composite condition (or one formula tested
// as a condition) run over the chart's own bars, each bar where it held
// judged by whether the target profit followed within the target period.
// The chart asks for these runs through the maker that InstallChartScreenMarks
// registers at start-up.

#include "chartcore/panes/ScreenMarkRun.h"
#include "screening/ScreenTest.h"

#include <memory>

class CFormulaTree;

class CChartScreenMarkRun : public IScreenMarkRun {
public:
    // tree: where the condition finds its formulas (null: the program's).
    CChartScreenMarkRun(const SScreenMarkRequest& request, const CFormulaTree* tree = nullptr);
    ~CChartScreenMarkRun() override;

    // false when the request named neither a condition nor a formula, or the
    // condition holds no condition.
    bool IsValid() const { return m_valid; }
    const SScreenMarkTerms& Terms() const override { return m_terms; }
    void MarkBars(CSecurities& security, uint16_t cycle, const SDataList& bars, float* marks) override;
    const CComposeCondition& Condition() const { return m_test.GetCondition(); }

private:
    class CChartBars;
    CScreenTestObjArr m_test;
    SScreenMarkTerms m_terms;
    bool m_valid = false;
};

// The maker the chart's commands ask (null for a request it cannot run).
std::unique_ptr<IScreenMarkRun> MakeChartScreenMarkRun(const SScreenMarkRequest& request);
void InstallChartScreenMarks();
void RemoveChartScreenMarks();

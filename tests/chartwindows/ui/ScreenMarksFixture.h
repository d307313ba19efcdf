#pragma once
// A screening run for chart tests: marks every bar whose index is a multiple
// of the step, a success on even multiples and a failure on odd ones.

#include "chartcore/panes/ScreenMarkRun.h"
#include "marketdata/BarList.h"

#include <memory>

namespace charttest {

class CEveryNthBarMarks : public IScreenMarkRun {
public:
    explicit CEveryNthBarMarks(int step, uint16_t direction = 0) : m_step(step)
    {
        m_terms.direction = direction;
        m_terms.conditionText = "技术指标:测试条件";
        m_terms.targetPeriod = 5;
        m_terms.targetProfit = 3.0f;
    }
    const SScreenMarkTerms& Terms() const override { return m_terms; }
    void MarkBars(CSecurities&, uint16_t cycle, const SDataList& bars, float* marks) override
    {
        ++runs;
        lastCycle = cycle;
        for (int i = 0; i < bars.GetCount(); ++i)
            marks[i] = i % m_step != 0 ? 0.0f : (i / m_step) % 2 == 0 ? kScreenMarkSuccess : kScreenMarkFailure;
    }
    int runs = 0;
    uint16_t lastCycle = 0;

private:
    int m_step;
    SScreenMarkTerms m_terms;
};

inline std::unique_ptr<IScreenMarkRun> EveryNthBar(int step, uint16_t direction = 0)
{
    return std::make_unique<CEveryNthBarMarks>(step, direction);
}

} // namespace charttest

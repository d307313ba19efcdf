// Formula conditions run over the security's bars with the pass's own
// interpreter: a hit when an output line's last value is above zero.

#include "tests/alerts/core/AlertFixture.h"
#include "tests/formula/interp/CodeBuilder.h"
#include "tests/formula/interp/TestFormulaBinding.h"

#include "alerts/AlertFormulaTests.h"
#include "alerts/AlertKindTests.h"

#include <atomic>
#include <future>
#include "tests/alerts/core/SchedulerFakes.h"

namespace {

std::vector<SHisData> Days(const std::vector<float>& closes)
{
    std::vector<SHisData> bars;
    uint32_t t = static_cast<uint32_t>(FromChinaTime(2024, 3, 1, 15, 0));
    for (float c : closes) {
        bars.push_back({t, c, c, c, c, 1000, 10000});
        t += 86400;
    }
    return bars;
}

class AlertFormulas : public AlertFixture {
protected:
    CAlertCondition* Screening(CFormulaObject* formula, float param)
    {
        auto* c = new CAlertCondition;
        c->m_wKind = ALERT_KIND_SCREENING;
        c->m_strName = "screen";
        c->m_pFormula = formula;
        c->TakeFormulaCopy(); // as the scheduler does before each pass
        c->m_nParamCount = 1;
        c->m_fParams[0] = param;
        c->AddSecurity(a);
        alerts.AddCondition(c);
        return c;
    }
    CTestFormulaBinding binding;
    CAlertFormulaTests tests;
};

TEST_F(AlertFormulas, AFormulaHitsWhenItsLastValueIsAboveZero)
{
    auto formula = CompileFormula("N:=10;\nX: CLOSE > N;");
    ASSERT_EQ(formula->GetParamCount(), 0);
    CAlertCondition* condition = Screening(formula.get(), 0);
    struct Case {
        std::vector<float> closes;
        bool hit;
    } const cases[] = {
        {{9, 9, 11}, true},
        {{11, 11, 9}, false},
        {{}, false}, // no bars
    };
    for (const Case& c : cases) {
        binding.SetBars(a, 8, Days(c.closes));
        bool skip = false;
        EXPECT_EQ(tests.TestFormula(*condition, *a, &skip), c.hit) << c.closes.size();
        EXPECT_FALSE(skip);
    }
}

TEST_F(AlertFormulas, TheConditionsParametersReachTheFormula)
{
    auto formula = std::make_unique<CFormulaObject>();
    formula->m_strName = "TEST";
    formula->m_nParamCount = 1;
    formula->m_strParamNames[0] = "N";
    formula->m_params[0] = {20, 1, 100, 1};
    formula->m_strSource = "X: CLOSE > N;";
    CActionAnalyzer analyzer;
    analyzer.SetFormula(formula.get());
    ASSERT_EQ(analyzer.Compile(), 0);
    CAlertCondition* condition = Screening(formula.get(), 10);
    binding.SetBars(a, 8, Days({9, 15}));
    bool skip = false;
    EXPECT_TRUE(tests.TestFormula(*condition, *a, &skip)) << "15 > 10, though not above the default 20";
}

TEST_F(AlertFormulas, APassRunsFormulaConditionsThroughTheTester)
{
    auto formula = CompileFormula("X: CLOSE > 10;");
    Screening(formula.get(), 0);
    binding.SetBars(a, 8, Days({9, 12}));
    Quote(a, 12.0f, At(4, 5, 9, 31));
    SAlertPassInputs inputs;
    inputs.now = At(4, 5, 9, 32);
    inputs.lastQuoteTime = At(4, 5, 9, 31);
    inputs.barTests = &tests;
    SAlertPassReport report;
    EXPECT_EQ(alerts.CheckAll(inputs, &report), 1);
}

TEST_F(AlertFormulas, TrendLinesReadTheClosesOfTheirPeriod)
{
    binding.SetBars(a, 4, Days({1, 2, 3}));
    std::vector<uint32_t> times;
    std::vector<float> closes;
    ASSERT_TRUE(tests.LoadCloses(*a, 4, &times, &closes));
    EXPECT_EQ(closes, (std::vector<float>{1, 2, 3}));
    EXPECT_FALSE(tests.LoadCloses(*a, 8, &times, &closes));
}

// A trend line is drawn on the chart's bars, adjusted for ex-rights as the
// settings say: it is tested against those, not the bars as stored, where
// a line at 11 drawn over adjusted closes 10, 10, 12 (stored 20, 20, 24)
// would never be crossed.
TEST_F(AlertFormulas, TrendLinesAreTestedOnTheBarsTheyWereDrawnOn)
{
    binding.SetBars(a, 8, Days({20, 20, 24}));
    binding.SetAdjustedBars(a, 8, Days({10, 10, 12}));
    std::vector<uint32_t> times;
    std::vector<float> closes;
    ASSERT_TRUE(tests.LoadCloses(*a, 8, &times, &closes));
    EXPECT_EQ(closes, (std::vector<float>{10, 10, 12}));
    EXPECT_TRUE(TestTrendLineCross(times, closes, times[0], 11.0f, times[2], 11.0f, 8));
}

} // namespace

namespace {

// The pass's formula tests, telling the test when the first formula starts.
class CStartTellingFormulaTests : public CAlertFormulaTests {
public:
    bool TestFormula(const CAlertCondition& condition, CSecurities& security, bool* skipRest) override
    {
        if (!m_told.exchange(true))
            started.set_value();
        return CAlertFormulaTests::TestFormula(condition, security, skipRest);
    }
    std::promise<void> started;

private:
    std::atomic<bool> m_told{false};
};

// 停止 reaches the formula in progress: an endless condition formula ends
// by the stop, not by its work budget, and its security is left for the
// next pass to look at (not stamped as evaluated).
TEST_F(AlertFormulas, StoppingThePassEndsTheRunningFormula)
{
    auto formula = CompileFormula("X:=0; WHILE 1 DO X:=X+1; OUT:X;");
    CAlertCondition* condition = Screening(formula.get(), 0);
    condition->m_strSourceName = "LOOP";
    formulas[{"LOOP", 1}] = formula.get(); // the screening class, where the pass looks it up
    binding.SetBars(a, 8, Days({9, 10, 11}));
    Quote(a, 11.0f, At(4, 5, 9, 31));
    FakeTimer timer;
    PostedCalls gui;
    SAlertSchedulerHooks hooks;
    hooks.postToGui = [&](std::function<void()> call) { gui.Post(std::move(call)); };
    hooks.now = [&] { return At(4, 5, 9, 32); };
    hooks.lastQuoteTime = [&] { return At(4, 5, 9, 31); };
    CStartTellingFormulaTests running;
    hooks.barTests = &running;
    CAlertScheduler scheduler(alerts, timer, hooks);
    scheduler.SetMonitoring(true);
    scheduler.OnTimer();
    running.started.get_future().wait();
    scheduler.Stop();
    EXPECT_FALSE(scheduler.IsPassRunning());
    EXPECT_EQ(condition->GetItem(0)->m_tLastEvaluation, 0u);
    gui.RunAll();
    EXPECT_EQ(alerts.Results().GetCount(), 0);
}

} // namespace

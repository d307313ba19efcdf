// The system formulas, run over a generated security, against values computed
// independently from the indicators' definitions by make_reference.py (double
// precision, written to indicator_reference.txt): the indicators' lines value
// by value, and the bars where each screening condition, trading-system
// signal and colour candle holds.
//
// The engine computes in single precision: every running sum and recursive
// average is stored as a float between bars, so each bar adds a rounding error
// of up to 2^-24 (6e-8) of the magnitudes it carries. Over the few hundred bars
// of a cumulative sum or a recursion that adds up to about 2e-5 of the line's
// largest magnitude (lines that are differences of two nearly equal averages,
// MACD or TRIX, come closest). A value passes when it is within 3e-5 of the
// larger of its own size and the line's largest magnitude; a wrong period,
// weight, start bar or branch is off by far more than that.

#include "IndicatorReference.h"
#include "SystemSetBars.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaReferences.h"
#include "marketdata/BarList.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include "tests/formula/interp/TestFormulaBinding.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr double kRelativeTolerance = 3e-5;

// Indicators that read data the generated bars do not give: the float
// capital, the market breadth and the cost distribution.
const std::set<std::string> kNeedSecurityData = {"HSL", "ADVDEC", "ADR", "COSTLINE", "WINRATIO"};

// The generated bars, bound as the market's index (so that the index
// indicators read its own bars and formula references find a security).
class BoundIndex {
public:
    BoundIndex()
    {
        m_security = m_market.Add("SH000001", "上证指数");
        m_bars.SetCycle(8);
        m_bars.Assign(MakeSystemSetBars());
    }
    CSecurities* Get() const { return m_security; }
    CSecuritiesList* List() { return &m_market.list; }
    int Count() const { return m_bars.GetCount(); }
    // Runs the formula with its default parameters; the run's error code.
    int Run(CActionPerformer& p, CFormulaObject* f)
    {
        p.SetSecurity(m_security, 8, 0, 0);
        p.SetDataList(&m_bars);
        p.SetFormula(f);
        return p.Run();
    }

private:
    marketgen::CTestMarket m_market;
    CSecurities* m_security = nullptr;
    SHisDataList m_bars;
};

class SystemIndicators : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        reference = new IndicatorReference;
        loaded = reference->Load(std::string(MORAINE_SOURCE_DIR) +
                                 "/tests/formula/systemset/indicator_reference.txt");
        std::string error;
        sources.clear(); // a repeated run reads the folder afresh
        readSources = ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, &error);
        tree = new CFormulaTree;
        std::vector<std::string> failures;
        buildFailures = BuildSystemFormulas(sources, tree, &failures);
    }
    static void TearDownTestSuite()
    {
        delete reference;
        delete tree;
    }

    static IndicatorReference* reference;
    static bool loaded;
    static bool readSources;
    static int buildFailures;
    static std::vector<SSystemFormulaSource> sources;
    static CFormulaTree* tree;
};
IndicatorReference* SystemIndicators::reference = nullptr;
bool SystemIndicators::loaded = false;
bool SystemIndicators::readSources = false;
int SystemIndicators::buildFailures = -1;
std::vector<SSystemFormulaSource> SystemIndicators::sources;
CFormulaTree* SystemIndicators::tree = nullptr;

TEST_F(SystemIndicators, ReferenceBarsAreTheGeneratedSecurity)
{
    ASSERT_TRUE(loaded);
    const std::vector<SHisData> bars = MakeSystemSetBars();
    ASSERT_EQ(reference->bars.size(), bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        const SHisData& a = reference->bars[i];
        const SHisData& b = bars[i];
        ASSERT_EQ(a.time, b.time);
        ASSERT_EQ(a.open, b.open);
        ASSERT_EQ(a.high, b.high);
        ASSERT_EQ(a.low, b.low);
        ASSERT_EQ(a.close, b.close);
        ASSERT_EQ(a.volume, b.volume);
        ASSERT_EQ(a.amount, b.amount);
    }
}

TEST_F(SystemIndicators, MainLinesMatchTheIndependentComputation)
{
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(readSources);
    ASSERT_EQ(buildFailures, 0);
    BoundIndex index;
    ASSERT_NE(index.Get(), nullptr);
    const int n = index.Count();
    std::map<std::string, std::vector<const IndicatorLine*>> byFormula;
    for (const IndicatorLine& line : reference->lines)
        byFormula[line.formula].push_back(&line);
    ASSERT_GE(byFormula.size(), 60u);

    for (const auto& [name, lines] : byFormula) {
        SCOPED_TRACE(name);
        CFormulaObject* f = tree->FindFormula(name, FML_KIND_INDICATOR);
        ASSERT_NE(f, nullptr);
        CActionPerformer p;
        ASSERT_EQ(index.Run(p, f), 0);
        for (const IndicatorLine* line : lines) {
            SCOPED_TRACE(line->name);
            CFormulaResultObj* out = p.GetOutputLine(line->index);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->m_strName, line->name);
            const CDataObjArr& v = *out->Values();
            ASSERT_EQ(v.GetFirstValid(), line->first);
            ASSERT_EQ(line->values.size(), size_t(n - line->first));
            int mismatches = 0;
            std::ostringstream first;
            for (int i = line->first; i < n; ++i) {
                const double expected = line->values[size_t(i - line->first)];
                const double got = v[i];
                const double tolerance = kRelativeTolerance * std::max(std::fabs(expected), line->scale);
                const bool off = !(std::fabs(got - expected) <= tolerance);
                if (off && mismatches < 3)
                    first << " bar " << i << ": got " << got << ", expected " << expected << ";";
                mismatches += off ? 1 : 0;
            }
            EXPECT_EQ(mismatches, 0) << first.str();
        }
    }
}

TEST_F(SystemIndicators, SignalsHoldOnTheBarsOfTheIndependentComputation)
{
    ASSERT_TRUE(loaded);
    ASSERT_EQ(buildFailures, 0);
    // Screening conditions call indicators by name, on the bound security's bars.
    BoundIndex index;
    ASSERT_NE(index.Get(), nullptr);
    const int n = index.Count();
    CTestFormulaBinding binding;
    binding.list = index.List();
    binding.tree = tree;
    binding.SetBars(index.Get(), 8, MakeSystemSetBars());
    std::set<std::pair<uint32_t, std::string>> checked;
    for (const SignalLine& signal : reference->signals) {
        SCOPED_TRACE(signal.formula + " " + std::to_string(signal.index));
        checked.insert({signal.kind, signal.formula});
        CFormulaObject* f = tree->FindFormula(signal.formula, int(signal.kind));
        ASSERT_NE(f, nullptr);
        CActionPerformer p;
        ASSERT_EQ(index.Run(p, f), 0);
        CFormulaResultObj* out = p.GetOutputLine(signal.index);
        ASSERT_NE(out, nullptr);
        const CDataObjArr& v = *out->Values();
        EXPECT_EQ(v.GetFirstValid(), signal.first);
        std::vector<int> holds;
        for (int i = std::max(0, v.GetFirstValid()); i < n; ++i) {
            EXPECT_TRUE(v[i] == 0.0f || v[i] == 1.0f) << "bar " << i << ": " << v[i];
            if (v[i] != 0.0f && signal.ties.count(i) == 0)
                holds.push_back(i);
        }
        EXPECT_EQ(holds, signal.bars);
    }
    for (const SSystemFormulaSource& s : sources)
        EXPECT_TRUE(s.kind == FML_KIND_INDICATOR || checked.count({s.kind, s.name})) << s.name;
}

TEST_F(SystemIndicators, EveryIndicatorIsCheckedUnlessItNeedsSecurityData)
{
    ASSERT_TRUE(loaded);
    std::set<std::string> checked;
    for (const IndicatorLine& line : reference->lines)
        checked.insert(line.formula);
    int indicators = 0;
    for (const SSystemFormulaSource& s : sources) {
        if (s.kind != FML_KIND_INDICATOR)
            continue;
        ++indicators;
        EXPECT_NE(checked.count(s.name) + kNeedSecurityData.count(s.name), 0u) << s.name;
    }
    EXPECT_GE(indicators, 70);
    for (const std::string& name : checked)
        EXPECT_NE(tree->FindFormula(name, FML_KIND_INDICATOR), nullptr) << name;
}

// Every system formula fits the GUI thread's work budget on 10,000 bars with
// a wide margin, and so the worker's too.
TEST_F(SystemIndicators, EveryFormulaRunsOnTenThousandBarsWithinTheGuiBudget)
{
    ASSERT_TRUE(readSources);
    ASSERT_EQ(buildFailures, 0);
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(1985, 1, 2);
    options.tradingDays = 10000;
    options.startPrice = 12.0f;
    SHisDataList bars;
    bars.SetCycle(8);
    bars.Assign(marketgen::MakeDayHistory(4141, options).bars);
    ASSERT_GE(bars.GetCount(), 9000);
    const FormulaRunLimits gui = FormulaRunLimits::ForGuiThread();
    ASSERT_GT(sources.size(), 100u);
    for (const SSystemFormulaSource& source : sources) {
        SCOPED_TRACE(source.name);
        CFormulaObject* f = tree->FindFormula(source.name, int(source.kind));
        ASSERT_NE(f, nullptr);
        CActionPerformer p;
        p.SetRunLimits(gui);
        p.SetDataList(&bars);
        p.SetFormula(f);
        const int error = p.Run();
        EXPECT_NE(error, FML_RUN_TOO_LONG);
        EXPECT_NE(error, FML_RUN_OUT_OF_MEMORY);
        EXPECT_LT(p.GetWorkCharged() * 50, gui.maxWork);
    }
}

} // namespace

// The correlation analysis computations: columns against a base security
// and the cross matrix of a RELATE formula against numpy over the same
// closes carried onto the main security's dates; a 1 x 1 cross analysis; a
// date without a bar leaves the result empty yet finishes; a line past the
// formula's lines leaves its cells empty; a stopped run keeps its cells.

#include "analysis/CorrAnaCalc.h"
#include "formula/FormulaObject.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "marketdata/BarList.h"
#include "securities/Securities.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the correlation analysis with a compiled RELATE formula over six generated close series and
// compares each cell with a Python calculation on the same closes. SetUp fills stored and range,
// Job builds a run whose load callback serves those bars, and Expected exports them for the
// script. Mode 0 correlates the base with each security, one cell per column; mode 1 fills a
// square matrix with the row's security as the main series. Cells lie row by row in range order,
// so the order of the shapes fixes the indexes the tests use.
constexpr uint32_t kDay0 = 1717372800; // 2024-06-03 00:00 UTC

// Builds a formula outside any formula tree, and the caller owns it. A nonzero params fills in
// parameter 0 only, as N with a range of 1 to 100.
std::unique_ptr<CFormulaObject> Compile(const std::string& source, int params = 0, float n = 10)
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
    f->m_strName = "相关";
    f->m_strSource = source;
    f->m_nParamCount = params;
    if (params)
        f->m_strParamNames[0] = "N", f->m_params[0].m_fDefault = n, f->m_params[0].m_fMin = 1, f->m_params[0].m_fMax = 100;
    CActionAnalyzer analyzer;
    analyzer.SetFormula(f.get());
    // A failed compile is recorded but the object is still returned, since the ASSERT macros can
    // only be used in functions returning void.
    EXPECT_EQ(analyzer.Compile(), 0) << source;
    return f;
}

class CorrAnaCalcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One generator runs on through all securities, so adding, removing or resizing a shape
        // changes the closes of those after it.
        uint32_t seed = 5;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % 1000;
        };
        // Days 0..59; one security starts late, one misses days, one lies
        // wholly before the others.
        struct Shape {
            const char* code;
            // Days run from from up to but not including to, and a skipEvery of 0 leaves no gaps.
            int from, to, skipEvery;
        } shapes[] = {{"SH600000", 0, 60, 0}, {"SH600001", 0, 60, 0}, {"SH600002", 25, 60, 0},
                      {"SZ000001", 0, 60, 7}, {"SZ000002", 0, 60, 0}, {"SZ000003", -80, -70, 0}};
        for (const Shape& sh : shapes) {
            CSecurities* s = market.Add(sh.code, sh.code);
            std::vector<SHisData> bars;
            float close = 10;
            for (int d = sh.from; d < sh.to; ++d) {
                // The close moves by up to 1.25 a day and is drawn before the skip test, so a
                // left-out day still shifts the price of the next bar.
                close = std::max(1.0f, close + float(int(next()) - 500) / 400.0f);
                // With a step of 7 this drops days 3, 10, 17 and so on up to 59, nine bars in all.
                if (sh.skipEvery && d % sh.skipEvery == 3)
                    continue;
                SHisData b;
                // For a negative day the cast wraps, and the unsigned addition wraps back, so day
                // -80 lands 80 days before kDay0 as intended.
                b.time = kDay0 + uint32_t(d * 86400);
                b.open = b.high = b.low = b.close = close;
                b.volume = 1000;
                bars.push_back(b);
            }
            stored[s] = bars;
            range.push_back(s);
        }
        formula = Compile("R:RELATE(CLOSE,DATA2.C,N);", 1);
    }

    SCorrAnaJob Job(int mode)
    {
        SCorrAnaJob job;
        job.mode = mode;
        job.range = range;
        job.base = range[0];
        job.threads = 3;
        job.load = [this](CSecurities& s, uint16_t cycle, uint32_t, SHisDataList& out) {
            std::lock_guard lock(mutex);
            // Counted under the lock, before the lookup, so failed loads count as well.
            ++loads[&s];
            // The hook runs with the mutex held, so it may change plain variables, but it must not
            // call the load callback itself.
            if (onLoad)
                onLoad();
            const auto it = stored.find(&s);
            if (it == stored.end())
                return false;
            out.Assign(it->second);
            out.SetCycle(cycle);
            return true;
        };
        return job;
    }

    // "main other" -> numpy's value, "nan" for none.
    std::map<std::string, std::string> Expected(int window)
    {
        TempDir dir;
        const std::string csv = dir.File("bars.csv");
        {
            std::ofstream out(csv);
            // Nine digits carry each f32 close through the text unchanged.
            out.precision(9);
            out << "code,time,close\n";
            for (CSecurities* s : range)
                for (const SHisData& b : stored[s])
                    out << s->GetFullCode() << ',' << b.time << ',' << b.close << '\n';
        }
        // The quotes between the path and the window end one script argument and begin the next,
        // which relies on Output putting single quotes around what it is given.
        const std::string output = pycheck::Output(
            std::string(MORAINE_SOURCE_DIR) + "/tests/analysis/corr_ana_expected.py", csv + "' '" + std::to_string(window));
        std::map<std::string, std::string> values;
        std::istringstream lines(output);
        std::string main, other, value;
        while (lines >> main >> other >> value)
            values[main + " " + other] = value;
        // Each ordered pair, self pairs included, must have a line: 6 * 6 = 36. Otherwise a later
        // lookup with at would throw.
        EXPECT_EQ(values.size(), range.size() * range.size()) << output;
        return values;
    }

    void ExpectCell(float got, const std::string& expected, const std::string& what)
    {
        // An absent value must be exactly kCorrNoValue; where numpy has a number, 1e-4 allows for
        // single-precision rounding.
        if (expected == "nan")
            EXPECT_EQ(got, kCorrNoValue) << what;
        else
            EXPECT_NEAR(got, std::stod(expected), 1e-4) << what;
    }

    marketgen::CTestMarket market;
    std::map<const CSecurities*, std::vector<SHisData>> stored;
    std::vector<CSecurities*> range;
    std::unique_ptr<CFormulaObject> formula;
    std::mutex mutex;
    std::map<const CSecurities*, int> loads;
    std::function<void()> onLoad;
};

TEST_F(CorrAnaCalcTest, ColumnsAndCrossCellsMatchNumpy)
{
    // The window must equal the 10 passed as N in the columns and the cross formula below.
    const auto expected = Expected(10);
    SCorrAnaJob job = Job(0);
    job.columns = {{formula.get(), {10}, 0}, {formula.get(), {10}, 5}}; // line 5: no such line
    std::vector<float> cells;
    ASSERT_TRUE(RunCorrAnalysis(job, cells));
    ASSERT_EQ(cells.size(), range.size() * 2);
    const std::string base = range[0]->GetFullCode();
    for (size_t i = 0; i < range.size(); ++i) {
        // Two columns per row, so security i has its RELATE value at i * 2 and the cell of the
        // nonexistent line right after it.
        ExpectCell(cells[i * 2], expected.at(base + " " + range[i]->GetFullCode()), "column " + range[i]->GetFullCode());
        EXPECT_EQ(cells[i * 2 + 1], kCorrNoValue);
    }
    EXPECT_NEAR(cells[0], 1.0f, 1e-5); // the base against itself
    EXPECT_EQ(cells[5 * 2], kCorrNoValue); // wholly before the base's window

    std::atomic<int> running{1};
    std::atomic<int> done{0};
    SCorrAnaJob cross = Job(1);
    cross.cross = {formula.get(), {10}, 0};
    cross.running = &running;
    cross.done = &done;
    // The column run above has already counted loads through the same fixture, so the map is
    // emptied first.
    loads.clear();
    ASSERT_TRUE(RunCorrAnalysis(cross, cells));
    ASSERT_EQ(cells.size(), range.size() * range.size());
    EXPECT_EQ(done.load(), int(range.size() * range.size()));
    for (const auto& [s, count] : loads)
        EXPECT_EQ(count, 1) << s->GetFullCode(); // each security's bars once per run
    for (size_t i = 0; i < range.size(); ++i)
        for (size_t j = 0; j < range.size(); ++j)
            ExpectCell(cells[i * range.size() + j],
                       expected.at(range[i]->GetFullCode() + " " + range[j]->GetFullCode()),
                       "cross " + range[i]->GetFullCode() + " " + range[j]->GetFullCode());
}

// The base stays at range[0], which is not in this one-security range; the cell is still 1 because
// a cross cell pairs the row's security with the column's.
TEST_F(CorrAnaCalcTest, OneByOneCrossIsTheSecurityAgainstItself)
{
    SCorrAnaJob job = Job(1);
    job.range = {range[1]};
    job.cross = {formula.get(), {10}, 0};
    std::vector<float> cells;
    ASSERT_TRUE(RunCorrAnalysis(job, cells));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_NEAR(cells[0], 1.0f, 1e-5);
}

TEST_F(CorrAnaCalcTest, DateWithoutBarOrNoBaseLeavesCellsEmptyYetFinishes)
{
    // Both columns and cross are set so that one job body serves either mode.
    for (int mode : {0, 1}) {
        SCorrAnaJob job = Job(mode);
        job.columns = {{formula.get(), {10}, 0}};
        job.cross = {formula.get(), {10}, 0};
        job.useDate = true;
        // The earliest bar lies 80 days before kDay0, so no series has anything at or before this
        // date. The run still returns true, because an empty cell counts as computed.
        job.date = kDay0 - 200 * 86400; // before every bar
        std::vector<float> cells;
        ASSERT_TRUE(RunCorrAnalysis(job, cells)) << mode;
        // Looks at the first cell of each row; the row width differs between the modes, hence the
        // call.
        for (size_t i = 0; i < range.size(); ++i)
            EXPECT_EQ(cells[i * size_t(CorrCellsPerRow(job))], kCorrNoValue) << mode;
    }
    SCorrAnaJob job = Job(0);
    job.columns = {{formula.get(), {10}, 0}};
    job.useDate = true;
    job.date = kDay0 + 40 * 86400; // a bar of the base: its value there
    std::vector<float> cells;
    ASSERT_TRUE(RunCorrAnalysis(job, cells));
    EXPECT_NEAR(cells[0], 1.0f, 1e-5);
    // Without a base there is nothing to correlate with, yet the run finishes and fills its cells
    // with kCorrNoValue.
    job.base = nullptr;
    ASSERT_TRUE(RunCorrAnalysis(job, cells));
    for (float v : cells)
        EXPECT_EQ(v, kCorrNoValue);
}

TEST_F(CorrAnaCalcTest, StoppedRunKeepsItsCells)
{
    std::atomic<int> running{1};
    SCorrAnaJob job = Job(0);
    // A single thread makes the order of loads fixed, so the count in the hook identifies the
    // security being loaded.
    job.threads = 1;
    job.columns = {{formula.get(), {10}, 0}};
    job.running = &running;
    int count = 0;
    // The hook refers to locals of this test, so no run may use it after the test returns.
    onLoad = [&] {
        if (++count == 4) // the base, two securities, then the stop
            running = 0;
    };
    std::vector<float> cells;
    EXPECT_FALSE(RunCorrAnalysis(job, cells));
    ASSERT_EQ(cells.size(), range.size());
    EXPECT_NEAR(cells[0], 1.0f, 1e-5);
    // Row 1 was finished before the stop and row 4 was not reached. Nothing is claimed about row
    // 3, whose load is the one that clears the flag.
    EXPECT_NE(cells[1], kCorrNoValue);
    EXPECT_EQ(cells[4], kCorrNoValue);
}

} // namespace

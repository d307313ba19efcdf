// The star field's values: quote axes read from the records, a formula axis
// run on a worker against a pandas computation over the same bars, the
// ranges taken only for points the job was made from, and the calculator's
// rules: one run at a time, a refresh during a run coalesced after it, a
// newer definition cancelling the run so that the earlier points stay.

#include "analysis/StarFieldCalc.h"
#include "formula/FormulaTree.h"
#include "platform/core/File.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "tests/formula/interp/CodeBuilder.h"
#include "tests/formula/interp/TestFormulaBinding.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>

namespace {

// These are field ids; subtracting kFirstRealFieldId turns them into positions in the record. They
// are the fields that the default axes, price and rise, read.
constexpr uint32_t kLastField = 16;
constexpr uint32_t kRiseField = 42;

// The owner's event queue: tasks the worker posts, run when the test pumps.
class PostQueue {
public:
    // The returned function keeps a pointer to this queue, so the queue has to outlive the
    // calculator it is given to. It may be called from the worker, hence the lock around the push.
    CStarFieldCalculator::Post Poster()
    {
        return [this](std::function<void()> task) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
            m_wake.notify_all();
        };
    }
    // Runs posted tasks until done() holds; false after 30 s without it.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // One deadline covers the whole call; it does not start again with each task.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition is tested before waiting, so a task posted earlier is not missed, and
            // an unfounded wake-up goes back to waiting. False means that the time ran out with
            // the queue still empty.
            if (!m_wake.wait_until(lock, deadline, [this] { return !m_tasks.empty(); }))
                return false;
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // The lock is released before the task runs: a task that posts another one, or starts
            // a run that does, would otherwise block on the same mutex.
            lock.unlock();
            task();
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
};

class StarFieldCalcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int s = 0; s < kCount; ++s) {
            CSecurities* sec = market.Add("SH60000" + std::to_string(s), "样本");
            ASSERT_NE(sec, nullptr);
            ASSERT_TRUE(sec->GetMarket()->TakeRealRecord(*sec));
            // Price is 10 + s and rise is s - 2.5, so security 5 has 15 and 2.5. Each security has
            // its own values, which shows up points that were mixed up.
            sec->SetRealFieldAt(int(kLastField - kFirstRealFieldId), 10.0f + float(s));
            sec->SetRealFieldAt(int(kRiseField - kFirstRealFieldId), float(s) - 2.5f);
            std::vector<SHisData> bars;
            std::vector<float>& c = closes.emplace_back();
            for (int i = 0; i < 30 + 4 * s; ++i) {
                // The steps 5 to 10 share no factor with 11, so each security runs through the
                // same eleven prices, 10.00 to 13.70, in an order of its own.
                c.push_back(10.0f + float((i * (5 + s)) % 11) * 0.37f);
                SHisData b;
                b.time = static_cast<uint32_t>(FromChinaTime(2020, 1, 2 + i, 15, 0, 0));
                b.open = b.high = b.low = b.close = c.back();
                b.volume = 1000;
                bars.push_back(b);
            }
            binding.SetBars(sec, 8, std::move(bars));
            securities.push_back(sec);
        }
        binding.list = &market.list;
        binding.tree = &tree;
        ma = tree.AddFormula(CompileFormula("A:MA(C,5);").release(), 0, false, false);
        ASSERT_NE(ma, nullptr);
        for (CSecurities* s : securities) {
            SStarPoint p;
            p.security = s;
            definition.m_points.push_back(p);
        }
    }

    static constexpr int kCount = 6;
    // dir comes before market because the market's data folder is built from its path.
    TempDir dir;
    marketgen::CTestMarket market{{.tradingDate = marketgen::ChinaDay(2026, 12, 18),
                                   .dataFolder = dir.Path() + "/data/", .open = true}};
    CFormulaTree tree;
    CTestFormulaBinding binding;
    CFormulaObject* ma = nullptr;
    std::vector<CSecurities*> securities;
    std::vector<std::vector<float>> closes;
    CStarFieldObj definition;
};

TEST_F(StarFieldCalcTest, QuoteAxesAreTheRecordsValues)
{
    // No axis kind is set: a new definition already has price on X and rise on Y.
    SStarCalcJob job = MakeStarCalcJob(definition, 1, &tree);
    SStarCalcResult result = RunStarCalcJob(job, nullptr);
    ASSERT_TRUE(ApplyStarCalcResult(definition, result));
    for (int s = 0; s < kCount; ++s) {
        EXPECT_FLOAT_EQ(definition.m_points[size_t(s)].x, 10.0f + float(s));
        EXPECT_FLOAT_EQ(definition.m_points[size_t(s)].y, float(s) - 2.5f);
    }
    // The ranges follow from six securities: prices 10 to 15 and rises -2.5 to 2.5.
    EXPECT_FLOAT_EQ(definition.m_fXMax, 15);
    EXPECT_FLOAT_EQ(definition.m_fXMin, 10);
    EXPECT_FLOAT_EQ(definition.m_fYMax, 2.5f);
    EXPECT_FLOAT_EQ(definition.m_fYMin, -2.5f);
}

TEST_F(StarFieldCalcTest, FormulaAxisAgreesWithPandas)
{
    definition.m_wYAxisKind = STAR_SEC_FORMULA;
    // The formula has to be in the definition before the job is made; the job is what the run
    // works from.
    definition.m_yCondition.SetFormula(ma, 8);
    SStarCalcJob job = MakeStarCalcJob(definition, 1, &tree);
    ASSERT_TRUE(job.axes[1].computed);
    SStarCalcResult result = RunStarCalcJob(job, nullptr);
    ASSERT_TRUE(ApplyStarCalcResult(definition, result));

    std::ostringstream csv;
    // One line per security, with 30 to 50 closes each. The script's answers are read back in the
    // same order, so the line position is what ties a value to its security.
    for (const std::vector<float>& c : closes) {
        for (size_t i = 0; i < c.size(); ++i)
            csv << (i ? "," : "") << c[i];
        csv << "\n";
    }
    const std::string file = dir.File("closes.csv");
    ASSERT_TRUE(WriteFileAtomically(file, csv.str()));
    std::istringstream expected(pycheck::Output(std::string(MORAINE_SOURCE_DIR) + "/tests/analysis/star_field_expected.py", file));
    for (int s = 0; s < kCount; ++s) {
        double value = 0;
        // The extraction fails when the script printed fewer values than there are securities or
        // something that is no number.
        ASSERT_TRUE(expected >> value) << "pandas gave a value for security " << s;
        EXPECT_NEAR(definition.m_points[size_t(s)].y, value, 1e-4) << "security " << s;
    }
}

TEST_F(StarFieldCalcTest, AFormulaAxisWithoutAFormulaLeavesTheAxis)
{
    // The condition is left without a formula. The preset range 7 and 3 has to survive, while the
    // X axis is still computed by the same run.
    definition.m_wYAxisKind = STAR_SEC_FORMULA;
    definition.m_fYMax = 7;
    definition.m_fYMin = 3;
    SStarCalcResult result = RunStarCalcJob(MakeStarCalcJob(definition, 1, &tree), nullptr);
    ASSERT_TRUE(ApplyStarCalcResult(definition, result));
    EXPECT_EQ(definition.m_fYMax, 7);
    EXPECT_EQ(definition.m_fYMin, 3);
    EXPECT_EQ(definition.m_points[0].y, kStarMissing);
    EXPECT_FLOAT_EQ(definition.m_points[0].x, 10) << "the other axis is computed";
}

TEST_F(StarFieldCalcTest, ResultsForOtherPointsAreNotTaken)
{
    SStarCalcResult result = RunStarCalcJob(MakeStarCalcJob(definition, 1, &tree), nullptr);
    // One point fewer than the job was made from: neither the values nor the ranges of the result
    // may be taken.
    definition.m_points.pop_back();
    EXPECT_FALSE(ApplyStarCalcResult(definition, result));
    EXPECT_EQ(definition.m_points[0].x, kStarMissing);
    EXPECT_EQ(definition.m_fXMax, kStarMissing);
}

TEST_F(StarFieldCalcTest, ARefreshDuringARunFollowsItAndANewerDefinitionCancelsIt)
{
    definition.m_wYAxisKind = STAR_SEC_FORMULA;
    definition.m_yCondition.SetFormula(ma, 8);
    // The queue stands outside the inner scope, so the calculator, which holds the queue's poster,
    // is destroyed first.
    PostQueue queue;
    std::vector<uint64_t> told;
    {
        CStarFieldCalculator calculator(queue.Poster());
        // Posted tasks run inside PumpUntil on the test's own thread, so told and definition need
        // no lock.
        calculator.onResult = [&](SStarCalcResult& r) {
            told.push_back(r.generation);
            ApplyStarCalcResult(definition, r);
        };
        // A refresh while the first run goes on waits for it; a second one
        // takes the first one's place.
        calculator.Request(MakeStarCalcJob(definition, 1, &tree), false);
        // Nothing is pumped between the requests, so run 1 counts as under way even if the worker
        // has already finished it. Request 2 waits, request 3 replaces it, and the results told
        // are 1 and 3.
        calculator.Request(MakeStarCalcJob(definition, 2, &tree), false);
        calculator.Request(MakeStarCalcJob(definition, 3, &tree), false);
        ASSERT_TRUE(queue.PumpUntil([&] { return !calculator.IsBusy(); }));
        EXPECT_EQ(told, (std::vector<uint64_t>{1, 3}));
        // A moving average of these bars is at least 10, whereas the rise of security 2 is -0.5.
        // The two can therefore never be confused in the checks below.
        const float earlier = definition.m_points[2].y;
        ASSERT_NE(earlier, kStarMissing);

        // A newer definition: the run under way is stopped and never told;
        // the points keep the earlier values until the newer run ends.
        told.clear();
        calculator.Request(MakeStarCalcJob(definition, 4, &tree), false);
        definition.m_wYAxisKind = STAR_SEC_RISE;
        // The last argument marks a newer definition: run 4 is given up and not merely followed.
        calculator.Request(MakeStarCalcJob(definition, 5, &tree), true);
        // Checked before pumping, so this is the state the user sees while the newer run is going
        // on.
        EXPECT_EQ(definition.m_points[2].y, earlier);
        ASSERT_TRUE(queue.PumpUntil([&] { return !calculator.IsBusy(); }));
        EXPECT_EQ(told, (std::vector<uint64_t>{5}));
        // Security 2 has the rise 2 - 2.5 = -0.5, which proves that run 5 was taken.
        EXPECT_FLOAT_EQ(definition.m_points[2].y, -0.5f);

        // Cancelled: nothing is told, the points stay.
        told.clear();
        definition.m_wYAxisKind = STAR_SEC_FORMULA;
        calculator.Request(MakeStarCalcJob(definition, 6, &tree), false);
        calculator.Cancel();
        ASSERT_TRUE(queue.PumpUntil([&] { return !calculator.IsBusy(); }));
        EXPECT_TRUE(told.empty());
        // Had run 6 been taken, the value would be an average of at least 10; -0.5 is still the
        // one from run 5.
        EXPECT_FLOAT_EQ(definition.m_points[2].y, -0.5f);
    }
}

} // namespace

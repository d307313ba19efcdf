// Pattern conditions (kind 4) in a screening over a fixture market on the
// worker threads: the pattern is found by name in the collection or given
// for the run, the hits carry the time, the pattern's length and the
// degree; a pattern that is gone does not hold; the same run on one thread
// and on every core finds the same.

#include "screening/Condition.h"
#include "screening/PatternMatch.h"
#include "screening/ScreenRun.h"
#include "screening/ScreeningWorker.h"
#include "securities/Securities.h"
#include "tests/screening/PatternFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

namespace {

using namespace pattern_test;

constexpr int kPatternSecurities = 60;
constexpr int kPatternBars = 200;

class CPatternMarket : public IScreenBarSource {
public:
    CPatternMarket()
    {
        for (int s = 0; s < kPatternSecurities; ++s) {
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
            // Every tenth security is shorter than the pattern.
            history[securities.back().get()] = RandomBars(s % 10 == 9 ? 40 : kPatternBars, 500 + unsigned(s));
        }
    }
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        auto it = history.find(&security);
        if (it == history.end())
            return false;
        out.SetCycle(period);
        out.Assign(it->second);
        return true;
    }
    SecurityVector Candidates() const
    {
        SecurityVector v;
        for (const auto& s : securities)
            v.push_back(s.get());
        return v;
    }
    std::vector<std::unique_ptr<CSecurities>> securities;
    std::map<const CSecurities*, std::vector<SHisData>> history;
};

class CDoneReport : public IScreenReport {
public:
    void SetStatusText(const std::string&) override {}
    void ScreenDone(const SScreenDone& d) override
    {
        std::lock_guard lock(mutex);
        done.push_back(d);
    }
    std::mutex mutex;
    std::vector<SScreenDone> done;
};

std::unique_ptr<CComposeCondition> PatternCondition(const std::string& name, float minDegree)
{
    auto composite = std::make_unique<CComposeCondition>();
    auto condition = std::make_unique<CCondition>();
    condition->m_nKind = COND_KIND_PATTERN;
    condition->m_strName = name;
    condition->m_nParamCount = 1;
    condition->m_fParams[0] = minDegree;
    composite->AddCondition(condition.release(), 0);
    return composite;
}

std::vector<SScreenResultItem> Screen(CPatternMarket& market, const std::unique_ptr<CComposeCondition>& condition,
                                      const CPatternMatch* forRun, int threads)
{
    CPerformScreenFml run;
    run.SetBarSource(&market);
    run.SetPatternForRun(forRun);
    run.SetCondition(condition.get());
    run.SetCandidates(market.Candidates());
    std::atomic<bool> running{true};
    CDoneReport report;
    CActionPerformer claim;
    SScreenThreadParam param;
    param.screen = &run;
    param.running = &running;
    param.report = &report;
    param.claim = &claim;
    param.threads = threads;
    CScreeningWorker worker;
    worker.Start(&param);
    worker.Join();
    EXPECT_EQ(report.done.size(), 1u);
    return run.m_arrResults;
}

TEST(PatternScreening, FindsThePatternsOwnBarsAndEveryWindowOfAFlatTrend)
{
    CPatternMarket market;
    CSecurities* source = market.securities[3].get();
    const std::vector<SHisData>& sourceBars = market.history[source];

    CPatternMatch own;
    own.m_strName = "本股";
    own.m_wKind = PATTERN_KIND_BARS;
    own.m_pBars = ListOf(std::vector<SHisData>(sourceBars.end() - 50, sourceBars.end()));
    own.m_pMethod->GetItem(PM_MEASURE_VOLUME)->m_bEnabled = 1;
    own.m_pMethod->NormaliseRatios();
    CPatternMatch flat;
    flat.m_strName = "平坦";

    CPatternMatchGroup collection;
    auto* stored = new CPatternMatch;
    stored->CopyFrom(own);
    collection.Add(stored);
    SetPatternCollections(nullptr, &collection);

    for (int threads : {1, 0}) {
        SCOPED_TRACE(threads);
        // The stored pattern by name: its own security's last window matches
        // fully; the others hit only by chance, never fully.
        const std::vector<SScreenResultItem> byName = Screen(market, PatternCondition("本股", 99.99f), nullptr, threads);
        ASSERT_EQ(byName.size(), 1u);
        EXPECT_EQ(byName[0].security, source);
        EXPECT_EQ(byName[0].resultTime, sourceBars.back().time);
        EXPECT_EQ(byName[0].resultBars, 50u);
        EXPECT_NEAR(byName[0].matchDegree, 1.0f, 1e-5f);

        // The run's own (unsaved) flat trend: every security long enough.
        const std::vector<SScreenResultItem> all = Screen(market, PatternCondition("平坦", 80), &flat, threads);
        EXPECT_EQ(all.size(), size_t(kPatternSecurities - kPatternSecurities / 10));
        for (const SScreenResultItem& item : all) {
            EXPECT_EQ(item.matchDegree, 1.0f);
            EXPECT_EQ(item.resultBars, 50u);
        }
        // A name no pattern has does not hold.
        EXPECT_TRUE(Screen(market, PatternCondition("没有", -100), &flat, threads).empty());
    }
    SetPatternCollections(nullptr, nullptr);
}

} // namespace

// The "价量综合匹配" pattern of 50 day bars (price and volume at 0.5 each)
// matched over 5,000 securities x 2,500 day bars (the market of the
// formula benchmarks) by the screening worker, on 8 threads and on one:
// every window end of every security (period mode over the whole history),
// and the last window only (the design dialog's screening). The template is
// made once per run and read by every thread; each thread slides its own
// window.

#include "../formula_run/BenchMarket.h"

#include "screening/Condition.h"
#include "screening/PatternMatch.h"
#include "screening/ScreenRun.h"
#include "screening/ScreeningWorker.h"
#include "securities/Securities.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>

namespace {

class CPatternBenchBars : public IScreenBarSource {
public:
    bool ShareBars(CSecurities& security, uint16_t period, SSharedBarList& out) override
    {
        const auto it = index.find(&security);
        if (it == index.end())
            return false;
        out.SetCycle(period);
        out.Share(SSharedBarList::SharedBars(anchors.at(&security), &bench::GetBenchMarket().History(it->second).Bars()));
        return true;
    }
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        const auto it = index.find(&security);
        if (it == index.end())
            return false;
        out.SetCycle(period);
        out.Assign(bench::GetBenchMarket().History(it->second).Bars());
        return true;
    }
    std::unordered_map<const CSecurities*, int> index;
    std::unordered_map<const CSecurities*, std::shared_ptr<char>> anchors;
};

struct SPatternMarket {
    std::vector<std::unique_ptr<CSecurities>> securities;
    CPatternBenchBars bars;
    CPatternMatch pattern;
    CComposeCondition condition;

    SPatternMarket()
    {
        for (int s = 0; s < bench::kSecurities; ++s) {
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
            bars.index[securities.back().get()] = s;
            bars.anchors[securities.back().get()] = std::make_shared<char>();
        }
        // The last 50 bars of the first security, matched by price and volume.
        const std::vector<SHisData>& own = bench::GetBenchMarket().History(0).Bars();
        pattern.m_strName = "价量形态";
        pattern.m_wKind = PATTERN_KIND_BARS;
        pattern.m_pBars = std::make_unique<SHisDataList>();
        pattern.m_pBars->SetCycle(8);
        pattern.m_pBars->Assign(std::vector<SHisData>(own.end() - 50, own.end()));
        pattern.m_pMethod->m_strName = "价量综合匹配";
        pattern.m_pMethod->GetItem(PM_MEASURE_VOLUME)->m_bEnabled = 1;
        pattern.m_pMethod->NormaliseRatios();
        auto* c = new CCondition;
        c->m_nKind = COND_KIND_PATTERN;
        c->m_strName = pattern.m_strName;
        c->m_nParamCount = 1;
        c->m_fParams[0] = 80;
        condition.AddCondition(c, 0);
    }
};

const SPatternMarket& Market()
{
    static const SPatternMarket market;
    return market;
}

void BM_PatternScreen(benchmark::State& state)
{
    const SPatternMarket& m = Market();
    const bool everyEnd = state.range(1) != 0;
    SecurityVector candidates;
    for (const auto& s : m.securities)
        candidates.push_back(s.get());
    CPatternBenchBars bars = m.bars;
    CActionPerformer claim;
    size_t hits = 0;
    for (auto _ : state) {
        CPerformScreenFml run;
        run.SetBarSource(&bars);
        run.m_bPeriodMode = everyEnd ? 1 : 0;
        run.m_dwStartTime = everyEnd ? 1 : 0; // from the first bar
        run.m_dwEndTime = 0;                  // to the last
        run.SetPatternForRun(&m.pattern);
        run.SetCondition(&m.condition);
        run.SetCandidates(candidates);
        std::atomic<bool> running{true};
        SScreenThreadParam param;
        param.screen = &run;
        param.running = &running;
        param.claim = &claim;
        param.threads = int(state.range(0));
        ScreeningThreadProc(&param);
        hits = run.m_arrResults.size();
    }
    // The pattern's own security matches its own last window fully.
    if (hits == 0)
        state.SkipWithError("no security matched the pattern");
    state.counters["hits"] = double(hits);
    state.counters["windows"] = everyEnd ? double(bench::kSecurities) * (bench::kBars - 49) : bench::kSecurities;
}
BENCHMARK(BM_PatternScreen)
    ->ArgNames({"threads", "every_end"})
    ->ArgsProduct({{8, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

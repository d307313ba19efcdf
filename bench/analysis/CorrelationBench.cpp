// The correlation tools over a 5,000-security market with 2,500 day bars
// each, read from the history stores as the windows read them:
// - the candle similarity search of a 40-bar template over every security
//   (/0 on every core, /1 on one thread);
// - its Pearson step alone over the same 5,000 pairs of 40 floats, with
//   numpy's time for those arrays (a vectorised row-wise Pearson, run by
//   /usr/bin/python3 on a file of them) as numpy_ms beside it;
// - one column of the correlation analysis (RELATE(CLOSE,DATA2.C,20)) of
//   every security against the first (/0 on every core, /1 on one thread).

#include "analysis/CandleCorrSearch.h"
#include "analysis/CorrAnaCalc.h"
#include "formula/FormulaObject.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "marketdata/BarList.h"
#include "securities/Securities.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SCorrMarket {
    TempDir dir;
    std::unique_ptr<marketgen::CTestMarket> market;
    std::vector<SHisData> templateBars;
    std::unique_ptr<CFormulaObject> relate;

    SCorrMarket()
    {
        market = std::make_unique<marketgen::CTestMarket>(marketgen::STestMarketOptions{
            .dataFolder = dir.Path(), .installBarStore = true, .securities = 5000, .dayBars = 2500});
        std::vector<SHisData> bars;
        StoreCandleBarLoader()(*market->Generated().front(), 8, bars);
        if (bars.size() > 40)
            templateBars.assign(bars.end() - 40, bars.end());
        relate.reset(CFormulaObject::NewOfKind(0));
        relate->m_strName = "相关";
        relate->m_strSource = "R:RELATE(CLOSE,DATA2.C,20);";
        CActionAnalyzer analyzer;
        analyzer.SetFormula(relate.get());
        analyzer.Compile();
    }
};

SCorrMarket& Market()
{
    static SCorrMarket market;
    return market;
}

void BM_CandleCorrSearch5000x2500(benchmark::State& state)
{
    SCorrMarket& m = Market();
    SCandleCorrJob job;
    job.templateBars = m.templateBars;
    job.candidates = CandleCorrCandidates({m.market->Generated()}, m.market->Generated().front());
    job.load = StoreCandleBarLoader();
    job.threads = state.range(0) ? 1 : 0;
    std::vector<SCandleCorrResult> results;
    size_t compared = 0;
    for (auto _ : state) {
        RunCandleCorrSearch(job, results);
        compared = 0;
        for (const SCandleCorrResult& r : results)
            compared += r.firstTime != 0;
    }
    state.counters["candidates"] = double(results.size());
    state.counters["compared"] = double(compared);
}
BENCHMARK(BM_CandleCorrSearch5000x2500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CandlePearson5000x40(benchmark::State& state)
{
    std::vector<float> a(40), b(5000 * 40);
    uint32_t seed = 3;
    for (float& v : a)
        v = float((seed = seed * 1664525u + 1013904223u) >> 8) / 1e6f;
    for (float& v : b)
        v = float((seed = seed * 1664525u + 1013904223u) >> 8) / 1e6f;
    float sum = 0;
    for (auto _ : state) {
        for (int r = 0; r < 5000; ++r)
            sum += CandlePearson(a.data(), b.data() + r * 40, 40);
        benchmark::DoNotOptimize(sum);
    }
    // numpy on the same arrays.
    TempDir dir;
    const std::string file = dir.File("pairs.f32");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(a.data()), std::streamsize(a.size() * 4));
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size() * 4));
    }
    const std::string script =
        "import sys,time,numpy as np\n"
        "d=np.fromfile(sys.argv[1],dtype=np.float32).astype(np.float64)\n"
        "a=d[:40];b=d[40:].reshape(5000,40)\n"
        "def run():\n"
        " x=a-a.mean();y=b-b.mean(axis=1,keepdims=True)\n"
        " return (y@x)/np.sqrt((x*x).sum()*(y*y).sum(axis=1))\n"
        "run();n=200;t=time.perf_counter()\n"
        "for _ in range(n): run()\n"
        "print((time.perf_counter()-t)/n*1000)\n";
    const std::string scriptFile = dir.File("pearson.py");
    std::ofstream(scriptFile) << script;
    double numpyMs = -1;
    if (FILE* p = popen(("/usr/bin/python3 '" + scriptFile + "' '" + file + "'").c_str(), "r")) {
        if (std::fscanf(p, "%lf", &numpyMs) != 1)
            numpyMs = -1;
        pclose(p);
    }
    state.counters["numpy_ms"] = numpyMs;
}
BENCHMARK(BM_CandlePearson5000x40)->Unit(benchmark::kMillisecond);

void BM_CorrColumn5000x2500(benchmark::State& state)
{
    SCorrMarket& m = Market();
    SCorrAnaJob job;
    job.base = m.market->Generated().front();
    job.range = m.market->Generated();
    job.columns = {{m.relate.get(), {}, 0}};
    job.load = StoreCorrBarLoader();
    job.threads = state.range(0) ? 1 : 0;
    std::vector<float> cells;
    size_t values = 0;
    for (auto _ : state) {
        RunCorrAnalysis(job, cells);
        values = 0;
        for (float v : cells)
            values += v != kCorrNoValue;
    }
    state.counters["values"] = double(values);
}
BENCHMARK(BM_CorrColumn5000x2500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

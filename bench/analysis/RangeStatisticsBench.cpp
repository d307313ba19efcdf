// The range statistics report over a 5,000-security block with 2,500 day
// bars each, as the report runs it: every member's fourteen columns (change,
// change %, amplitude, high, low, volume, amount, turnover, market ratio ...)
// over the last year, each security's bars loaded once from the history
// stores through the program's day-bar loader; /0 on every core, /1 on one
// thread. The first run in the process, the one a user meets (the day-bar
// cache still empty), is timed apart before the warm runs: cold_ms, on the
// threads of the benchmark that runs first (run one alone with
// --benchmark_filter for the other's).
//
// Beside them the numpy pass over the same shape (bench/analysis/numpy_range.py),
// run from here so that the figures come from one run.

#include "analysis/DayBarFieldTexts.h"
#include "analysis/ReportAnaDataCtrlManager.h"
#include "quotelists/SecReportListInfoBase.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include "../PythonPass.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

const uint16_t kReportFields[] = {1, 2, 41, 42, 43, 65, 12, 14, 15, 16, 17, 18, 54, 66};

// The catalogue entries the report's columns need.
class CReportCatalogue : public CDayBarFieldTexts {
public:
    CReportCatalogue() : CDayBarFieldTexts(nullptr) {}
    bool FindFieldDef(uint32_t fieldId, SFieldDefInfo& info) override
    {
        for (uint16_t id : kReportFields)
            if (id == fieldId) {
                info.caption = "F" + std::to_string(id);
                return true;
            }
        return false;
    }
};

struct SRangeMarket {
    TempDir dir;
    std::unique_ptr<marketgen::CTestMarket> market;
    CSecBlock block{"全部"};
    CReportCatalogue texts;
    CSecReportListInfoBase list;

    SRangeMarket()
    {
        market = std::make_unique<marketgen::CTestMarket>(marketgen::STestMarketOptions{
            .dataFolder = dir.Path(), .installBarStore = true, .securities = 5000, .dayBars = 2500});
        for (CSecurities* s : market->Generated()) {
            s->Capital()[CAPITAL_FLOAT] = 20000.0f;
            block.AddSecurity(s, false);
        }
        for (uint16_t field : kReportFields) {
            tagSListColXmlItem column;
            column.fieldId = field;
            list.columns.push_back(column);
        }
        list.tabs = {{{&block}, &block}};
        list.currentTab = 0;
        std::vector<SHisData> bars;
        texts.LoadDayBars(*market->Generated().front(), bars);
        list.rangeEnd = bars.empty() ? 0 : bars.back().time;
        list.rangeStart = list.rangeEnd - 365u * 86400u;
    }
};

SRangeMarket& Market()
{
    static SRangeMarket market;
    return market;
}

void RunRangeStatistics(SRangeMarket& m, bool oneThread)
{
    SRangeStatJob job;
    job.list = &m.list;
    job.threads = oneThread ? 1 : 0;
    CReportAnaDataCtrlManager::CalcRangeStatistics(job);
}

void BM_RangeStatistics5000x2500(benchmark::State& state)
{
    SRangeMarket& m = Market();
    SetFieldTextServices(&m.texts);
    // Google Benchmark calls this more than once for one figure: the cold
    // run is reported by every call of the benchmark that made it.
    static double coldMs = -1;
    static int64_t coldArg = -1;
    if (coldArg < 0) {
        coldArg = state.range(0);
        const auto start = std::chrono::steady_clock::now();
        RunRangeStatistics(m, state.range(0) != 0);
        coldMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    size_t rows = 0, cells = 0, withFigures = 0;
    for (auto _ : state) {
        RunRangeStatistics(m, state.range(0) != 0);
        rows = m.list.loadedRows.size();
        cells = 0;
        withFigures = 0;
        for (const SListRowCells& row : m.list.loadedCells) {
            cells += row.size();
            withFigures += row.size() > 3 && row[3].text != "-";
        }
    }
    SetFieldTextServices(nullptr);
    state.counters["rows"] = double(rows);
    state.counters["cells"] = double(cells);
    state.counters["rows_with_figures"] = double(withFigures);
    if (coldArg == state.range(0))
        state.counters["cold_ms"] = coldMs;
}
BENCHMARK(BM_RangeStatistics5000x2500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The numpy pass the one-thread run is held against, run beside it:
// bench/analysis/numpy_range.py's median of five passes.
void BM_NumpyRangePass(benchmark::State& state)
{
    RunPythonPass(state, std::string(MORAINE_SOURCE_DIR) + "/bench/analysis/numpy_range.py");
}
BENCHMARK(BM_NumpyRangePass)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

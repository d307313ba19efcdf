// The extended data over a whole market: one ranked item, MA(C,5) over 5,000
// securities x 2,500 day bars, calculated through the program's calculator
// on every core and serially (one worker), then ranked day by day; the
// store of its column into Extdata.dat beside a plain write of the same
// bytes; and EXTDATA(1) run over the market as a formula column runs.

#include "shell/formulabinding/ExtDataCalculator.h"
#include "shell/formulabinding/ExtDataServices.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/MarketFormulaRun.h"
#include "marketdata/BarList.h"
#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/ExtSeriesValues.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/MarketDataFactory.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Measures extended data from calculation to use: running a formula over the market, ranking the
// results, storing them, and reading them back through another formula. A single static market
// holds the securities, formulas, data group and calculator, and installs itself as the global
// formula binding while it exists. The benchmarks share that state, so each one that changes the
// calculator's thread count must put it back. The column benchmark needs stored values and makes
// them itself before its timed loop.
constexpr int kSecurities = 5000;
constexpr int kBars = 2500;
const uint32_t kFirstDay = marketgen::ChinaDay(2010, 1, 4);

struct SBinding : IFormulaBinding {
    CSecuritiesList* list = nullptr;
    CFormulaTree* tree = nullptr;
    IFormulaDataServices* services = nullptr;
    std::vector<std::vector<SHisData>> histories;
    std::map<const CSecurities*, size_t> index;
    CSecuritiesList* Securities() override { return list; }
    CFormulaTree* Formulas() override { return tree; }
    IFormulaDataServices* DataServices() override { return services; }
    // Finds the security's position and takes the history at that position modulo 64, so position
    // 70 gets history 6. An unknown security gives false with the list unchanged. Nothing in the
    // binding is modified, so several threads can call this once the setup is done.
    bool LoadBars(CSecurities& security, uint16_t period, bool, SHisDataList& out) override
    {
        const auto it = index.find(&security);
        if (it == index.end())
            return false;
        out.SetCycle(period);
        out.Assign(histories[it->second % histories.size()]);
        return true;
    }
};

struct SMarket {
    // Declared first so that the folder is removed last, after the members that may work with
    // files in it.
    TempDir dir;
    CMarketDataFactory factory;
    CSecuritiesList list;
    CSecMarket* market = nullptr;
    std::vector<CSecurities*> securities;
    CFormulaTree tree;
    SBinding binding;
    CExtDefDataGroup group;
    CSelfDefDataGroup self;
    std::unique_ptr<CExtDataServices> services;
    // Takes the address of the tree, which is declared above it and so outlives it.
    CExtDataCalculator calculator{&tree};

    SMarket()
    {
        list.SetDataFolder(dir.Path() + "/Data/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list, kFirstDay);
        market = list.FindMarket("SH");
        market->Init();
        for (int s = 0; s < kSecurities; ++s)
            securities.push_back(market->CreateSecurity(std::to_string(600000 + s), "样本"));
        for (int h = 0; h < 64; ++h) {
            std::vector<SHisData> bars(kBars);
            for (int i = 0; i < kBars; ++i) {
                // One bar per calendar day, weekends included, each eight hours after the day's
                // start.
                bars[size_t(i)].time = kFirstDay + uint32_t(i) * 86400 + 8 * 3600;
                // Closes cycle between 10.0 and 13.0. For h = 0 and i = 5, 35 % 31 is 4 and the
                // close is 10.4. Where 7 + h is a multiple of 31 (h = 24 and 55) the close stays
                // at 10.0.
                bars[size_t(i)].close = 10.0f + float((i * (7 + h)) % 31) * 0.1f;
            }
            binding.histories.push_back(std::move(bars));
        }
        for (size_t s = 0; s < securities.size(); ++s)
            binding.index[securities[s]] = s;
        auto f = std::make_unique<CFormulaObject>();
        f->m_strName = "MA5";
        f->m_strSource = "A:MA(C,5);";
        CActionAnalyzer analyzer;
        analyzer.SetFormula(f.get());
        analyzer.Compile();
        // Compiled before it is added. The release gives up ownership here, and the formula is
        // reached from now on through the tree by its name.
        tree.AddFormula(f.release(), 0, false, false);
        services = std::make_unique<CExtDataServices>(&group, &self);
        binding.list = &list;
        binding.tree = &tree;
        binding.services = services.get();
        InstallFormulaBinding(&binding);
        CExtDefineData* item = group.GetItem(0);
        item->m_strName = "排名";
        // Must be the name given to the formula above, as the item refers to it by text only.
        item->m_strFormulaName = "MA5";
        item->m_dwRank = 1;
    }
    // Uninstalls the binding before the members go, so the global pointer is not left on a
    // destroyed object.
    ~SMarket() { InstallFormulaBinding(nullptr); }
};

SMarket& Market()
{
    static SMarket market;
    return market;
}

SExtCalcJob Job()
{
    SExtCalcJob job;
    job.formulaName = "MA5";
    job.securities = Market().securities;
    return job;
}

void BM_Calculate(benchmark::State& state)
{
    SMarket& m = Market();
    // The argument is the worker count: 1 runs serially, 0 uses every core.
    m.calculator.m_nThreads = int(state.range(0));
    for (auto _ : state) {
        std::vector<std::vector<SExtValue>> out;
        m.calculator.Run(Job(), out, [](size_t) { return true; });
        benchmark::DoNotOptimize(out.data());
    }
    // The calculator is shared, so the default is restored for the benchmarks that follow.
    m.calculator.m_nThreads = 0;
}
// Wall-clock time is reported because the CPU time of the main thread would leave out the work of
// other threads.
BENCHMARK(BM_Calculate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Rank(benchmark::State& state)
{
    SMarket& m = Market();
    std::vector<std::vector<SExtValue>> base;
    m.calculator.Run(Job(), base, [](size_t) { return true; });
    for (auto _ : state) {
        // Ranking works in place, so each iteration needs an unranked copy; making it is kept out
        // of the measured time.
        state.PauseTiming();
        std::vector<std::vector<SExtValue>> out = base;
        state.ResumeTiming();
        // The last bar lies 2,499 days and 8 hours after the first day, so an end at 2,500 days
        // takes in all bars.
        RankExtResults(out, kFirstDay, kFirstDay + kBars * 86400, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Rank)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The whole update with its store into Extdata.dat (a fresh column each time).
void BM_UpdateAndStore(benchmark::State& state)
{
    SMarket& m = Market();
    ScriptedMessageBoxes boxes;
    SExtDataEnv env;
    env.securities = &m.list;
    env.calculator = &m.calculator;
    for (auto _ : state)
        UpdateExtItem(m.group.GetItem(0), 0, env);
    // A five-bar average has no value on the first 4 bars, which leaves 2,496 records per
    // security. At 80 bytes each, 5,000 securities make 998,400,000 bytes per iteration.
    const int64_t bytes = int64_t(kSecurities) * (kBars - 4) * 80;
    state.SetBytesProcessed(bytes * int64_t(state.iterations()));
}
BENCHMARK(BM_UpdateAndStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A plain write of the same bytes, one file a security's records at a time.
void BM_PlainWriteOfTheSameBytes(benchmark::State& state)
{
    TempDir dir;
    const std::string block(size_t(kBars - 4) * 80, '\x01');
    for (auto _ : state) {
        // Assembling the buffer is timed along with the write. Reserving the full size first
        // avoids repeated regrowth and copying.
        std::string all;
        all.reserve(block.size() * kSecurities);
        for (int s = 0; s < kSecurities; ++s)
            all += block;
        WriteFileAtomically(dir.Path() + "/plain.dat", all);
    }
    state.SetBytesProcessed(int64_t(block.size()) * kSecurities * int64_t(state.iterations()));
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// EXTDATA(1) over the market on every core, as a formula column runs it.
void BM_ExtDataColumn(benchmark::State& state)
{
    SMarket& m = Market();
    // The flag outlives the call, so repeated runs of this benchmark store the column only once.
    // Storing here also makes it independent of whether the update benchmark was selected.
    static bool stored = false;
    if (!stored) {
        ScriptedMessageBoxes boxes;
        SExtDataEnv env;
        env.securities = &m.list;
        env.calculator = &m.calculator;
        UpdateExtItem(m.group.GetItem(0), 0, env);
        stored = true;
    }
    auto f = std::make_unique<CFormulaObject>();
    f->m_strSource = "A:EXTDATA(1);";
    CActionAnalyzer analyzer;
    analyzer.SetFormula(f.get());
    analyzer.Compile();
    // Each list has its own allocation because the run items keep raw pointers to it; growing the
    // outer vector then moves only the owning pointers.
    std::vector<std::unique_ptr<SHisDataList>> bars;
    std::vector<SMarketRunItem> items;
    for (CSecurities* s : m.securities) {
        bars.push_back(std::make_unique<SHisDataList>());
        m.binding.LoadBars(*s, 8, false, *bars.back());
        items.push_back({s, bars.back().get(), 8});
    }
    for (auto _ : state) {
        // Counts the securities whose first output line has a valid value. It is atomic because
        // the callback can be reached from several workers at once.
        std::atomic<int> valued{0};
        RunFormulaOverMarket(f.get(), items, {}, [&](size_t, const CActionPerformer& p, int) {
            valued += p.GetOutputLine(0)->Values()->GetFirstValid() >= 0;
        });
        benchmark::DoNotOptimize(valued.load());
    }
}
BENCHMARK(BM_ExtDataColumn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

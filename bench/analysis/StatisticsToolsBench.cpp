// The distribution's series and a forecast design over 5,000 securities x
// 2,500 day bars (64 generated histories shared round the market), each on
// every core (/0) and one thread (/1); a day step of the distribution over
// the kept series; and the forecast's part of a chart repaint: the first
// draw (the image made) and every later one (the kept image drawn).

#include "analysis/DistriStatData.h"
#include "analysis/ForecastObj.h"
#include "analysis/ui/ForecastPainter.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/FormulaBinding.h"
#include "marketdata/BarList.h"
#include "platform/gui/Dc.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/formulabinding/ExtDataCalculator.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Times the distribution's series and day step, the forecast design and the forecast's drawing.
// The first three share one static market, whose bars reach the calculations through a formula
// binding installed for the whole process: it looks a security up by its pointer and hands out one
// of the generated histories. The drawing benchmark needs no market and paints a design filled by
// arithmetic. Thread counts come from the benchmark argument, and the shared calculator's count is
// put back after use.
constexpr int kSecurities = 5000;
constexpr int kBars = 2500;
// Set by a call at program start; the market that reads it is a function static, built later when
// a benchmark first asks for it.
const uint32_t kFirstDay = marketgen::ChinaDay(2010, 1, 4);

// LoadBars takes no lock: it only reads index and histories, and both are filled before the
// binding is installed.
struct SStatBinding : IFormulaBinding {
    CSecuritiesList* list = nullptr;
    CFormulaTree* tree = nullptr;
    std::vector<std::vector<SHisData>> histories;
    std::map<const CSecurities*, size_t> index;
    CSecuritiesList* Securities() override { return list; }
    CFormulaTree* Formulas() override { return tree; }
    IFormulaDataServices* DataServices() override { return nullptr; }
    bool LoadBars(CSecurities& security, uint16_t period, bool, SHisDataList& out) override
    {
        const auto it = index.find(&security);
        // A security outside the index or a period other than 8 returns false with the output list
        // untouched.
        if (it == index.end() || period != 8)
            return false;
        out.SetCycle(period);
        // The position in the market wraps round the 64 histories, so security 100 reads number
        // 36.
        out.Assign(histories[it->second % histories.size()]);
        return true;
    }
};

// Members are destroyed in reverse order, so the calculator goes before the tree it was given, and
// the list before the factory and the folder it was pointed at.
struct SStatMarket {
    TempDir dir;
    marketgen::CMemoryStoreFactory factory;
    CSecuritiesList list;
    std::vector<CSecurities*> securities;
    std::unique_ptr<CFormulaTree> tree = std::make_unique<CFormulaTree>();
    SStatBinding binding;
    std::unique_ptr<CExtDataCalculator> calculator;

    SStatMarket()
    {
        list.SetDataFolder(dir.Path() + "/Data/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list, kFirstDay);
        CSecMarket* market = list.FindMarket("SH");
        market->Init();
        for (int s = 0; s < kSecurities; ++s)
            securities.push_back(market->CreateSecurity(std::to_string(600000 + s), "样本"));
        marketgen::SDayHistoryOptions options;
        options.firstDay = kFirstDay;
        options.tradingDays = kBars;
        options.suspendChance = 0;
        options.exRightsChance = 0;
        for (int h = 0; h < 64; ++h)
            binding.histories.push_back(marketgen::MakeDayHistory(uint64_t(300 + h), options).bars);
        for (size_t s = 0; s < securities.size(); ++s)
            binding.index[securities[s]] = s;
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        // R stays between 0 and 100, because MAX(CLOSE-LC,0) is never above ABS(CLOSE-LC): closes
        // that only rise give 100, closes that only fall give 0.
        ParseSystemFormulaText("=== UP5\nkind: screening\nsource:\nCLOSE>REF(CLOSE,1)*1.05;\n"
                               "=== RSI6\nkind: indicator\nsource:\nLC:=REF(CLOSE,1);\n"
                               "R:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;\n",
                               "bench", &sources, &error);
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, tree.get(), &failures);
        // The list and tree are filled in before the installation below, since formula code can
        // ask for them from then on.
        binding.list = &list;
        binding.tree = tree.get();
        InstallFormulaBinding(&binding);
        calculator = std::make_unique<CExtDataCalculator>(tree.get());
    }
    // The destructor body runs before the members go, so the process-wide pointer is cleared while
    // the binding still exists.
    ~SStatMarket() { InstallFormulaBinding(nullptr); }
};

SStatMarket& Market()
{
    static SStatMarket market;
    return market;
}

void DefineDistribution(CDistriStatData& data)
{
    data.m_strFormulaName = "RSI6";
    data.m_dwFormulaClass = 0;
    data.m_wPeriod = 8;
    data.m_arrRunSecurities = Market().securities;
}

void BM_DistributionSeries(benchmark::State& state)
{
    SStatMarket& m = Market();
    m.calculator->m_nThreads = int(state.range(0));
    CDistriStatData data;
    DefineDistribution(data);
    std::atomic<int> running{1};
    for (auto _ : state)
        benchmark::DoNotOptimize(data.CalculateSeries(*m.calculator, &running, nullptr));
    // The calculator is shared through the market, so the one-thread setting must not carry over
    // to the benchmarks that follow.
    m.calculator->m_nThreads = 0;
}
BENCHMARK(BM_DistributionSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);

void BM_DistributionDayStep(benchmark::State& state)
{
    SStatMarket& m = Market();
    // Google Benchmark may call this function several times while it settles the iteration count;
    // the statics keep the costly series to a single calculation, outside the timed loop.
    static CDistriStatData data;
    static bool made = false;
    if (!made) {
        DefineDistribution(data);
        std::atomic<int> running{1};
        data.CalculateSeries(*m.calculator, &running, nullptr);
        data.m_bExactDate = FALSE;
        made = true;
    }
    // Each call starts again at bar 1000 of the first history, with 1,499 bars still ahead, and
    // the loop moves the date on by one step per iteration.
    uint32_t date = m.binding.histories[0][1000].time;
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.CalculateStatistics(date));
        date = StepDistriDate(date, +1, INT64_MAX);
    }
    state.counters["values"] = double(data.m_arrValues.size());
}
BENCHMARK(BM_DistributionDayStep)->Unit(benchmark::kMillisecond);

void BM_ForecastDesign(benchmark::State& state)
{
    SStatMarket& m = Market();
    CForecastObj design;
    design.m_pTree = m.tree.get();
    design.m_nThreads = int(state.range(0));
    design.m_condition.SetFormula(m.tree->FindFormula("UP5", 1), 8);
    design.m_arrSecurities = m.securities;
    design.m_dwStartDate = kFirstDay;
    design.m_dwEndDate = m.binding.histories[0].back().time;
    design.m_nLength = 50;
    for (auto _ : state) {
        // The flag is raised anew for each pass, as the same design object is calculated again.
        design.m_bRunning = 1;
        benchmark::DoNotOptimize(design.Calculate());
    }
    state.counters["points"] = double(design.m_arrPoints.size());
    state.counters["rows"] = double(design.m_nRows);
}
BENCHMARK(BM_ForecastDesign)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);

// A design of 50 days and 200 rows, every cell filled.
const CForecastObj& FullDesign()
{
    static const std::unique_ptr<CForecastObj> design = [] {
        auto d = std::make_unique<CForecastObj>();
        d->m_nLength = 50;
        // 7 and 200 share no factor, so for a fixed day k the 400 points run through all 200
        // remainders exactly twice. That is what leaves no row empty on any day.
        for (int p = 0; p < 400; ++p) {
            SForecastPoint point;
            point.base = 10;
            point.days = 50;
            for (int k = 0; k < 50; ++k)
                point.closes[k] = 10.0f * (1.0f + 0.01f * float(((p * 7 + k * 13) % 200) - 100));
            d->m_arrPoints.push_back(point);
        }
        // The bounds match the -100 to 99 % range of the closes above.
        d->BuildGrid(100, -100);
        return d;
    }();
    return *design;
}

void BM_ForecastRepaint(benchmark::State& state)
{
    const bool kept = state.range(0) != 0;
    QImage target(1000, 640, QImage::Format_ARGB32_Premultiplied);
    CForecastChartDrawing drawing(FullDesign());
    const CRect band(600, 40, 1000, 600);
    {
        // This first draw is left out of the timing, so that the kept case measures later draws
        // only. The scope closes the device context before the loop opens another on the same
        // image.
        CDC dc(&target);
        drawing.Draw(&dc, band);
    }
    for (auto _ : state) {
        // Argument 0 drops the kept image before each draw, so every pass pays for making it; the
        // images counter tells the two cases apart.
        if (!kept)
            drawing.ResetDisplay();
        CDC dc(&target);
        drawing.Draw(&dc, band);
    }
    state.counters["images"] = double(drawing.ImagesMade());
}
BENCHMARK(BM_ForecastRepaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

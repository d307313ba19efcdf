// Running formulas over a whole market: BOLL (moving average and standard
// deviation), DMI (smoothed directional movement) and a formula that reads
// the market index, over 500 securities of 1,000 day bars each. The index
// formula runs inside an index-bar batch, as screening does, so the index
// history is loaded once per batch.

#include "formula/FormulaKinds.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "formula/interp/QuoteDataAccess.h"
#include "marketdata/BarList.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSecurities = 500;
constexpr int kBars = 1000;

const char* const kBoll = "MID:MA(CLOSE,20);UPPER:MID+2*STD(CLOSE,20);LOWER:MID-2*STD(CLOSE,20);";
// A bar whose high rises by 3 and whose low falls by 1 has HD 3 and LD 1, so only DMP takes it in.
// With PDI 30 and MDI 10, ADX averages 20/40*100 = 50 for that bar.
const char* const kDmi =
    "MTR:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(REF(CLOSE,1)-LOW)),14);"
    "HD:=HIGH-REF(HIGH,1);LD:=REF(LOW,1)-LOW;"
    "DMP:=SUM(IF(HD>0&&HD>LD,HD,0),14);DMM:=SUM(IF(LD>0&&LD>HD,LD,0),14);"
    "PDI:DMP*100/MTR;MDI:DMM*100/MTR;ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,6);ADXR:(ADX+REF(ADX,6))/2;";
const char* const kIndex = "R:CLOSE/INDEXC;RS:MA(R,10);B:BETA2(CLOSE,INDEXC,20);UP:CROSS(RS,MA(R,30));";

// Filled by Market's constructor before the binding is installed, and handed out by LoadBars from
// then on.
std::vector<SHisData> g_indexBars;

// Every security's bars are the index history.
class IndexBinding : public IFormulaBinding {
public:
    CSecuritiesList* Securities() override { return nullptr; }
    CFormulaTree* Formulas() override { return nullptr; }
    bool LoadBars(CSecurities&, uint16_t, bool, SHisDataList& out) override
    {
        out.Assign(g_indexBars);
        return true;
    }
    IFormulaDataServices* DataServices() override { return nullptr; }
};

// securities[i] and bars[i] belong together. The installed binding is a member, so the object has
// to stay in place for as long as formulas run.
struct Market {
    IndexBinding binding;
    CSecuritiesList list;
    CSecurities* index = nullptr;
    std::vector<CSecurities*> securities;
    std::vector<std::unique_ptr<SHisDataList>> bars;

    Market()
    {
        marketgen::AddDefaultMarkets(list);
        index = list.AddSecurity("SH000001", "上证指数");
        marketgen::SDayHistoryOptions o;
        o.firstDay = marketgen::ChinaDay(2008, 1, 2);
        o.tradingDays = kBars;
        o.suspendChance = 0;
        g_indexBars = marketgen::MakeDayHistory(1, o).bars;
        for (int i = 0; i < kSecurities; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "SH600%03d", i);
            CSecurities* s = list.AddSecurity(code, "股票");
            // Skipped before either vector grows, which keeps the two in step; the counters use
            // the real size, not kSecurities.
            if (!s)
                continue;
            o.suspendChance = 0.01;
            auto l = std::make_unique<SHisDataList>();
            // The first argument runs from 100 to 599, apart from the index's 1, so no two
            // histories are asked for with the same one.
            l->Assign(marketgen::MakeDayHistory(100 + uint64_t(i), o).bars);
            // The same cycle number that RunOverMarket passes to SetSecurity.
            l->SetCycle(8);
            securities.push_back(s);
            bars.push_back(std::move(l));
        }
        InstallFormulaBinding(&binding);
    }
};

Market& TheMarket()
{
    // Built at the first call, which RunOverMarket makes ahead of its timed loop, so generating
    // the bars is not measured.
    static Market m;
    return m;
}

// Compiles the formula once and reuses one performer; the timed part is setting the security and
// its bars and running, for the whole market in each iteration.
void RunOverMarket(benchmark::State& state, const char* source, bool batch)
{
    Market& m = TheMarket();
    CIndiAnaysisFormula f;
    f.m_strName = "B";
    f.m_strSource = source;
    CActionAnalyzer a;
    a.SetFormula(&f);
    if (a.Compile() != 0) {
        state.SkipWithError("the formula does not compile");
        return;
    }
    CActionPerformer p;
    p.SetFormula(&f);
    for (auto _ : state) {
        // A new batch for each pass over the market, ended with the iteration: the index history
        // is loaded again in every pass but shared by the securities within it. Without batch the
        // pointer is null and no batch is open.
        std::unique_ptr<CIndexBarBatch> b(batch ? new CIndexBarBatch : nullptr);
        for (size_t i = 0; i < m.securities.size(); ++i) {
            p.SetSecurity(m.securities[i], 8, 0, 0);
            p.SetDataList(m.bars[i].get());
            if (p.Run() != 0) {
                state.SkipWithError("a run failed");
                return;
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["securities"] = double(m.securities.size());
    // Seconds per security: 500 securities in a pass of 5 ms are 100,000 a second, which inverted
    // is 10 microseconds each.
    state.counters["per_security_us"] = benchmark::Counter(
        double(m.securities.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}

void BM_Boll(benchmark::State& s) { RunOverMarket(s, kBoll, false); }
void BM_Dmi(benchmark::State& s) { RunOverMarket(s, kDmi, false); }
void BM_IndexFormulaBatch(benchmark::State& s) { RunOverMarket(s, kIndex, true); }
// Differs from the run above by the batch alone, so the gap between the two is what the batch
// saves.
void BM_IndexFormulaNoBatch(benchmark::State& s) { RunOverMarket(s, kIndex, false); }

BENCHMARK(BM_Boll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dmi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexFormulaBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexFormulaNoBatch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

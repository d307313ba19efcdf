// Six indicators in their common one-line forms (MA(C,5), EMA(C,12),
// MACD(12,26,9), KDJ(9,3,3), RSI(6), BOLL(20,2)) over the bench market, run
// by the hand loop, the interpreter (serially and in lockstep) and TA-Lib's C
// library on the same bars (TaLibAnchor.h). Before any of them is timed, the
// first 16 securities are computed every way and the lines compared from bar
// 300 on (where the ways' different starts have died away) to within 1e-4 of
// the hand loop's values, relative to max(1, |value|); a benchmark whose
// indicator disagrees is skipped with the first difference.
//
// bench/formula_run/ratios runs these interleaved, pinned to one core, and
// prints each best interpreter mode against the hand loop and TA-Lib.

#include "BenchRuns.h"
#include "HandLoops.h"
#include "TaLibAnchor.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/MarketFormulaRun.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

// Ties each indicator's formula source to its hand loop and its TA-Lib identifier, and registers
// four benchmarks for each at start-up. The first benchmark to run builds a static set that
// compiles all formulas and cross-checks every indicator, before its own timed loop begins. The
// set records at most one message per indicator, and every benchmark consults it before timing.
// The hand loop's values are the reference for all comparisons.
struct SIndicator {
    Indicator id;
    const char* name;
    int lines;
    HandLoop hand;
    const char* source;
};

// Values are compared by line index, so the output lines of a source must come in the order in
// which the hand loop and TA-Lib fill theirs. Lines assigned with := are intermediate and not
// counted: KDJ has four statements but three outputs.
const SIndicator kIndicators[] = {
    {Indicator::Ma5, "MA5", 1, HandMa5, "M:MA(CLOSE,5);"},
    {Indicator::Ema12, "EMA12", 1, HandEma12, "E:EMA(CLOSE,12);"},
    {Indicator::Macd, "MACD", 3, HandMacd,
     "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);\nDEA:EMA(DIF,9);\nMACD:(DIF-DEA)*2;"},
    {Indicator::Kdj, "KDJ", 3, HandKdj,
     "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;\nK:SMA(RSV,3,1);\nD:SMA(K,3,1);\nJ:3*K-2*D;"},
    {Indicator::Rsi6, "RSI6", 1, HandRsi6,
     "LC:=REF(CLOSE,1);\nRSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;"},
    {Indicator::Boll, "BOLL", 3, HandBoll,
     "BOLL:MA(CLOSE,20);\nUB:BOLL+2*STD(CLOSE,20);\nLB:BOLL-2*STD(CLOSE,20);"},
};

constexpr int kCheckedSecurities = 16;
constexpr int kCheckFrom = 300;
constexpr double kTolerance = 1e-4;

struct SAnchorSet {
    std::unique_ptr<CFormulaTree> tree;
    std::string error;
    std::map<std::string, std::string> disagreement; // by indicator: the first difference

    SAnchorSet();
    // Gives null when the formulas could not be built or the name is not found; Check reports that
    // as a disagreement.
    CFormulaObject* Formula(const SIndicator& ind) const
    {
        return tree ? tree->FindFormula(ind.name, FML_KIND_INDICATOR) : nullptr;
    }
    void Check(const SIndicator& ind);
};

// Joins all sources into one text and builds them together, then checks each indicator even if an
// earlier one has failed. The summary is printed once, whatever the number of benchmarks run.
SAnchorSet::SAnchorSet()
{
    std::string text;
    for (const SIndicator& ind : kIndicators)
        text += std::string("=== ") + ind.name + "\nkind: indicator\nsource:\n" + ind.source + "\n";
    tree = BuildFormulas(text, &error);
    for (const SIndicator& ind : kIndicators)
        Check(ind);
    std::printf("value check (first %d securities, bars %d on, to %g): %s\n", kCheckedSecurities, kCheckFrom,
                kTolerance, disagreement.empty() ? "every way agrees" : "DISAGREEMENT");
    for (const auto& [name, what] : disagreement)
        std::printf("  %s: %s\n", name.c_str(), what.c_str());
    if (!talib::Available())
        std::printf("TA-Lib anchor missing: bench/talib/build-talib (needs npm) was not run or failed; "
                    "the TA-Lib benchmarks are skipped\n");
    std::fflush(stdout);
}

// Goes from the hand loop to the serial interpreter, the lockstep interpreter and TA-Lib, and
// stops at the first way that differs. A later way is therefore not examined once an earlier one
// has failed.
void SAnchorSet::Check(const SIndicator& ind)
{
    CFormulaObject* formula = Formula(ind);
    if (!formula) {
        disagreement[ind.name] = "does not compile: " + error;
        return;
    }
    const SBenchMarket& m = GetBenchMarket();
    auto differ = [&](const char* way, int s, int line, int bar, double got, double want) {
        // The allowed gap grows with the value: 0.005 for a reference of 50, but 0.0001 for one of
        // 0.2, where the floor of 1 applies. A NaN on either side makes the comparison false and
        // so counts as a difference.
        if (std::fabs(got - want) <= kTolerance * std::max(1.0, std::fabs(want)))
            return false;
        char text[200];
        std::snprintf(text, sizeof text, "%s: security %d line %d bar %d: %.7g, hand loop %.7g", way, s, line, bar,
                      got, want);
        disagreement[ind.name] = text;
        return true;
    };
    // Room for three lines per security even when the indicator has one. Line k starts at k *
    // kBars, the layout that the comparisons below index into.
    std::vector<std::vector<float>> hand(size_t(kCheckedSecurities), std::vector<float>(size_t(kBars * 3)));
    for (int s = 0; s < kCheckedSecurities; ++s) {
        float* out[3] = {&hand[size_t(s)][0], &hand[size_t(s)][kBars], &hand[size_t(s)][2 * kBars]};
        ind.hand(m.History(s), out);
    }
    auto compareRun = [&](const char* way, int s, const CActionPerformer& p, int error) {
        if (error != 0) {
            disagreement[ind.name] = std::string(way) + ": run failed with " + std::to_string(error);
            return true;
        }
        for (int k = 0; k < ind.lines; ++k) {
            const CDataObjArr& v = *p.GetOutputLine(k)->Values();
            for (int i = kCheckFrom; i < kBars; ++i)
                if (differ(way, s, k, i, v[i], hand[size_t(s)][size_t(k * kBars + i)]))
                    return true;
        }
        return false;
    };
    // One performer is reused for all securities, with only its data list changed, so state
    // carried over from one run to the next would also show up here.
    CActionPerformer serial;
    serial.SetFormula(formula);
    for (int s = 0; s < kCheckedSecurities; ++s) {
        serial.SetDataList(m.items[size_t(s)].bars);
        const int error = serial.Run();
        if (compareRun("interpreter", s, serial, error))
            return;
    }
    std::vector<SMarketRunItem> items(m.items.begin(), m.items.begin() + kCheckedSecurities);
    SMarketRunOptions options;
    // With a single worker the callback can write the flag and the message without a lock.
    options.threads = 1;
    options.lanes = kLanes;
    bool failed = false;
    RunFormulaOverMarket(formula, items, options, [&](size_t s, const CActionPerformer& p, int error) {
        // Once a difference is found the short circuit skips further comparisons, which keeps the
        // first message from being overwritten.
        failed = failed || compareRun("interpreter in lockstep", int(s), p, error);
    });
    // Without TA-Lib the check ends here, and agreement then covers only the hand loop and the two
    // interpreter modes.
    if (failed || !talib::Available())
        return;
    std::vector<double> lines(size_t(kBars * 3));
    double* out[3] = {&lines[0], &lines[kBars], &lines[2 * kBars]};
    for (int s = 0; s < kCheckedSecurities; ++s) {
        int count = 0;
        // TA-Lib leaves out the bars before its first value and packs its results from index 0,
        // which belongs to bar begin. With begin = 4, bar 300 is read from out[k][296].
        const int begin = talib::Run(ind.id, m.History(s), out, &count);
        for (int k = 0; k < ind.lines; ++k)
            for (int i = std::max(kCheckFrom, begin); i < begin + count; ++i)
                if (differ("TA-Lib", s, k, i, out[k][i - begin], hand[size_t(s)][size_t(k * kBars + i)]))
                    return;
    }
}

const SAnchorSet& GetAnchorSet()
{
    // Built on the first call and kept; all six indicators are checked then, even if only one
    // benchmark was selected.
    static SAnchorSet set;
    return set;
}

// The indicator's benchmarks run only when every way gave its values.
bool Agrees(benchmark::State& state, const SIndicator& ind)
{
    const SAnchorSet& set = GetAnchorSet();
    auto it = set.disagreement.find(ind.name);
    if (it == set.disagreement.end())
        return true;
    // The recorded difference becomes the benchmark's error text, so the report shows why no time
    // is given.
    state.SkipWithError(it->second.c_str());
    return false;
}

void AnchorHand(benchmark::State& state, const SIndicator& ind)
{
    if (Agrees(state, ind))
        RunHand(state, ind.lines, ind.hand);
}

void AnchorInterpreter(benchmark::State& state, const SIndicator& ind, Mode mode)
{
    if (Agrees(state, ind))
        RunInterpreter(state, GetAnchorSet().Formula(ind), mode, std::string("no formula ") + ind.name);
}

void AnchorTaLib(benchmark::State& state, const SIndicator& ind)
{
    if (!Agrees(state, ind))
        return;
    if (!talib::Available()) {
        state.SkipWithError("TA-Lib anchor missing (bench/talib/build-talib needs npm)");
        return;
    }
    const SBenchMarket& m = GetBenchMarket();
    // Allocated once outside the loop and overwritten by each security, so allocation is not
    // timed.
    std::vector<double> lines(size_t(kBars * 3));
    double* out[3] = {&lines[0], &lines[kBars], &lines[2 * kBars]};
    double checksum = 0;
    for (auto _ : state) {
        for (int s = 0; s < kSecurities; ++s) {
            int count = 0;
            talib::Run(ind.id, m.History(s), out, &count);
            // Adds the last value of the first line, or 0 when nothing was produced, so that the
            // computed results are used.
            checksum += count > 0 ? out[0][count - 1] : 0.0;
        }
        benchmark::ClobberMemory();
    }
    Finish(state, checksum);
}

// The initializer runs before main and registers 6 x 4 benchmarks, named for example
// Anchor/Hand/MA5. The table is defined above in the same file, so it is already initialized.
const int kRegistered = [] {
    for (const SIndicator& ind : kIndicators) {
        const std::string name = ind.name;
        // The captured reference is bound to the table element, which lives as long as the
        // program, so the lambda stays valid after the loop has ended.
        benchmark::RegisterBenchmark(("Anchor/Hand/" + name).c_str(), [&ind](benchmark::State& s) {
            AnchorHand(s, ind);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Anchor/Serial/" + name).c_str(), [&ind](benchmark::State& s) {
            AnchorInterpreter(s, ind, Mode::Serial);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Anchor/Lanes/" + name).c_str(), [&ind](benchmark::State& s) {
            AnchorInterpreter(s, ind, Mode::Lanes);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Anchor/TaLib/" + name).c_str(), [&ind](benchmark::State& s) {
            AnchorTaLib(s, ind);
        })->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace

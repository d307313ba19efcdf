// The system formulas MA, EXPMA, MACD, KDJ, RSI and BOLL (all their lines)
// over the bench market, each four ways (BenchRuns.h). The hand loops
// interleave every independent recurrence of an indicator in one pass over
// the bars, with the formula's own arithmetic where the formula fixes it
// (BOLL's windowed standard deviation). Lanes / Hand is the interpreter's
// cost on one core; Lanes / Market is the whole-market run's gain from all
// cores.

#include "BenchRuns.h"
#include "HandLoops.h"

#include "formula/FormulaTree.h"

#include <memory>
#include <string>

namespace {

using namespace bench;

struct SSystemSet {
    std::unique_ptr<CFormulaTree> tree;
    std::string error;
    SSystemSet() { tree = BuildSystemFormulaSet(&error); }
};

const SSystemSet& GetSystemSet()
{
    static const SSystemSet set;
    return set;
}

void RunSystemFormula(benchmark::State& state, const char* name, Mode mode)
{
    const SSystemSet& set = GetSystemSet();
    CFormulaObject* formula = set.tree ? set.tree->FindFormula(name, FML_KIND_INDICATOR) : nullptr;
    RunInterpreter(state, formula, mode, "no system formula " + std::string(name) + " " + set.error);
}

#define FORMULA_BENCHES(NAME, FORMULA, HAND, LINES)                                                    \
    void BM_Hand##NAME(benchmark::State& s) { RunHand(s, LINES, HAND); }                               \
    void BM_Serial##NAME(benchmark::State& s) { RunSystemFormula(s, FORMULA, Mode::Serial); }          \
    void BM_Lanes##NAME(benchmark::State& s) { RunSystemFormula(s, FORMULA, Mode::Lanes); }            \
    void BM_Market##NAME(benchmark::State& s) { RunSystemFormula(s, FORMULA, Mode::Market); }          \
    BENCHMARK(BM_Hand##NAME)->Unit(benchmark::kMillisecond);                                           \
    BENCHMARK(BM_Serial##NAME)->Unit(benchmark::kMillisecond);                                         \
    BENCHMARK(BM_Lanes##NAME)->Unit(benchmark::kMillisecond);                                          \
    BENCHMARK(BM_Market##NAME)->Unit(benchmark::kMillisecond)->UseRealTime();

FORMULA_BENCHES(Ma, "MA", HandMa4, 4)
FORMULA_BENCHES(Expma, "EXPMA", HandExpma, 2)
FORMULA_BENCHES(Macd, "MACD", HandMacd, 3)
FORMULA_BENCHES(Kdj, "KDJ", HandKdj, 3)
FORMULA_BENCHES(Rsi, "RSI", HandRsi3, 3)
FORMULA_BENCHES(Boll, "BOLL", HandBoll, 3)

} // namespace

BENCHMARK_MAIN();

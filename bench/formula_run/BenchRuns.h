#pragma once
// The ways this program runs a formula over the bench market, each timed
// over all 5,000 securities per iteration and reported in bars per second:
//   Hand    a hand-written loop, the anchor: one pass over the bars;
//   Serial  the interpreter, one security after another;
//   Lanes   the interpreter on one thread, eight securities in lockstep;
//   Market  RunFormulaOverMarket on every core, eight in lockstep per thread.

#include "BenchMarket.h"

#include <benchmark/benchmark.h>

#include <vector>

class CFormulaObject;

namespace bench {

enum class Mode { Serial, Lanes, Market };

void Finish(benchmark::State& state, double checksum);

// formula null: the benchmark is skipped with why (the compile error).
void RunInterpreter(benchmark::State& state, CFormulaObject* formula, Mode mode, const std::string& why);

// A hand loop(list, out) writing lines output lines of kBars values.
using HandLoop = void (*)(const SDataList& list, float* const* out);
void RunHand(benchmark::State& state, int lines, HandLoop loop);

} // namespace bench

#pragma once
// Runs a Python pass the benchmark is held against (a script of bench/ that
// prints "... pass: <median ms> ..."), so that both figures come from one
// run; the pass's median, or a skip of the benchmark saying what it printed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline void RunPythonPass(benchmark::State& state, const std::string& script)
{
    const std::string command = "/usr/bin/python3 " + script + " 2>&1";
    double median = 0;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        char line[512] = {};
        std::string out;
        while (pipe && std::fgets(line, sizeof line, pipe))
            out += line;
        const bool ran = pipe && pclose(pipe) == 0;
        const size_t at = out.find("pass: ");
        if (!ran || at == std::string::npos) {
            state.SkipWithError(("the numpy pass did not run: " + out).c_str());
            return;
        }
        median = std::strtod(out.c_str() + at + 6, nullptr);
    }
    state.counters["numpy_median_ms"] = median;
}

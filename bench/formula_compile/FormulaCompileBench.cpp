// Compiling the whole system formula set (the sources of sysfml.dat) 100 times.

#include "formula/compiler/ActionAnalyzer.h"
#include "formula/compiler/SystemFormulaSource.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Measures compiling every system formula, with references between formulas resolved from the same
// set. The sources are read and turned into compile units before timing starts; one analyzer then
// goes through all units in turn, asking the directory whenever it needs a referenced formula. A
// read or compile failure ends the benchmark with an error.
class SetDirectory : public IFormulaDirectory {
public:
    explicit SetDirectory(const std::vector<SSystemFormulaSource>& s) : m_sources(s) {}
    bool FindReferencedFormula(std::string_view upperName, int cls, SFormulaReferenceTarget* t) const override
    {
        // The first entry with the same kind and exactly the same name wins. The target is filled
        // only on a match.
        for (const SSystemFormulaSource& s : m_sources)
            if (static_cast<int>(s.kind) == cls && s.name == upperName) {
                t->name = s.name;
                t->parameterCount = static_cast<int>(s.parameters.size());
                return true;
            }
        return false;
    }

private:
    // Only a reference, so the source vector must outlive the directory.
    const std::vector<SSystemFormulaSource>& m_sources;
};

void BM_CompileSystemSet100(benchmark::State& state)
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    if (!ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<SFormulaCompileUnit> units(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        units[i].kind = sources[i].kind;
        units[i].name = sources[i].name;
        units[i].source = sources[i].source;
        units[i].parameters = sources[i].parameters;
    }
    SetDirectory directory(sources);
    CActionAnalyzer analyzer;
    analyzer.SetFormulaDirectory(&directory);
    for (auto _ : state) {
        // One iteration is 100 rounds, so the reported time covers 100 compilations of the set.
        for (int round = 0; round < 100; ++round)
            for (SFormulaCompileUnit& u : units) {
                analyzer.SetFormula(&u);
                if (analyzer.Compile() != 0) {
                    state.SkipWithError("a system formula failed to compile");
                    return;
                }
            }
        benchmark::ClobberMemory();
    }
    state.counters["formulas"] = static_cast<double>(units.size());
    // The library multiplies this count by the iterations and divides by the time; 200 formulas
    // would count as 20,000 compiles per iteration.
    state.counters["compiles/s"] =
        benchmark::Counter(static_cast<double>(units.size() * 100), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompileSystemSet100)->Unit(benchmark::kMillisecond);

} // namespace

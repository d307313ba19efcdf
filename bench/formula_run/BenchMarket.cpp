/*
 * Generates reproducible price data for the benchmarks and compiles the formulas they run. A fixed
 * seed drives a random walk per history, and the securities then point at the finished lists in
 * rotation. Both formula builders turn text into sources first and share one compile step, which
 * yields a complete tree or null.
 */
#include "BenchMarket.h"

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"

#include <cstdint>

namespace bench {

SBenchMarket::SBenchMarket()
{
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The 24 bits kept fit a float exactly, so the result is at least 0 and stays below 1.
        return float(seed >> 8) / float(1u << 24);
    };
    for (int h = 0; h < kHistories; ++h) {
        std::vector<SHisData> bars(kBars);
        float price = 5.0f + 50.0f * rnd();
        for (int i = 0; i < kBars; ++i) {
            SHisData& b = bars[size_t(i)];
            b.time = 1262304000u + uint32_t(i) * 86400u;
            b.open = price;
            // A move of at most about 3% either way: price 10 with a draw of 0.75 closes at 10.15.
            b.close = price * (1.0f + (rnd() - 0.5f) * 0.06f);
            b.high = (b.open > b.close ? b.open : b.close) * (1.0f + rnd() * 0.02f);
            b.low = (b.open < b.close ? b.open : b.close) * (1.0f - rnd() * 0.02f);
            b.volume = 1000.0f + rnd() * 100000.0f;
            b.amount = b.volume * b.close;
            price = b.close;
        }
        auto list = std::make_unique<SHisDataList>();
        list->SetCycle(8);
        list->Assign(std::move(bars));
        histories.push_back(std::move(list));
    }
    // Items borrow the lists that histories owns; security 256 shares history 0 with security 0.
    for (int s = 0; s < kSecurities; ++s)
        items.push_back({nullptr, histories[size_t(s % kHistories)].get(), 8});
}

const SBenchMarket& GetBenchMarket()
{
    // Built on the first call, so callers fetch it before their timed loop.
    static const SBenchMarket market;
    return market;
}

namespace {
std::unique_ptr<CFormulaTree> Build(const std::vector<SSystemFormulaSource>& sources, std::string* error)
{
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    // One nonzero result discards the whole tree; only the first failure is reported.
    if (BuildSystemFormulas(sources, tree.get(), &failures) != 0) {
        *error = failures.empty() ? "compile failed" : failures.front();
        return nullptr;
    }
    return tree;
}
} // namespace

std::unique_ptr<CFormulaTree> BuildFormulas(const std::string& text, std::string* error)
{
    std::vector<SSystemFormulaSource> sources;
    if (!ParseSystemFormulaText(text, "bench", &sources, error))
        return nullptr;
    return Build(sources, error);
}

std::unique_ptr<CFormulaTree> BuildSystemFormulaSet(std::string* error)
{
    std::vector<SSystemFormulaSource> sources;
    if (!ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, error))
        return nullptr;
    return Build(sources, error);
}

} // namespace bench

// Sorting a 5,000-row grid by a numeric and by a text (GBK order) column, each
// run from the same unsorted rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "controls/grid/GridCtrl.h"
#include "platform/text/Gbk.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

constexpr int kRows = 5000;
constexpr int kCols = 20;

int CompareNumbers(LPARAM a, LPARAM b, LPARAM)
{
    const double x = std::strtod(reinterpret_cast<CGridCellBase*>(a)->GetText().c_str(), nullptr);
    const double y = std::strtod(reinterpret_cast<CGridCellBase*>(b)->GetText().c_str(), nullptr);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Security-like names: two to four common characters (GBK level 1) or a code.
void Fill(CGridCtrl& grid)
{
    std::mt19937 rng(7);
    for (int r = 1; r < kRows + 1; ++r) {
        char price[32];
        std::snprintf(price, sizeof price, "%.2f", (rng() % 100000) / 100.0);
        grid.SetItemText(r, 1, price);
        std::string gbk;
        const int n = 2 + static_cast<int>(rng() % 3);
        for (int i = 0; i < n; ++i) {
            gbk += static_cast<char>(0xB0 + rng() % 40);
            gbk += static_cast<char>(0xA1 + rng() % 94);
        }
        grid.SetItemText(r, 2, GbkToUtf8(gbk));
    }
}

void SortBy(benchmark::State& state, int col, PFNLVCOMPARE compare)
{
    guitest::EnsureQApplication();
    CGridCtrl grid(kRows + 1, kCols, 1, 1);
    Fill(grid);
    grid.SetCompareFunction(compare);
    for (auto _ : state) {
        state.PauseTiming();
        Fill(grid);
        state.ResumeTiming();
        grid.SortByColumn(col, TRUE);
    }
}

// A caller's compare that parses both texts at every comparison, beside the
// grid's own number compare, which reads each number once per sort.
void BM_SortNumericColumnCallerCompare(benchmark::State& state) { SortBy(state, 1, CompareNumbers); }
void BM_SortNumericColumn(benchmark::State& state) { SortBy(state, 1, CGridCtrl::CompareCellNumber); }
void BM_SortTextColumnGbk(benchmark::State& state) { SortBy(state, 2, nullptr); }

std::vector<double> g_values;
bool LessValue(int a, int b) { return g_values[static_cast<size_t>(a)] < g_values[static_cast<size_t>(b)]; }

void BM_SortNumericVirtual(benchmark::State& state)
{
    guitest::EnsureQApplication();
    CGridCtrl grid(0, 0, 0, 0);
    grid.SetVirtualMode(TRUE);
    grid.SetColumnCount(kCols);
    grid.SetRowCount(kRows + 1);
    grid.SetFixedRowCount(1);
    std::mt19937 rng(7);
    g_values.resize(kRows + 1);
    for (double& v : g_values)
        v = (rng() % 100000) / 100.0;
    grid.SetVirtualCompareFunction(LessValue);
    for (auto _ : state) {
        state.PauseTiming();
        grid.ResetRowOrder();
        state.ResumeTiming();
        grid.SortByColumn(1, TRUE);
    }
}

} // namespace

BENCHMARK(BM_SortNumericColumnCallerCompare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumericColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextColumnGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumericVirtual)->Unit(benchmark::kMillisecond);

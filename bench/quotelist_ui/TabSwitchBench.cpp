// Switching a quote list between two tabs of 5,000 securities each, sorted
// by 涨幅 and kept sorted across the switch: the tab choice, the re-sort of
// the new block and the fill of the rows on screen.

#include "quotelists/QuoteListTabChoice.h"
#include "quotelists/ReportListCtrlManager.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/QuoteListSource.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/TestMarket.h"

#include <benchmark/benchmark.h>

namespace {

// Setup up to the first sorted fill stays outside the timed loop, so an iteration costs one tab
// change and the fill after it. Objects are declared in order of dependence: the grid goes first
// at the end, then its owner window, the source, and last the blocks the tabs point to.
void BM_TabSwitchOf5000(benchmark::State& state)
{
    guitest::EnsureQApplication();
    TempDir data;
    marketgen::CTestMarket market{{.dataFolder = data.Path() + "/", .open = true, .securities = 10000}};
    CSecBlock first("上证A股"), second("深证A股");
    const std::vector<CSecurities*>& all = market.Generated();
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]->SetRealFieldAt(REAL_PREVCLOSE, 10.0f);
        // The cast to int comes before the subtraction because size_t would wrap below zero.
        // Prices run from 9.00 to 10.99 against a previous close of 10: i = 1 gives 37 - 100 =
        // -63, so 9.37, a fall of 6.3%. Neighbours differ widely, so the blocks don't start out in
        // sorted order.
        all[i]->SetRealFieldAt(REAL_LAST, 10.0f + static_cast<float>(static_cast<int>(i * 37 % 200) - 100) * 0.01f);
        (i % 2 ? second : first).AddSecurity(all[i], false);
    }
    CReportListCtrlManager manager;
    CQuoteListSource source{&manager};
    CSecReportListInfoBase& info = source.Info();
    info.columns = manager.FindStyle("行情")->columns;
    SListTabItem a, b;
    a.blocks = {&first};
    a.currentBlock = &first;
    b.blocks = {&second};
    b.currentBlock = &second;
    info.tabs = {a, b};
    CWnd owner;
    owner.Create("owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr);
    CQVReportGridCtrl grid(&source);
    grid.Create(CRect(0, 0, 1280, 800), &owner, 300, WS_CHILD | WS_VISIBLE);
    grid.FillGrid();
    source.SetSort(4, kSortDescending); // 涨幅
    // Calling the timer handler directly runs the fill here, with no event loop needed.
    grid.OnTimer(CQVReportGridCtrl::kFillTimer);
    int tab = 0;
    for (auto _ : state) {
        // Goes 1, 0, 1, so each pass picks the tab the previous one left.
        tab = 1 - tab;
        SelectListTab(info, tab, true);
        grid.SetPendingRow(1);
        grid.OnTimer(CQVReportGridCtrl::kFillTimer);
    }
    // Both counters show the state after the last switch, not a sum over iterations.
    state.counters["rows"] = static_cast<double>(info.rowCount);
    state.counters["rows_loaded"] = grid.LastFill().requestedCount;
}
BENCHMARK(BM_TabSwitchOf5000)->Unit(benchmark::kMillisecond);

} // namespace

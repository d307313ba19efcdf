// Applying a batch of 5,000 quote changes to an open quote list of 5,000
// rows: the fill that follows the batch loads only the rows on screen and
// repaints only the cells whose values changed.

#include "quotelists/ui/QVReportGridCtrl.h"
#include "tests/quotelists/ui/FakeGridData.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <benchmark/benchmark.h>

namespace {

void BM_QuoteBatchIntoOpenList(benchmark::State& state)
{
    guitest::EnsureQApplication();
    quotelisttest::CFakeGridData data(5000);
    CWnd owner;
    owner.Create("owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr);
    CQVReportGridCtrl grid(&data);
    grid.Create(CRect(0, 0, 1280, 800), &owner, 300, WS_CHILD | WS_VISIBLE);
    grid.FillGrid();
    int batch = 0;
    int repainted = 0, requested = 0;
    for (auto _ : state) {
        ++batch;
        for (int i = 0; i < 5000; ++i)
            data.Quote(data.At(i), 10.0 + ((i + batch) % 20) * 0.01);
        grid.OnTimer(CQVReportGridCtrl::kFillTimer);
        repainted = grid.LastFill().repaintedCells;
        requested = grid.LastFill().requestedCount;
        QApplication::processEvents(); // the repaint of the invalidated cells
    }
    state.counters["rows_loaded"] = requested;
    state.counters["cells_repainted"] = repainted;
}
BENCHMARK(BM_QuoteBatchIntoOpenList)->Unit(benchmark::kMillisecond);

} // namespace

// An open quote list with nothing to do (no server, no change): the event
// loop runs for five seconds and the process's CPU time and the list's fills
// in that time are counted. A list shorter than the window and one longer
// than it (which shows the scroll bar) each rest after their first fill.

#include "quotelists/ui/QVReportGridCtrl.h"
#include "tests/quotelists/ui/FakeGridData.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>

#include <ctime>

namespace {

double ProcessCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_IdleQuoteList(benchmark::State& state)
{
    guitest::EnsureQApplication();
    quotelisttest::CFakeGridData data(int(state.range(0)));
    CWnd owner;
    owner.Create("owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr);
    CQVReportGridCtrl grid(&data);
    grid.Create(CRect(0, 0, 1280, 800), &owner, 300, WS_CHILD | WS_VISIBLE);
    grid.FillGrid();
    guitest::PumpFor(500); // what the window's creation asked for
    double cpuMs = 0;
    size_t fills = 0;
    for (auto _ : state) {
        const size_t before = data.requests.size();
        const double started = ProcessCpuMs();
        // The program's own loop: it sleeps until an event comes.
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        cpuMs = ProcessCpuMs() - started;
        fills = data.requests.size() - before;
    }
    state.counters["cpu_ms_in_5s"] = cpuMs;
    state.counters["cpu_percent"] = cpuMs / 5000 * 100;
    state.counters["fills_in_5s"] = double(fills);
}
BENCHMARK(BM_IdleQuoteList)->Arg(20)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

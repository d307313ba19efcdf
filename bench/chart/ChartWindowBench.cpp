// The chart window's two hot paths on a chart of 5,000 visible day bars with
// three panes (price with MA, VOL, MACD) in a 1920 x 1080 view: a mouse move
// with the crosshair on (labels made, then the window's own paint, as Qt runs
// it into the window's backing store, of what the move invalidated: the kept
// picture's strips under the old and new crosshair and labels, with the marks
// drawn over them), and a new tick on
// the last bar (the panes' formulas run again, then only that bar's column
// is painted).

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <chrono>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBars = 5000;

// The last kBars bars in view.
void ShowLastBars(CMainChartWnd& c)
{
    CChartViewRange& r = c.Range();
    r.reqFirst = c.DataList().GetCount() - kBars;
    r.reqLast = c.DataList().GetCount() - 1;
    r.ApplyViewRange(c.TimeAxis());
    c.RecalcLayout();
    c.Invalidate();
}

charttest::MainChartHarness& Chart()
{
    static charttest::MainChartHarness* h = [] {
        auto* harness = new charttest::MainChartHarness(kBars + 200, CSize(1920, 1080));
        ShowLastBars(*harness->chart);
        harness->Render();
        harness->chart->OnLButtonDblClk(0, 900, 300);
        harness->Render();
        return harness;
    }();
    return *h;
}

// The chart window of the program, 5,000 of its bars in view, crosshair on.
charttest::ChartViewHarness& Window()
{
    static charttest::ChartViewHarness* h = [] {
        auto* harness = new charttest::ChartViewHarness(CSize(1920, 1080), kBars + 200);
        ShowLastBars(*harness->chart);
        harness->Render();
        harness->chart->OnLButtonDblClk(0, 900, 300);
        QCoreApplication::processEvents();
        return harness;
    }();
    return *h;
}

// Counts the paints the window gets and the parts each is asked for.
class CPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            parts += static_cast<QPaintEvent*>(e)->region().rectCount();
        }
        return false;
    }
    int paints = 0;
    int parts = 0;
};

// The move's labels, then the window's own paint as Qt runs it for the
// parts the move invalidated (the kept picture's strips under the old and new
// crosshair and labels, marks drawn over them) into the window's backing
// store. The offscreen platform's flush is only bookkeeping; on a real
// display the flush to the screen follows, which is the window system's work.
void BM_MouseMoveCrosshair(benchmark::State& state)
{
    charttest::ChartViewHarness& h = Window();
    CPaintCounter counter;
    h.view->GetWidget()->installEventFilter(&counter);
    int x = 200;
    const int draws = h.chart->draws;
    std::chrono::steady_clock::duration moving{}, paintingTotal{};
    for (auto _ : state) {
        x = x >= 1500 ? 200 : x + 7;
        const auto begin = std::chrono::steady_clock::now();
        h.chart->OnMouseMove(0, x, 300 + (x & 63));
        const auto moved = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        moving += moved - begin;
        paintingTotal += end - moved;
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    h.view->GetWidget()->removeEventFilter(&counter);
    const double n = static_cast<double>(state.iterations());
    state.counters["bars"] = h.chart->Range().visibleBars;
    state.counters["paneDraws"] = h.chart->draws - draws;
    state.counters["paints"] = counter.paints / n;
    state.counters["paintRects"] = counter.paints ? static_cast<double>(counter.parts) / counter.paints : 0;
    // The two parts apart, microseconds per move.
    state.counters["labelsUs"] = std::chrono::duration<double, std::micro>(moving).count() / n;
    state.counters["paintUs"] = std::chrono::duration<double, std::micro>(paintingTotal).count() / n;
}

void BM_NewTickLastBar(benchmark::State& state)
{
    charttest::MainChartHarness& h = Chart();
    QImage image(1920, 1080, QImage::Format_RGB32);
    SChartDataList& list = h.chart->DataList();
    SHisData last = list.BarAt(list.GetCount() - 1);
    const float mid = (last.high + last.low) / 2;
    int i = 0;
    for (auto _ : state) {
        last.close = mid + ((i++ & 1) ? 0.01f : -0.01f);
        last.volume += 100;
        h.chart->UpdateLastBar(last, false);
        CDC dc(&image);
        h.view.Logic().OnDraw(&dc);
    }
}

BENCHMARK(BM_MouseMoveCrosshair)->UseManualTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewTickLastBar)->Unit(benchmark::kMicrosecond);

} // namespace

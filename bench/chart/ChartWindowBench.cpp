// The chart window's hot paths on a chart of 5,000 visible day bars with
// three panes (price with MA, VOL, MACD) in a 1920 x 1080 view: a mouse move
// with the crosshair on (labels made, then the window's own paint, as Qt runs
// it into the window's backing store, of what the move invalidated: the kept
// picture's strips under the old and new crosshair and labels, with the marks
// drawn over them), a new tick on the last bar (the panes' formulas run
// again, then only that bar's column is painted), the whole chart painted
// anew, and the check a quote batch makes before a tick's own path.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <chrono>
#include <ctime>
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

// The last bar as the window was made with it: every run of ticks starts
// from it, so that the ticks of earlier runs and repetitions do not pile up
// the bar's volume until VOL's scale moves at every tick.
const SHisData& FirstLastBar()
{
    static const SHisData bar = [] {
        const SChartDataList& list = Window().chart->DataList();
        return list.BarAt(list.GetCount() - 1);
    }();
    return bar;
}

// Counts the paints the window gets, the parts each is asked for and the
// paints that span the chart's width.
class CPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            const QRegion& region = static_cast<QPaintEvent*>(e)->region();
            ++paints;
            parts += region.rectCount();
            if (region.boundingRect().width() > 1000)
                ++wide;
        }
        return false;
    }
    int paints = 0;
    int parts = 0;
    int wide = 0;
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

// A tick on the last bar as the program's window takes it: the chart's
// update (the panes' formulas run again and their scales checked), then the
// window's own paint of what the update invalidated. Argument 0: crosshair
// on, away from the last bar, so the pane titles keep their values;
// argument 1: crosshair off, so the titles show the last bar's values and
// are painted again too; the close goes back and forth between two prices,
// so the titles' values are two sets of texts; argument 2: as 1, every
// tick a close not drawn before (up to 2,001 of them), so the titles show
// values new to the window's texts, as a live market's ticks mostly do.
void BM_NewTickLastBar(benchmark::State& state)
{
    charttest::ChartViewHarness& h = Window();
    const bool titles = state.range(0) != 0;
    const bool fresh = state.range(0) == 2;
    if (h.chart->CrosshairOn() == titles)
        h.chart->ToggleCrosshair();
    CPaintCounter counter;
    h.view->GetWidget()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    SHisData last = FirstLastBar();
    const float mid = (last.high + last.low) / 2;
    int i = 0;
    const int draws = h.chart->draws;
    const int wideBefore = counter.wide;
    // Thread CPU time: the machine these run on is shared.
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    std::chrono::nanoseconds updating{}, painting{};
    for (auto _ : state) {
        // The close moves inside the bar and the volume grows, as ticks do,
        // over 5,000 ticks, then again from the bar's own (its texts are gone
        // from the window's kept texts by then: they stay new texts).
        last.volume = FirstLastBar().volume + 100.0f * static_cast<float>(i % 5000 + 1);
        if (fresh)
            last.close = mid + (last.high - last.low) * 0.45f * static_cast<float>(i++ % 2001 - 1000) / 1000;
        else
            last.close = mid + ((i++ & 1) ? 0.01f : -0.01f);
        const auto begin = cpuNow();
        h.chart->UpdateLastBar(last, false);
        const auto painted = cpuNow();
        QCoreApplication::processEvents();
        updating += painted - begin;
        painting += cpuNow() - painted;
    }
    h.view->GetWidget()->removeEventFilter(&counter);
    if (!h.chart->CrosshairOn())
        h.chart->ToggleCrosshair();
    // The two parts apart, CPU microseconds per tick (the update, then the
    // window's events and paint); the chart's paints, and
    // the ticks whose paint spanned the chart's width.
    const double n = static_cast<double>(state.iterations());
    state.counters["updateUs"] = std::chrono::duration<double, std::micro>(updating).count() / n;
    state.counters["paintUs"] = std::chrono::duration<double, std::micro>(painting).count() / n;
    state.counters["paneDraws"] = h.chart->draws - draws;
    state.counters["wideTicks"] = counter.wide - wideBefore;
    state.counters["panes"] = h.chart->KLineStack().count;
}

// The whole chart painted anew, as after a change of security, cycle or
// layout: the three panes (price with MA, VOL, MACD) of 5,000 bars with their
// axes, grid and titles drawn into the kept picture, then the window's paint
// of it, crosshair on.
void BM_WholeChartWindow(benchmark::State& state)
{
    charttest::ChartViewHarness& h = Window();
    QCoreApplication::processEvents();
    const int draws = h.chart->draws;
    for (auto _ : state) {
        h.chart->Invalidate();
        QCoreApplication::processEvents();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["panes"] = h.chart->KLineStack().count;
    state.counters["bars"] = h.chart->Range().visibleBars;
    state.counters["chartDraws"] = (h.chart->draws - draws) / n;
}

// What a quote batch of the chart's security costs it before the tick's
// own path (BM_NewTickLastBar): the bars loaded as a refresh loads them
// (5,200 day bars through the history readers, adjusted, today's bar
// appended) and compared with those shown. Nothing moved here, so nothing
// is painted; "refreshes" counts whole reloads, of which there are none.
void BM_NewQuoteCheck(benchmark::State& state)
{
    charttest::ChartViewHarness& h = Window();
    h.chart->TakeNewQuotes(); // the last bar the ticks above left goes back first
    QCoreApplication::processEvents();
    const int loads = h.chart->loads;
    for (auto _ : state)
        h.chart->TakeNewQuotes();
    state.counters["refreshes"] = h.chart->loads - loads;
    state.counters["bars"] = h.chart->DataList().GetCount();
}

BENCHMARK(BM_MouseMoveCrosshair)->UseManualTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewTickLastBar)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeChartWindow)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewQuoteCheck)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace

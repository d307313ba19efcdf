// The chart window's two hot paths on a chart of 5,000 visible day bars with
// three panes (price with MA, VOL, MACD) in a 1920 x 1080 view: a mouse move
// with the crosshair on (labels made, then the paint that copies the kept
// picture and draws the marks over it), and a new tick on the last bar
// (the panes' formulas run again, then only that bar's column is painted).

#include "tests/chartwindows/ui/MainChartFixture.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBars = 5000;

charttest::MainChartHarness& Chart()
{
    static charttest::MainChartHarness* h = [] {
        auto* harness = new charttest::MainChartHarness(kBars + 200, CSize(1920, 1080));
        CMainChartWnd& c = *harness->chart;
        CChartViewRange& r = c.Range();
        r.reqFirst = c.DataList().GetCount() - kBars;
        r.reqLast = c.DataList().GetCount() - 1;
        r.ApplyViewRange(c.TimeAxis());
        c.RecalcLayout();
        c.Invalidate();
        harness->Render();
        c.OnLButtonDblClk(0, 900, 300);
        harness->Render();
        return harness;
    }();
    return *h;
}

void BM_MouseMoveCrosshair(benchmark::State& state)
{
    charttest::MainChartHarness& h = Chart();
    QImage image(1920, 1080, QImage::Format_RGB32);
    int x = 200;
    for (auto _ : state) {
        x = x >= 1700 ? 200 : x + 7;
        h.chart->OnMouseMove(0, x, 300 + (x & 63));
        CDC dc(&image);
        h.view.Logic().OnDraw(&dc);
    }
    state.counters["bars"] = h.chart->Range().visibleBars;
    state.counters["paneDraws"] = h.chart->draws;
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

BENCHMARK(BM_MouseMoveCrosshair)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewTickLastBar)->Unit(benchmark::kMicrosecond);

} // namespace

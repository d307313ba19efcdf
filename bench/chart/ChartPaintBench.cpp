// Painting a K-line chart of 5,000 visible day bars with volume into an
// off-screen image of 1920 x 1080, as a chart window repaints its back buffer:
// the whole chart (axes, candles, two moving averages, volume), the candles
// and volume alone, and the scaling pass that precedes every paint.

#include "tests/chartcore/ui/KLinePaneFixture.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kBars = 5000;

charttest::CKLinePane& Pane()
{
    static charttest::CKLinePane pane(kBars + 200, 5);
    return pane;
}

void Layout(charttest::CKLinePane& pane, QImage& image)
{
    const int last = pane.data.GetCount() - 1;
    pane.Layout(image.width(), image.height(), last - kBars + 1, last);
}

void BM_WholeChart(benchmark::State& state)
{
    charttest::CKLinePane& pane = Pane();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        Layout(pane, image);
        CDC dc(&image);
        pane.Paint(&dc, BuiltinChartPaintContext());
    }
    state.counters["bars"] = kBars;
}

// Paints what draw does into an image of the width, laid out once.
template <class Draw>
void PaintRepeatedly(benchmark::State& state, int width, Draw draw)
{
    charttest::CKLinePane& pane = Pane();
    QImage image(width, 1080, QImage::Format_RGB32);
    Layout(pane, image);
    for (auto _ : state) {
        CDC dc(&image);
        draw(&dc, pane, BuiltinChartPaintContext());
    }
    state.counters["bars"] = kBars;
}

void DrawCandlesAndVolume(CDC* dc, charttest::CKLinePane& pane, const SChartPaintContext& pc)
{
    DrawChartSeries(dc, pane.candles, pc);
    DrawChartSeries(dc, pane.volume, pc);
}

void BM_CandlesAndVolume(benchmark::State& state)
{
    PaintRepeatedly(state, 1920, DrawCandlesAndVolume);
}

// Wide bodies: 5,000 candles at 4 pixels each (rectangles, not just lines).
void BM_CandlesAndVolumeWideBodies(benchmark::State& state)
{
    PaintRepeatedly(state, kBars * 4 + charttest::CKLinePane::kAxisWidth, DrawCandlesAndVolume);
}

void BM_AxesAndGrid(benchmark::State& state)
{
    PaintRepeatedly(state, 1920, [](CDC* dc, charttest::CKLinePane& pane, const SChartPaintContext& pc) {
        DrawTimeAxis(dc, pane.time, TRUE, pc);
        DrawValueAxis(dc, pane.priceAxis, TRUE, pc);
        DrawValueAxis(dc, pane.volumeAxis, TRUE, pc);
    });
}

void BM_MovingAverages(benchmark::State& state)
{
    PaintRepeatedly(state, 1920, [](CDC* dc, charttest::CKLinePane& pane, const SChartPaintContext& pc) {
        DrawChartSeries(dc, pane.ma5, pc);
        DrawChartSeries(dc, pane.ma10, pc);
    });
}

void BM_ScaleOnly(benchmark::State& state)
{
    charttest::CKLinePane& pane = Pane();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state)
        Layout(pane, image);
}

BENCHMARK(BM_WholeChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandlesAndVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandlesAndVolumeWideBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AxesAndGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovingAverages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

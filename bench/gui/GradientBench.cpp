// The securities pool's largest object, a 140 x 200 bin, painted with the
// diagonal gradient and the ripple, beside a plain fill of the same
// rectangle. Aim: under 0.5 ms a paint.
#include <benchmark/benchmark.h>

#include <QImage>

#include "controls/ui/GradientRender.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Geometry.h"

namespace {

void BM_GradientBinRipple(benchmark::State& state)
{
    QImage target(400, 300, QImage::Format_RGB32);
    CDC dc(&target);
    CGradientRender render;
    const CRect bin(20, 30, 160, 230);
    for (auto _ : state) {
        render.DrawGradient(&dc, bin, RGB(255, 255, 255), RGB(0, 96, 192), 4, 4);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_GradientBinRipple)->Unit(benchmark::kMicrosecond);

// The same gradient without the ripple: the share of the fill.
void BM_GradientBinNoEffect(benchmark::State& state)
{
    QImage target(400, 300, QImage::Format_RGB32);
    CDC dc(&target);
    CGradientRender render;
    const CRect bin(20, 30, 160, 230);
    for (auto _ : state) {
        render.DrawGradient(&dc, bin, RGB(255, 255, 255), RGB(0, 96, 192), 4, 0);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_GradientBinNoEffect)->Unit(benchmark::kMicrosecond);

void BM_PlainFillBin(benchmark::State& state)
{
    QImage target(400, 300, QImage::Format_RGB32);
    CDC dc(&target);
    const CRect bin(20, 30, 160, 230);
    for (auto _ : state) {
        dc.FillSolidRect(bin, RGB(0, 96, 192));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PlainFillBin)->Unit(benchmark::kMicrosecond);

} // namespace

// A band dragged over a star field of 5,000 securities: one mouse move of
// the drag as the region takes it (the band's statistics over every point),
// then what the next paint does for it: the information box's rows and the
// parts the move asked to paint again (the band before and after, the band
// statistics box, the title's readout), each drawn clipped like the view.

#include "bench/analysis/StarFieldRegionBench.h"

#include <benchmark/benchmark.h>

namespace {

void BM_StarFieldBandDragMove(benchmark::State& state)
{
    starbench::SStarFieldRegionBench& f = starbench::Field();
    starbench::CBenchStarField& r = *f.region;
    const CRect plot = r.PlotRect();
    r.OnLButtonDown(0x0001, plot.left + 10, plot.top + 10);
    r.SetOwner(&f.owner);
    int step = 0;
    for (auto _ : state) {
        f.owner.dirty.clear();
        const int x = plot.left + 200 + (step % 400), y = plot.top + 150 + (step % 300);
        ++step;
        r.OnMouseMove(0x0001, x, y);
        benchmark::DoNotOptimize(r.InfoRows());
        CDC dc(&f.picture);
        for (const CRect& part : f.owner.dirty) {
            const int saved = dc.SaveDC();
            dc.IntersectClipRect(part);
            r.Draw(&dc);
            dc.RestoreDC(saved);
        }
    }
    r.SetOwner(nullptr);
    r.OnLButtonUp(0, plot.left + 10, plot.top + 10);
    state.counters["points"] = double(r.Definition().m_points.size());
}
BENCHMARK(BM_StarFieldBandDragMove)->Unit(benchmark::kMillisecond);

} // namespace
